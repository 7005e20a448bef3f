// The program's database interface, one suite for both engines: an SQLite file and the PostgreSQL
// test server. Each engine names the indexes of a words table in its own way and stores the same
// tables of lexhound with its own types; everything else must answer the same.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <ostream>
#include <memory>
#include <string>

#include "Database.h"
#include "Options.h"
#include "PGServerDatabase.h"
#include "SQLiteDatabaseFile.h"
#include "support/TestSupport.h"

namespace lexhound::test {
namespace {

using cli::TIndexDatabase;

// One engine the suite runs against: its name, which also names the test instances, how its links
// name a words table's indexes, and its column type for blob data.
struct Backend {
  std::string name;
  // The name of a words table's index `kind` ("lxWord") as the engine's links create it.
  std::function<std::string(const std::string& kind, const std::string& table)> index_name;
  const char* blob_type;
};

// gtest prints a test parameter through PrintTo, so messages name the engine instead of dumping
// the struct's bytes.
void PrintTo(const Backend& backend, std::ostream* out) { *out << backend.name; }

// For table "w" and kind "lxWord", SQLite names the index "w:lxWord" and PostgreSQL "lxWordw".
const Backend kSQLite{
    "SQLite", [](const std::string& kind, const std::string& table) { return table + ":" + kind; }, "BLOB"};
const Backend kPostgreSQL{
    "PostgreSQL", [](const std::string& kind, const std::string& table) { return kind + table; }, "BYTEA"};

class IndexDatabase : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    // SQLite gets a new file in the test's own folder, while the PostgreSQL server keeps its
    // tables between tests, so those are dropped first.
    if (GetParam().name == "SQLite") {
      const std::string path = dir_.File("test.db");
      // Creates the file empty, so it exists before TSQLiteDatabaseFile opens it.
      std::ofstream{path};
      db_ = std::make_unique<cli::TSQLiteDatabaseFile>(path);
      return;
    }
    LEXHOUND_REQUIRE_PG(conninfo);
    db_ = std::make_unique<cli::TPGServerDatabase>(conninfo);
    // Every table any test here creates is dropped, so a PostgreSQL run starts as empty as a new
    // SQLite file.
    for (const char* table :
         {"docs", "notes", "w", "w_building", "other", "lexhound_locations", "lexhound_results"})
      db_->Execute(std::string("DROP TABLE IF EXISTS ") + table);
  }

  // A words table with one word; its indexes named as the engine's links name them.
  void MakeWordsTable(const std::string& table, const std::string& word) {
    // This column set is the shape the catalog test expects IsWordsTable to recognise.
    db_->Execute("CREATE TABLE " + table +
                 " (lxWord VARCHAR(20) NOT NULL, lxCount INTEGER, lxSize INTEGER, lxBlob " +
                 GetParam().blob_type + ")");
    // Two indexes on lxWord, named by the engine's own scheme; the swap test relies on SwapIn
    // renaming both along with the table.
    for (const char* kind : {"lxWord", "lxLike"})
      db_->Execute("CREATE INDEX " + QuoteIdentifier(GetParam().index_name(kind, table)) + " ON " + table +
                   " (lxWord)");
    // The word is bound as :p1; lxCount and lxSize are fixed at 1 and 4, and lxBlob is left NULL.
    db_->Execute("INSERT INTO " + table + " VALUES (:p1, 1, 4, NULL)", {TValue(word)});
  }

  // Joins the first column of each row with "|": rows 3 and 4 give "3|4", and no rows give "".
  std::string Text(const std::string& sql) {
    std::string text;
    db_->Select(sql, {},
                [&](TCustomQuery& q) { text += (text.empty() ? "" : "|") + q.Fields(0)->AsString(); });
    return text;
  }

  // Stores a locations row for both tables: w spans 1 to 9 with blob "old", and w_building spans
  // 101 to 108 with "new", so the swap and drop tests can tell which row survived.
  void StoreLocations() {
    db_->Execute(
        std::string("CREATE TABLE lexhound_locations (words TEXT PRIMARY KEY, lowest INTEGER NOT NULL, "
                    "highest INTEGER NOT NULL, locations ") +
        GetParam().blob_type + " NOT NULL)");
    db_->Execute("INSERT INTO lexhound_locations VALUES ('w', 1, 9, :p1), ('w_building', 101, 108, :p2)",
                 {TValue(std::string("old")), TValue(std::string("new"))});
  }

  TempDir dir_;
  std::unique_ptr<TIndexDatabase> db_;
};

// Table and column lookups ignore case, and Column returns the stored spelling. HasIndexOn counts
// a primary key and a plain index, but neither a column with no index nor one whose only index is
// partial (notes.code, WHERE code > 0).
TEST_P(IndexDatabase, CatalogAnswersAboutTablesColumnsAndIndexes) {
  db_->Execute("CREATE TABLE docs (id INTEGER PRIMARY KEY, title VARCHAR(40), body TEXT, n BIGINT)");
  db_->Execute("CREATE TABLE notes (id INTEGER, body TEXT, code INTEGER)");
  db_->Execute("CREATE INDEX notes_code ON notes (code) WHERE code > 0");
  MakeWordsTable("w", "CAT");
  EXPECT_TRUE(db_->TableExists("docs"));
  EXPECT_TRUE(db_->TableExists("DOCS"));
  EXPECT_FALSE(db_->TableExists("doc"));
  std::string columns;
  for (const cli::TColumn& c : db_->Columns("docs")) columns += c.name + ":" + c.type + ";";
  EXPECT_NE(columns.find("id:"), std::string::npos) << columns;
  EXPECT_EQ(db_->Columns("docs").size(), 4u);
  EXPECT_TRUE(db_->Columns("nothing").empty());
  EXPECT_EQ(db_->Column("docs", "TITLE").name, "title");
  EXPECT_THROW(db_->Column("docs", "nope"), cli::TCliError);
  struct Case {
    const char* table;
    const char* column;
    bool indexed;
  };
  for (const Case& c : {Case{"docs", "id", true}, Case{"docs", "ID", true}, Case{"docs", "title", false},
                        Case{"notes", "id", false}, Case{"notes", "code", false}, Case{"w", "lxWord", true}})
    EXPECT_EQ(db_->HasIndexOn(c.table, c.column), c.indexed) << c.table << "." << c.column;
  EXPECT_TRUE(db_->IsWordsTable("w"));
  EXPECT_FALSE(db_->IsWordsTable("docs"));
  EXPECT_GT(db_->TableBytes("w"), 0);
}

// Marking the same table twice must leave exactly one row in lexhound_results.
TEST_P(IndexDatabase, ResultTablesAreListedOnce) {
  EXPECT_FALSE(db_->IsResultTable("hits"));
  db_->MarkResultTable("hits");
  db_->MarkResultTable("hits");
  EXPECT_TRUE(db_->IsResultTable("hits"));
  EXPECT_FALSE(db_->IsResultTable("other"));
  EXPECT_EQ(Text("SELECT count(*) FROM lexhound_results"), "1");
}

// After SwapIn, w holds the build table's rows, and the build table's locations row (101 to 108,
// "new") replaces w's old one under w's name. StoredLocations reads back as "lowest:highest:blob".
TEST_P(IndexDatabase, SwapInReplacesTheTableWithItsIndexesAndLocations) {
  MakeWordsTable("w", "OLD");
  MakeWordsTable("w_building", "NEW");
  StoreLocations();
  EXPECT_EQ(db_->StoredLowest("w_building"), 101);
  db_->SwapIn("w_building", "w");
  EXPECT_FALSE(db_->TableExists("w_building"));
  EXPECT_EQ(Text("SELECT lxWord FROM w"), "NEW");
  EXPECT_EQ(db_->StoredLowest("w"), 101);
  EXPECT_EQ(db_->StoredLowest("w_building"), std::nullopt);
  EXPECT_EQ(db_->StoredLocations("w"), "101:108:new");
  // The indexes carry the new name, so that the next build's indexes do not collide with them.
  MakeWordsTable("w_building", "NEWER");
  db_->SwapIn("w_building", "w");
  EXPECT_EQ(Text("SELECT lxWord FROM w"), "NEWER");
  EXPECT_TRUE(db_->HasIndexOn("w", "lxWord"));
}

// The source table does not exist, so SwapIn throws; w, its row and its locations row (lowest 1)
// must stay as they were.
TEST_P(IndexDatabase, SwapInThatFailsChangesNothing) {
  MakeWordsTable("w", "OLD");
  StoreLocations();
  EXPECT_ANY_THROW(db_->SwapIn("w_building", "w"));
  EXPECT_EQ(Text("SELECT lxWord FROM w"), "OLD");
  EXPECT_EQ(db_->StoredLowest("w"), 1);
}

// Dropping a table that does not exist and has no locations must not throw. Dropping w afterwards
// removes only w's locations row, so w_building's row (lowest 101) remains.
TEST_P(IndexDatabase, DropTableTakesItsLocationsAlong) {
  EXPECT_EQ(db_->StoredLowest("w"), std::nullopt);
  db_->DropTable("w");
  MakeWordsTable("w", "OLD");
  StoreLocations();
  db_->DropTable("w");
  EXPECT_FALSE(db_->TableExists("w"));
  EXPECT_EQ(db_->StoredLowest("w"), std::nullopt);
  EXPECT_EQ(db_->StoredLocations("w"), "");
  EXPECT_EQ(db_->StoredLowest("w_building"), 101);
}

// Without Commit, a TIndexTransaction rolls back at scope end (row 1). WriteTransaction rolls back
// and rethrows when its callback throws (row 2), and commits otherwise (row 3); Commit keeps row
// 4. Only 3 and 4 remain.
TEST_P(IndexDatabase, TransactionsCommitOrLeaveNothing) {
  db_->Execute("CREATE TABLE other (a INTEGER)");
  {
    cli::TIndexTransaction transaction(*db_);
    db_->Execute("INSERT INTO other VALUES (1)");
  }
  EXPECT_THROW(db_->WriteTransaction([this] {
    db_->Execute("INSERT INTO other VALUES (2)");
    throw cli::TCliError("stop");
  }),
               cli::TCliError);
  db_->WriteTransaction([this] { db_->Execute("INSERT INTO other VALUES (3)"); });
  {
    cli::TIndexTransaction transaction(*db_);
    db_->Execute("INSERT INTO other VALUES (4)");
    transaction.Commit();
  }
  EXPECT_EQ(Text("SELECT a FROM other ORDER BY a"), "3|4");
  // Inside a read transaction the committed rows are visible, and the count is 2.
  db_->BeginReading();
  EXPECT_EQ(Text("SELECT count(*) FROM other"), "2");
}

// Names the instances after Backend::name, giving tests such as
// Engines/IndexDatabase.ResultTablesAreListedOnce/SQLite.
INSTANTIATE_TEST_SUITE_P(Engines, IndexDatabase, ::testing::Values(kSQLite, kPostgreSQL),
                         [](const ::testing::TestParamInfo<Backend>& info) { return info.param.name; });

}  // namespace
}  // namespace lexhound::test
