#pragma once

// A make wired over a corpus file of make-corpus: docs(id, title, body) into the words table
// "words", fields TITLE and BODY, location field ID, through the SQLite driver. The benchmarks set
// what they vary on the links, cache and engine before Execute.

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>

#include "data/sqlite/Connection.h"
#include "data/sqlite/Table.h"
#include "drivers/lxSQLite/lxSQLite.h"
#include "engine/lxCache.h"
#include "engine/lxMake.h"
#include "search/lxRank.h"

namespace lexhound::bench {

struct TCorpusMake {
  explicit TCorpusMake(const std::string& path) {
    auto* db = MakeOwned<TSQLiteDatabase>(root);
    db->SetDatabaseName(path);
    auto* docs = MakeOwned<TSQLiteTable>(root);
    docs->SetDatabase(db);
    docs->SetTableName("docs");
    auto* words_table = MakeOwned<TSQLiteTable>(root);
    words_table->SetDatabase(db);
    words_table->SetTableName("words");
    text = MakeOwned<TlxMakeTextSQLiteLink>(root);
    text->SetSQLiteTable(docs);
    TStringList fields;
    fields.Add("TITLE");
    fields.Add("BODY");
    text->SetFieldNames(fields);
    text->SetIndexFieldName("ID");
    words = MakeOwned<TlxMakeWordsSQLiteLink>(root);
    words->SetSQLiteTable(words_table);
    cache = MakeOwned<TlxCache>(root);
    make = MakeOwned<TlxMake>(root);
    make->SetTextLink(text);
    make->SetWordsLink(words);
    make->SetCache(cache);
  }

  TComponent root;
  TlxMakeTextSQLiteLink* text = nullptr;
  TlxMakeWordsSQLiteLink* words = nullptr;
  TlxCache* cache = nullptr;
  TlxMake* make = nullptr;
};

// A search over an indexed corpus file: docs through the SQLite driver's search links, words table
// "words".
struct TCorpusSearch {
  explicit TCorpusSearch(const std::string& path) {
    db = MakeOwned<TSQLiteDatabase>(root);
    db->SetDatabaseName(path);
    auto* text_table = MakeOwned<TSQLiteTable>(root);
    text_table->SetDatabase(db);
    text_table->SetTableName("docs");
    auto* words_table = MakeOwned<TSQLiteTable>(root);
    words_table->SetDatabase(db);
    words_table->SetTableName("words");
    auto* text = MakeOwned<TlxTextSQLiteLink>(root);
    text->SetSQLiteTable(text_table);
    auto* words = MakeOwned<TlxWordsSQLiteLink>(root);
    words->SetSQLiteTable(words_table);
    search = MakeOwned<TlxSearch>(root);
    search->SetTextLink(text);
    search->SetWordsLink(words);
  }

  TComponent root;
  TSQLiteDatabase* db = nullptr;
  TlxSearch* search = nullptr;
};

// The value of the environment variable `name`, or `fallback` when it is unset or empty.
inline std::string Env(const char* name, const char* fallback = "") {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? v : fallback;
}

// Runs `sql`; a failure ends the program with its message.
inline void Exec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::fprintf(stderr, "bench: %s: %s\n", sql.c_str(), error != nullptr ? error : "?");
    sqlite3_free(error);
    std::exit(1);
  }
}

// Copies `from` to `to` and waits until the copy is on disk: otherwise the first commit in the copy,
// whose sync writes back every page of the file, pays for writing the whole copy (over a second for
// the whole corpus), whoever commits first.
inline void DurableCopy(const std::string& from, const std::string& to) {
  std::filesystem::copy_file(from, to);
  const int fd = ::open(to.c_str(), O_RDONLY);
  if (fd < 0 || ::fsync(fd) != 0) {
    std::perror(("bench: " + to).c_str());
    std::exit(1);
  }
  ::close(fd);
}

// Copies the corpus to `path` with our index (words table "words", words of up to 40 characters)
// and, with `fts`, an FTS5 index with external content over the same columns (table "fts"). Made
// once: later runs reuse it.
inline void BuildIndexedCopy(const std::string& corpus, const std::string& path, bool fts) {
  if (std::filesystem::exists(path)) return;
  const std::string building = path + ".building";
  std::filesystem::remove(building);
  std::filesystem::copy_file(corpus, building);
  {
    TCorpusMake wiring(building);
    wiring.words->SetWordFieldSize(40);
    wiring.words->SetTransactions(std::numeric_limits<std::int32_t>::max());
    wiring.make->Execute();
  }
  if (fts) {
    sqlite3* db = nullptr;
    sqlite3_open(building.c_str(), &db);
    Exec(db, "CREATE VIRTUAL TABLE fts USING fts5(title, body, content='docs', content_rowid='id')");
    Exec(db, "INSERT INTO fts(fts) VALUES('rebuild')");
    sqlite3_close(db);
  }
  std::filesystem::rename(building, path);
}

}  // namespace lexhound::bench
