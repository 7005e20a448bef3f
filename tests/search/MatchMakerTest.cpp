// The match maker over real SQLite files: result tables created through the driver registry, rank
// values per rank mode and navigation, limits, acceptance, transactions and their roll-back, and
// CheckMatchResults.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "SearchRig.h"
#include "engine/lxConst.h"
#include "links/lxDS.h"
#include "search/lxMatch.h"

namespace lexhound::test {
namespace {

// Document i (1..100): "apple" i % 5 + 1 times, "pear" once when i is even; the title matches
// nothing. Query "apple pear" under OR hits all of them.
std::int32_t Apples(std::int32_t i) { return i % 5 + 1; }
// Even documents hold one pear; odd ones hold none.
bool HasPear(std::int32_t i) { return i % 2 == 0; }
// The count rank adds every occurrence. Document 4 has 4 % 5 + 1 = 5 apples and a pear, giving 6;
// document 5 has one apple, giving 1.
std::int32_t CountRank(std::int32_t i) { return Apples(i) + (HasPear(i) ? 1 : 0); }
// Presence counts each query word once: 1 for apple, which every document holds, plus 1 for a
// pear.
std::int32_t PresenceRank(std::int32_t i) { return 1 + (HasPear(i) ? 1 : 0); }
// The highest count rank is 6 (location 4).
std::int32_t PercentRank(std::int32_t i) { return CountRank(i) * 100 / 6; }

// Document 2, for example, gets the body "apple apple apple pear basket". Ids run from 1 to n, so
// location i is document i.
std::vector<Doc> Fruit(std::int32_t n = 100) {
  std::vector<Doc> docs;
  for (std::int32_t i = 1; i <= n; ++i) {
    std::string body;
    for (std::int32_t a = 0; a < Apples(i); ++a) body += "apple ";
    if (HasPear(i)) body += "pear ";
    docs.push_back({i, "Note " + std::to_string(i), body + "basket"});
  }
  return docs;
}

class MatchMakerTest : public ::testing::Test {
 protected:
  // The result table lives in the rig's own database, so the SQL helpers below read it through the
  // same handle.
  MatchMakerTest() : rig_(Fruit()) {
    result_ = MakeOwned<TSQLiteTable>(root_);
    result_->SetDatabase(&rig_.Database());
    result_->SetTableName("hits");
    maker_ = MakeOwned<TlxMatchMaker>(root_);
    maker_->SetDataSet(result_);
    maker_->SetSearcher(&rig_.Search());
  }

  // The assertion guards the premise of every test: under OR all 100 documents match.
  void Search(TRankMode mode = TRankMode::rmNone, TSearchOptions options = {}) {
    rig_.Search().SetRankMode(mode);
    rig_.Run("apple pear", TSearchLogic::slOr, TSearchMode::smSearch, options);
    ASSERT_EQ(rig_.Search().MatchCount(), 100);
  }

  sqlite3* Db() { return rig_.Database().Handle(); }
  // Ordered by rowid, which follows insertion, so the list shows the order in which records were
  // appended.
  std::string Ids() { return Rows(Db(), "SELECT group_concat(id) FROM (SELECT id FROM hits ORDER BY rowid)"); }
  std::string Count() { return Rows(Db(), "SELECT count(*) FROM hits"); }
  std::string Columns() { return Rows(Db(), "SELECT group_concat(name) FROM pragma_table_info('hits')"); }

  SearchRig rig_;
  TComponent root_;
  TSQLiteTable* result_ = nullptr;
  TlxMatchMaker* maker_ = nullptr;
};

TEST(MatchMakerSettings, DefaultsAndRulesOfTheSetters) {
  TlxMatchMaker maker;
  // These are the defaults of a fresh maker.
  EXPECT_EQ(maker.MatchLimit(), 25);
  EXPECT_EQ(maker.RankFieldName(), "Rank");
  EXPECT_EQ(maker.TimeLimit(), 0u);
  EXPECT_EQ(maker.Transactions(), 0);
  EXPECT_EQ(maker.FieldNames().Count(), 0);
  EXPECT_DOUBLE_EQ(maker.Version(), 2.2);
  // Negative values are ignored, so the previous limit and transaction size stay.
  maker.SetMatchLimit(-1);
  maker.SetTransactions(-5);
  EXPECT_EQ(maker.MatchLimit(), 25);
  EXPECT_EQ(maker.Transactions(), 0);
  maker.SetRankFieldName("Score");
  EXPECT_EQ(maker.RankFieldName(), "Score");
  // An empty name brings back the default "Rank".
  maker.SetRankFieldName("");
  EXPECT_EQ(maker.RankFieldName(), "Rank");
  TStringList names{"TITLE"};
  maker.SetFieldNames(&names);
  EXPECT_EQ(maker.FieldNames().Count(), 1);
  maker.SetFieldNames(nullptr);
  EXPECT_EQ(maker.FieldNames().Count(), 0);
  // Without a dataset or a search there is nothing to do.
  maker.Execute();
  maker.Append();
}

TEST(MatchMakerSettings, ComponentsRemovedAreForgotten) {
  TlxMatchMaker maker;
  auto* table = new TSQLiteTable();
  auto* search = new TlxSearch();
  maker.SetDataSet(table);
  maker.SetSearcher(search);
  // Destroying either component clears the maker's reference to it.
  delete table;
  delete search;
  EXPECT_EQ(maker.DataSet(), nullptr);
  EXPECT_EQ(maker.Searcher(), nullptr);
}

TEST_F(MatchMakerTest, LimitAndAcceptanceBoundTheRecords) {
  struct Case {
    std::int32_t limit;
    bool every_second;
    std::string ids;
  };
  const std::string all = [] {
    std::string s;
    for (int i = 1; i <= 100; ++i) s += (i > 1 ? "," : "") + std::to_string(i);
    return s;
  }();
  const std::vector<Case> cases = {
      {25, false, "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25"},
      {1000, false, all},
      {1, false, "1"},
      // Rejected hits do not count: 25 accepted from the first 50.
      {25, true, "1,3,5,7,9,11,13,15,17,19,21,23,25,27,29,31,33,35,37,39,41,43,45,47,49"},
  };
  Search();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    int asked = 0;
    maker_->OnAcceptRecord = [&](TObject* sender) {
      EXPECT_EQ(sender, maker_);
      // In the every_second case, asked counts each call and only even calls are accepted, so
      // locations 1, 3, 5 and on are taken until 25 are appended at location 49. Otherwise ||
      // short-circuits and asked stays 0.
      return !c.every_second || asked++ % 2 == 0;
    };
    maker_->SetMatchLimit(c.limit);
    maker_->Execute();
    EXPECT_EQ(Ids(), c.ids);
    // The appended count is the limit, or all 100 hits when the limit is larger.
    EXPECT_EQ(maker_->AppendedCount(), c.limit == 1000 ? 100 : c.limit);
    // Left open on its first record.
    ASSERT_TRUE(result_->Active());
    EXPECT_EQ(result_->FieldByName("id")->AsInteger(), 1);
  }
  // A limit of 0 creates the result and appends nothing.
  maker_->SetMatchLimit(0);
  maker_->Execute();
  EXPECT_EQ(Count(), "0");
  // Even with no records, the table gets the text table's columns. There is no Rank because the
  // search ran with rmNone.
  EXPECT_EQ(Columns(), "id,title,body");
}

TEST_F(MatchMakerTest, RankValuesFollowTheModeAndTheNavigation) {
  struct Case {
    TRankMode mode;
    bool natural;
    std::int32_t (*rank)(std::int32_t);
    bool rank_order;
  };
  const std::vector<Case> cases = {
      {TRankMode::rmCount, false, CountRank, true},      {TRankMode::rmCount, true, CountRank, false},
      {TRankMode::rmPercent, false, PercentRank, true},  {TRankMode::rmPercent, true, PercentRank, false},
      {TRankMode::rmPresense, false, PresenceRank, true}, {TRankMode::rmPresense, true, PresenceRank, false},
  };
  maker_->SetMatchLimit(1000);
  for (const Case& c : cases) {
    // The mode times ten plus the natural flag tells the cases apart in failure messages.
    SCOPED_TRACE(static_cast<int>(c.mode) * 10 + c.natural);
    // soNavNatural walks hits in location order; without it they come in rank order.
    Search(c.mode, c.natural ? TSearchOptions{TSearchOption::soNavNatural} : TSearchOptions{});
    maker_->Execute();
    // Ranking adds a Rank column after the copied ones.
    EXPECT_EQ(Columns(), "id,title,body,Rank");
    // The expected rows: every location with its rank, in rank order (rank descending, then
    // location) or in location order.
    std::vector<std::pair<std::int32_t, std::int32_t>> expected;
    for (std::int32_t i = 1; i <= 100; ++i) expected.emplace_back(i, c.rank(i));
    if (c.rank_order) {
      // stable_sort keeps locations ascending within one rank. Percent ranks are ordered by the
      // count they come from, so locations 4, 14, 24 and on, with count 6 and percent 600 / 6 =
      // 100, lead.
      std::stable_sort(expected.begin(), expected.end(), [&](const auto& a, const auto& b) {
        const std::int32_t ra = c.mode == TRankMode::rmPercent ? CountRank(a.first) : a.second;
        const std::int32_t rb = c.mode == TRankMode::rmPercent ? CountRank(b.first) : b.second;
        return ra > rb;
      });
    }
    std::string want;
    for (const auto& [id, rank] : expected) want += (want.empty() ? "" : "|") + std::to_string(id) + "," + std::to_string(rank);
    EXPECT_EQ(Rows(Db(), "SELECT id, Rank FROM hits ORDER BY rowid"), want);
  }
}

TEST_F(MatchMakerTest, AcceptedHitsKeepTheirOwnRanks) {
  Search(TRankMode::rmCount, {TSearchOption::soNavNatural});
  int asked = 0;
  // In natural order, this accepts every second call, meaning the even locations, until the
  // default limit of 25 is reached at location 50. Each record keeps its own hit's rank: location
  // 2, with 3 apples and a pear, ranks 4.
  maker_->OnAcceptRecord = [&](TObject*) { return asked++ % 2 == 1; };
  maker_->Execute();
  std::string want;
  for (std::int32_t i = 2; i <= 50; i += 2) want += (want.empty() ? "" : "|") + std::to_string(i) + "," + std::to_string(CountRank(i));
  EXPECT_EQ(Rows(Db(), "SELECT id, Rank FROM hits ORDER BY rowid"), want);
}

TEST_F(MatchMakerTest, FieldSelectionRankNameAndItsClash) {
  Search(TRankMode::rmCount);
  TStringList names{"title"};
  // Only title is copied, and the rank goes into Score.
  maker_->SetFieldNames(&names);
  maker_->SetRankFieldName("Score");
  maker_->Execute();
  EXPECT_EQ(Columns(), "title,Score");
  // In rank order the first hits are locations 4 and 14, both with count 6.
  EXPECT_EQ(Rows(Db(), "SELECT title, Score FROM hits ORDER BY rowid LIMIT 2"), "Note 4,6|Note 14,6");

  // A rank field named like a copied field is refused before the previous result is touched.
  maker_->SetFieldNames(nullptr);
  // BODY clashes with the copied body field although the case differs.
  maker_->SetRankFieldName("BODY");
  try {
    maker_->Execute();
    FAIL() << "no error";
  } catch (const ELexhound& e) {
    EXPECT_EQ(e.ErrorCode(), kErrInvalidFieldName);
  }
  EXPECT_EQ(Columns(), "title,Score");
  // These 25 rows come from the default limit of the run before.
  EXPECT_EQ(Count(), "25");
  EXPECT_FALSE(result_->ControlsDisabled());

  // Without ranking there is no rank field, whatever its name.
  Search(TRankMode::rmNone);
  maker_->Execute();
  EXPECT_EQ(Columns(), "id,title,body");
}

TEST_F(MatchMakerTest, TransactionsCommitAtTheirSize) {
  struct Case {
    std::int32_t transactions;
    std::int32_t limit;
    std::vector<int> commits;  // records posted at each commit of the walk
  };
  // With 10 per transaction and 25 records, commits come after 10, 20 and the final 25. With 0,
  // each insert commits by itself.
  const std::vector<Case> cases = {
      {10, 25, {10, 20, 25}},
      {7, 20, {7, 14, 20}},
      {0, 3, {1, 2, 3}},
  };
  Search();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.transactions);
    int posted = 0;
    std::vector<int> commits;
    maker_->SetTransactions(c.transactions);
    maker_->SetMatchLimit(c.limit);
    // Counted before the insert, which commits at once without a transaction.
    result_->BeforePost = [&](TDataSet&) { ++posted; };
    // A static member function serves as the plain C callback that sqlite3_commit_hook takes; data
    // carries the post counter and the list to fill.
    struct Hook {
      static int OnCommit(void* data) {
        auto* self = static_cast<std::pair<int*, std::vector<int>*>*>(data);
        // Commits before the first post, such as creating the result table, are not recorded.
        if (*self->first > 0) self->second->push_back(*self->first);
        // Returning 0 lets the commit go ahead; a non-zero value would turn it into a rollback.
        return 0;
      }
    };
    std::pair<int*, std::vector<int>*> hook_data{&posted, &commits};
    sqlite3_commit_hook(Db(), &Hook::OnCommit, &hook_data);
    maker_->Execute();
    // The hook is removed before hook_data goes out of scope.
    sqlite3_commit_hook(Db(), nullptr, nullptr);
    EXPECT_EQ(commits, c.commits);
    // The number of records equals the limit, whatever the transaction size.
    EXPECT_EQ(Count(), std::to_string(c.limit));
  }
}

TEST_F(MatchMakerTest, AFailingAppendRollsBackOnlyItsTransaction) {
  Search();
  // A limit of 0 creates the empty hits table so that the trigger can be attached to it.
  maker_->SetMatchLimit(0);
  maker_->Execute();
  // The result table refuses its sixteenth record.
  rig_.Exec("CREATE TRIGGER hits_full BEFORE INSERT ON hits WHEN (SELECT count(*) FROM hits) >= 15 "
            "BEGIN SELECT RAISE(ABORT, 'result table full'); END");
  // Append keeps the table and adds up to 25 records in transactions of 10. The first ten commit;
  // the second transaction is rolled back when the sixteenth insert is refused, taking records 11
  // to 15 with it.
  maker_->SetMatchLimit(25);
  maker_->SetTransactions(10);
  try {
    maker_->Append();
    FAIL() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("result table full"), std::string::npos) << e.what();
  }
  // The first transaction's ten records stay; none of the failed one.
  EXPECT_EQ(Ids(), "1,2,3,4,5,6,7,8,9,10");
  // After the failure no transaction stays open, the dataset browses, its controls are enabled,
  // and the search has left its matching state.
  EXPECT_FALSE(rig_.Database().InTransaction());
  EXPECT_EQ(result_->State(), TDataSetState::dsBrowse);
  EXPECT_FALSE(result_->ControlsDisabled());
  EXPECT_FALSE(rig_.Search().State().Contains(TEngineState::esMatching));
  // The dataset shows what is stored.
  int seen = 0;
  for (result_->First(); !result_->Eof(); result_->Next()) ++seen;
  EXPECT_EQ(seen, 10);
}

TEST_F(MatchMakerTest, AppendKeepsTheRecordsAndTheLayout) {
  Search(TRankMode::rmCount, {TSearchOption::soNavNatural});
  maker_->SetMatchLimit(3);
  // Natural order with a limit of 3 stores locations 1, 2 and 3 with ranks 2, 4 and 4.
  maker_->Execute();
  // Pear is found once in each even document, so locations 2, 4 and 6 follow with rank 1, in the
  // same Rank column.
  rig_.Run("pear", TSearchLogic::slAnd, TSearchMode::smSearch, {TSearchOption::soNavNatural});
  maker_->Append();
  EXPECT_EQ(Rows(Db(), "SELECT id, Rank FROM hits ORDER BY rowid"), "1,2|2,4|3,4|2,1|4,1|6,1");
  // A search without hits appends nothing.
  rig_.Run("cherry");
  maker_->Append();
  EXPECT_EQ(Count(), "6");
}

TEST_F(MatchMakerTest, TimeLimitAbortAndElapsedTime) {
  Search();
  maker_->SetMatchLimit(100);
  // Each acceptance sleeps 5 ms, so this limit is passed once the first record is in.
  maker_->SetTimeLimit(1);
  maker_->OnAcceptRecord = [](TObject*) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return true;
  };
  maker_->Execute();
  EXPECT_EQ(Count(), "1");
  // MatchTime covers at least that one 5 ms sleep.
  EXPECT_GE(maker_->MatchTime(), 5u);

  maker_->SetTimeLimit(0);
  int seen = 0;
  maker_->OnAcceptRecord = [&](TObject*) {
    // Aborting the search on the fifth acceptance stops the run after that record is appended.
    if (++seen == 5) rig_.Search().Abort();
    return true;
  };
  maker_->Execute();
  EXPECT_EQ(Count(), "5");
  EXPECT_FALSE(rig_.Search().State().Contains(TEngineState::esMatching));
}

TEST_F(MatchMakerTest, DisplaySettingsComeFromTheTextFields) {
  Search();
  // The settings are made on the text table's TITLE field; the result's title field must carry
  // each of them.
  TField* title = rig_.TextLink().DataSet()->FieldByName("TITLE");
  title->SetDisplayLabel("Heading");
  title->SetDisplayWidth(33);
  title->SetAlignment(TAlignment::taCenter);
  title->SetReadOnly(true);
  title->SetVisible(false);
  maker_->Execute();
  const TField* copied = result_->FieldByName("title");
  EXPECT_EQ(copied->DisplayLabel(), "Heading");
  EXPECT_EQ(copied->DisplayWidth(), 33);
  EXPECT_EQ(copied->Alignment(), TAlignment::taCenter);
  EXPECT_TRUE(copied->ReadOnly());
  EXPECT_FALSE(copied->Visible());
  const TField* body = result_->FieldByName("body");
  // body was left unchanged, so its label is the field name.
  EXPECT_EQ(body->DisplayLabel(), "body");
  EXPECT_TRUE(body->Visible());
}

TEST_F(MatchMakerTest, AClosedTextDataSetIsRefusedAndNothingIsDropped) {
  Search();
  maker_->Execute();
  // Closing the text table after a successful run makes the next Execute fail before hits is
  // touched, so the 25 rows stay.
  rig_.TextLink().DataSet()->Close();
  try {
    maker_->Execute();
    FAIL() << "no error";
  } catch (const ELexhound& e) {
    EXPECT_EQ(e.ErrorCode(), kErrInvalidTextDataSet);
  }
  EXPECT_EQ(Count(), "25");
}

TEST_F(MatchMakerTest, AddScoreFieldRefusesADefinedName) {
  TSQLiteTable table;
  table.FieldDefs().Add("Rank", TFieldType::ftString, 10);
  try {
    // The name check ignores case, so "rank" clashes with the defined "Rank".
    AddScoreField(table, "rank");
    FAIL() << "no error";
  } catch (const ELexhound& e) {
    EXPECT_EQ(e.ErrorCode(), kErrInvalidFieldName);
  }
  // A free name is added as an integer field def.
  AddScoreField(table, "Score");
  ASSERT_EQ(table.FieldDefs().Count(), 2);
  EXPECT_EQ(table.FieldDefs()[1].DataType, TFieldType::ftInteger);
}

TEST_F(MatchMakerTest, CheckMatchResultsDropsHitsWithoutRecords) {
  for (const bool sequential : {true, false}) {
    SCOPED_TRACE(sequential);
    Search(TRankMode::rmCount);
    // Rows deleted after the search leave three hits without records.
    rig_.Exec("DELETE FROM docs WHERE id IN (3, 50, 100)");
    TDataSet& text = *rig_.TextLink().DataSet();
    text.Refresh();
    // First and then Next put the text table on its second record, whose id must be current again
    // after the check.
    text.First();
    text.Next();
    const std::int32_t before = text.FieldByName("ID")->AsInteger();
    // With a null result dataset, the hits are checked against the text table; both values of
    // sequential are tried.
    CheckMatchResults(rig_.Search(), nullptr, sequential);
    EXPECT_EQ(rig_.Search().MatchCount(), 97);
    std::vector<std::int32_t> hits;
    rig_.Search().MatchingLocations(&hits);
    EXPECT_EQ(std::count(hits.begin(), hits.end(), 3) + std::count(hits.begin(), hits.end(), 50) +
                  std::count(hits.begin(), hits.end(), 100),
              0);
    // The position comes back.
    EXPECT_EQ(text.FieldByName("ID")->AsInteger(), before);
    // Ranks are taken again over the hits that remain.
    EXPECT_TRUE(rig_.Search().FindFirst());
    // After the check, the ranks cover only the 97 hits that remain.
    EXPECT_EQ(rig_.Search().RankCount(), 97);
    // Puts the rows back so that the second pass again finds 100 hits.
    rig_.Exec("INSERT INTO docs VALUES (3, 'x', 'apple'), (50, 'x', 'apple'), (100, 'x', 'apple')");
  }
}

TEST_F(MatchMakerTest, CheckMatchResultsAgainstAResultTable) {
  for (const bool sequential : {true, false}) {
    SCOPED_TRACE(sequential);
    Search();
    maker_->SetMatchLimit(10);
    maker_->Execute();
    // Only hits 1 to 4 remain in the result table, and the search is cut down to those locations.
    rig_.Exec("DELETE FROM hits WHERE id > 4");
    result_->Refresh();
    CheckMatchResults(rig_.Search(), result_, sequential);
    std::vector<std::int32_t> hits;
    rig_.Search().MatchingLocations(&hits);
    EXPECT_EQ(hits, (std::vector<std::int32_t>{1, 2, 3, 4}));
  }
}

TEST_F(MatchMakerTest, CheckMatchResultsNeedsTheIndexField) {
  Search();
  TSQLiteTable other;
  other.SetDatabase(&rig_.Database());
  other.SetTableName("others");
  rig_.Exec("CREATE TABLE others (name TEXT)");
  other.Open();
  try {
    // others has no index field, so the check refuses it and leaves all 100 hits.
    CheckMatchResults(rig_.Search(), &other, true);
    FAIL() << "no error";
  } catch (const ELexhound& e) {
    EXPECT_EQ(e.ErrorCode(), kErrMissingIndexFieldInDataSet);
  }
  EXPECT_EQ(rig_.Search().MatchCount(), 100);
}

TEST(MatchMakerAutoInc, AnAutoIncrementKeyIsCopiedAsAPlainInteger) {
  TempDir dir;
  const std::string path = dir.File("auto.db");
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db,
                 "CREATE TABLE docs (id INTEGER PRIMARY KEY AUTOINCREMENT, title TEXT, body TEXT);"
                 "INSERT INTO docs VALUES (7, 'a', 'plum'), (9, 'b', 'plum tree');",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  // The rig indexes the docs table in place with default settings.
  SearchRig rig(InPlace{}, path, IndexSettings{});
  rig.Run("plum");
  TComponent root;
  auto* result = MakeOwned<TSQLiteTable>(root);
  result->SetDatabase(&rig.Database());
  result->SetTableName("hits");
  auto* maker = MakeOwned<TlxMatchMaker>(root);
  maker->SetDataSet(result);
  maker->SetSearcher(&rig.Search());
  // The text table's key is auto-increment. The copied field becomes a plain integer, so the ids 7
  // and 9 are stored unchanged.
  ASSERT_EQ(rig.TextLink().DataSet()->FieldByName("id")->DataType(), TFieldType::ftAutoInc);
  maker->Execute();
  EXPECT_EQ(result->FieldByName("id")->DataType(), TFieldType::ftInteger);
  EXPECT_EQ(Rows(rig.Database().Handle(), "SELECT group_concat(id) FROM hits"), "7,9");
}

}  // namespace
}  // namespace lexhound::test
