// Index a table of an SQLite database and search it: the shortest complete use of the library.
//
//   quickstart [database-file]     (default: quickstart.db in the current folder, replaced)

#include <cstdio>
#include <string>

#include "data/sqlite/Connection.h"
#include "data/sqlite/Table.h"
#include "drivers/lxSQLite/lxSQLite.h"
#include "engine/lxCache.h"
#include "engine/lxMake.h"
#include "search/lxRank.h"

using namespace lexhound;

int main(int argc, char** argv) {
  const std::string path = argc > 1 ? argv[1] : "quickstart.db";
  std::remove(path.c_str());

  // The application's own table: records with text and an integer key.
  TComponent app;  // owns every component below
  auto* db = MakeOwned<TSQLiteDatabase>(app);
  db->SetDatabaseName(path);
  db->ExecuteDirect("CREATE TABLE docs (id INTEGER PRIMARY KEY, title TEXT, body TEXT)");
  db->ExecuteDirect(
      "INSERT INTO docs VALUES (1, 'Tides', 'The sea rises and falls twice a day.'),"
      " (2, 'Rivers', 'A river carries fresh water down to the sea.'),"
      " (3, 'Wells', 'Fresh water drawn from deep wells.')");

  auto* docs = MakeOwned<TSQLiteTable>(app);
  docs->SetDatabase(db);
  docs->SetTableName("docs");
  auto* words = MakeOwned<TSQLiteTable>(app);
  words->SetDatabase(db);
  words->SetTableName("docs_words");
  auto* cache = MakeOwned<TlxCache>(app);

  // Build the index: fields TITLE and BODY, records identified by ID.
  auto* make_text = MakeOwned<TlxMakeTextSQLiteLink>(app);
  make_text->SetSQLiteTable(docs);
  make_text->SetFieldNames(TStringList{"title", "body"});
  make_text->SetIndexFieldName("id");
  auto* make_words = MakeOwned<TlxMakeWordsSQLiteLink>(app);
  make_words->SetSQLiteTable(words);
  make_words->SetTransactions(1000);
  auto* make = MakeOwned<TlxMake>(app);
  make->SetTextLink(make_text);
  make->SetWordsLink(make_words);
  make->SetCache(cache);
  make->Execute();

  // Search it: the index's own settings (fields, key, word rules) are read from the words table.
  auto* text = MakeOwned<TlxTextSQLiteLink>(app);
  text->SetSQLiteTable(docs);
  auto* index = MakeOwned<TlxWordsSQLiteLink>(app);
  index->SetSQLiteTable(words);
  auto* search = MakeOwned<TlxSearch>(app);
  search->SetTextLink(text);
  search->SetWordsLink(index);
  search->SetCache(cache);
  search->SetSearchFor("fresh water");
  search->SetSearchLogic(TSearchLogic::slAnd);
  search->SetRankMode(TRankMode::rmCount);
  search->Execute();

  // Walk the hits, best first; the text table stands on each hit in turn.
  std::printf("%d hits for \"%s\"\n", search->MatchCount(), search->SearchFor().c_str());
  for (bool found = search->FindFirst(); found; found = search->FindNext())
    std::printf("  %d  rank %d  %s\n", text->GetLocation(), search->GetRankCount(),
                docs->FieldByName("title")->AsString().c_str());
  return search->MatchCount() == 2 ? 0 : 1;
}
