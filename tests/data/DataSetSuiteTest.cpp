// The dataset behaviour every backend shares, run against each of them and checked against a
// std::map model of the stored rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>

#include "Contexts.h"
#include "data/DataSource.h"
#include "support/TestSupport.h"

namespace lexhound::test {
namespace {

// One stored row apart from its id, which is the model's key; the defaulted equality lets
// EXPECT_EQ compare what a dataset reads with what the model holds.
struct Row {
  std::string word;
  std::int64_t n;
  std::string data;
  bool operator==(const Row&) const = default;
};
using Model = std::map<std::int64_t, Row>;

// Runs once per backend from AllBackends; model_ records every row a test believes is stored,
// keyed by id, so ExpectMatchesModel can check the dataset against it after edits, deletes and
// reopening.
class DataSetSuite : public ::testing::TestWithParam<ContextFactory> {
 protected:
  void SetUp() override {
    ctx_ = GetParam().make();
    // An unavailable backend is skipped unless LEXHOUND_REQUIRE_PG is set, in which case the test
    // fails, so a run that demands the backend cannot pass by skipping everything.
    if (!ctx_->Available()) {
      if (std::getenv("LEXHOUND_REQUIRE_PG") != nullptr) FAIL() << ctx_->Name() << " is required";
      GTEST_SKIP() << ctx_->Name() << " not configured";
    }
    ctx_->CreateRowsTable();
  }

  // Forty bytes where byte i is (id * 7 + i) mod 256, so each id gets its own binary pattern; for
  // id 4 they run 28, 29, ... 67.
  static std::string Bytes(std::int64_t id) {
    std::string b(40, '\0');
    for (std::size_t i = 0; i < b.size(); ++i)
      b[i] = static_cast<char>((id * 7 + static_cast<std::int64_t>(i)) & 0xFF);
    return b;
  }

  void Fill(TDataSet& ds, int count) {
    for (int i = 0; i < count; ++i) {
      // Ids go 1, 4, 7, ... (i * 3 + 1), leaving gaps; for i = 2 the row is id 7, word "w7", n 7.
      // For 100 rows the last id is 298.
      const std::int64_t id = i * 3 + 1;
      const Row r{"w" + std::to_string(id), id % 10, Bytes(id)};
      ds.Append();
      ds.FieldByName("id")->SetAsLargeInt(id);
      ds.FieldByName("word")->SetAsString(r.word);
      ds.FieldByName("n")->SetAsLargeInt(r.n);
      ds.FieldByName("data")->SetAsBytes(r.data);
      ds.Post();
      // The model is updated only after Post returns, so a throwing Post leaves it as it was.
      model_[id] = r;
    }
  }

  static Row Current(TDataSet& ds) {
    return Row{ds.FieldByName("word")->AsString(), ds.FieldByName("n")->AsLargeInt(),
               ds.FieldByName("data")->AsBytes()};
  }

  // Walks forward and backward and compares with the model.
  void ExpectMatchesModel(TDataSet& ds) {
    std::vector<std::int64_t> seen;
    // ASSERT_TRUE ends only this helper on an unknown id; the calling test goes on with the
    // failure recorded.
    for (ds.First(); !ds.Eof(); ds.Next()) {
      const std::int64_t id = ds.FieldByName("id")->AsLargeInt();
      ASSERT_TRUE(model_.count(id)) << "unexpected row " << id;
      EXPECT_EQ(Current(ds), model_[id]) << "row " << id;
      seen.push_back(id);
    }
    std::vector<std::int64_t> expected;
    for (const auto& [id, row] : model_) expected.push_back(id);
    // std::map iterates in ascending id, so this also requires the dataset to deliver rows ordered
    // by id, with none missing or repeated.
    EXPECT_EQ(seen, expected);
    std::vector<std::int64_t> back;
    for (ds.Last(); !ds.Bof(); ds.Prior()) back.push_back(ds.FieldByName("id")->AsLargeInt());
    EXPECT_EQ(back, std::vector<std::int64_t>(expected.rbegin(), expected.rend()));
  }

  std::unique_ptr<TBackendContext> ctx_;
  Model model_;
};

TEST_P(DataSetSuite, NavigationAcrossBlocksMatchesTheModel) {
  auto ds = ctx_->RowsDataSet(7);
  ds->Open();
  EXPECT_TRUE(ds->IsEmpty());
  EXPECT_TRUE(ds->Eof() && ds->Bof());
  Fill(*ds, 100);
  ds->Close();
  ds->Open();
  ExpectMatchesModel(*ds);
  // Eof stays set at the end; Next there does not move.
  ds->Last();
  ds->Next();
  EXPECT_TRUE(ds->Eof());
  // With 100 rows the last id is 298, and the Next that found no row leaves that row current.
  EXPECT_EQ(ds->FieldByName("id")->AsLargeInt(), model_.rbegin()->first);
  EXPECT_EQ(ds->MoveBy(-5), -5);
  // MoveBy returns the distance moved, here the full -5; prev(end, 6) is 298 less five steps of 3,
  // which is 283.
  EXPECT_EQ(ds->FieldByName("id")->AsLargeInt(), std::prev(model_.end(), 6)->first);
}

TEST_P(DataSetSuite, ScanningOneIntegerColumnSeesEveryRowAndLeavesTheCursor) {
  auto ds = ctx_->RowsDataSet(7);
  ds->Open();
  Fill(*ds, 40);
  ds->First();
  // From the first row, 11 steps reach the twelfth row, id 34, which the scan must leave current.
  ds->MoveBy(11);
  const std::int64_t current = ds->FieldByName("id")->AsLargeInt();
  std::vector<std::int64_t> ids;
  ds->ScanIntegers(ds->FieldByName("id")->Index(), [&](std::int64_t id) { ids.push_back(id); });
  std::sort(ids.begin(), ids.end());
  std::vector<std::int64_t> expected;
  for (const auto& [id, row] : model_) expected.push_back(id);
  EXPECT_EQ(ids, expected);
  EXPECT_EQ(ds->FieldByName("id")->AsLargeInt(), current);
  EXPECT_FALSE(ds->Eof());
}

TEST_P(DataSetSuite, RandomEditsAndDeletesKeepTheModel) {
  auto ds = ctx_->RowsDataSet(5);
  ds->Open();
  Fill(*ds, 60);
  ds->Close();
  ds->Open();
  // A fixed seed makes the sequence of edits and deletes the same on every run and every backend.
  std::mt19937 rng(42);
  for (int step = 0; step < 80 && !model_.empty(); ++step) {
    auto it = model_.begin();
    // Picks a random position in the ordered model; Locate must then find that row by id before it
    // is changed.
    std::advance(it, static_cast<long>(rng() % model_.size()));
    ASSERT_TRUE(ds->Locate("id", {TValue(it->first)}));
    if (rng() % 2 == 0) {
      ds->Edit();
      it->second.word = "e" + std::to_string(step);
      it->second.n = step;
      ds->FieldByName("word")->SetAsString(it->second.word);
      ds->FieldByName("n")->SetAsInteger(step);
      ds->Post();
      EXPECT_EQ(Current(*ds), it->second);
    } else {
      // The following id is taken before the delete: afterwards the dataset must stand on that
      // row, or at Eof when the deleted row was the last.
      const auto next = std::next(it);
      ds->Delete();
      if (next == model_.end()) {
        EXPECT_TRUE(ds->Eof());
      } else {
        EXPECT_FALSE(ds->Eof());
        EXPECT_EQ(ds->FieldByName("id")->AsLargeInt(), next->first) << "the following row is current";
      }
      model_.erase(it);
    }
  }
  ExpectMatchesModel(*ds);
  ds->Close();
  ds->Open();
  ExpectMatchesModel(*ds);
}

TEST_P(DataSetSuite, DeletingTheLastRowLeavesTheDataSetAtItsEnd) {
  auto ds = ctx_->RowsDataSet(4);
  ds->Open();
  // Three rows, ids 1, 4 and 7: deleting 7 leaves Eof set with id 4, the new last row, current;
  // two more deletes empty the table, so a fourth has no row and raises.
  Fill(*ds, 3);
  ds->Close();
  ds->Open();
  ds->Last();
  ds->Delete();
  EXPECT_TRUE(ds->Eof());
  EXPECT_EQ(ds->FieldByName("id")->AsLargeInt(), 4);
  ds->Delete();
  ds->Delete();
  EXPECT_TRUE(ds->IsEmpty());
  EXPECT_THROW(ds->Delete(), EDatabaseError);
}

TEST_P(DataSetSuite, BlobStreamsRoundTripBinaryData) {
  auto ds = ctx_->RowsDataSet(8);
  ds->Open();
  std::string bytes;
  // 70000 bytes where byte i is (i * 31) mod 256, written below in two pieces of 1000 and 69000
  // bytes; the braces destroy the write stream before Post.
  for (int i = 0; i < 70000; ++i) bytes += static_cast<char>((i * 31) & 0xFF);
  ds->Append();
  ds->FieldByName("id")->SetAsInteger(9);
  {
    auto stream = ds->CreateBlobStream(ds->FieldByName("data"), TBlobStreamMode::bmWrite);
    stream->WriteBuffer(bytes.data(), 1000);
    stream->WriteBuffer(bytes.data() + 1000, static_cast<std::int64_t>(bytes.size()) - 1000);
  }
  ds->Post();
  ds->Close();
  ds->Open();
  auto stream = ds->CreateBlobStream(ds->FieldByName("data"), TBlobStreamMode::bmRead);
  ASSERT_EQ(stream->Size(), static_cast<std::int64_t>(bytes.size()));
  std::string back(bytes.size(), '\0');
  stream->ReadBuffer(back.data(), static_cast<std::int64_t>(back.size()));
  EXPECT_EQ(back, bytes);
  // Out of Append or Edit, asking for a write stream raises.
  EXPECT_THROW(ds->CreateBlobStream(ds->FieldByName("data"), TBlobStreamMode::bmWrite), EDatabaseError);
}

TEST_P(DataSetSuite, BookmarksReturnToTheirRowAndDieWithIt) {
  auto ds = ctx_->RowsDataSet(3);
  ds->Open();
  Fill(*ds, 20);
  ds->Close();
  ds->Open();
  // From the first of 20 rows (ids 1 to 58), MoveBy(12) reaches the thirteenth row, id 37.
  ds->MoveBy(12);
  const std::int64_t id = ds->FieldByName("id")->AsLargeInt();
  TBookmark mark = ds->GetBookmark();
  ds->First();
  ds->GotoBookmark(mark);
  EXPECT_EQ(ds->FieldByName("id")->AsLargeInt(), id);
  EXPECT_TRUE(ds->BookmarkValid(mark));
  // Deleting the marked row makes the bookmark invalid, and going to it raises instead of landing
  // on another row.
  ds->Delete();
  EXPECT_FALSE(ds->BookmarkValid(mark));
  EXPECT_THROW(ds->GotoBookmark(mark), EDatabaseError);
  ds->FreeBookmark(mark);
  EXPECT_TRUE(mark.empty());
}

TEST_P(DataSetSuite, TransactionsCommitAndRollBack) {
  auto ds = ctx_->RowsDataSet(8);
  ds->Open();
  Fill(*ds, 5);
  TCustomConnection& conn = ctx_->Connection();
  conn.StartTransaction();
  EXPECT_TRUE(conn.InTransaction());
  ds->Append();
  ds->FieldByName("id")->SetAsInteger(1000);
  // Id 1000 and the change to the first row's word stay out of the model, because the rollback
  // must undo both.
  ds->Post();
  ds->First();
  ds->Edit();
  ds->FieldByName("word")->SetAsString("changed");
  ds->Post();
  // A duplicate key fails; the transaction can still be rolled back to the state before it.
  ds->Append();
  ds->FieldByName("id")->SetAsInteger(1000);
  // The second id 1000 collides with the first; the failed Post leaves the dataset in dsInsert, so
  // Cancel is needed before Rollback.
  EXPECT_THROW(ds->Post(), EDatabaseError);
  EXPECT_EQ(ds->State(), TDataSetState::dsInsert);
  ds->Cancel();
  conn.Rollback();
  EXPECT_FALSE(conn.InTransaction());
  ds->Close();
  ds->Open();
  ExpectMatchesModel(*ds);
  conn.StartTransaction();
  ds->Append();
  ds->FieldByName("id")->SetAsInteger(2000);
  ds->Post();
  // A row given only its id reads back with empty word and data and n equal to 0, which the model
  // records for 2000.
  model_[2000] = Row{"", 0, ""};
  conn.Commit();
  EXPECT_THROW(conn.Commit(), EDatabaseError);
  ds->Close();
  ds->Open();
  ExpectMatchesModel(*ds);
}

TEST_P(DataSetSuite, FailedPostOutsideATransactionWritesNothing) {
  auto ds = ctx_->RowsDataSet(8);
  ds->Open();
  Fill(*ds, 3);
  ds->Last();
  ds->Edit();
  ds->FieldByName("id")->SetAsInteger(1);  // taken by the first row
  ds->FieldByName("word")->SetAsString("lost");
  // The failed Post must also drop the new word, as the reopened dataset is compared with the
  // unchanged model.
  EXPECT_THROW(ds->Post(), EDatabaseError);
  ds->Cancel();
  ds->Close();
  ds->Open();
  ExpectMatchesModel(*ds);
}

TEST_P(DataSetSuite, LocateOnOneAndSeveralFields) {
  auto ds = ctx_->RowsDataSet(4);
  ds->Open();
  Fill(*ds, 30);
  ASSERT_TRUE(ds->Locate("word", {TValue("w46")}));
  EXPECT_EQ(ds->FieldByName("id")->AsInteger(), 46);
  // Several fields are named with semicolons and matched with values in the same order; id 73 has
  // n 3.
  ASSERT_TRUE(ds->Locate("n;word", {TValue(std::int64_t{3}), TValue("w73")}));
  EXPECT_EQ(ds->FieldByName("id")->AsInteger(), 73);
  // Not found: the position is kept.
  EXPECT_FALSE(ds->Locate("n;word", {TValue(std::int64_t{4}), TValue("w73")}));
  EXPECT_EQ(ds->FieldByName("id")->AsInteger(), 73);
  // Text values convert for numeric fields; the first match in order wins.
  ASSERT_TRUE(ds->Locate("n", {TValue("7")}));
  EXPECT_EQ(ds->FieldByName("id")->AsInteger(), 7);
  ASSERT_TRUE(ds->Locate("word", {TValue("W1")}, {TLocateOption::loCaseInsensitive}));
  EXPECT_EQ(ds->FieldByName("id")->AsInteger(), 1);
  // Raises when a field name is unknown or when the counts of names and values differ.
  EXPECT_THROW(ds->Locate("missing", {TValue(1)}), EDatabaseError);
  EXPECT_THROW(ds->Locate("id;n", {TValue(1)}), EDatabaseError);
}

TEST_P(DataSetSuite, BadUseRaisesClearErrors) {
  auto ds = ctx_->RowsDataSet(8);
  EXPECT_THROW(ds->First(), EDatabaseError);
  ds->Open();
  Fill(*ds, 2);
  try {
    ds->FieldByName("nosuch");
    FAIL() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("nosuch"), std::string::npos);
  }
  // FindField ignores case and returns null instead of raising, and it gives back the same field
  // object as FieldByName.
  EXPECT_EQ(ds->FindField("NOSUCH"), nullptr);
  EXPECT_EQ(ds->FindField("WORD"), ds->FieldByName("word"));
  EXPECT_THROW(ds->Post(), EDatabaseError);
  EXPECT_THROW(ds->FieldByName("word")->SetAsString("x"), EDatabaseError);
  ds->Edit();
  // In Edit, text that is not a number raises EConvertError when set on the numeric column n.
  EXPECT_THROW(ds->FieldByName("n")->SetAsString("twelve"), EConvertError);
  ds->Cancel();
  ds->Close();
  EXPECT_THROW(ds->FieldByName("word"), EDatabaseError);
  // A closed dataset raises on field access and on Edit; the final model check shows nothing above
  // was written.
  EXPECT_THROW(ds->Edit(), EDatabaseError);
  ds->Open();
  ExpectMatchesModel(*ds);
}

TEST_P(DataSetSuite, RefreshAfterTheTableWasDroppedClosesTheDataSet) {
  auto ds = ctx_->RowsDataSet(4);
  ds->Open();
  Fill(*ds, 10);
  ds->Close();
  ds->Open();
  ds->MoveBy(5);
  // The table is dropped through a second connection while this dataset stands open at its sixth
  // row.
  ctx_->NewConnection()->ExecuteDirect("DROP TABLE rows");
  EXPECT_THROW(ds->Refresh(), EDatabaseError);
  // The failed Refresh closes the dataset, and each use in the list below must then raise
  // EDatabaseError, its name tagging which one did not.
  EXPECT_FALSE(ds->Active());
  const std::vector<std::pair<const char*, std::function<void(TDataSet&)>>> uses = {
      {"Next", [](TDataSet& d) { d.Next(); }},
      {"Prior", [](TDataSet& d) { d.Prior(); }},
      {"First", [](TDataSet& d) { d.First(); }},
      {"Last", [](TDataSet& d) { d.Last(); }},
      {"Edit", [](TDataSet& d) { d.Edit(); }},
      {"Delete", [](TDataSet& d) { d.Delete(); }},
      {"Refresh", [](TDataSet& d) { d.Refresh(); }},
      {"GetBookmark", [](TDataSet& d) { d.GetBookmark(); }},
      {"Locate", [](TDataSet& d) { d.Locate("id", {TValue(1)}); }},
      {"field", [](TDataSet& d) { d.FieldByName("id")->AsLargeInt(); }},
  };
  for (const auto& [name, use] : uses) EXPECT_THROW(use(*ds), EDatabaseError) << name;
  EXPECT_THROW(ds->Open(), EDatabaseError);
  EXPECT_FALSE(ds->Active());
}

// Closing a connection closes the datasets that read through it, so that none is left working on
// a closed handle, and reconnecting lets them open again; a dataset or a connection freed first
// leaves nothing behind that the other would reach.
TEST_P(DataSetSuite, ClosingTheConnectionClosesItsDataSets) {
  TCustomConnection& conn = ctx_->Connection();
  auto ds = ctx_->RowsDataSet(4);
  auto other = ctx_->RowsDataSet(4);
  ds->Open();
  Fill(*ds, 10);
  other->Open();
  other->Last();
  // Closing the shared connection deactivates both datasets, including other, which stood at its
  // last row; reopening ds afterwards finds all ten rows.
  conn.Close();
  EXPECT_FALSE(ds->Active());
  EXPECT_FALSE(other->Active());
  EXPECT_THROW(other->Next(), EDatabaseError);
  ds->Open();
  ExpectMatchesModel(*ds);
  other->Open();
  // other is destroyed while open and ds while closed; the later Close must reach neither.
  other.reset();
  ds->Close();  // a query stays prepared on the connection
  ds.reset();
  conn.Close();

  auto own = ctx_->NewConnection();
  auto on_own = ctx_->RowsDataSetOn(*own, 4);
  on_own->Open();
  // The ten rows from Fill were written outside a transaction, so the separate connection sees
  // them, id 1 first.
  ASSERT_EQ(on_own->FieldByName("id")->AsLargeInt(), 1);
  // Destroying the connection deactivates the dataset that used it, and with no connection left it
  // cannot open again.
  own.reset();
  EXPECT_FALSE(on_own->Active());
  EXPECT_THROW(on_own->Open(), EDatabaseError);
}

// A subclass's dispatcher runs around the application's handler; a raising Before handler
// cancels the operation; data links hear of state and record changes unless controls are off.
class TracingLink : public TDataLink {
 public:
  std::vector<std::string>* log;
  void ActiveChanged() override { log->push_back(Active() ? "link:active" : "link:inactive"); }
  void EditingChanged() override { log->push_back(Editing() ? "link:editing" : "link:browsing"); }
  void DataSetChanged() override { log->push_back("link:changed"); }
  void DataSetScrolled() override { log->push_back("link:scrolled"); }
  void RecordChanged(TField* f) override {
    log->push_back(f ? "link:field " + f->FieldName() : "link:record");
  }
};

TEST_P(DataSetSuite, EventsAndDataLinksFireInOrder) {
  auto ds = ctx_->RowsDataSet(8);
  std::vector<std::string> log;
  // Throws while id is still null, which makes Post fail without writing.
  ds->BeforePost = [&](TDataSet& d) {
    log.push_back("BeforePost");
    if (d.FieldByName("id")->IsNull()) throw EDatabaseError("id is required here");
  };
  ds->AfterPost = [&](TDataSet&) { log.push_back("AfterPost"); };
  ds->BeforeInsert = [&](TDataSet&) { log.push_back("BeforeInsert"); };
  ds->AfterInsert = [&](TDataSet&) { log.push_back("AfterInsert"); };
  ds->BeforeDelete = [&](TDataSet&) { log.push_back("BeforeDelete"); };
  ds->AfterDelete = [&](TDataSet&) { log.push_back("AfterDelete"); };
  ds->BeforeCancel = [&](TDataSet&) { log.push_back("BeforeCancel"); };
  ds->AfterOpen = [&](TDataSet&) { log.push_back("AfterOpen"); };
  TDataSource source;
  TracingLink link;
  link.log = &log;
  // Attached before Open, so the link hears the dataset become active.
  link.SetDataSource(&source);
  source.SetDataSet(ds.get());
  ds->Open();
  ds->Append();
  ds->FieldByName("id")->SetAsInteger(5);
  ds->Post();
  // Traced: Open gives active, changed, AfterOpen; Append gives BeforeInsert, editing,
  // AfterInsert; setting id gives the field change; Post gives BeforePost, browsing, record,
  // AfterPost.
  EXPECT_EQ(log, (std::vector<std::string>{"link:active", "link:changed", "AfterOpen", "BeforeInsert",
                                           "link:editing", "AfterInsert", "link:field id", "BeforePost",
                                           "link:browsing", "link:record", "AfterPost"}));
  log.clear();
  ds->Append();
  // This Append leaves id null, so BeforePost raises and the dataset stays in dsInsert until
  // Cancel.
  EXPECT_THROW(ds->Post(), EDatabaseError);
  EXPECT_EQ(ds->State(), TDataSetState::dsInsert);
  ds->Cancel();
  log.clear();
  ds->DisableControls();
  ds->DisableControls();
  ds->First();
  ds->Delete();
  ds->EnableControls();
  // DisableControls ran twice, so after one EnableControls the links are still silent and only the
  // dataset's own handlers have logged.
  EXPECT_EQ(log, (std::vector<std::string>{"BeforeDelete", "AfterDelete"}));
  ds->EnableControls();
  // The second EnableControls wakes the links, which hear one change for everything they missed.
  EXPECT_EQ(log.back(), "link:changed");
  EXPECT_TRUE(ds->IsEmpty());
}

// Text reaches a statement as a literal with the quote character doubled and nothing else
// changed: the engine reads back exactly the text, whatever it holds; a NUL byte, which no
// statement text can carry, is refused.
TEST_P(DataSetSuite, QuotedLiteralsReadBackAsTheirText) {
  std::string control;
  // Every control character from 1 to 31; 0 is left out because NUL is refused.
  for (int c = 1; c < 32; ++c) control += static_cast<char>(c);
  std::string long_text;
  for (int i = 0; i < 50000; ++i) long_text += "a'\\"[i % 3];
  const std::vector<std::string> texts = {"",
                                          "'",
                                          "''",
                                          "it's",
                                          "\\",
                                          "\\'",
                                          "a\\",
                                          "'; DROP TABLE rows; --",
                                          "\\' OR 1=1 --",
                                          control,
                                          "Gr\xC3\xBC\xC3\x9F"
                                          "e \xE2\x80\x98quoted\xE2\x80\x99 \xE6\x97\xA5\xE6\x9C\xAC",
                                          long_text};
  TCustomConnection& conn = ctx_->Connection();
  for (const std::string& text : texts) {
    // Each text enters the statement only as a quoted literal, with no bound parameter, and must
    // come back as the single cell of one row.
    auto statement = conn.PrepareStatement("SELECT " + QuoteLiteral(text) + " AS v", 0);
    auto rows = statement->Open(TCursorLocation::clUseClient);
    std::vector<TValue> cells;
    ASSERT_EQ(rows->Fetch(0, 2, cells), 1);
    EXPECT_EQ(cells[0].ToString(), text) << text.substr(0, 40);
  }
  EXPECT_EQ(QuoteLiteral("a\"b", '"'), "\"a\"\"b\"");
  EXPECT_THROW(QuoteLiteral(std::string("a\0b", 3)), EDatabaseError);
  // After every literal above, including those that look like statements, the rows table still
  // takes an insert and an update of one row.
  ctx_->Exec("INSERT INTO rows (id) VALUES (1)");
  EXPECT_EQ(conn.ExecuteDirect("UPDATE rows SET n = 1"), 1) << "the table survived";
}

// The names of a table's columns and indexes from the catalog, the table name bound as a value:
// a name that is not a table's, however it is written, finds nothing and changes nothing.
TEST_P(DataSetSuite, CatalogListsTheFieldsAndIndexesOfATable) {
  ctx_->Exec("CREATE INDEX rows_byword ON rows (word)");
  TCustomConnection& conn = ctx_->Connection();
  TStringList list;
  // The "stale" entry shows that each call replaces the list's contents instead of appending to
  // them.
  list.Add("stale");
  conn.GetFieldNames("rows", list);
  EXPECT_EQ(list.CommaText(), "id,word,n,data");
  conn.GetFieldNames("ROWS", list);
  EXPECT_EQ(list.Count(), 4) << "found as the engine's SQL finds an unquoted name";
  conn.GetIndexNames("rows", list);
  // Two indexes, one of them the rows_byword created above.
  EXPECT_EQ(list.Count(), 2);
  EXPECT_GE(list.IndexOf("rows_byword"), 0);
  // Names that are missing or written like injected SQL must either find nothing, leaving the list
  // empty, or raise.
  for (const char* name : {"missing", "rows' OR '1'='1", "rows; DROP TABLE rows", "rows\" --"}) {
    list.Add("stale");
    try {
      conn.GetFieldNames(name, list);
      EXPECT_EQ(list.Count(), 0) << name;
      conn.GetIndexNames(name, list);
      EXPECT_EQ(list.Count(), 0) << name;
    } catch (const EDatabaseError&) {
      // An engine may reject a name it cannot read as one.
    }
  }
  // Afterwards rows still lists its four columns, so none of the odd names changed the table.
  conn.GetFieldNames("rows", list);
  EXPECT_EQ(list.Count(), 4);
}

INSTANTIATE_TEST_SUITE_P(Backends, DataSetSuite, ::testing::ValuesIn(AllBackends()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace lexhound::test
