/*
 * Tests the generic text link against a SQLite docs table. The fixture inserts rows with IDs 7, 3,
 * 9 and 5, creates an index on TITLE, and points a TTestTextLink at TITLE and BODY with ID as its
 * location field. A TTestEngine is wired to that link and to a words link that hears no states.
 * The link feeds the words of each processed record to the engine, and Words() drains them into
 * one space-joined string, so each check sees only the words produced since the last call. Other
 * tests check the location range, bookmarks, and that each engine phase gives back the
 * application's record and index.
 */
#include <gtest/gtest.h>

#include "links/LinksFixture.h"
#include "platform/Filer.h"

namespace lexhound::test {
namespace {

using S = TEngineState;

class TextLink : public TDatabaseFixture {
 protected:
  TextLink() {
    // The IDs are inserted out of order so that location order differs from insertion order and
    // title order: 3 is the lowest, 9 the highest, and the range is 6. CODE is a column that is
    // never indexed.
    Exec("CREATE TABLE docs (ID INTEGER, TITLE VARCHAR(40), BODY TEXT, CODE CHAR(4))");
    Exec("INSERT INTO docs VALUES (7, 'cherry pie', 'sweet red fruit', 'ab'), (3, 'apple tart', 'green', NULL), "
         "(9, 'banana bread', NULL, NULL), (5, 'date cake', '', NULL)");
    Exec("CREATE INDEX docs_title ON docs (TITLE)");
    table_ = NewTable("docs");
    link_ = std::make_unique<TTestTextLink>();
    link_->SetDataSet(table_.get());
    link_->SetFieldNames(TStringList{"TITLE", "BODY"});
    link_->SetIndexFieldName("ID");
    // Words are cut to the words link's width; that link hears no states here.
    words_ = std::make_unique<TTestWordsLink>();
    words_->SetStateMask({});
    engine_ = std::make_unique<TTestEngine>();
    engine_->SetWordsLink(words_.get());
    engine_->SetTextLink(link_.get());
  }
  // The engine goes first because it points at both links, and the links go before the table they
  // read.
  ~TextLink() override {
    engine_.reset();
    words_.reset();
    link_.reset();
    table_.reset();
  }

  std::string Words() {
    std::string s;
    for (const std::string& w : engine_->words) s += (s.empty() ? "" : " ") + w;
    engine_->words.clear();
    return s;
  }
  std::int32_t CurrentId() { return table_->FieldByName("ID")->AsInteger(); }

  std::unique_ptr<TSQLiteTable> table_;
  std::unique_ptr<TTestTextLink> link_;
  std::unique_ptr<TTestWordsLink> words_;
  std::unique_ptr<TTestEngine> engine_;
};

// What each field type contributes: text is split into words, other scalar types give their text
// form as one word, fixed char and nulls give nothing.
TEST_F(TextLink, ProcessHandsEachFieldTypeToTheEngine) {
  struct Case {
    const char* type;
    const char* value;
    const char* words;
  };
  // Each case builds a one-column table. CHAR, BYTES and BIGINT contribute no words, a boolean 1
  // contributes TRUE, and empty or null values contribute nothing.
  const Case cases[] = {
      {"VARCHAR(40)", "'hello big world'", "HELLO BIG WORLD"},
      {"VARCHAR(40)", "NULL", ""},
      {"NVARCHAR(40)", "'wide text'", "WIDE TEXT"},
      {"TEXT", "'memo body text'", "MEMO BODY TEXT"},
      {"TEXT", "''", ""},
      {"TEXT", "NULL", ""},
      {"BLOB", "x'6162632064656620'", "ABC DEF"},
      {"BLOB", "x''", ""},
      {"INTEGER", "42", "42"},
      {"INTEGER", "NULL", ""},
      {"SMALLINT", "-7", "-7"},
      {"DOUBLE", "2.5", "2.5"},
      {"DATE", "'2024-03-01'", "2024-03-01"},
      {"BOOLEAN", "1", "TRUE"},
      {"CHAR(4)", "'abcd'", ""},
      {"BYTES(4)", "x'61626364'", ""},
      {"BIGINT", "12345678901", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.value);
    // The link is closed before its dataset is swapped and is pointed back at docs afterwards, so
    // the fixture's table is current again.
    link_->Close();
    Exec("DROP TABLE IF EXISTS one");
    Exec(std::string("CREATE TABLE one (ID INTEGER, F ") + c.type + ")");
    Exec(std::string("INSERT INTO one VALUES (1, ") + c.value + ")");
    std::unique_ptr<TSQLiteTable> one = NewTable("one");
    link_->SetDataSet(one.get());
    link_->SetFieldNames(TStringList{"F"});
    link_->SetIndexFieldName("ID");
    link_->Open();
    link_->Lowest();
    link_->Process(*engine_);
    EXPECT_EQ(Words(), c.words);
    // The location is the processed record's ID, here 1.
    EXPECT_EQ(engine_->Location(), 1);
    link_->Close();
    link_->SetDataSet(table_.get());
  }
}

TEST_F(TextLink, ProcessCountsRecordsAndResetsProximityPerField) {
  int after = 0;
  link_->AfterProcess = [&](TObject* sender) {
    EXPECT_EQ(sender, link_.get());
    ++after;
  };
  std::vector<std::string> seen;
  link_->OnProcessField = [&](TObject*, TlxEngine& engine, TField* field) {
    seen.push_back(field->FieldName());
    EXPECT_EQ(link_->ProcessingField(), field);
    link_->ProcessField(engine, field);
  };
  // With word pairs on, each adjacent pair of words within one field adds a joined word between
  // dots; for example, SWEET RED adds .SWEETRED.
  engine_->SetWordPairs(true);
  link_->Open();
  ASSERT_TRUE(link_->GotoLocation(7));
  link_->Process(*engine_);
  // No pair joins the last word of TITLE with the first of BODY.
  EXPECT_EQ(Words(), "CHERRY PIE .CHERRYPIE. SWEET RED .SWEETRED. FRUIT .REDFRUIT.");
  EXPECT_EQ(seen, (std::vector<std::string>{"TITLE", "BODY"}));
  EXPECT_EQ(after, 1);
  // Counts the records processed, one for a single Process call, and Reset sets it back to zero.
  EXPECT_EQ(link_->ProcessedCount(), 1);
  EXPECT_EQ(link_->ProcessingField(), nullptr);
  link_->Reset();
  EXPECT_EQ(link_->ProcessedCount(), 0);
}

TEST_F(TextLink, SubsetLimitsOnlySearches) {
  // Given in lower case and still accepted as a subset of the indexed TITLE. Only a search is
  // limited to it, while make and update read every field.
  link_->SetSubFieldNames(TStringList{"title"});
  EXPECT_TRUE(link_->GetSubset());
  struct Case {
    TEngineStates state;
    const char* words;
  };
  for (const Case& c : {Case{{S::esSearch}, "CHERRY PIE"}, Case{{S::esMake}, "CHERRY PIE SWEET RED FRUIT"},
                        Case{{S::esUpdate}, "CHERRY PIE SWEET RED FRUIT"}}) {
    engine_->SetState(c.state);
    ASSERT_TRUE(link_->GotoLocation(7));
    link_->Process(*engine_);
    EXPECT_EQ(Words(), c.words);
    engine_->SetState({});
  }
  // A subset name that is not an indexed field leaves no subset.
  link_->SetSubFieldNames(TStringList{"CODE", "NOPE"});
  link_->Open();
  EXPECT_FALSE(link_->GetSubset());
  EXPECT_EQ(link_->SubFieldNames().Count(), 0);
}

TEST_F(TextLink, FieldNamesAndIndexFieldNameAreCheckedAgainstTheOpenTable) {
  link_->SetFieldNames(TStringList{"TITLE", "NOPE"});
  link_->SetIndexFieldName("NOPE");
  // Names are checked only while the table is open: on Open, NOPE is dropped and one name remains.
  // A list set while open drops MISSING and keeps "title" exactly as written.
  EXPECT_EQ(link_->FieldNames().Count(), 2) << "a closed table checks nothing";
  EXPECT_EQ(link_->IndexFieldName(), "NOPE");
  link_->SetIndexFieldName("ID");
  link_->Open();
  EXPECT_EQ(link_->FieldNames().Count(), 1);
  link_->SetFieldNames(TStringList{"BODY", "MISSING", "title"});
  ASSERT_EQ(link_->FieldNames().Count(), 2);
  EXPECT_EQ(link_->FieldNames()[1], "title");
  link_->SetIndexFieldName("NOPE");
  // An index field name that is not a column becomes empty, so every location call then raises
  // kErrMissingIndexFieldName.
  EXPECT_EQ(link_->IndexFieldName(), "");
  EXPECT_LEXHOUND(link_->GetLocation(), kErrMissingIndexFieldName);
  EXPECT_LEXHOUND(link_->GotoLocation(3), kErrMissingIndexFieldName);
  TStringList names;
  link_->GetFieldNames(names);
  // Lists every column of the table in table order, whether the link is open or closed, and
  // replaces the list's content.
  EXPECT_EQ(names.CommaText(), "ID,TITLE,BODY,CODE");
  link_->Close();
  link_->GetFieldNames(names);
  EXPECT_EQ(names.CommaText(), "ID,TITLE,BODY,CODE");
}

TEST_F(TextLink, FailuresWithoutOrWithAClosedDataSet) {
  TTestTextLink bare;
  // Without a dataset, Open, Next and GotoLocation raise, while Close and Lowest do nothing.
  EXPECT_LEXHOUND(bare.Open(), kErrInvalidTextDataSet);
  EXPECT_LEXHOUND(bare.Next(), kErrInvalidTextDataSet);
  EXPECT_LEXHOUND(bare.GotoLocation(1), kErrInvalidTextDataSet);
  EXPECT_NO_THROW(bare.Close());
  EXPECT_NO_THROW(bare.Lowest());

  EXPECT_LEXHOUND(link_->Next(), kErrTextDataSetClosed);
  EXPECT_LEXHOUND(link_->Eof(), kErrTextDataSetClosed);
  EXPECT_LEXHOUND(link_->GotoLocation(3), kErrTextDataSetClosed);
  // Before Open, GetLocation reports the missing index field name rather than the closed table.
  EXPECT_LEXHOUND(link_->GetLocation(), kErrMissingIndexFieldName);

  link_->SetFieldNames(TStringList{});
  // With no field names, entering make fails inside SetState itself.
  EXPECT_LEXHOUND(engine_->SetState({S::esMake}), kErrNoFieldNames);
  engine_->SetState({});
  // 6 is rejected as an info item.
  EXPECT_LEXHOUND(link_->GetDataSetInfo(6), kErrInvalidParameter);
}

TEST_F(TextLink, LocationRangeAndItsChecks) {
  link_->Open();
  // The lowest ID is 3 and the highest 9, so the range is 9 - 3 = 6.
  EXPECT_EQ(link_->GetMinIndex(), 3);
  EXPECT_EQ(link_->GetMaxIndex(), 9);
  EXPECT_EQ(link_->GetIndexRange(), 6);
  EXPECT_NO_THROW(link_->CheckLocation(3, true)) << "adding at the lowest location is accepted";
  // A location at or below the lowest is rejected unless it is being added at exactly the lowest.
  // Adding at 12 raises the maximum to 12 and the range to 12 - 3 = 9.
  EXPECT_LEXHOUND(link_->CheckLocation(3, false), kErrDictionaryInvalidated);
  EXPECT_LEXHOUND(link_->CheckLocation(2, true), kErrDictionaryInvalidated);
  EXPECT_NO_THROW(link_->CheckLocation(5, false));
  EXPECT_NO_THROW(link_->CheckLocation(12, true));
  EXPECT_EQ(link_->GetMaxIndex(), 12);
  EXPECT_EQ(link_->GetIndexRange(), 9);
  // Forgotten with a new index field name, looked up again.
  link_->SetIndexFieldName("ID");
  EXPECT_EQ(link_->GetMaxIndex(), 9);
}

TEST_F(TextLink, RangeEventsNeverMoveTheTableAndLookupsComeBack) {
  link_->Open();
  table_->SetIndexName("docs_title");
  table_->First();
  table_->Next();  // "banana bread"
  ASSERT_EQ(CurrentId(), 9);
  int asked = 0;
  // A handler supplies the minimum. It is asked once and the value is cached, while the maximum is
  // looked up in the table, which is put back on the same record and index.
  link_->OnMinIndex = [&](TObject*) {
    ++asked;
    return 1;
  };
  EXPECT_EQ(link_->GetMinIndex(), 1);
  EXPECT_EQ(link_->GetMinIndex(), 1);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(CurrentId(), 9);
  EXPECT_EQ(link_->GetMaxIndex(), 9);  // looked up: the table comes back
  EXPECT_EQ(CurrentId(), 9);
  EXPECT_EQ(table_->IndexName(), "docs_title");
  table_->Next();
  // In title order, banana bread is followed by cherry pie, ID 7.
  EXPECT_EQ(CurrentId(), 7) << "the title order is still active";
  EXPECT_FALSE(table_->ControlsDisabled());
}

TEST_F(TextLink, LowestAndHighestFollowTheLocationIndexDirection) {
  struct Case {
    const char* index_sql;
    const char* direction;
    std::int32_t first_in_index_order;
  };
  // Without an index on ID, the direction reads "A". First follows whichever order is active,
  // while Lowest and Highest always reach 3 and 9 and give the application's index back.
  const Case cases[] = {
      {"", "A", 3},
      {"CREATE INDEX docs_id ON docs (ID)", "A", 3},
      {"CREATE INDEX docs_id ON docs (ID DESC)", "D", 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index_sql);
    link_->Close();
    Exec("DROP INDEX IF EXISTS docs_id");
    if (c.index_sql[0] != '\0') Exec(c.index_sql);
    link_->Open();
    EXPECT_EQ(link_->GetDataSetInfo(diIndexDirection), c.direction);
    // Switches the table to ID order, so First shows the order of the location index itself.
    link_->SetDataSetInfo(diIndexFieldNames, "ID");
    table_->First();
    EXPECT_EQ(CurrentId(), c.first_in_index_order);
    table_->SetIndexName("docs_title");
    link_->Lowest();
    EXPECT_EQ(CurrentId(), 3);
    link_->Highest();
    EXPECT_EQ(CurrentId(), 9);
    EXPECT_EQ(table_->IndexName(), "docs_title") << "the application's index comes back";
  }
}

// Only the outermost PlaceBookmark switches to ID order and disables controls, and only the
// outermost RestoreBookmark moves back and re-enables them.
TEST_F(TextLink, NestedBookmarksMoveOnlyAtTheOutermostPair) {
  link_->Open();
  table_->SetIndexName("docs_title");
  ASSERT_TRUE(link_->GotoLocation(5));
  link_->PlaceBookmark();
  EXPECT_EQ(table_->IndexFieldNames(), "ID") << "the location index is active inside";
  EXPECT_TRUE(table_->ControlsDisabled());
  link_->Lowest();
  link_->PlaceBookmark();
  link_->Highest();
  link_->RestoreBookmark();
  EXPECT_EQ(CurrentId(), 9) << "an inner restore does not move";
  link_->RestoreBookmark();
  EXPECT_EQ(CurrentId(), 5);
  EXPECT_EQ(table_->IndexName(), "docs_title");
  EXPECT_FALSE(table_->ControlsDisabled());
  EXPECT_EQ(link_->BookmarkCount(), 0);
  // A restore with the count already at zero leaves the count at zero.
  link_->RestoreBookmark();  // unbalanced: nothing happens
  EXPECT_EQ(link_->BookmarkCount(), 0);
}

TEST_F(TextLink, EnginePhasesRestoreTheApplicationsRecordAndIndex) {
  // Adds the locating, ranking and matching phases to the engine's mask, so the text link hears
  // them.
  engine_->SetStateMask(engine_->StateMask() + TEngineStates{S::esLocating, S::esRanking, S::esMatching});
  link_->Open();
  table_->SetIndexName("docs_title");
  ASSERT_TRUE(link_->GotoLocation(9));
  for (S phase : {S::esMake, S::esLocating, S::esRanking, S::esMatching}) {
    SCOPED_TRACE(static_cast<int>(phase));
    engine_->SetState({phase});
    // Entering each phase places one bookmark and switches to ID order. Leaving it restores the
    // title index and record 9.
    EXPECT_EQ(link_->BookmarkCount(), 1);
    EXPECT_EQ(table_->IndexName(), "");
    EXPECT_EQ(table_->IndexFieldNames(), "ID");
    link_->Lowest();
    EXPECT_EQ(link_->GetLocation(), 3);
    engine_->SetState({});
    EXPECT_EQ(table_->IndexName(), "docs_title");
    EXPECT_EQ(CurrentId(), 9);
  }
  // A search looks up the range once, without moving the table.
  link_->Reset();
  engine_->SetState({S::esSearch});
  EXPECT_EQ(CurrentId(), 9);
  EXPECT_EQ(table_->IndexName(), "docs_title");
  EXPECT_EQ(link_->GetIndexRange(), 6);
  engine_->SetState({});
}

TEST_F(TextLink, MakeWalksFromTheLowestLocation) {
  engine_->SetState({S::esMake});
  std::vector<std::int32_t> locations;
  for (link_->Lowest(); !link_->Eof(); link_->Next()) locations.push_back(link_->GetLocation());
  // Make walks the locations in ascending order.
  EXPECT_EQ(locations, (std::vector<std::int32_t>{3, 5, 7, 9}));
  EXPECT_TRUE(link_->GotoNearestLocation(6));
  // With no record at 6, the nearest location found is the next higher one, 7.
  EXPECT_EQ(link_->GetLocation(), 7);
  engine_->SetState({});
}

TEST_F(TextLink, WithoutAnsiTextFieldsPassTheirBytes) {
  // SQLite's char() stores the code point as UTF-8 text.
  Exec("UPDATE docs SET TITLE = 'caf' || char(233) WHERE ID = 3");
  for (bool ansi : {true, false}) {
    SCOPED_TRACE(ansi);
    link_->Close();
    engine_->SetAnsi(ansi);
    engine_->SetState({S::esUpdate});
    // Only the indexed fields follow the engine's Ansi setting, while CODE keeps transliteration
    // on.
    EXPECT_EQ(table_->FieldByName("TITLE")->Transliterate(), ansi);
    EXPECT_EQ(table_->FieldByName("BODY")->Transliterate(), ansi);
    EXPECT_TRUE(table_->FieldByName("CODE")->Transliterate()) << "not an indexed field";
    ASSERT_TRUE(link_->GotoLocation(3));
    link_->Process(*engine_);
    // With Ansi on, the engine gets the single upper-cased byte; with it off, it gets the stored
    // UTF-8 bytes unchanged.
    EXPECT_EQ(Words(), ansi ? "CAF\xC9 GREEN" : "CAF\xC3\xA9 GREEN");
    engine_->SetState({});
  }
}

// Items 3 (the field list) and 4 (the location field) of the properties record.
TEST_F(TextLink, PropertiesRecordPortion) {
  TMemoryStream stream;
  {
    // Scoped, so the writer is destroyed before the stream's bytes are compared.
    TWriter writer(stream, 1024);
    link_->WriteStream(*engine_, writer);
  }
  // The field list TITLE and BODY, then a terminator, then the location field ID.
  EXPECT_EQ(Hex(stream.Memory(), static_cast<std::size_t>(stream.Size())),
            "010605" + Hex("TITLE", 5) + "0604" + Hex("BODY", 4) + "00" + "0602" + Hex("ID", 2));

  struct Case {
    std::int32_t version;
    std::string bytes;
  };
  std::string list = "\x01\x06\x01" "A" "\x06\x01" "B";
  list += '\0';
  // The same portion is read at two index versions. The older version's bytes hold one extra byte
  // before the location field, which ReadStream must consume.
  const Case cases[] = {{2200, list + "\x06\x02" "ID"}, {200, list + "\x09" "\x06\x02" "ID"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    TTestTextLink reader_link;
    engine_->SetIndexVersion(c.version);
    TMemoryStream in;
    in.WriteBuffer(c.bytes.data(), static_cast<std::int64_t>(c.bytes.size()));
    in.SetPosition(0);
    TReader reader(in, 1024);
    reader_link.ReadStream(*engine_, reader);
    EXPECT_EQ(reader_link.FieldNames().CommaText(), "A,B");
    EXPECT_EQ(reader_link.IndexFieldName(), "ID");
    // The reader consumed exactly the portion, no more and no less.
    EXPECT_EQ(reader.Position(), static_cast<std::int64_t>(c.bytes.size()));
  }
}

}  // namespace
}  // namespace lexhound::test
