// The controller over three searches on two real SQLite files: the walk over the owner's searches
// with one rejected, navigation across them both ways, merged matching words, conformity member by
// member, and the result tables for identical and for different text tables.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <utility>
#include <vector>

#include "SearchRig.h"
#include "engine/lxConst.h"
#include "search/lxCntrlr.h"

namespace lexhound::test {
namespace {

// Runs a whole script on one SQLite file. sqlite3_exec steps through the semicolon-separated
// statements in turn and stops at the first that fails, which is reported with SQLite's message
// without ending the test. sqlite3_open creates the file when it does not exist yet.
void ExecFile(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) ADD_FAILURE() << sql << ": " << error;
  sqlite3_free(error);
  sqlite3_close(db);
}

// The word table takes the text table's name with a "_words" suffix, so Table("notes") indexes
// notes into notes_words.
IndexSettings Table(const std::string& table) {
  IndexSettings settings;
  settings.table = table;
  settings.words = table + "_words";
  return settings;
}

// Database one holds docs; database two holds docs of the same shape and notes, whose body is a
// string column instead of a memo. The owner holds the three searches first, in that order.
class ControllerTest : public ::testing::Test {
 protected:
  // Runs inside the first member initialiser so that both files hold their tables before the three
  // rigs open them. It returns the first path only so that it can initialise one_ itself.
  static std::string Prepare(const std::string& one, const std::string& two) {
    ExecFile(one,
        "CREATE TABLE docs (id INTEGER PRIMARY KEY, title TEXT, body TEXT);"
        "INSERT INTO docs VALUES (1, 'Cat one', 'cat dog'), (2, 'Two', 'dog only'), (3, 'Three', 'cat cat');");
    ExecFile(two,
        "CREATE TABLE docs (id INTEGER PRIMARY KEY, title TEXT, body TEXT);"
        "INSERT INTO docs VALUES (11, 'B cat', 'cat mouse'), (12, 'B none', 'horse');"
        "CREATE TABLE notes (id INTEGER PRIMARY KEY, title TEXT, body VARCHAR(200));"
        "INSERT INTO notes VALUES (21, 'C cat', 'cat fish'), (22, 'C fish', 'fish'), (23, 'C cat2', 'another cat');");
    return one;
  }

  // Members are built in declaration order, so dir_ exists before Prepare asks it for file names.
  ControllerTest()
      : one_(Prepare(dir_.File("one.db"), dir_.File("two.db"))),
        two_(dir_.File("two.db")),
        a_(InPlace{}, one_, Table("docs")),
        b_(InPlace{}, two_, Table("docs")),
        c_(InPlace{}, two_, Table("notes")) {
    // The insertion order a, b, c is the order in which the controller walks its searches. That is
    // why every walk below lists the docs of one before the docs of two before notes.
    for (SearchRig* rig : {&a_, &b_, &c_}) form_.InsertComponent(&rig->Search());
    controller_ = MakeOwned<TlxController>(form_);
    // Search gives queries to the master only; the other searches take its settings through
    // conformity when the controller executes.
    controller_->SetMasterSearcher(&a_.Search());
    maker_ = MakeOwned<TlxMatchMaker>(form_);
    result_ = MakeOwned<TSQLiteTable>(form_);
    result_->SetDatabase(&a_.Database());
    result_->SetTableName("hits");
    maker_->SetDataSet(result_);
    // Leaves room for every hit of these small tables; the maker's own default limit is 25.
    maker_->SetMatchLimit(100);
    controller_->SetMatchMaker(maker_);
  }

  // Accepts only the searches named (a, b, c).
  void Accept(const std::string& which) {
    // The controller asks once per search. The handler checks that the controller names itself as
    // sender and accepts a search only when its letter is in which, so Accept("ac") leaves b out.
    controller_->OnAcceptSearch = [this, which](TObject* sender, TlxRankSearch& search) {
      EXPECT_EQ(sender, controller_);
      return (&search == &a_.Search() && which.find('a') != std::string::npos) ||
             (&search == &b_.Search() && which.find('b') != std::string::npos) ||
             (&search == &c_.Search() && which.find('c') != std::string::npos);
    };
  }

  // Sets the query, logic and rank mode on the master alone; Execute conforms and runs each
  // accepted search.
  void Search(const std::string& query, TSearchLogic logic = TSearchLogic::slAnd,
              TRankMode mode = TRankMode::rmNone) {
    a_.Search().SetSearchFor(query);
    a_.Search().SetSearchLogic(logic);
    a_.Search().SetRankMode(mode);
    controller_->Execute();
  }

  // "table:location" of the hit the controller stands on.
  std::string Current() {
    // The controller's dataset is the text table of the search it stands on, and the location
    // comes from that search's text link, e.g. "notes:21" on the first hit of c.
    auto* table = dynamic_cast<TSQLiteTable*>(controller_->DataSet());
    if (table == nullptr) return "?";
    return table->TableName() + ":" + std::to_string(controller_->Searcher()->TextLink()->GetLocation());
  }

  // Starts at the first or last hit and follows FindNext or FindPrior until one fails, joining the
  // stops with spaces. A walk that finds nothing returns an empty string.
  std::string Walk(bool forward) {
    std::string out;
    for (bool found = forward ? controller_->FindFirst() : controller_->FindLast(); found;
         found = forward ? controller_->FindNext() : controller_->FindPrior())
      out += (out.empty() ? "" : " ") + Current();
    return out;
  }

  // Handle of database one, which also holds the result table hits.
  sqlite3* Db() { return a_.Database().Handle(); }

  TempDir dir_;
  std::string one_;
  std::string two_;
  SearchRig a_;
  SearchRig b_;
  SearchRig c_;
  // Declared after the rigs: freed first, with the searches it took over.
  TComponent form_;
  TlxController* controller_ = nullptr;
  TlxMatchMaker* maker_ = nullptr;
  TSQLiteTable* result_ = nullptr;
};

TEST_F(ControllerTest, RunsAndNavigatesTheAcceptedSearchesAsOne) {
  Accept("ac");
  Search("cat");
  // In database one, "cat" is in docs 1 and 3; in notes it is in 21 and 23, while 22 holds only
  // fish.
  EXPECT_EQ(a_.Search().MatchCount(), 2);
  EXPECT_EQ(c_.Search().MatchCount(), 2);
  // The rejected search is neither conformed nor run.
  EXPECT_EQ(b_.Search().SearchFor(), "");
  EXPECT_EQ(b_.Search().MatchCount(), 0);
  // Only the accepted searches are summed: 2 from a and 2 from c, while b's doc 11 would have made
  // a fifth.
  EXPECT_EQ(controller_->MatchCount(), 4);

  // The forward walk passes from the last hit of a straight to the first hit of c, and the
  // backward walk retraces the same four stops.
  EXPECT_EQ(Walk(true), "docs:1 docs:3 notes:21 notes:23");
  EXPECT_EQ(Walk(false), "notes:23 notes:21 docs:3 docs:1");
  // Past the last hit nothing is found, and the walk can start again.
  EXPECT_TRUE(controller_->FindLast());
  EXPECT_FALSE(controller_->FindNext());
  EXPECT_TRUE(controller_->FindFirst());
  EXPECT_EQ(Current(), "docs:1");
}

TEST_F(ControllerTest, TheOwnersFirstComponentIsReachedFromBothEnds) {
  Accept("ac");
  // NextRS and PriorRS move the controller's current search, so each result here depends on the
  // call before it. b is skipped because the handler rejects it.
  EXPECT_EQ(controller_->FirstRS(), &a_.Search());
  EXPECT_EQ(controller_->NextRS(), &c_.Search());
  EXPECT_EQ(controller_->NextRS(), nullptr);
  EXPECT_EQ(controller_->LastRS(), &c_.Search());
  EXPECT_EQ(controller_->PriorRS(), &a_.Search());
  // After PriorRS, the current searcher is the search it returned.
  EXPECT_EQ(controller_->Searcher(), &a_.Search());
  EXPECT_EQ(controller_->PriorRS(), nullptr);
  // A controller with no owner has no searches to offer from either end.
  TlxController alone;
  EXPECT_EQ(alone.FirstRS(), nullptr);
  EXPECT_EQ(alone.LastRS(), nullptr);
}

TEST_F(ControllerTest, MatchingWordsAreMergedOnce) {
  // No acceptance handler is set here, so all three searches run: a finds CAT and DOG, b only CAT,
  // and c CAT and FISH.
  Search("cat dog fish", TSearchLogic::slOr);
  TStringList words;
  words.Add("stale");
  // The list is cleared before the words are added, so "stale" is gone. Each word appears once,
  // though CAT was matched in all three searches.
  controller_->MatchingWords(words);
  words.SetSorted(true);
  EXPECT_EQ(words.CommaText(), "CAT,DOG,FISH");
  // Unlike the merged list, the count adds each search's own words: 2 + 1 + 2.
  EXPECT_EQ(controller_->MatchingWordCount(), 2 + 1 + 2);
  // Summing walks the searches without moving the current one.
  ASSERT_TRUE(controller_->FindLast());
  // Under OR every doc of one matches, doc 11 of two matches, and all three notes match.
  EXPECT_EQ(controller_->MatchCount(), 3 + 1 + 3);
  EXPECT_EQ(Current(), "notes:23");
}

TEST_F(ControllerTest, ConformityCopiesOneSettingAtATime) {
  TlxSearch& master = a_.Search();
  TlxSearch& target = c_.Search();
  master.SetAnyChar('%');
  master.SetOneChar('_');
  master.SetNearWord(3);
  master.Cache()->SetMemoryLimit(2048);
  master.OnSearch = [](TObject*) {};
  master.OnPreviewWord = [](TObject*, std::string&) {};
  master.SetRankMode(TRankMode::rmPresense);
  master.SetRankLimit(100);
  master.SetSearchFor("zebra");
  master.SetSearchLogic(TSearchLogic::slNear);
  master.SetSearchMode(TSearchMode::smWiden);
  a_.TextLink().SetSubFieldNames(TStringList{"TITLE"});
  TStringList tokens{"und", "oder", "nicht", "wie", "nahe"};
  master.SetTokens(&tokens);

  // Reads the members in the order of TConformance, so entry i of the vector belongs to member i;
  // the loop below relies on that order.
  auto probe = [](TlxSearch& s, TlxTextSQLiteLink& link) {
    return std::vector<std::string>{
        std::string(1, s.AnyChar()),           std::to_string(s.Cache()->MemoryLimit()),
        std::to_string(s.NearWord()),          std::string(1, s.OneChar()),
        s.OnSearch ? "set" : "none",           s.OnPreviewWord ? "set" : "none",
        std::to_string(static_cast<int>(s.RankMode())), std::to_string(s.RankLimit()),
        s.SearchFor(),                         std::to_string(static_cast<int>(s.SearchLogic())),
        std::to_string(static_cast<int>(s.SearchMode())), link.SubFieldNames().CommaText(),
        s.Tokens().CommaText()};
  };
  const std::vector<std::string> wanted = probe(master, a_.TextLink());
  // By default all members are conformed.
  EXPECT_EQ(controller_->Conformity(), AllConformity());
  // With an empty set, ApplyConformity copies nothing.
  controller_->SetConformity({});
  const std::vector<std::string> untouched = probe(target, c_.TextLink());
  controller_->ApplyConformity(&target);
  EXPECT_EQ(probe(target, c_.TextLink()), untouched);

  for (int member = 0; member <= static_cast<int>(TConformance::cnTokens); ++member) {
    SCOPED_TRACE(member);
    std::vector<std::string> expected = probe(target, c_.TextLink());
    // Each master value must differ from the target's; otherwise copying that member could not be
    // seen.
    ASSERT_NE(expected[static_cast<std::size_t>(member)], wanted[static_cast<std::size_t>(member)]);
    expected[static_cast<std::size_t>(member)] = wanted[static_cast<std::size_t>(member)];
    // Only the chosen member may change; every other entry must keep the target's value from
    // before this round.
    controller_->SetConformity({static_cast<TConformance>(member)});
    controller_->ApplyConformity(&target);
    EXPECT_EQ(probe(target, c_.TextLink()), expected);
  }
  // The master itself and a null search are left alone.
  controller_->SetConformity(AllConformity());
  controller_->ApplyConformity(&master);
  controller_->ApplyConformity(nullptr);
  EXPECT_EQ(probe(master, a_.TextLink()), wanted);
}

TEST_F(ControllerTest, IdenticalTablesKeepTheirFields) {
  Accept("ab");
  // a and b both search a docs table of the same shape, so the tables count as identical.
  Search("cat", TSearchLogic::slAnd, TRankMode::rmCount);
  EXPECT_TRUE(controller_->AreDataSetsIdentical());
  int posted = 0;
  result_->BeforePost = [&](TDataSet&) { ++posted; };
  controller_->CreateMatchDataSet();
  // Identical tables keep their own columns, followed by where each hit came from and its rank.
  EXPECT_EQ(Rows(Db(), "SELECT group_concat(name) FROM pragma_table_info('hits')"),
            "id,title,body,DBName,TableName,Location,Rank");
  // Rank counts cat in title and body together. Doc 1 has it once in each, doc 3 twice in the
  // body, and doc 11 once in each, so each gets 2.
  EXPECT_EQ(Rows(Db(), "SELECT id, TableName, Location, DBName = '" + one_ + "', DBName = '" + two_ +
                           "', Rank FROM hits ORDER BY rowid"),
            "1,docs,1,1,0,2|3,docs,3,1,0,2|11,docs,11,0,1,2");
  // The application's handler ran for every record and is in place again.
  EXPECT_EQ(posted, 3);
  // The result's handler is called directly to show that it is the test's own handler again.
  ASSERT_TRUE(result_->BeforePost);
  TDataSet& self = *result_;
  result_->BeforePost(self);
  EXPECT_EQ(posted, 4);
  EXPECT_FALSE(result_->ControlsDisabled());
}

TEST_F(ControllerTest, DifferentTablesGiveWayToTheMergedContents) {
  Accept("ac");
  Search("cat", TSearchLogic::slAnd, TRankMode::rmCount);
  // notes.body is a VARCHAR while docs.body is TEXT, so the tables differ and each hit's fields
  // are merged into one Contents column.
  EXPECT_FALSE(controller_->AreDataSetsIdentical());
  controller_->CreateMatchDataSet();
  EXPECT_EQ(Rows(Db(), "SELECT group_concat(name) FROM pragma_table_info('hits')"),
            "DBName,TableName,Location,Contents,Rank");
  // Newlines are shown as "/". The TEXT bodies of docs stand on their own line after "body:",
  // while the VARCHAR bodies of notes stay on the same line. Note 23 ranks 1 because its title
  // word is CAT2, not CAT.
  EXPECT_EQ(Rows(Db(), "SELECT TableName, Location, Rank, replace(Contents, char(10), '/') FROM hits ORDER BY rowid"),
            "docs,1,2,title:/Cat one/body:/cat dog/|docs,3,2,title:/Three/body:/cat cat/|"
            "notes,21,2,title:/C cat/body: cat fish/|notes,23,1,title:/C cat2/body: another cat/");

  // A search without hits neither adds records nor defines the result.
  Search("fish");
  controller_->CreateMatchDataSet();
  // There is no Rank column, since Search here leaves the rank mode at rmNone. a finds no fish, so
  // only c's hits 21 and 22 are stored.
  EXPECT_EQ(Rows(Db(), "SELECT group_concat(name) FROM pragma_table_info('hits')"),
            "DBName,TableName,Location,Contents");
  EXPECT_EQ(Rows(Db(), "SELECT group_concat(Location) FROM hits"), "21,22");

  // OnMergeField replaces the default merging.
  controller_->OnMergeField = [](TObject*, TField* field, TStrings& list) {
    if (field->FieldName() == "id") list.Add("#" + field->AsString());
  };
  controller_->CreateMatchDataSet();
  EXPECT_EQ(Rows(Db(), "SELECT group_concat(Contents, '') FROM hits"), "#21\n#22\n");
}

TEST_F(ControllerTest, HandlersComeBackWhenTheBuildFails) {
  Accept("ac");
  Search("cat");
  int posted = 0;
  int hooked = 0;
  result_->BeforePost = [&](TDataSet&) { ++posted; };
  maker_->OnFieldDefs = [&](TDataSet&) { ++hooked; };
  // An empty column name is refused by the data layer.
  TStringList names{"Contents", "", "Location", "TableName;20"};
  // The empty second entry makes the result table's definition fail inside CreateMatchDataSet.
  controller_->SetFieldNames(&names);
  EXPECT_THROW(controller_->CreateMatchDataSet(), EDatabaseError);
  TDataSet& self = *result_;
  // After the exception, BeforePost and OnFieldDefs are the test's own handlers again, and the
  // result's controls are enabled.
  ASSERT_TRUE(result_->BeforePost);
  result_->BeforePost(self);
  EXPECT_EQ(posted, 1);
  ASSERT_TRUE(maker_->OnFieldDefs);
  maker_->OnFieldDefs(self);
  EXPECT_EQ(hooked, 1);
  EXPECT_FALSE(result_->ControlsDisabled());

  // Without a match maker or result dataset: "Invalid parameter".
  controller_->SetMatchMaker(nullptr);
  try {
    controller_->CreateMatchDataSet();
    FAIL() << "no error";
  } catch (const ELexhound& e) {
    // The error is reported as an ELexhound carrying kErrInvalidParameter.
    EXPECT_EQ(e.ErrorCode(), kErrInvalidParameter);
  }
}

TEST(ControllerFieldNames, FourEntriesAlways) {
  TlxController controller;
  // Each entry reads "name;size"; by default DBName and TableName get a size of 20.
  EXPECT_EQ(controller.FieldNames().CommaText(), "Contents,DBName;20,Location,TableName;20");
  TStringList three{"A", "B", "C"};
  controller.SetFieldNames(&three);
  // After a list of three is offered, the controller still holds four entries.
  EXPECT_EQ(controller.FieldNames().Count(), 4);
  TStringList four{"Text", "Db;30", "Loc", "Tbl"};
  controller.SetFieldNames(&four);
  EXPECT_EQ(controller.FieldNames().CommaText(), "Text,Db;30,Loc,Tbl");
  // A null list brings back the defaults.
  controller.SetFieldNames(nullptr);
  EXPECT_EQ(controller.FieldNames().CommaText(), "Contents,DBName;20,Location,TableName;20");

  // The part after ';' is the size, and anything but a number gives 0. For example, "Name;x" gives
  // "Name" and 0, and ";5" gives an empty name and 5.
  const std::vector<std::pair<std::string, std::pair<std::string, int>>> entries = {
      {"DBName;20", {"DBName", 20}}, {"Location", {"Location", 0}}, {"Name;x", {"Name", 0}},
      {";5", {"", 5}},               {"", {"", 0}},
  };
  for (const auto& [entry, expected] : entries) {
    EXPECT_EQ(JustFieldName(entry), expected.first) << entry;
    EXPECT_EQ(JustFieldSize(entry), expected.second) << entry;
  }
}

}  // namespace
}  // namespace lexhound::test
