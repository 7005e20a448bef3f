// The Direct Oracle Access driver beyond the conformance suite: its fixed types, the session's
// commits, the ROWID of an editing find and the read-only flag, the catalog views, and the
// updater-aware dataset.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/doa/Oracle.h"
#include "data/sqlite/Query.h"
#include "drivers/lxDOA/lxDOA.h"
#include "engine/lxCache.h"
#include "engine/lxConst.h"
#include "engine/lxMake.h"
#include "engine/lxUpdate.h"
#include "links/DriverContexts.h"
#include "search/lxRank.h"
#include "support/TestSupport.h"

namespace lexhound::test {
namespace {

class DOADriver : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const TDriverEntry& entry : DriverEntries())
      if (entry.name == "DOA") context_ = entry.open();
    ASSERT_NE(context_, nullptr);
    Exec("CREATE TABLE docs (id INTEGER PRIMARY KEY, title VARCHAR2(60), body LONG)");
    Exec("CREATE INDEX docs_title ON docs (title, body)");
    Exec("INSERT INTO docs VALUES (1, 'Horse and cart', 'The grey horse pulled the cart')");
    Exec("INSERT INTO docs VALUES (2, 'Sailing ship', 'A ship crossed the grey sea')");
    Exec("INSERT INTO docs VALUES (3, 'Cart wheels', 'The wheels of the old cart')");
    Session().Commit();
  }

  void Exec(const std::string& sql) { context_->Connection().ExecuteDirect(sql); }
  TOracleSession& Session() { return dynamic_cast<TOracleSession&>(context_->Connection()); }

  TlxCustomWordsDOALink& WordsLink(TComponent& owner, bool make) {
    return dynamic_cast<TlxCustomWordsDOALink&>(*context_->NewWordsLink(owner, "words", make));
  }
  TlxCustomTextDOALink& TextLink(TComponent& owner, bool make) {
    auto& text = dynamic_cast<TlxCustomTextDOALink&>(*context_->NewTextLink(owner, "docs", make));
    if (make) {
      text.SetFieldNames(TStringList{"title", "body"});
      text.SetIndexFieldName("id");
    }
    return text;
  }

  void Make(TComponent& owner, TlxCustomWordsDOALink& words) {
    auto* make = MakeOwned<TlxMake>(owner);
    make->SetTextLink(&TextLink(owner, true));
    make->SetWordsLink(&words);
    make->SetCache(MakeOwned<TlxCache>(owner));
    make->Execute();
  }

  void Make() {
    TComponent owner;
    Make(owner, WordsLink(owner, true));
  }

  std::vector<std::int32_t> Search(TlxWordsDataSetLink& words, const std::string& query) {
    TComponent owner;
    auto* search = MakeOwned<TlxSearch>(owner);
    search->SetTextLink(&TextLink(owner, false));
    search->SetWordsLink(&words);
    search->SetCache(MakeOwned<TlxCache>(owner));
    search->SetSearchFor(query);
    search->Execute();
    std::vector<std::int32_t> hits;
    search->MatchingLocations(&hits);
    return hits;
  }

  std::vector<std::int32_t> Search(const std::string& query) {
    TComponent owner;
    return Search(WordsLink(owner, false), query);
  }

  // Rows of `table` as another connection to the file sees them: only what was committed.
  std::int64_t CommittedRows(const std::string& table) {
    TSQLiteDatabase other;
    other.SetDatabaseName(Session().LogonDatabase());
    TSQLiteQuery query;
    query.SetDatabase(&other);
    query.SQL().SetText("SELECT COUNT(*) FROM " + table);
    query.Open();
    return query.Fields(0)->AsLargeInt();
  }

  std::unique_ptr<TDriverContext> context_;
};

// Whatever types the application asked for, a new words table keeps its words as VARCHAR2 and its
// sets as LONG RAW, which the session reads back as text and as blobs.
TEST_F(DOADriver, MakeAlwaysCreatesTheWordsTableWithOraclesTypes) {
  TComponent owner;
  TlxCustomWordsDOALink& words = WordsLink(owner, true);
  words.Params().SetValues("VarChar", "NVARCHAR");
  words.Params().SetValues("Blob", "BYTEA");
  words.Params().SetValues("Null", "NOT NULL");
  Lines create;
  words.AfterSQL = [&create](TObject*, TStrings& sql) {
    if (sql.Count() > 0 && sql.Get(0).starts_with("CREATE TABLE")) create = LinesOf(sql);
  };
  Make(owner, words);
  ASSERT_GE(create.size(), 3u);
  EXPECT_EQ(create[0], "CREATE TABLE WORDS");
  EXPECT_EQ(create[1], " (LXWORD VARCHAR2(20),");
  EXPECT_EQ(create.back(), "  LXBLOB LONG RAW NULL)");
  TOracleDataSet columns;
  columns.SetSession(&Session());
  columns.SQL().SetText("SELECT * FROM WORDS");
  columns.Open();
  EXPECT_EQ(columns.FieldByName("lxWord")->DataType(), TFieldType::ftString);
  EXPECT_EQ(columns.FieldByName("lxWord")->Size(), 20);
  EXPECT_EQ(columns.FieldByName("lxBlob")->DataType(), TFieldType::ftBlob);
  EXPECT_EQ(Search("grey"), (std::vector<std::int32_t>{1, 2}));
}

// The rows a build writes wait in the session's transaction until the link commits it at the end
// of the build, without batches; with batches they are committed every Transactions rows.
TEST_F(DOADriver, BuildCommitsThroughTheSessionWithOrWithoutBatches) {
  for (const std::int32_t transactions : {0, 5}) {
    SCOPED_TRACE(transactions);
    TComponent owner;
    TlxCustomWordsDOALink& words = WordsLink(owner, true);
    words.SetTransactions(transactions);
    std::vector<std::int64_t> committed;
    words.AfterPost = [&](TObject*) {
      if (transactions == 0) {
        EXPECT_TRUE(Session().InTransaction());
      }
      committed.push_back(CommittedRows("WORDS"));
    };
    Make(owner, words);
    ASSERT_GT(committed.size(), 10u);
    if (transactions == 0) {
      EXPECT_EQ(committed.back(), 0);
    } else {
      EXPECT_GT(committed.back(), 0);
    }
    EXPECT_FALSE(Session().InTransaction());
    EXPECT_EQ(CommittedRows("WORDS"), static_cast<std::int64_t>(committed.size()) + 1);
  }
}

// A find for reading leaves the dataset read-only without a ROWID column; a find for editing
// selects the ROWID and leaves the dataset editable until its row is posted.
TEST_F(DOADriver, FindForEditingSelectsTheRowIdAndPostingMakesTheDataSetReadOnly) {
  Make();
  TComponent owner;
  TlxCustomWordsDOALink& words = WordsLink(owner, false);
  TOracleDataSet& data_set = *words.OracleDataSet();
  EXPECT_EQ(Search(words, "grey"), (std::vector<std::int32_t>{1, 2}));
  EXPECT_TRUE(data_set.ReadOnly());

  struct Find {
    bool read_only;
    const char* first_line;
  };
  for (const Find find :
       {Find{true, "SELECT * FROM WORDS"}, Find{false, "SELECT WORDS.*,WORDS.ROWID FROM WORDS"},
        Find{false, "SELECT WORDS.*,WORDS.ROWID FROM WORDS"}, Find{true, "SELECT * FROM WORDS"}}) {
    SCOPED_TRACE(find.first_line);
    ASSERT_TRUE(words.GotoWord("CART", -1, find.read_only));
    EXPECT_EQ(data_set.SQL().Get(0), find.first_line);
    EXPECT_EQ(data_set.ReadOnly(), find.read_only);
    EXPECT_EQ(data_set.FindField("ROWID") != nullptr, !find.read_only);
    if (find.read_only) {
      EXPECT_THROW(data_set.Edit(), EDatabaseError);
    } else {
      words.Edit();
      words.SetWordCount(7);
      words.Post();
      EXPECT_TRUE(data_set.ReadOnly());
    }
  }
  ASSERT_TRUE(words.GotoWord("CART", -1, true));
  EXPECT_EQ(data_set.FieldByName("lxCount")->AsInteger(), 7);
}

// A search and then an update on one words link: the update's finds are built again with the
// ROWID, and the index follows the changed record.
TEST_F(DOADriver, SearchThenUpdateOnOneWordsLinkRebuildsTheFindWithTheRowId) {
  Make();
  TComponent owner;
  TlxCustomWordsDOALink& words = WordsLink(owner, false);
  Lines finds;
  words.AfterSQL = [&finds, &words](TObject*, TStrings& sql) {
    if (words.StatementKind() == TWordsQueries::wqGotoWord1) finds.push_back(sql.Get(0));
  };
  EXPECT_EQ(Search(words, "sea"), (std::vector<std::int32_t>{2}));
  ASSERT_FALSE(finds.empty());
  EXPECT_EQ(finds.back(), "SELECT * FROM WORDS");
  const std::size_t searched = finds.size();

  TlxCustomTextDOALink& text = TextLink(owner, false);
  TlxUpdate* update = NewUpdater(owner, &text, &words);
  ASSERT_TRUE(text.GotoLocation(2));
  update->BeforeEdit();
  Exec("UPDATE docs SET body = 'A ship crossed the grey lake' WHERE id = 2");
  ASSERT_TRUE(text.GotoLocation(2));
  update->AfterPost();
  ASSERT_GT(finds.size(), searched);
  EXPECT_EQ(finds[searched], "SELECT WORDS.*,WORDS.ROWID FROM WORDS");
  EXPECT_FALSE(Session().InTransaction());
  EXPECT_EQ(Search("sea"), std::vector<std::int32_t>{});
  EXPECT_EQ(Search("lake"), std::vector<std::int32_t>{2});
}

TEST_F(DOADriver, LookingUpTheRangeReadsReadOnlyAndKeepsTheFlag) {
  TComponent owner;
  TlxCustomTextDOALink& text = TextLink(owner, true);
  TOracleDataSet& data_set = *text.OracleDataSet();
  for (const bool read_only : {false, true}) {
    SCOPED_TRACE(read_only);
    data_set.SetReadOnly(read_only);
    bool read_only_inside = false;
    data_set.AfterOpen = [&read_only_inside](TDataSet& d) {
      read_only_inside = dynamic_cast<TOracleDataSet&>(d).ReadOnly();
    };
    text.Highest();
    EXPECT_TRUE(read_only_inside);
    EXPECT_EQ(text.GetLocation(), 3);
    text.Lowest();
    EXPECT_EQ(text.GetLocation(), 1);
    EXPECT_EQ(data_set.ReadOnly(), read_only);
  }
}

// The field and index lists come from the session's catalog views, through the statements an
// Oracle server would run; the variables of a dataset are declared before they take values.
TEST_F(DOADriver, CatalogViewsListTheTablesColumnsAndIndexesAndVariablesAreDeclared) {
  TComponent owner;
  TlxCustomTextDOALink& text = TextLink(owner, true);
  TStringList list{"stale"};
  text.GetFieldNames(list);
  EXPECT_EQ(list.CommaText(), "BODY,ID,TITLE");
  text.GetIndexNames(list, false);
  EXPECT_EQ(list.CommaText(), "ID,TITLE");
  text.SetTableName("missing");
  text.GetFieldNames(list);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(text.GetDataSetInfo(diDatabaseName), Session().LogonDatabase());

  TOracleDataSet query;
  query.SetSession(&Session());
  query.SQL().SetText("SELECT title FROM docs WHERE id = :ID");
  query.DeleteVariables();
  EXPECT_THROW(query.SetVariable("ID", 2), EDatabaseError);
  query.DeclareVariable("ID", TOracleType::otInteger);
  query.SetVariable("id", 2);
  EXPECT_EQ(query.GetVariable("ID").ToInteger(), 2);
  query.Open();
  EXPECT_EQ(query.Fields(0)->AsString(), "Sailing ship");
}

// An application that edits its records through TlxOracleDataSet keeps the index current: the text
// link's statements select the ROWID, by which the dataset writes its changes.
TEST_F(DOADriver, OracleDataSetKeepsTheIndexCurrentThroughInsertEditDeleteAndCancel) {
  Make();
  TComponent owner;
  auto* docs = MakeOwned<TlxOracleDataSet>(owner);
  docs->SetSession(&Session());
  auto* text = MakeOwned<TlxTextDOALink>(owner);
  text->SetOracleDataSet(docs);
  text->SetTableName("docs");
  // SQLite names the ROWID of a table with an INTEGER PRIMARY KEY after the key: it is named here.
  text->Params().SetValues("QryGoto", "SELECT ROWID AS ROWID, * FROM %T WHERE %I = :Location");
  docs->SetUpdater(NewUpdater(owner, text, &WordsLink(owner, false)));
  int updates = 0;
  docs->AfterUpdate() = [&updates](TObject*) { ++updates; };

  EditInsertDelete(*docs, *text, "Rowing boat", 20);
  ASSERT_TRUE(text->GotoLocation(1));
  docs->Edit();
  docs->FieldByName("body")->SetAsString("Nothing of the kind");
  docs->Cancel();
  EXPECT_EQ(updates, 3);
  EXPECT_FALSE(Session().InTransaction());

  EXPECT_EQ(Search("boat"), std::vector<std::int32_t>{2});
  EXPECT_EQ(Search("sailing"), std::vector<std::int32_t>{});
  EXPECT_EQ(Search("nothing"), std::vector<std::int32_t>{});
  EXPECT_EQ(Search("zebra"), std::vector<std::int32_t>{20});
  EXPECT_EQ(Search("wheels"), std::vector<std::int32_t>{});
  EXPECT_EQ(Search("horse"), (std::vector<std::int32_t>{1, 20}));
  EXPECT_EQ(CommittedRows("docs"), 3);
}

}  // namespace
}  // namespace lexhound::test
