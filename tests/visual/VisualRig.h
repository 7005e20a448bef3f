#pragma once

// What the widget tests share: a QApplication on the offscreen platform, screenshots of windows, and a
// real SQLite database with a text table docs(id, title, body), the SQLite driver's links, a word
// cache and a make engine over it.

#include <gtest/gtest.h>

#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "data/sqlite/Connection.h"
#include "data/sqlite/Table.h"
#include "drivers/lxSQLite/lxSQLite.h"
#include "engine/lxCache.h"
#include "engine/lxMake.h"
#include "data/DataSource.h"
#include "search/lxRank.h"
#include "support/TestSupport.h"

namespace lexhound::test {

// Creates the process's QApplication on the offscreen platform (once).
void EnsureApplication();
// Renders `widget` to SCREENSHOTS/<name>.png (the folder is made when missing).
void Screenshot(QWidget& widget, const std::string& name);
// Runs Qt's pending events, deferred deletions included.
void ProcessEvents();

class VisualRig {
 public:
  struct Doc {
    std::int32_t id;
    std::string title;
    std::string body;
  };

  explicit VisualRig(const std::vector<Doc>& docs);
  // `count` generated records with ids 1..count, each a few words from a small vocabulary.
  static std::vector<Doc> Generated(int count);

  void Exec(const std::string& sql) { db_->ExecuteDirect(sql); }
  // The integer of the first column of the first row of `sql`.
  std::int64_t Scalar(const std::string& sql);
  std::int64_t WordRows() { return Scalar("SELECT count(*) FROM docs_words"); }
  // Every row of `sql`, its values' bytes each after its length ("NULL" for a null), in order.
  std::vector<std::string> Rows(const std::string& sql);

  TComponent& Root() { return root_; }
  TSQLiteDatabase& Database() { return *db_; }
  const std::string& Path() const { return path_; }
  TlxMake& Make() { return *make_; }
  TlxCache& Cache() { return *cache_; }
  TlxMakeTextSQLiteLink& Text() { return *text_; }
  TlxMakeWordsSQLiteLink& Words() { return *words_; }

  // A search over the built index and its links (made on first use); Search also runs it.
  TlxSearch& Searcher();
  TlxSearch& Search(const std::string& query, TSearchLogic logic = TSearchLogic::slAnd);
  TlxWordsSQLiteLink& IndexLink();
  // The text table opened for data-aware widgets, on its lowest key, and a data source over it.
  TSQLiteTable& Table();
  TDataSource& Source();

 private:
  TempDir dir_;
  std::string path_;
  TComponent root_;
  TSQLiteDatabase* db_ = nullptr;
  TSQLiteTable* text_table_ = nullptr;
  TSQLiteTable* words_table_ = nullptr;
  TlxMakeTextSQLiteLink* text_ = nullptr;
  TlxMakeWordsSQLiteLink* words_ = nullptr;
  TlxCache* cache_ = nullptr;
  TlxMake* make_ = nullptr;
  TlxSearch* search_ = nullptr;
  TlxWordsSQLiteLink* index_ = nullptr;
  TSQLiteTable* shown_ = nullptr;
  TDataSource* source_ = nullptr;
};

}  // namespace lexhound::test
