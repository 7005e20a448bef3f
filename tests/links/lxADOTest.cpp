// The ADO driver over ODBC, beyond the conformance suite: the dialect it configures from the
// connection string, its transactions, blobs and parameters through its queries, the field and
// index lists, and a server that ends the connection in the middle of a build or an update.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/DBError.h"
#include "data/odbc/Query.h"
#include "data/pg/Connection.h"
#include "data/pg/Query.h"
#include "drivers/lxADO/lxADO.h"
#include "engine/lxCache.h"
#include "engine/lxConst.h"
#include "engine/lxMake.h"
#include "engine/lxUpdate.h"
#include "links/DriverContexts.h"
#include "search/lxRank.h"
#include "support/TestSupport.h"

namespace lexhound::test {
namespace {

using Hits = std::vector<std::int32_t>;

// The test server's libpq connection string; empty (and the test skipped) without one, unless the
// run requires it.
std::string RequirePg() {
  const std::string pg = PgConnectionString();
  if (pg.empty() && std::getenv("LEXHOUND_REQUIRE_PG") != nullptr)
    ADD_FAILURE() << "LEXHOUND_PG is not set although LEXHOUND_REQUIRE_PG is";
  return pg;
}

// A text table docs(id, title, body) on `connection` with a few records.
void CreateDocs(TCustomConnection& connection) {
  connection.ExecuteDirect("CREATE TABLE docs (id INTEGER PRIMARY KEY, title VARCHAR(60), body TEXT)");
  connection.ExecuteDirect("INSERT INTO docs VALUES (1, 'Horse and cart', 'The grey horse pulled the cart')");
  connection.ExecuteDirect("INSERT INTO docs VALUES (2, 'Sailing ship', 'A ship crossed the grey sea')");
  connection.ExecuteDirect("INSERT INTO docs VALUES (3, 'Sea horse', 'The sea horse is a small fish')");
}

// Links, engines and queries over one ADO connection, owned together.
class ADORig {
 public:
  explicit ADORig(TADOConnection& connection) : connection_(connection) {}

  TADOQuery* Query() {
    auto* query = MakeOwned<TADOQuery>(owner_);
    query->SetConnection(&connection_);
    return query;
  }
  TlxCustomTextADOLink* Text(bool make) {
    TlxCustomTextADOLink* text =
        make ? static_cast<TlxCustomTextADOLink*>(MakeOwned<TlxMakeTextADOLink>(owner_))
             : MakeOwned<TlxTextADOLink>(owner_);
    text->SetADOQuery(Query());
    text->SetTableName("docs");
    if (make) {
      text->SetFieldNames(TStringList{"title", "body"});
      text->SetIndexFieldName("id");
    }
    return text;
  }
  TlxCustomWordsADOLink* Words(bool make, const std::string& table = "words") {
    TlxCustomWordsADOLink* words =
        make ? static_cast<TlxCustomWordsADOLink*>(MakeOwned<TlxMakeWordsADOLink>(owner_))
             : MakeOwned<TlxWordsADOLink>(owner_);
    words->SetADOQuery(Query());
    words->SetTableName(table);
    return words;
  }
  TlxMake* Make(TlxCustomTextADOLink* text, TlxCustomWordsADOLink* words) {
    auto* make = MakeOwned<TlxMake>(owner_);
    make->SetTextLink(text);
    make->SetWordsLink(words);
    make->SetCache(MakeOwned<TlxCache>(owner_));
    return make;
  }
  Hits Search(const std::string& query, TlxCustomWordsADOLink* words = nullptr) {
    auto* search = MakeOwned<TlxSearch>(owner_);
    search->SetTextLink(Text(false));
    search->SetWordsLink(words != nullptr ? words : Words(false));
    search->SetCache(MakeOwned<TlxCache>(owner_));
    search->SetSearchFor(query);
    search->Execute();
    Hits hits;
    search->MatchingLocations(&hits);
    return hits;
  }
  TlxUpdate* Update(TlxCustomTextADOLink* text) {
    auto* update = MakeOwned<TlxUpdate>(owner_);
    update->SetTextLink(text);
    update->SetWordsLink(Words(false));
    update->SetCache(MakeOwned<TlxCache>(owner_));
    return update;
  }
  // The first column of the first row of `sql`.
  TValue Scalar(const std::string& sql) {
    TADOQuery* query = Query();
    query->SQL().SetText(sql);
    query->Open();
    TValue value = query->FieldValue(0);
    query->Close();
    return value;
  }

 private:
  TADOConnection& connection_;
  TComponent owner_;
};

// A SQLite database file through the SQLite ODBC driver, with the text table.
class ADOSQLite : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = ADOSQLiteConnectionString(dir_.File("ado.db"));
    connection_.SetConnectionString(base_);
    CreateDocs(connection_);
  }

  TempDir dir_;
  std::string base_;
  TADOConnection connection_;
};

// The connection string names the kind of database (a provider keyword that the SQLite driver passes
// over): a build's words table takes that database's type names, and the statements their case.
TEST_F(ADOSQLite, AutoConfigGivesABuildTheTypeNamesOfTheDatabaseTheConnectionStringNames) {
  struct Case {
    const char* provider;
    const char* own_params;  // the application's, before AutoConfig
    const char* expected;    // the create statement as the database keeps it
  };
  const std::string plain =
      "CREATE TABLE words\n (lxWord VARCHAR(20),\n  lxCount INTEGER ,\n  lxLike VARCHAR(5),\n  lxSize "
      "INTEGER,\n"
      "  lxBlob BLOB)";
  const Case cases[] = {
      {"", "", plain.c_str()},
      // Another database keeps what the application set.
      {"", "Blob=VARBINARY\nNull=NULL",
       "CREATE TABLE words\n (lxWord VARCHAR(20),\n  lxCount INTEGER  NULL,\n  lxLike VARCHAR(5) NULL,\n"
       "  lxSize INTEGER,\n  lxBlob VARBINARY NULL)"},
      {";Provider=Microsoft.JET.OLEDB.4.0", "VarChar=CHAR\nNull=NOT NULL",
       "CREATE TABLE words\n (lxWord TEXT(20),\n  lxCount INTEGER ,\n  lxLike TEXT(5),\n  lxSize INTEGER,\n"
       "  lxBlob LONGBINARY)"},
      {";Provider=SQLOLEDB.1", "VarChar=CHAR",
       "CREATE TABLE words\n (lxWord VARCHAR(20),\n  lxCount INTEGER  NULL,\n  lxLike VARCHAR(5) NULL,\n"
       "  lxSize INTEGER,\n  lxBlob IMAGE NULL)"},
      {";Provider=MSDAORA.1", "",
       "CREATE TABLE WORDS\n (LXWORD VARCHAR2(20),\n  LXCOUNT INTEGER  NULL,\n  LXLIKE VARCHAR2(5) NULL,\n"
       "  LXSIZE INTEGER,\n  LXBLOB LONG RAW NULL)"},
      // Without AutoConfig the link's settings stand, whatever the connection string names.
      {";Provider=Microsoft.Jet.OLEDB.4.0", "AutoConfig=0", plain.c_str()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.provider) + " " + c.own_params);
    TADOConnection connection;
    connection.SetConnectionString(base_ + c.provider);
    ADORig rig(connection);
    TlxCustomWordsADOLink* words = rig.Words(true);
    words->Params().SetText(c.own_params);
    std::vector<std::string> created;
    words->AfterSQL = [&created](TObject*, TStrings& sql) {
      if (sql.Count() > 0 && sql.Get(0).find("CREATE TABLE") == 0) created.push_back(sql.Text());
    };
    ASSERT_NO_THROW(rig.Make(rig.Text(true), words)->Execute());
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0], std::string(c.expected) + "\n");
    EXPECT_EQ(rig.Scalar("SELECT sql FROM sqlite_master WHERE lower(name) = 'words'").ToString() + "\n",
              created[0]);
    // The index serves a search whatever case its statements were written in.
    Hits hits;
    ASSERT_NO_THROW(hits = rig.Search("horse"));
    EXPECT_EQ(hits, (Hits{1, 3}));
  }
}

// At the start of a search (and an update) the quote character and the case of the statements
// follow the connection string, before the index's properties are read.
TEST_F(ADOSQLite, AutoConfigSetsTheCaseOfStatementsBeforeASearchReadsTheProperties) {
  {
    ADORig rig(connection_);
    rig.Make(rig.Text(true), rig.Words(true))->Execute();
  }
  struct Case {
    const char* provider;
    bool upper_before;
    bool upper_after;
  };
  for (const Case c :
       {Case{";Provider=Microsoft.Jet.OLEDB.4.0", true, false}, Case{";Server=mssql01", true, false},
        Case{";Provider=OraOLEDB.Oracle", false, true}, Case{"", true, true}, Case{"", false, false}}) {
    SCOPED_TRACE(std::string(c.provider) + (c.upper_before ? " upper" : " lower"));
    TADOConnection connection;
    connection.SetConnectionString(base_ + c.provider);
    ADORig rig(connection);
    TlxCustomWordsADOLink* words = rig.Words(false);
    words->SetUpperCase(c.upper_before);
    std::string statements;
    words->AfterSQL = [&statements](TObject*, TStrings& sql) { statements += sql.Text(); };
    EXPECT_EQ(rig.Search("horse", words), (Hits{1, 3}));
    EXPECT_EQ(words->UpperCase(), c.upper_after);
    EXPECT_EQ(words->QuoteChar(), '\'');
    // Every statement of the search is written in the case chosen.
    ASSERT_FALSE(statements.empty());
    EXPECT_EQ(statements.find("words") == std::string::npos, c.upper_after) << statements;
  }
}

// With Transactions = 0 the link starts no transaction: every row commits alone. With a batch size,
// rows are written in transactions of the query's connection, each committed when full and the last
// at the end of the build.
TEST_F(ADOSQLite, BuildWritesInConnectionTransactionsOnlyWithTransactions) {
  for (const std::int32_t transactions : {0, 1, 7}) {
    SCOPED_TRACE(transactions);
    ADORig rig(connection_);
    TlxCustomWordsADOLink* words = rig.Words(true);
    words->SetTransactions(transactions);
    int posts = 0;
    int posts_in_transaction = 0;
    words->AfterPost = [&](TObject*) {
      ++posts;
      if (connection_.InTransaction()) ++posts_in_transaction;
    };
    rig.Make(rig.Text(true), words)->Execute();
    EXPECT_GT(posts, 10);
    EXPECT_EQ(posts_in_transaction, transactions == 0 ? 0 : posts);
    EXPECT_FALSE(connection_.InTransaction());
    // Another connection sees every row: all were committed.
    TADOConnection other;
    other.SetConnectionString(base_);
    EXPECT_EQ(ADORig(other).Scalar("SELECT COUNT(*) FROM words WHERE lxSize > 0").ToInteger(), posts);
  }
}

TEST_F(ADOSQLite, TextLinkListsTheConnectionsColumnsAndNoIndexes) {
  ADORig rig(connection_);
  TlxCustomTextADOLink* text = rig.Text(false);
  TStringList fields;
  text->GetFieldNames(fields);
  EXPECT_EQ(fields.CommaText(), "id,title,body");
  TStringList indexes{"stale"};
  text->GetIndexNames(indexes, true);
  EXPECT_EQ(indexes.Count(), 0);
  EXPECT_EQ(text->GetDataSetInfo(diDatabaseName), base_);
  EXPECT_EQ(rig.Words(false)->GetDataSetInfo(diDatabaseName), base_);

  // A query without a connection runs on one of its own, from its own connection string; the
  // name the links give its database leaves the password out, wherever it stands.
  TComponent owner;
  auto* own = MakeOwned<TADOQuery>(owner);
  own->SetConnectionString("PWD=first;" + base_ + ";Password = {se;cr}}et};Timeout=2000");
  auto* words = MakeOwned<TlxWordsADOLink>(owner);
  words->SetADOQuery(own);
  EXPECT_EQ(words->GetDataSetInfo(diDatabaseName), base_ + ";Timeout=2000");
  auto* text_of_own = MakeOwned<TlxTextADOLink>(owner);
  text_of_own->SetADOQuery(own);
  EXPECT_EQ(text_of_own->GetDataSetInfo(diDatabaseName), base_ + ";Timeout=2000");
  own->SQL().SetText("SELECT title FROM docs WHERE id = :id");
  own->ParamByName("id").SetAsInteger(2);
  own->Open();
  EXPECT_EQ(own->Fields(0)->AsString(), "Sailing ship");
}

// A connection that cannot be made raises the driver manager's or the driver's error, leaves the
// connection closed, and a search over it fails without a hit.
TEST(ADOConnection, AConnectionThatCannotBeMadeRaisesTheDriversError) {
  struct Case {
    std::string connection;
    const char* says;
  };
  const Case cases[] = {
      {"DRIVER=/nonexistent/libnosuchodbc.so;Database=x", "libnosuchodbc"},
      {ADOPostgreSQLConnectionString("host=/nonexistent-lexhound-socket port=1 dbname=x user=x"),
       "nonexistent-lexhound-socket"},
      {"", "Connection string is missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.connection);
    TADOConnection connection;
    connection.SetConnectionString(c.connection);
    try {
      connection.Open();
      ADD_FAILURE() << "connected";
    } catch (const EDatabaseError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
    EXPECT_FALSE(connection.Connected());
    ADORig rig(connection);
    TComponent owner;
    auto* search = MakeOwned<TlxSearch>(owner);
    search->SetTextLink(rig.Text(false));
    search->SetWordsLink(rig.Words(false));
    search->SetSearchFor("horse");
    EXPECT_THROW(search->Execute(), EDatabaseError);
    EXPECT_EQ(search->MatchCount(), 0);
  }
}

// The ODBC layer on both engines: parameters by name and by position, blobs as byte arrays of any
// length and content, nulls, the connection's field and index lists, and server errors.
class ADOEngines : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (GetParam() == std::string("SQLite")) {
      connection_.SetConnectionString(ADOSQLiteConnectionString(dir_.File("engine.db")));
      return;
    }
    const std::string pg = RequirePg();
    if (pg.empty()) GTEST_SKIP() << "no PostgreSQL server configured (set LEXHOUND_PG)";
    TPGConnection admin;
    admin.SetConnectionString(pg);
    schema_ = "lxado_engine_" + std::to_string(::getpid());
    admin.ExecuteDirect("DROP SCHEMA IF EXISTS " + schema_ + " CASCADE");
    admin.ExecuteDirect("CREATE SCHEMA " + schema_);
    connection_.SetConnectionString(ADOPostgreSQLConnectionString(pg, "-c search_path=" + schema_));
  }
  void TearDown() override {
    connection_.Close();
    if (schema_.empty()) return;
    TPGConnection admin;
    admin.SetConnectionString(PgConnectionString());
    admin.ExecuteDirect("DROP SCHEMA " + schema_ + " CASCADE");
  }
  bool OnPg() const { return GetParam() != std::string("SQLite"); }

  TempDir dir_;
  std::string schema_;
  TADOConnection connection_;
};

TEST_P(ADOEngines, BlobsTravelAsByteArraysWhateverTheirLengthAndContent) {
  connection_.ExecuteDirect(std::string("CREATE TABLE b (id INTEGER, name VARCHAR(20), data ") +
                            (OnPg() ? "BYTEA" : "BLOB") + ")");
  std::string every_byte;
  for (int i = 0; i < 256; ++i) every_byte += static_cast<char>(i);
  std::string long_one;
  for (int i = 0; i < 100000; ++i) long_one += static_cast<char>((i * 7) % 251);
  const std::vector<std::string> blobs = {std::string(), std::string(1, '\0'), every_byte, long_one};
  // Text stays text, also when it looks like a driver's binary literal.
  const auto Name = [](std::size_t i) {
    return i == 1 ? std::string("X'41'") : "caf\xC3\xA9 " + std::to_string(i);
  };
  ADORig rig(connection_);
  TADOQuery* insert = rig.Query();
  insert->SQL().SetText("INSERT INTO b VALUES (:id, :name, :data)");
  insert->Prepare();
  for (std::size_t i = 0; i < blobs.size(); ++i) {
    // By position and by name alike.
    insert->Params()[0].SetAsInteger(static_cast<std::int32_t>(i));
    insert->ParamByName("name").SetAsString(Name(i));
    insert->ParamByName("data").SetBlobData(blobs[i].data(), blobs[i].size());
    EXPECT_EQ(insert->ExecSQL(), 1);
  }
  insert->Params()[0].SetAsInteger(99);
  insert->ParamByName("data").SetDataType(TFieldType::ftBlob);
  insert->ParamByName("data").Clear();
  insert->ExecSQL();

  TADOQuery* read = rig.Query();
  read->SQL().SetText("SELECT id, name, data FROM b WHERE id >= :from ORDER BY id");
  read->Params()[0].SetAsInteger(0);
  read->Open();
  for (std::size_t i = 0; i < blobs.size(); ++i, read->Next()) {
    ASSERT_FALSE(read->Eof());
    EXPECT_EQ(read->Fields(0)->AsInteger(), static_cast<std::int32_t>(i));
    EXPECT_EQ(read->FieldValue(1).ToString(), Name(i));
    EXPECT_FALSE(read->Fields(2)->IsNull());
    EXPECT_TRUE(read->FieldValue(2).Bytes() == blobs[i])
        << "blob " << i << " of " << blobs[i].size() << " bytes";
  }
  ASSERT_FALSE(read->Eof());
  EXPECT_TRUE(read->Fields(2)->IsNull());
}

TEST_P(ADOEngines, ConnectionListsFieldsAndIndexesOfATableAndPassesServerErrorsOn) {
  connection_.ExecuteDirect("CREATE TABLE t (id INTEGER, word VARCHAR(20), body TEXT)");
  connection_.ExecuteDirect("CREATE INDEX t_word ON t (word)");
  connection_.ExecuteDirect("CREATE UNIQUE INDEX t_id ON t (id)");
  TStringList list;
  connection_.GetFieldNames("t", list);
  EXPECT_EQ(list.CommaText(), "id,word,body");
  connection_.GetIndexNames("t", list);
  EXPECT_EQ(list.CommaText(), "t_id,t_word");
  connection_.GetFieldNames("no_such_table", list);
  EXPECT_EQ(list.Count(), 0);

  try {
    connection_.ExecuteDirect("INSERT INTO no_such_table VALUES (1)");
    ADD_FAILURE() << "the statement went through";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("no_such_table"), std::string::npos) << e.what();
    EXPECT_EQ(e.SQLState().size(), 5u) << e.what();
  }
  // A failed commit or a rolled-back transaction leaves none behind; the connection goes on.
  connection_.StartTransaction();
  connection_.ExecuteDirect("INSERT INTO t VALUES (1, 'one', 'x')");
  connection_.Rollback();
  EXPECT_FALSE(connection_.InTransaction());
  connection_.StartTransaction();
  connection_.ExecuteDirect("INSERT INTO t VALUES (2, 'two', 'y')");
  connection_.Commit();
  ADORig rig(connection_);
  EXPECT_EQ(rig.Scalar("SELECT COUNT(*) FROM t").ToInteger(), 1);
  EXPECT_EQ(rig.Scalar("SELECT word FROM t").ToString(), "two");
}

INSTANTIATE_TEST_SUITE_P(ADO, ADOEngines, ::testing::Values("SQLite", "PostgreSQL"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

// A server that ends the connection in the middle of a build or an update: the work fails with the
// server's error and reports no success, what was committed before stays readable, and a new
// connection carries on.
class ADOServerGoesAway : public ::testing::Test {
 protected:
  void SetUp() override {
    pg_ = RequirePg();
    if (pg_.empty()) GTEST_SKIP() << "no PostgreSQL server configured (set LEXHOUND_PG)";
    admin_.SetConnectionString(pg_);
    schema_ = "lxado_gone_" + std::to_string(::getpid());
    admin_.ExecuteDirect("DROP SCHEMA IF EXISTS " + schema_ + " CASCADE");
    admin_.ExecuteDirect("CREATE SCHEMA " + schema_);
    connection_string_ = ADOPostgreSQLConnectionString(pg_, "-c search_path=" + schema_);
    connection_.SetConnectionString(connection_string_);
    CreateDocs(connection_);
    for (int id = 10; id < 400; ++id)
      connection_.ExecuteDirect("INSERT INTO docs VALUES (" + std::to_string(id) + ", 'Record " +
                                std::to_string(id) + "', 'filler words for record number " +
                                std::to_string(id) + "')");
    ADORig rig(connection_);
    TlxCustomWordsADOLink* words = rig.Words(true);
    words->Params().SetValues("Blob", "BYTEA");
    words->SetTransactions(20);
    rig.Make(rig.Text(true), words)->Execute();
    ASSERT_EQ(rig.Search("horse"), (Hits{1, 3}));
  }
  void TearDown() override {
    connection_.Close();
    if (!schema_.empty()) admin_.ExecuteDirect("DROP SCHEMA " + schema_ + " CASCADE");
  }

  // Ends the server process of `connection_` from another connection, and waits until it is gone.
  void EndTheConnection() {
    ADORig rig(connection_);
    const std::int64_t pid = rig.Scalar("SELECT pg_backend_pid()").ToInteger();
    TPGQuery terminate;
    terminate.SetConnection(&admin_);
    terminate.SQL().SetText("SELECT pg_terminate_backend(:pid, 10000)");
    terminate.ParamByName("pid").SetAsInteger(static_cast<std::int32_t>(pid));
    terminate.Open();
    ASSERT_TRUE(terminate.Fields(0)->AsBoolean());
  }

  static void ExpectTheServersError(const std::function<void()>& work) {
    try {
      work();
      ADD_FAILURE() << "the work reported success on a connection the server ended";
    } catch (const EDatabaseError& e) {
      // The connection's failure as the driver hears it from the server: a terminated session or a
      // lost link.
      const std::string state = e.SQLState();
      EXPECT_TRUE(state == "57P01" || state.rfind("08", 0) == 0) << state << ": " << e.what();
      EXPECT_FALSE(std::string(e.what()).empty());
    }
  }

  // Searches through a new connection: the index as committed.
  Hits SearchOnANewConnection(const std::string& query) {
    TADOConnection fresh;
    fresh.SetConnectionString(connection_string_);
    return ADORig(fresh).Search(query);
  }

  std::string pg_;
  std::string schema_;
  std::string connection_string_;
  TPGConnection admin_;
  TADOConnection connection_;
};

TEST_F(ADOServerGoesAway, ABuildFailsWithTheServersErrorAndTheIndexBeforeItStaysReadable) {
  ADORig rig(connection_);
  TlxCustomTextADOLink* text = rig.Text(true);
  TlxCustomWordsADOLink* words = rig.Words(true, "fresh");
  words->Params().SetValues("Blob", "BYTEA");
  words->SetTransactions(20);
  TlxMake* make = rig.Make(text, words);
  int processed = 0;
  text->AfterProcess = [&](TObject*) {
    if (++processed == 150) EndTheConnection();
  };
  ExpectTheServersError([make] { make->Execute(); });
  // The block read before the end is processed; the next one is not.
  EXPECT_GE(processed, 150);
  EXPECT_LT(processed, 393);
  EXPECT_TRUE(make->State().Empty());
  // What the earlier build committed is there for a new connection, and so are the records.
  EXPECT_EQ(SearchOnANewConnection("horse"), (Hits{1, 3}));
  // The ended connection opens again when it is closed first.
  connection_.Close();
  EXPECT_EQ(ADORig(connection_).Scalar("SELECT COUNT(*) FROM docs").ToInteger(), 393);
}

TEST_F(ADOServerGoesAway, AnUpdateFailsWithTheServersErrorAndTheCommittedIndexStaysReadable) {
  ADORig rig(connection_);
  TlxCustomTextADOLink* text = rig.Text(false);
  TlxUpdate* update = rig.Update(text);
  update->Initialize();
  connection_.ExecuteDirect("UPDATE docs SET body = 'A zebra crossed the grey sea' WHERE id = 2");
  ASSERT_TRUE(text->GotoLocation(2));
  update->BatchAdd();
  // The record to take out is read; then the connection ends before its words are.
  ASSERT_TRUE(text->GotoLocation(3));
  EndTheConnection();
  ExpectTheServersError([&] { update->BatchDelete(); });
  // The index is as last committed: readable and whole.
  const Hits horse = SearchOnANewConnection("horse");
  EXPECT_TRUE(horse == (Hits{1, 3})) << horse.size();
}

}  // namespace
}  // namespace lexhound::test
