#pragma once

// A search rig over a real SQLite file: a text table docs(id, title, body) filled through SQL, an
// index built with the make engine and the SQLite driver's make links, and a search wired to the
// driver's search links and a word cache.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/TestSupport.h"
#include "data/sqlite/Connection.h"
#include "data/sqlite/Table.h"
#include "drivers/lxSQLite/lxSQLite.h"
#include "engine/lxCache.h"
#include "engine/lxMake.h"
#include "search/lxRank.h"

namespace lexhound::test {

struct Doc {
  std::int32_t id;
  std::string title;
  std::string body;
};

// How the index is built.
struct IndexSettings {
  std::int32_t min_word_len = 1;
  std::vector<std::string> omit;
  bool word_pairs = false;
  // Words in UTF-8 with the word rules of every script.
  bool unicode = false;
  bool reverse = true;
  std::int32_t word_field_size = 40;
  std::int32_t segment_size = 0;
  // The search gets a word cache.
  bool search_cache = true;
  // Encoded delimiter text; empty: the default delimiters.
  std::string word_delims;
  // The text table (id, title, body) and the words table.
  std::string table = "docs";
  std::string words = "words";
};

// Tags the constructor that indexes a table of an existing database file where it lies.
struct InPlace {};

// A writer on a connection of its own to a database file: Write runs `change` in a transaction of
// its own and tells whether it committed (false while a reader holds the file).
class OtherWriter {
 public:
  explicit OtherWriter(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
  ~OtherWriter() { sqlite3_close(db_); }
  OtherWriter(const OtherWriter&) = delete;
  OtherWriter& operator=(const OtherWriter&) = delete;

  bool Write(const char* change) {
    if (Exec("BEGIN IMMEDIATE") != SQLITE_OK) return false;
    Exec(change);
    if (Exec("COMMIT") == SQLITE_OK) return true;
    Exec("ROLLBACK");
    return false;
  }

 private:
  int Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

  sqlite3* db_ = nullptr;
};

class SearchRig {
 public:
  explicit SearchRig(const std::vector<Doc>& docs, const IndexSettings& settings = {})
      : path_(dir_.File("index.db")) {
    db_ = MakeOwned<TSQLiteDatabase>(root_);
    db_->SetDatabaseName(path_);
    Exec("CREATE TABLE docs (id INTEGER PRIMARY KEY, title TEXT, body TEXT)");
    Exec("BEGIN");
    for (const Doc& d : docs) InsertDoc(d);
    Exec("COMMIT");
    Build(settings);
    Wire(settings);
  }

  // Indexes the docs table of an existing database file (copied into the rig's folder).
  SearchRig(const std::string& source_db, const IndexSettings& settings) : path_(dir_.File("index.db")) {
    std::filesystem::copy_file(source_db, path_);
    db_ = MakeOwned<TSQLiteDatabase>(root_);
    db_->SetDatabaseName(path_);
    Build(settings);
    Wire(settings);
  }

  // Indexes settings.table of the database file `db`, which stays where it is (several rigs may
  // share one file, each with its own connection).
  SearchRig(InPlace, const std::string& db, const IndexSettings& settings) : path_(db) {
    db_ = MakeOwned<TSQLiteDatabase>(root_);
    db_->SetDatabaseName(path_);
    Build(settings);
    Wire(settings);
  }

  void InsertDoc(const Doc& d) {
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db_->Handle(), "INSERT INTO docs VALUES (?, ?, ?)", -1, &stmt, nullptr), SQLITE_OK);
    sqlite3_bind_int(stmt, 1, d.id);
    sqlite3_bind_text(stmt, 2, d.title.c_str(), static_cast<int>(d.title.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 3, d.body.c_str(), static_cast<int>(d.body.size()), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE);
    sqlite3_finalize(stmt);
  }

  void Exec(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_->Handle(), sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      const std::string message = error != nullptr ? error : "?";
      sqlite3_free(error);
      ADD_FAILURE() << sql << ": " << message;
    }
  }

  TlxSearch& Search() { return *search_; }
  const std::string& Path() const { return path_; }
  TlxTextSQLiteLink& TextLink() { return *text_; }
  TlxWordsSQLiteLink& WordsLink() { return *words_; }
  TlxCache& Cache() { return *cache_; }
  TSQLiteDatabase& Database() { return *db_; }
  TSQLiteTable& TextTable() { return *text_table_; }

  // Runs one search and returns the locations of its hits.
  std::vector<std::int32_t> Run(const std::string& query, TSearchLogic logic = TSearchLogic::slAnd,
                                TSearchMode mode = TSearchMode::smSearch, TSearchOptions options = {}) {
    search_->SetSearchFor(query);
    search_->SetSearchLogic(logic);
    search_->SetSearchMode(mode);
    search_->SetSearchOptions(options);
    search_->Execute();
    std::vector<std::int32_t> hits;
    search_->MatchingLocations(&hits);
    return hits;
  }

 private:
  void Build(const IndexSettings& settings) {
    TComponent build;
    auto* text_table = MakeOwned<TSQLiteTable>(build);
    text_table->SetDatabase(db_);
    text_table->SetTableName(settings.table);
    auto* words_table = MakeOwned<TSQLiteTable>(build);
    words_table->SetDatabase(db_);
    words_table->SetTableName(settings.words);
    auto* text = MakeOwned<TlxMakeTextSQLiteLink>(build);
    text->SetSQLiteTable(text_table);
    TStringList fields;
    fields.Add("TITLE");
    fields.Add("BODY");
    text->SetFieldNames(fields);
    text->SetIndexFieldName("ID");
    auto* words = MakeOwned<TlxMakeWordsSQLiteLink>(build);
    words->SetSQLiteTable(words_table);
    words->SetWordFieldSize(settings.word_field_size);
    words->SetReverseField(settings.reverse);
    words->SetTransactions(1000);
    auto* cache = MakeOwned<TlxCache>(build);
    auto* make = MakeOwned<TlxMake>(build);
    make->SetTextLink(text);
    make->SetWordsLink(words);
    make->SetCache(cache);
    make->SetMinWordLen(settings.min_word_len);
    make->SetWordPairs(settings.word_pairs);
    make->SetUnicode(settings.unicode);
    if (settings.segment_size > 0) make->SetSegmentSize(settings.segment_size);
    if (!settings.word_delims.empty()) make->SetWordDelims(settings.word_delims);
    TStringList omit;
    for (const std::string& w : settings.omit) omit.Add(w);
    make->SetOmitList(&omit);
    make->Execute();
  }

  void Wire(const IndexSettings& settings) {
    text_table_ = MakeOwned<TSQLiteTable>(root_);
    text_table_->SetDatabase(db_);
    // The file's name too, as the table's database name (the connection is the database component).
    text_table_->SetDatabaseName(path_);
    text_table_->SetTableName(settings.table);
    words_table_ = MakeOwned<TSQLiteTable>(root_);
    words_table_->SetDatabase(db_);
    words_table_->SetTableName(settings.words);
    text_ = MakeOwned<TlxTextSQLiteLink>(root_);
    text_->SetSQLiteTable(text_table_);
    words_ = MakeOwned<TlxWordsSQLiteLink>(root_);
    words_->SetSQLiteTable(words_table_);
    cache_ = MakeOwned<TlxCache>(root_);
    search_ = MakeOwned<TlxSearch>(root_);
    search_->SetTextLink(text_);
    search_->SetWordsLink(words_);
    if (settings.search_cache) search_->SetCache(cache_);
  }

  TempDir dir_;
  std::string path_;
  TComponent root_;
  TSQLiteDatabase* db_ = nullptr;
  TSQLiteTable* text_table_ = nullptr;
  TSQLiteTable* words_table_ = nullptr;
  TlxTextSQLiteLink* text_ = nullptr;
  TlxWordsSQLiteLink* words_ = nullptr;
  TlxCache* cache_ = nullptr;
  TlxSearch* search_ = nullptr;
};

using Hits = std::vector<std::int32_t>;

// Runs `body` over an index of `docs` in each word mode (Windows-1252, then Unicode), its words cut at
// `word_field_size` characters.
inline void InEachWordMode(const std::vector<Doc>& docs, std::int32_t word_field_size,
                           const std::function<void(SearchRig&)>& body) {
  for (bool unicode : {false, true}) {
    IndexSettings settings;
    settings.unicode = unicode;
    settings.word_field_size = word_field_size;
    SearchRig rig(docs, settings);
    SCOPED_TRACE(unicode ? "Unicode" : "Windows-1252");
    body(rig);
  }
}

// The rows of a query: each row's columns joined by ",", rows by "|"; NULL for a null value.
inline std::string Rows(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
    return std::string("error: ") + sqlite3_errmsg(db);
  std::string out;
  bool first_row = true;
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    out += first_row ? "" : "|";
    first_row = false;
    for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
      const auto* text = sqlite3_column_text(stmt, c);
      out += (c ? "," : "") + std::string(text != nullptr ? reinterpret_cast<const char*>(text) : "NULL");
    }
  }
  sqlite3_finalize(stmt);
  return out;
}

}  // namespace lexhound::test
