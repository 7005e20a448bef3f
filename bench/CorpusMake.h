#pragma once

// A make wired over a corpus file of make-corpus: docs(id, title, body) into the words table
// "words", fields TITLE and BODY, location field ID, through the SQLite driver. The benchmarks set
// what they vary on the links, cache and engine before Execute.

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

}  // namespace lexhound::bench
