// The InterBase Objects driver on Firebird, beyond the conformance suite: the rows a long scan lets
// go of, the busy state of a build, the transaction object a build commits, the read-only words
// query, the registry entry of whole tables, and the updater-aware query.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "data/DBError.h"
#include "data/fb/IBOQuery.h"
#include "drivers/lxIBO/lxIBO.h"
#include "engine/lxCache.h"
#include "engine/lxConst.h"
#include "engine/lxMake.h"
#include "engine/lxUpdate.h"
#include "links/DriverContexts.h"
#include "platform/Streams.h"
#include "search/lxRank.h"
#include "support/TestSupport.h"

namespace lexhound::test {
namespace {

using Hits = std::vector<std::int32_t>;

// Fixture for the "IBO" driver: it opens that registry entry's context, creates the docs table,
// and offers helpers for filling docs, building the words index, searching it and counting
// committed rows.
class IBODriver : public ::testing::Test {
 protected:
  void SetUp() override {
    LEXHOUND_REQUIRE_FB();
    for (const TDriverEntry& entry : DriverEntries())
      if (entry.name == "IBO") context_ = entry.open();
    ASSERT_NE(context_, nullptr);
    Exec("CREATE TABLE docs (id INTEGER PRIMARY KEY, title VARCHAR(60), body BLOB SUB_TYPE TEXT)");
  }

  void Exec(const std::string& sql) { context_->Connection().ExecuteDirect(sql); }
  // The dynamic_cast to a reference throws std::bad_cast if the context's connection is not a
  // TIBODatabase.
  TIBODatabase& Database() { return dynamic_cast<TIBODatabase&>(context_->Connection()); }

  void PutDocs() {
    Exec("INSERT INTO docs VALUES (1, 'Horse and cart', 'The grey horse pulled the cart')");
    Exec("INSERT INTO docs VALUES (2, 'Sailing ship', 'A ship crossed the grey sea')");
    Exec("INSERT INTO docs VALUES (3, 'Horse on a ship', 'A horse on a ship at sea')");
    Exec("INSERT INTO docs VALUES (4, 'Cart wheels', 'The wheels of the old cart')");
  }

  // `count` distinct words, a hundred to a record.
  void PutManyWords(int count) {
    // One prepared insert is reused for every record, and its parameters are set again before each
    // ExecSQL.
    TIBOQuery insert;
    insert.SetDatabase(&Database());
    insert.SQL().SetText("INSERT INTO docs VALUES (:id, :title, :body)");
    std::string body;
    for (int i = 0; i < count; ++i) {
      body += " k";
      // Each word is " k" followed by three letters, the base-26 digits of i with the lowest
      // first. So i = 0 gives "kaaa", i = 1 gives "kbaa" and i = 27 gives "kbba". Any count up to
      // 26^3 = 17576 therefore yields distinct words.
      for (int n = i, d = 0; d < 3; ++d, n /= 26) body += static_cast<char>('a' + n % 26);
      // A record is written after every hundredth word and after the last one. Its id is i / 100 +
      // 1, so words 0..99 go to id 1, and 3000 words fill records 1..30.
      if ((i + 1) % 100 == 0 || i + 1 == count) {
        insert.ParamByName("id").SetAsInteger(i / 100 + 1);
        insert.ParamByName("title").SetAsString("many words");
        insert.ParamByName("body").SetAsString(body);
        insert.ExecSQL();
        body.clear();
      }
    }
  }

  // make is passed straight to NewWordsLink. The tests pass true for the link a build writes
  // through and false for links that search or read an index already built.
  TlxCustomWordsIBOLink& WordsLink(TComponent& owner, bool make) {
    return dynamic_cast<TlxCustomWordsIBOLink&>(*context_->NewWordsLink(owner, "words", make));
  }

  // A build of docs into words; returns the build.
  TlxMake& NewMake(TComponent& owner, TlxCustomWordsIBOLink& words) { return NewDocsMake(owner, *context_, words); }
  // The words link and the build belong to the local owner, so they last only for this call; the
  // index they wrote stays in the database.
  void Make() {
    TComponent owner;
    NewMake(owner, WordsLink(owner, true)).Execute();
  }

  // Each call puts together a fresh search over the docs text link and the words index, with its
  // own cache. It returns the matching locations, which are the docs ids.
  Hits Search(const std::string& query) {
    TComponent owner;
    auto* search = MakeOwned<TlxSearch>(owner);
    search->SetTextLink(context_->NewTextLink(owner, "docs", false));
    search->SetWordsLink(&WordsLink(owner, false));
    search->SetCache(MakeOwned<TlxCache>(owner));
    search->SetSearchFor(query);
    search->Execute();
    Hits hits;
    search->MatchingLocations(&hits);
    return hits;
  }

  // Rows of `table` as another connection sees them: only what was committed.
  std::int64_t CommittedRows(const std::string& table) {
    // A second database object on the same file, so rows the fixture's own connection has not
    // committed are not counted.
    TIBODatabase other;
    other.SetDatabaseName(Database().DatabaseName());
    other.Params().Add("user_name=SYSDBA");
    TIBOQuery query;
    query.SetDatabase(&other);
    // The table name is concatenated into the SQL, so only a plain table name works here.
    query.SQL().SetText("SELECT COUNT(*) FROM " + table);
    query.Open();
    return query.Fields(0)->AsLargeInt();
  }

  std::unique_ptr<TDriverContext> context_;
};

TEST_F(IBODriver, ALongScanLetsGoOfThePassedRowsEvery1024StepsSinceItsStart) {
  // 3000 words fill 30 records, and the build turns them into 3000 rows of the words table.
  PutManyWords(3000);
  Make();
  TComponent owner;
  TlxCustomWordsIBOLink& words = WordsLink(owner, false);
  TIBOQuery& query = *words.IBOQuery();
  // Steps through the scan, counting the times the rows held in memory fell.
  const auto walk = [&](int steps) {
    int releases = 0;
    std::int64_t held = query.BufferedRows();
    for (int i = 0; i < steps && !words.Eof(); ++i) {
      words.Next();
      // A release is counted whenever the buffered row count is lower than it was one step before.
      if (query.BufferedRows() < held) ++releases;
      held = query.BufferedRows();
    }
    return releases;
  };

  words.SetOrder(TOrder::orWord);
  words.PrepareScan("K*", '*', '?');
  // Right after PrepareScan all 3000 matching rows are buffered, because "K*" matches every word.
  const std::int64_t whole = query.BufferedRows();
  EXPECT_EQ(whole, 3000);
  // The walk stops at Eof after about 3000 steps. Rows are released at step 1024 and at step 2048,
  // which makes two releases.
  EXPECT_EQ(walk(5000), 2);
  EXPECT_TRUE(words.Eof());
  // Two releases of at least 1024 rows each leave no more than 3000 - 2048 = 952 rows held.
  EXPECT_LE(query.BufferedRows(), whole - 2048);

  // Each scan counts its own steps: two scans of 1000 release nothing.
  words.PrepareScan("K*", '*', '?');
  // Each PrepareScan starts its step count again, so 1000 steps never reach 1024, even though the
  // two scans total 2000 steps.
  EXPECT_EQ(walk(1000), 0);
  words.PrepareScan("K*", '*', '?');
  EXPECT_EQ(walk(1000), 0);
  EXPECT_EQ(words.StepsSinceScan(), 1000);
  // The walk reads on correctly past a release: every word comes once, in order.
  words.PrepareScan("K*", '*', '?');
  std::string last;
  int seen = 0;
  // The strict less-than check against the previous word, starting from the empty string, fails on
  // any repeat or any word out of order.
  for (; !words.Eof(); words.Next(), ++seen) {
    EXPECT_LT(last, words.GetWord());
    last = words.GetWord();
  }
  EXPECT_EQ(seen, 3000);
}

TEST_F(IBODriver, AMakeKeepsTheWordsQueryBusyFromItsStartToItsEnd) {
  PutDocs();
  struct Case {
    const char* name;
    // The "VarChar" parameter is set from this field. NOSUCHTYPE is rejected by the server, so
    // that case exercises the failure path.
    const char* var_char;  // a type the server rejects makes the build fail at its start
  };
  for (const Case c : {Case{"build", "VARCHAR"}, Case{"failing build", "NOSUCHTYPE"}}) {
    SCOPED_TRACE(c.name);
    TComponent owner;
    TlxCustomWordsIBOLink& words = WordsLink(owner, true);
    words.Params().SetValues("VarChar", c.var_char);
    TIBOQuery& query = *words.IBOQuery();
    int busy_posts = 0, posts = 0;
    // Every post the build makes through the words link is counted, and separately counted again
    // if the query reported busy at that moment.
    words.AfterPost = [&](TObject*) {
      ++posts;
      if (query.IsBusy()) ++busy_posts;
    };
    TlxMake& make = NewMake(owner, words);
    // The const char* is compared as a std::string, so this compares the text rather than the
    // pointer.
    if (c.var_char == std::string("VARCHAR")) {
      make.Execute();
      EXPECT_GT(posts, 10);
      EXPECT_EQ(busy_posts, posts);
    } else {
      // The check after this branch runs for the failing build as well, so the busy state has to
      // be cleared even when Execute throws.
      EXPECT_THROW(make.Execute(), EDatabaseError);
    }
    EXPECT_FALSE(query.IsBusy());
  }
}

TEST_F(IBODriver, ABuildCommitsTheTransactionItsWritesRunIn) {
  PutDocs();
  // started decides whether the application opened the query's transaction before the build.
  // Either way the build has to leave it closed with the rows committed.
  for (const bool started : {false, true}) {
    SCOPED_TRACE(started);
    TComponent owner;
    TlxCustomWordsIBOLink& words = WordsLink(owner, true);
    TIBOTransaction& transaction = *words.IBOQuery()->Transaction();
    TlxMake& make = NewMake(owner, words);
    if (started) transaction.StartTransaction();
    make.Execute();
    EXPECT_FALSE(transaction.InTransaction());
    EXPECT_GT(CommittedRows("words"), 10);
  }
  // Bodies 1 and 2 hold "grey"; the second build in the loop is the one being searched.
  EXPECT_EQ(Search("grey"), (Hits{1, 2}));
}

TEST_F(IBODriver, TheWordsQueryIsLiveOnlyWhileARowIsChanged) {
  PutDocs();
  Make();
  TComponent owner;
  TlxCustomWordsIBOLink& words = WordsLink(owner, false);
  TIBOQuery& query = *words.IBOQuery();
  EXPECT_EQ(query.KeyRelation(), "words");
  // The last argument true asks for a read-only find; with that the query stays read-only and Edit
  // on it raises EDatabaseError.
  ASSERT_TRUE(words.GotoWord("HORSE", -1, true));
  EXPECT_TRUE(query.ReadOnly());
  EXPECT_FALSE(query.RequestLive());
  EXPECT_THROW(query.Edit(), EDatabaseError);
  // A find for an update may change its row; posting it ends that.
  ASSERT_TRUE(words.GotoWord("HORSE", -1, false));
  EXPECT_FALSE(query.ReadOnly());
  EXPECT_TRUE(query.RequestLive());
  words.Edit();
  words.SetWordCount(7);
  words.Post();
  EXPECT_TRUE(query.ReadOnly());
  EXPECT_FALSE(query.RequestLive());
  ASSERT_TRUE(words.GotoWord("HORSE", -1, true));
  // Reading the word back after a new read-only find shows the count of 7 was written to the
  // database.
  EXPECT_EQ(words.GetWordCount(), 7);
  // The properties row is read and written through the same query, which is read-only after either.
  TMemoryStream properties;
  words.ReadProperties(properties);
  EXPECT_GT(properties.Size(), 0);
  words.SaveProperties(properties);
  EXPECT_TRUE(query.ReadOnly());
  EXPECT_FALSE(query.RequestLive());
  // After the properties row is saved the query is also left with empty SQL text.
  EXPECT_EQ(query.SQL().Count(), 0);
}

TEST_F(IBODriver, TextLinkListsTheFieldsOfItsTableAndNoIndexes) {
  TComponent owner;
  TlxTextDataSetLink* text = context_->NewTextLink(owner, "docs", true);
  TStringList fields;
  text->GetFieldNames(fields);
  // Firebird reports the column names in upper case, in their declared order.
  EXPECT_EQ(fields.CommaText(), "ID,TITLE,BODY");
  // The list starts with a stale entry, so a count of 0 shows that GetIndexNames with true empties
  // the list first.
  TStringList indexes{"stale"};
  text->GetIndexNames(indexes, true);
  EXPECT_EQ(indexes.Count(), 0);
  EXPECT_EQ(text->GetDataSetInfo(diDatabaseName), Database().DatabaseName());
}

// --- Whole tables through the registry ---------------------------------------------------------

class IBOTables : public IBODriver {
 protected:
  // The column-type overrides set by any test are cleared here, so they do not reach the next
  // test.
  void TearDown() override { IBOColumnTypes().Clear(); }

  // The table is bound to the fixture's database but not opened; the caller owns it through the
  // unique_ptr.
  std::unique_ptr<TIBOTable> Table(const std::string& name) {
    auto table = std::make_unique<TIBOTable>();
    table->SetDatabase(&Database());
    table->SetTableName(name);
    return table;
  }
};

TEST_F(IBOTables, TheEntryServesTablesOnlyWithClearAndCreate) {
  TStringList names;
  DriversList(names);
  EXPECT_GE(names.IndexOf("IBObjects TIBOTable"), 0);
  const TDriverInfo& info = IBODriverInfo();
  // The IBO table entry offers neither text nor words link classes and neither exclusive nor
  // transaction procedures; only clear and create are left.
  EXPECT_EQ(info.MakeTextLinkClass, nullptr);
  EXPECT_EQ(info.WordsLinkClass, nullptr);
  EXPECT_FALSE(info.ExclusiveProc);
  EXPECT_FALSE(info.TransactionProc);
  TIBOTable table;
  EXPECT_EQ(FindDriver(table), &info);
  TIBOQuery query;
  // FindDriver matches only TIBOTable. A plain TIBOQuery and the updater-aware TlxIBOQuery get no
  // entry.
  EXPECT_EQ(FindDriver(query), nullptr);
  TlxIBOQuery aware;
  EXPECT_EQ(FindDriver(aware), nullptr);
}

TEST_F(IBOTables, CreateWritesALineForEachFieldAndRefusesATypeWithoutOne) {
  auto table = Table("results");
  struct Case {
    TFieldType type;
    int size;
    const char* line;
  };
  const Case cases[] = {
      {TFieldType::ftString, 40, "F VARCHAR(40),"},    {TFieldType::ftSmallint, 0, "F SMALLINT,"},
      {TFieldType::ftInteger, 0, "F INTEGER,"},        {TFieldType::ftAutoInc, 0, "F INTEGER,"},
      {TFieldType::ftWord, 0, "F INTEGER,"},           {TFieldType::ftBoolean, 0, "F VARCHAR(1),"},
      {TFieldType::ftFloat, 0, "F DOUBLE,"},           {TFieldType::ftCurrency, 0, "F DOUBLE,"},
      {TFieldType::ftDate, 0, "F DATE,"},              {TFieldType::ftTime, 0, "F DATE,"},
      {TFieldType::ftDateTime, 0, "F DATE,"},          {TFieldType::ftBlob, 0, "F BLOB,"},
      {TFieldType::ftMemo, 0, "F BLOB SUB_TYPE 1,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    table->FieldDefs().Clear();
    table->FieldDefs().Add("ID", TFieldType::ftInteger);
    table->FieldDefs().Add("F", c.type, c.size);
    // The last line drops the trailing comma of the expected field line and closes the statement
    // instead. For example, "F VARCHAR(40)," becomes "F VARCHAR(40))".
    EXPECT_EQ(IBOCreateTableLines(*table),
              (std::vector<std::string>{"CREATE TABLE results(", "ID INTEGER,", std::string(c.line, std::strlen(c.line) - 1) + ")"}));
  }
  // These types have no column line, so DriverCreate raises ELexhound with
  // kErrDataTypeNotSupported.
  for (const TFieldType type : {TFieldType::ftLargeint, TFieldType::ftBytes, TFieldType::ftFixedChar}) {
    table->FieldDefs().Clear();
    table->FieldDefs().Add("ID", TFieldType::ftInteger);
    table->FieldDefs().Add("F", type, 8);
    try {
      DriverCreate(*table);
      ADD_FAILURE() << "created a table with a field of type " << static_cast<int>(type);
    } catch (const ELexhound& e) {
      EXPECT_EQ(e.ErrorCode(), kErrDataTypeNotSupported);
      EXPECT_STREQ(e.what(), "Data type not supported");
    }
  }
  TStringList columns;
  // No columns show that none of the failed creates left a results table behind;
  // IBOCreateTableLines only returns the lines.
  Database().GetFieldNames("results", columns);
  EXPECT_EQ(columns.Count(), 0);
}

TEST_F(IBOTables, CreatedTablesKeepEveryValueWithTheEnginesTypesAndClearDropsThem) {
  auto table = Table("results");
  table->FieldDefs().Add("ID", TFieldType::ftInteger);
  table->FieldDefs().Add("RANKING", TFieldType::ftFloat);
  table->FieldDefs().Add("SEEN", TFieldType::ftDateTime);
  table->FieldDefs().Add("AT_TIME", TFieldType::ftTime);
  table->FieldDefs().Add("NOTE", TFieldType::ftMemo);
  // With the first dialect's DOUBLE the server refuses the statement, and its message passes through.
  EXPECT_THROW(DriverCreate(*table), EDatabaseError);
  // The overrides map field type names to column types: Float becomes DOUBLE PRECISION, Time
  // becomes TIME and DateTime becomes TIMESTAMP.
  IBOColumnTypes().SetText("Float=DOUBLE PRECISION\nTime=TIME\nDateTime=TIMESTAMP");
  DriverCreate(*table);

  // 1 March 2024 at 13:45:30, and a quarter past six in the morning.
  const TDateTime seen = 45352.0 + (13 * 3600 + 45 * 60 + 30) / 86400.0;
  // The day fraction 22500 / 86400 is about 0.2604. SEEN's fraction is 49530 / 86400, about
  // 0.5733.
  const TDateTime at_time = (6 * 3600 + 15 * 60) / 86400.0;
  table->Open();
  table->Append();
  table->FieldByName("ID")->SetAsInteger(1);
  table->FieldByName("RANKING")->SetAsFloat(0.75);
  table->FieldByName("SEEN")->SetAsDateTime(seen);
  table->FieldByName("AT_TIME")->SetAsDateTime(at_time);
  table->FieldByName("NOTE")->SetAsString("a grey horse");
  table->Post();
  table->Close();
  // Closing and reopening the table reads the values back from the server instead of from the
  // posted buffer.
  table->Open();
  EXPECT_DOUBLE_EQ(table->FieldByName("RANKING")->AsFloat(), 0.75);
  // A tolerance of 1e-6 days is about 0.09 seconds.
  EXPECT_NEAR(table->FieldByName("SEEN")->AsDateTime(), seen, 1e-6);
  EXPECT_NEAR(table->FieldByName("AT_TIME")->AsDateTime(), at_time, 1e-6);
  EXPECT_EQ(table->FieldByName("NOTE")->AsString(), "a grey horse");

  // The index settings are filled in first, so the checks below can show that clearing resets
  // them.
  table->SetIndexFieldNames("ID");
  table->SetIndexName("RESULTS_BY_ID");
  // The clear closes the table, drops it, and empties its field defs and index settings.
  DriverClear(*table, true);
  EXPECT_FALSE(table->Active());
  EXPECT_EQ(table->FieldDefs().Count(), 0);
  EXPECT_EQ(table->IndexFieldNames(), "");
  EXPECT_EQ(table->IndexName(), "");
  TStringList columns;
  Database().GetFieldNames("results", columns);
  EXPECT_EQ(columns.Count(), 0);
  // A table that is not there is no error to clear.
  EXPECT_NO_THROW(DriverClear(*table, true));
}

TEST_F(IBOTables, CreateAndClearLeaveTheApplicationsTransactionAsTheyFoundIt) {
  TIBOTransaction transaction;
  transaction.SetDatabase(&Database());
  for (const bool begun : {false, true}) {
    SCOPED_TRACE(begun);
    auto table = Table("results");
    // The table runs in the application's own transaction. begun decides whether that transaction
    // is already open when create and clear run.
    table->SetTransaction(&transaction);
    table->FieldDefs().Add("ID", TFieldType::ftInteger);
    if (begun) transaction.StartTransaction();
    DriverCreate(*table);
    // Committed either way: another connection sees the table.
    EXPECT_EQ(CommittedRows("results"), 0);
    EXPECT_EQ(transaction.InTransaction(), begun);
    DriverClear(*table, true);
    EXPECT_EQ(transaction.InTransaction(), begun);
    // The application ends its own transaction, so the next iteration starts with none open.
    if (begun) transaction.Commit();
  }
}

// --- The updater-aware query ------------------------------------------------------------------

TEST_F(IBODriver, TheUpdaterAwareQueryKeepsTheIndexCurrentThroughEveryChange) {
  PutDocs();
  Make();
  TComponent owner;
  // The docs query is live and carries the docs update SQL. The text link reads through it, and
  // the updater ties that link to the words index.
  auto* docs = MakeOwned<TlxIBOQuery>(owner);
  docs->SetDatabase(&Database());
  docs->SetRequestLive(true);
  docs->SetUpdateObject(NewDocsUpdateSQL(owner));
  auto* text = MakeOwned<TlxTextIBOLink>(owner);
  text->SetIBOQuery(docs);
  text->SetTableName("docs");
  TlxCustomWordsIBOLink& words = WordsLink(owner, false);
  docs->SetUpdater(NewUpdater(owner, text, &words));
  int updates = 0;
  // updates counts AfterUpdate events on the docs query.
  docs->AfterUpdate() = [&updates](TObject*) { ++updates; };

  EditInsertDelete(*docs, *text, "Sailing boat", 2000);
  // A cancelled edit changes neither the record nor the index.
  ASSERT_TRUE(text->GotoLocation(4));
  docs->Edit();
  docs->FieldByName("body")->SetAsString("A quagga pulled the wheels");
  docs->Cancel();
  // The cancelled edit adds no update, so all three counted updates come from EditInsertDelete.
  EXPECT_EQ(updates, 3);

  EXPECT_EQ(Search("boat"), (Hits{2}));
  EXPECT_EQ(Search("ship"), (Hits{2}));
  EXPECT_EQ(Search("zebra"), (Hits{2000}));
  EXPECT_EQ(Search("horse"), (Hits{1, 2000}));
  // "quagga" was only in the cancelled edit, so it was never indexed. "wheels" still points only
  // at record 4.
  EXPECT_EQ(Search("quagga"), Hits{});
  EXPECT_EQ(Search("wheels"), (Hits{4}));
  // Each change and its index rows were committed together.
  EXPECT_FALSE(Database().InTransaction());
  // Another connection sees four docs rows, so the changes were committed.
  EXPECT_EQ(CommittedRows("docs"), 4);
  // The words query went back to read-only after each row it changed.
  EXPECT_TRUE(words.IBOQuery()->ReadOnly());
}

}  // namespace
}  // namespace lexhound::test
