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
  const QString folder = LEXHOUND_SCREENSHOTS;
  QDir().mkpath(folder);
  const QString file = folder + "/" + QString::fromStdString(name) + ".png";
  EXPECT_TRUE(widget.grab().save(file)) << file.toStdString();
}

void ProcessEvents() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

namespace {
std::string Quote(const std::string& text) {
  std::string q = "'";
  for (char c : text) q += c == '\'' ? std::string("''") : std::string(1, c);
  return q + "'";
}
}  // namespace

VisualRig::VisualRig(const std::vector<Doc>& docs) : path_(dir_.File("visual.db")) {
  EnsureApplication();
  db_ = MakeOwned<TSQLiteDatabase>(root_);
  db_->SetDatabaseName(path_);
  Exec("CREATE TABLE docs (id INTEGER PRIMARY KEY, title VARCHAR(60), body TEXT)");
  Exec("BEGIN");
  for (const Doc& d : docs)
    Exec("INSERT INTO docs VALUES (" + std::to_string(d.id) + ", " + Quote(d.title) + ", " + Quote(d.body) + ")");
  Exec("COMMIT");

  text_table_ = MakeOwned<TSQLiteTable>(root_);
  text_table_->SetDatabase(db_);
  text_table_->SetTableName("docs");
  words_table_ = MakeOwned<TSQLiteTable>(root_);
  words_table_->SetDatabase(db_);
  words_table_->SetTableName("docs_words");

  text_ = MakeOwned<TlxMakeTextSQLiteLink>(root_);
  text_->SetSQLiteTable(text_table_);
  text_->SetFieldNames(TStringList{"title", "body"});
  text_->SetIndexFieldName("id");
  words_ = MakeOwned<TlxMakeWordsSQLiteLink>(root_);
  words_->SetSQLiteTable(words_table_);
  words_->SetTransactions(1000);
  cache_ = MakeOwned<TlxCache>(root_);
  make_ = MakeOwned<TlxMake>(root_);
  make_->SetTextLink(text_);
  make_->SetWordsLink(words_);
  make_->SetCache(cache_);
}

std::vector<VisualRig::Doc> VisualRig::Generated(int count) {
  static const char* const vocabulary[] = {"apple", "apples", "applied", "pie",   "tart",  "river", "sea",
                                           "water", "fresh",  "salt",    "horse", "ship",  "sail",  "wind"};
  std::vector<Doc> docs;
  std::uint32_t seed = 7;
  for (int id = 1; id <= count; ++id) {
    std::string body;
    for (int w = 0; w < 6; ++w) {
      seed = seed * 1103515245u + 12345u;
      if (w > 0) body += ' ';
      body += vocabulary[(seed >> 16) % std::size(vocabulary)];
    }
    body += " word" + std::to_string(id);
    docs.push_back({id, "Record " + std::to_string(id), body});
  }
  return docs;
}

TlxSearch& VisualRig::Searcher() {
  if (search_ != nullptr) return *search_;
  auto* table = MakeOwned<TSQLiteTable>(root_);
  table->SetDatabase(db_);
  table->SetTableName("docs");
  auto* text = MakeOwned<TlxTextSQLiteLink>(root_);
  text->SetSQLiteTable(table);
  auto* words_table = MakeOwned<TSQLiteTable>(root_);
  words_table->SetDatabase(db_);
  words_table->SetTableName("docs_words");
  index_ = MakeOwned<TlxWordsSQLiteLink>(root_);
  index_->SetSQLiteTable(words_table);
  search_ = MakeOwned<TlxSearch>(root_);
  search_->SetTextLink(text);
  search_->SetWordsLink(index_);
  search_->SetCache(cache_);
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
  Searcher();
  return *index_;
}

TSQLiteTable& VisualRig::Table() {
  if (shown_ == nullptr) {
    shown_ = MakeOwned<TSQLiteTable>(root_);
    shown_->SetDatabase(db_);
    shown_->SetTableName("docs");
    shown_->Open();
  }
  return *shown_;
}

TDataSource& VisualRig::Source() {
  if (source_ == nullptr) {
    source_ = MakeOwned<TDataSource>(root_);
    source_->SetDataSet(&Table());
  }
  return *source_;
}

std::int64_t VisualRig::Scalar(const std::string& sql) {
  TSQLiteQuery query(&root_);
  query.SetDatabase(db_);
  query.SQL().SetText(sql);
  query.Open();
  return query.Fields(0)->AsLargeInt();
}

std::vector<std::string> VisualRig::Rows(const std::string& sql) {
  TSQLiteQuery query(&root_);
  query.SetDatabase(db_);
  query.SQL().SetText(sql);
  std::vector<std::string> rows;
  for (query.Open(); !query.Eof(); query.Next()) {
    std::string row;
    for (int i = 0; i < query.FieldCount(); ++i) {
      TField* field = query.Fields(i);
      const std::string bytes = field->AsBytes();
      row += field->IsNull() ? std::string("NULL|") : std::to_string(bytes.size()) + ":" + bytes + "|";
    }
    rows.push_back(row);
  }
  return rows;
}

}  // namespace lexhound::test
