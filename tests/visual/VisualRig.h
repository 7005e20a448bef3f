#pragma once

// What the widget tests share: a QApplication on the offscreen platform, screenshots of windows, and a
// real SQLite database with a text table docs(id, title, body), the SQLite driver's links, a word
// cache and a make engine over it.

#include <gtest/gtest.h>

#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "data/DataSource.h"
#include "links/lxSQLiteFixture.h"
#include "search/lxRank.h"

namespace lexhound::test {

// Creates the process's QApplication on the offscreen platform (once).
void EnsureApplication();
// Renders `widget` to SCREENSHOTS/<name>.png (the folder is made when missing).
void Screenshot(QWidget& widget, const std::string& name);
// Runs Qt's pending events, deferred deletions included.
void ProcessEvents();

class VisualRig {
 public:
  using Doc = SQLiteRig::Doc;

  explicit VisualRig(const std::vector<Doc>& docs);
  // `count` generated records with ids 1..count, each a few words from a small vocabulary.
  static std::vector<Doc> Generated(int count);

  void Exec(const std::string& sql) { rig_.Exec(sql); }
  // The integer of the first column of the first row of `sql`.
  std::int64_t Scalar(const std::string& sql);
  std::int64_t WordRows() { return Scalar("SELECT count(*) FROM docs_words"); }
  // Every row of `sql`, its values' bytes each after its length ("NULL" for a null), in order.
  std::vector<std::string> Rows(const std::string& sql);

  TComponent& Root() { return rig_.Root(); }
  TSQLiteDatabase& Database() { return rig_.Db(); }
  const std::string& Path() const { return rig_.Path(); }
  TlxMake& Make() { return rig_.Make(); }
  TlxCache& Cache() { return rig_.Cache(); }
  TlxMakeTextSQLiteLink& Text() { return rig_.Text(); }
  TlxMakeWordsSQLiteLink& Words() { return rig_.Words(); }

  // A search over the built index and its links (made on first use); Search also runs it.
  TlxSearch& Searcher();
  TlxSearch& Search(const std::string& query, TSearchLogic logic = TSearchLogic::slAnd);
  TlxWordsSQLiteLink& IndexLink();
  // The text table opened for data-aware widgets, on its lowest key, and a data source over it.
  TSQLiteTable& Table();
  TDataSource& Source();

 private:
  // The database, the text table docs, the make links over it and words table docs_words.
  SQLiteRig rig_;
  TlxSearch* search_ = nullptr;
  TlxWordsSQLiteLink* index_ = nullptr;
  TSQLiteTable* shown_ = nullptr;
  TDataSource* source_ = nullptr;
};

}  // namespace lexhound::test
