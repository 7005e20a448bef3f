// The dbExpress driver beyond the conformance suite: the transaction descriptor of its batches, the
// dialect its driver name selects, the connection's lists, and the table that CreateDBXTable makes.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/dbx/Query.h"
#include "data/pg/Connection.h"
#include "drivers/lxDBX/lxDBX.h"
#include "engine/lxCache.h"
#include "engine/lxConst.h"
#include "engine/lxMake.h"
#include "links/DriverContexts.h"
#include "search/lxRank.h"
#include "support/TestSupport.h"

namespace lexhound::test {
namespace {

class DBXDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const TDriverEntry& entry : DriverEntries())
      if (entry.name == "DBXSQLite") context_ = entry.open();
    ASSERT_NE(context_, nullptr);
    Exec("CREATE TABLE docs (id INTEGER PRIMARY KEY, title VARCHAR(60), body TEXT)");
    Exec("CREATE INDEX docs_title ON docs (title)");
    Exec("INSERT INTO docs VALUES (1, 'Horse and cart', 'The grey horse pulled the cart')");
    Exec("INSERT INTO docs VALUES (2, 'Sailing ship', 'A ship crossed the grey sea')");
  }

  void Exec(const std::string& sql) { context_->Connection().ExecuteDirect(sql); }
  TSQLConnection& Connection() { return dynamic_cast<TSQLConnection&>(context_->Connection()); }

  TlxCustomWordsDBXLink& WordsLink(TComponent& owner, bool make) {
    return dynamic_cast<TlxCustomWordsDBXLink&>(*context_->NewWordsLink(owner, "words", make));
  }

  // A build of docs through `words`.
  void Make(TComponent& owner, TlxCustomWordsDBXLink& words) { NewDocsMake(owner, *context_, words).Execute(); }

  // A search over `words`, for one query after another.
  TlxSearch& NewSearch(TComponent& owner, TlxWordsDataSetLink& words) {
    auto* search = MakeOwned<TlxSearch>(owner);
    search->SetTextLink(context_->NewTextLink(owner, "docs", false));
    search->SetWordsLink(&words);
    search->SetCache(MakeOwned<TlxCache>(owner));
    return *search;
  }

  static std::int32_t Search(TlxSearch& search, const std::string& query) {
    search.SetSearchFor(query);
    search.Execute();
    return search.MatchCount();
  }

  std::unique_ptr<TDriverContext> context_;
};

// Every row a build writes is in the transaction of the link's descriptor when Transactions > 0, and
// in none of the link's own otherwise; nothing is left open afterwards.
TEST_F(DBXDriver, BuildWritesInTransactionsOfTheFixedDescriptorOnlyWithTransactions) {
  for (const std::int32_t transactions : {0, 1, 50}) {
    SCOPED_TRACE(transactions);
    TComponent owner;
    TlxCustomWordsDBXLink& words = WordsLink(owner, true);
    words.SetTransactions(transactions);
    std::vector<std::uint32_t> seen;
    words.AfterPost = [&](TObject*) { seen.push_back(Connection().TransactionID()); };
    Make(owner, words);
    ASSERT_GT(seen.size(), 10u);
    const std::uint32_t expected = transactions > 0 ? 19283 : 0;
    for (const std::uint32_t id : seen) ASSERT_EQ(id, expected);
    EXPECT_EQ(words.TransactionDesc().TransactionID, 19283u);
    EXPECT_FALSE(Connection().InTransaction());
  }
}

// The descriptor names the transaction it ends: another one's commit is refused and leaves it open.
TEST_F(DBXDriver, ConnectionEndsOnlyTheTransactionItsDescriptorNames) {
  TSQLConnection& connection = Connection();
  connection.StartTransaction(TTransactionDesc{7});
  EXPECT_THROW(connection.StartTransaction(TTransactionDesc{8}), EDatabaseError);
  EXPECT_THROW(connection.Commit(TTransactionDesc{8}), EDatabaseError);
  EXPECT_EQ(connection.TransactionID(), 7u);
  Exec("DELETE FROM docs WHERE id = 2");
  connection.Rollback(TTransactionDesc{7});
  EXPECT_FALSE(connection.InTransaction());
  TSQLQuery query;
  query.SetSQLConnection(&connection);
  query.SQL().SetText("SELECT COUNT(*) FROM docs");
  query.Open();
  EXPECT_EQ(query.Fields(0)->AsInteger(), 2);
}

// At a make start the driver name sets the type parameters of the words table: the InterBase and
// MySQL drivers take the link's defaults, MS SQL keeps its blobs as IMAGE, others keep what the
// application set. The drivers of this machine's Qt cannot connect to those engines, so the create
// statement is read as it is handed to the engine.
TEST_F(DBXDriver, AutoConfigSetsTheCreateStatementsTypesByDriverName) {
  struct Case {
    const char* driver;
    bool auto_config;
    const char* word_line;
    const char* blob_line;
  };
  const Case cases[] = {
      {"Interbase", true, " (lxWord VARCHAR(20),", "  lxBlob BLOB)"},
      {"MySQL", true, " (lxWord VARCHAR(20),", "  lxBlob BLOB)"},
      {"MSSQL", true, " (lxWord VARCHAR(20),", "  lxBlob IMAGE)"},
      {"DB2", true, " (lxWord NVARCHAR(20),", "  lxBlob BYTES NOT NULL)"},
      {"Interbase", false, " (lxWord NVARCHAR(20),", "  lxBlob BYTES NOT NULL)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.driver) + (c.auto_config ? "" : ", no AutoConfig"));
    TSQLConnection connection;
    connection.SetDriverName(c.driver);
    TComponent owner;
    auto* words = MakeOwned<TlxMakeWordsDBXLink>(owner);
    auto* query = MakeOwned<TSQLQuery>(owner);
    query->SetSQLConnection(&connection);
    words->SetSQLQuery(query);
    words->SetTableName("words");
    words->Params().SetValues("VarChar", "NVARCHAR");
    words->Params().SetValues("Blob", "BYTES");
    words->Params().SetValues("Null", "NOT NULL");
    if (!c.auto_config) words->Params().SetValues("AutoConfig", "0");
    Lines create;
    words->AfterSQL = [&create](TObject*, TStrings& sql) {
      if (sql.Count() > 0 && sql.Get(0).starts_with("CREATE TABLE")) create = LinesOf(sql);
    };
    EXPECT_THROW(Make(owner, *words), EDatabaseError);
    ASSERT_FALSE(create.empty());
    EXPECT_EQ(create[1], c.word_line);
    EXPECT_EQ(create.back(), c.blob_line);
  }
}

// The Oracle driver's statements are upper-cased at update and search start, and the parameter
// Uppercase does it for any driver: a search on SQLite then runs statements in capitals.
TEST_F(DBXDriver, UpperCaseForTheOracleDriverAndByParameter) {
  {
    TComponent owner;
    Make(owner, WordsLink(owner, true));
  }
  TComponent owner;
  TlxCustomWordsDBXLink& words = WordsLink(owner, false);
  words.Params().SetValues("Uppercase", "1");
  std::vector<Lines> statements;
  words.AfterSQL = [&statements](TObject*, TStrings& sql) { statements.push_back(LinesOf(sql)); };
  TlxSearch& search = NewSearch(owner, words);
  EXPECT_EQ(Search(search, "grey"), 2);
  EXPECT_EQ(Search(search, "hors*"), 1);
  ASSERT_FALSE(statements.empty());
  for (const Lines& lines : statements)
    for (const std::string& line : lines)
      EXPECT_EQ(line.find_first_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos) << line;
  EXPECT_TRUE(words.UpperCase());

  TSQLConnection oracle;
  oracle.SetDriverName("Oracle");
  auto* query = MakeOwned<TSQLQuery>(owner);
  query->SetSQLConnection(&oracle);
  auto* oracle_words = MakeOwned<TlxWordsDBXLink>(owner);
  oracle_words->SetSQLQuery(query);
  oracle_words->SetTableName("words");
  oracle_words->SetQuoteChar('"');
  EXPECT_THROW(Search(NewSearch(owner, *oracle_words), "grey"), EDatabaseError);
  EXPECT_TRUE(oracle_words->UpperCase());
  EXPECT_EQ(oracle_words->QuoteChar(), '\'');
}

TEST_F(DBXDriver, TextLinkListsTheConnectionsColumnsAndIndexesOfItsTable) {
  TComponent owner;
  auto& text = dynamic_cast<TlxCustomTextDBXLink&>(*context_->NewTextLink(owner, "docs", true));
  TStringList fields;
  text.GetFieldNames(fields);
  EXPECT_EQ(fields.CommaText(), "id,title,body");
  TStringList indexes{"stale"};
  text.GetIndexNames(indexes, false);
  EXPECT_EQ(indexes.CommaText(), "docs_title");
  const std::string database = Connection().Params().Values("Database");
  EXPECT_EQ(text.GetDataSetInfo(diDatabaseName), database);
  TlxCustomWordsDBXLink& words = WordsLink(owner, false);
  words.SetDataSetInfo(diDatabaseName, "elsewhere.db");
  EXPECT_EQ(words.GetDataSetInfo(diDatabaseName), database);
}

// Field definitions of a dataset to build tables from.
struct FieldCase {
  const char* name;
  TFieldType type;
  int size;
  const char* line;  // the column's line, without the trailing "," or ")"
};

TEST_F(DBXDriver, CreateDBXTableWritesOneLinePerFieldAndTheKey) {
  const FieldCase fields[] = {
      {"ID", TFieldType::ftInteger, 0, "ID INTEGER NOT NULL"},
      {"Title", TFieldType::ftString, 40, "Title VARCHAR(40)"},
      {"Small", TFieldType::ftSmallint, 0, "Small WORD"},
      {"Counter", TFieldType::ftAutoInc, 0, "Counter INTEGER"},
      {"Unsigned", TFieldType::ftWord, 0, "Unsigned WORD"},
      {"Flag", TFieldType::ftBoolean, 0, "Flag VARCHAR(1)"},
      {"Price", TFieldType::ftCurrency, 0, "Price DOUBLE"},
      {"Ratio", TFieldType::ftFloat, 0, "Ratio DOUBLE"},
      {"Born", TFieldType::ftDate, 0, "Born DATE"},
      {"Stamp", TFieldType::ftDateTime, 0, "Stamp DATETIME"},
      {"Picture", TFieldType::ftBlob, 0, "Picture BLOB"},
      {"Notes", TFieldType::ftMemo, 0, "Notes BLOB"},
  };
  TSQLQuery fields_of;
  for (const FieldCase& f : fields) fields_of.FieldDefs().Add(f.name, f.type, f.size);
  Lines built;
  CreateDBXTable(fields_of, "T", "id", Connection(),
                 [&built](TObject*, TStrings& sql) { built = LinesOf(sql); });
  Lines expected{"CREATE TABLE T ("};
  for (const FieldCase& f : fields) expected.push_back(std::string(f.line) + ",");
  expected.push_back("PRIMARY KEY (id))");
  EXPECT_EQ(built, expected);
  TStringList columns;
  Connection().GetFieldNames("T", columns);
  EXPECT_EQ(columns.Count(), 12);

  // Without a key the last field closes the list; the table made before is replaced.
  TSQLQuery two;
  two.FieldDefs().Add("ID", TFieldType::ftInteger);
  two.FieldDefs().Add("Title", TFieldType::ftString, 40);
  CreateDBXTable(two, "T", "", Connection(), [&built](TObject*, TStrings& sql) { built = LinesOf(sql); });
  EXPECT_EQ(built, (Lines{"CREATE TABLE T (", "ID INTEGER,", "Title VARCHAR(40))"}));
  Connection().GetFieldNames("T", columns);
  EXPECT_EQ(columns.CommaText(), "ID,Title");
}

// A field type without a column type stops the create before the existing table is dropped.
TEST_F(DBXDriver, CreateDBXTableRefusesATypeWithoutAColumnTypeAndKeepsTheTable) {
  for (const TFieldType type : {TFieldType::ftTime, TFieldType::ftBytes, TFieldType::ftLargeint}) {
    SCOPED_TRACE(FieldTypeName(type));
    TSQLQuery fields_of;
    fields_of.FieldDefs().Add("ID", TFieldType::ftInteger);
    fields_of.FieldDefs().Add("Odd", type, type == TFieldType::ftBytes ? 8 : 0);
    try {
      CreateDBXTable(fields_of, "docs", "ID", Connection());
      FAIL() << "the table was created";
    } catch (const ELexhound& e) {
      EXPECT_EQ(e.ErrorCode(), kErrDataTypeNotSupported);
      EXPECT_STREQ(e.what(), "Data type not supported");
    }
    TSQLQuery count;
    count.SetSQLConnection(&Connection());
    count.SQL().SetText("SELECT COUNT(*) FROM docs");
    count.Open();
    EXPECT_EQ(count.Fields(0)->AsInteger(), 2);
  }
}

// A server that goes away in the middle of a build: its error reaches the application, the
// connection holds no transaction afterwards, and the build runs again on a new connection.
TEST(DBXServer, ABuildWhoseServerGoesAwayFailsAndRunsAgainOnANewConnection) {
  std::unique_ptr<TDriverContext> context;
  for (const TDriverEntry& entry : DriverEntries())
    if (entry.name == "DBXPostgreSQL") context = entry.open();
  ASSERT_NE(context, nullptr);
  auto& connection = dynamic_cast<TSQLConnection&>(context->Connection());
  connection.ExecuteDirect("CREATE TABLE docs (id INTEGER PRIMARY KEY, title VARCHAR(60), body TEXT)");
  for (int id = 1; id <= 40; ++id)
    connection.ExecuteDirect("INSERT INTO docs VALUES (" + std::to_string(id) + ", 'Record " +
                             std::to_string(id) + "', 'word" + std::to_string(id) + " grey horse')");
  const auto make = [&context](const std::function<void()>& after_post) {
    TComponent owner;
    TlxWordsDataSetLink* words = context->NewWordsLink(owner, "words", true);
    words->SetTransactions(10);
    words->AfterPost = [&after_post](TObject*) { after_post(); };
    NewDocsMake(owner, *context, *words).Execute();
  };

  TSQLQuery pid;
  pid.SetSQLConnection(&connection);
  pid.SQL().SetText("SELECT pg_backend_pid()");
  pid.Open();
  const std::string backend = pid.Fields(0)->AsString();
  pid.Close();
  TPGConnection admin;
  admin.SetConnectionString(PgConnectionString());
  int posts = 0;
  try {
    make([&] {
      if (++posts == 15) admin.ExecuteDirect("SELECT pg_terminate_backend(" + backend + ")");
    });
    FAIL() << "the build went on without its server";
  } catch (const EDatabaseError& e) {
    EXPECT_FALSE(std::string(e.what()).empty());
  }
  EXPECT_FALSE(connection.InTransaction());

  connection.Close();
  make([] {});
  TSQLQuery count;
  count.SetSQLConnection(&connection);
  count.SQL().SetText("SELECT COUNT(*) FROM words WHERE lxWord = 'HORSE'");
  count.Open();
  EXPECT_EQ(count.Fields(0)->AsInteger(), 1);
}

}  // namespace
}  // namespace lexhound::test
