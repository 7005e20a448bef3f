/*
 * Starts one offscreen Qt application per process, saves widget screenshots, and wraps an SQLite
 * rig whose database holds a docs table and a docs_words table. VisualRig builds its search, index
 * link, shown table and data source only on first use, each owned by the rig's root component. It
 * keeps their pointers, so later calls return the same objects. Scalar and Rows run SQL through a
 * throwaway query on the same database so tests can check what a build wrote.
 */
#include "VisualRig.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <cstdlib>

#include "data/sqlite/Query.h"

// Fontconfig keeps a cache for the life of the process, which Qt never gives back.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace lexhound::test {

void EnsureApplication() {
  // A function-local static is initialised once, so the lambda runs only on the first call. The
  // platform variable is set before the QApplication exists, so no display is needed. argc and
  // argv are static because QApplication must be able to use them for as long as it lives.
  static QApplication* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "visual_tests";
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);
  }();
  (void)app;
}

void Screenshot(QWidget& widget, const std::string& name) {
  // mkpath also creates missing parent folders and succeeds when the folder already exists.
  const QString folder = LEXHOUND_SCREENSHOTS;
  QDir().mkpath(folder);
  const QString file = folder + "/" + QString::fromStdString(name) + ".png";
  // A failed grab or save fails the test with the file name, but the test goes on.
  EXPECT_TRUE(widget.grab().save(file)) << file.toStdString();
}

void ProcessEvents() {
  QCoreApplication::processEvents();
  // Deferred deletions are sent explicitly, so objects queued with deleteLater are freed here and
  // not left pending.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The application is ensured after the rig is built and before any widget is made.
VisualRig::VisualRig(const std::vector<Doc>& docs) : rig_(docs, "docs", "docs_words") { EnsureApplication(); }

std::vector<VisualRig::Doc> VisualRig::Generated(int count) {
  static const char* const vocabulary[] = {"apple", "apples", "applied", "pie",   "tart",  "river", "sea",
                                           "water", "fresh",  "salt",    "horse", "ship",  "sail",  "wind"};
  std::vector<Doc> docs;
  // The seed is fixed, so the same count always gives the same records. Each step wraps in 32-bit
  // unsigned arithmetic, and the bits from 16 up pick one of the 14 words.
  std::uint32_t seed = 7;
  for (int id = 1; id <= count; ++id) {
    std::string body;
    for (int w = 0; w < 6; ++w) {
      seed = seed * 1103515245u + 12345u;
      if (w > 0) body += ' ';
      body += vocabulary[(seed >> 16) % std::size(vocabulary)];
    }
    // The trailing word<id> gives each record one word that no other record has.
    body += " word" + std::to_string(id);
    docs.push_back({id, "Record " + std::to_string(id), body});
  }
  return docs;
}

TlxSearch& VisualRig::Searcher() {
  // The chain is built once: a text link over docs, a word link over docs_words, and a search that
  // uses both with the rig's cache.
  if (search_ != nullptr) return *search_;
  auto* table = MakeOwned<TSQLiteTable>(Root());
  table->SetDatabase(&Database());
  table->SetTableName("docs");
  auto* text = MakeOwned<TlxTextSQLiteLink>(Root());
  text->SetSQLiteTable(table);
  auto* words_table = MakeOwned<TSQLiteTable>(Root());
  words_table->SetDatabase(&Database());
  words_table->SetTableName("docs_words");
  index_ = MakeOwned<TlxWordsSQLiteLink>(Root());
  index_->SetSQLiteTable(words_table);
  search_ = MakeOwned<TlxSearch>(Root());
  search_->SetTextLink(text);
  search_->SetWordsLink(index_);
  search_->SetCache(&Cache());
  return *search_;
}

TlxSearch& VisualRig::Search(const std::string& query, TSearchLogic logic) {
  TlxSearch& search = Searcher();
  search.SetSearchFor(query);
  search.SetSearchLogic(logic);
  search.Execute();
  return search;
}

TlxWordsSQLiteLink& VisualRig::IndexLink() {
  // Called only so that index_ exists before it is dereferenced.
  Searcher();
  return *index_;
}

TSQLiteTable& VisualRig::Table() {
  if (shown_ == nullptr) {
    shown_ = MakeOwned<TSQLiteTable>(Root());
    shown_->SetDatabase(&Database());
    shown_->SetTableName("docs");
    // Opened at once so data-aware widgets bound to it start on a current record.
    shown_->Open();
  }
  return *shown_;
}

TDataSource& VisualRig::Source() {
  if (source_ == nullptr) {
    source_ = MakeOwned<TDataSource>(Root());
    source_->SetDataSet(&Table());
  }
  return *source_;
}

std::int64_t VisualRig::Scalar(const std::string& sql) {
  TSQLiteQuery query(&Root());
  query.SetDatabase(&Database());
  query.SQL().SetText(sql);
  query.Open();
  return query.Fields(0)->AsLargeInt();
}

std::vector<std::string> VisualRig::Rows(const std::string& sql) {
  TSQLiteQuery query(&Root());
  query.SetDatabase(&Database());
  query.SQL().SetText(sql);
  std::vector<std::string> rows;
  for (query.Open(); !query.Eof(); query.Next()) {
    std::string row;
    for (int i = 0; i < query.FieldCount(); ++i) {
      TField* field = query.Fields(i);
      const std::string bytes = field->AsBytes();
      // Each value is prefixed by its byte length, so a value containing '|' stays unambiguous.
      // For example, the row (1, NULL, 'ab') gives "1:1|NULL|2:ab|".
      row += field->IsNull() ? std::string("NULL|") : std::to_string(bytes.size()) + ":" + bytes + "|";
    }
    rows.push_back(row);
  }
  return rows;
}

}  // namespace lexhound::test
