/*
 * Tests a words link (TTestWordsLink) against an SQLite table: which setting values it accepts,
 * the schema a make creates, how a stored set is split over lxBytes, lxChar and lxBlob, how
 * corrupt rows are detected, navigation, transactions, ordering, lookup, hint lists, display
 * texts, the properties row and engine state changes. The WordsLink fixture wires the table into
 * the link and the link into the engine, and most tests drive the link through engine state
 * changes rather than by direct calls. A make is bracketed by BeginMake and EndMake, and indexes
 * appear only at EndMake. SegmentedWords builds one fixed segmented table for the lookup and hint
 * tests. Most tests loop over a Case table and use SCOPED_TRACE so that a failure names its case.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/lxBits.h"
#include "engine/lxUtils.h"
#include "links/LinksFixture.h"

namespace lexhound::test {
namespace {

using S = TEngineState;

class WordsLink : public TDatabaseFixture {
 protected:
  // The link gets the table as its data set and the engine gets the link, so the engine's state
  // changes reach the link and through it the table.
  WordsLink() {
    table_ = NewTable("words");
    link_ = std::make_unique<TTestWordsLink>();
    link_->SetDataSet(table_.get());
    engine_ = std::make_unique<TTestEngine>();
    // Adds esWriting to the engine's state mask, because the transaction and abort tests later
    // enter states that contain esWriting.
    engine_->SetStateMask(engine_->StateMask() + S::esWriting);
    engine_->SetWordsLink(link_.get());
  }
  // Teardown runs in the reverse order of construction: the engine goes first because it holds a
  // raw pointer to the link, and the link goes before the table it uses as its data set.
  ~WordsLink() override {
    engine_.reset();
    link_.reset();
    table_.reset();
  }

  // Creates the words table the way a make begins: the link re-creates and opens it.
  void BeginMake() { engine_->SetState({S::esMake}); }
  // An empty state ends the make; the tests below expect the indexes to be added here and the link
  // to be left open in word order.
  void EndMake() { engine_->SetState({}); }

  // Inserts a row the way the engine posts a cached word.
  void AddRow(const std::string& word, std::int32_t segment, const std::vector<std::uint8_t>& image) {
    link_->Insert();
    link_->SetLike(Soundex(word));
    link_->SetSegment(segment);
    link_->SetWord(word);
    link_->SaveData(image.data());
    link_->Post();
  }
  // Makes `storage` ("bytes", "char" or "blob") the only storage besides lxBlob.
  void UseStorage(const std::string& storage) {
    // Setting the current value again is a no-op, so the blob size is switched between 100 and 101
    // to make sure the setter really runs and clears the bytes and char sizes. For "bytes" or
    // "char" the next setter then clears the blob size again.
    link_->SetBlobFieldSize(link_->BlobFieldSize() == 100 ? 101 : 100);
    if (storage == "bytes") link_->SetBytesFieldSize(24);
    if (storage == "char") link_->SetCharFieldSize(32);
  }
  // Saves a 6-byte record through SaveProperties. This adds the properties row, whose word starts
  // with characters 127, as the navigation and header tests rely on.
  void AddPropertiesRow() {
    TMemoryStream stream;
    stream.WriteBuffer("record", 6);
    link_->SaveProperties(stream);
  }

  std::unique_ptr<TSQLiteTable> table_;
  std::unique_ptr<TTestWordsLink> link_;
  std::unique_ptr<TTestEngine> engine_;
};

// --- Settings ---------------------------------------------------------------------------------------

TEST_F(WordsLink, SettingsKeepOnlyAcceptedValues) {
  // Expected sizes after one setter call on a fresh link. The defaults are word 20, like 5 and 0
  // for all three storage sizes.
  struct Case {
    const char* setting;
    std::int32_t value;
    std::int32_t word, like, blob, bytes, chars, char_data;
  };
  // Starting from word 20, like 5, blob 0, bytes 0, char 0 each time.
  const Case cases[] = {
      {"Word", 4, 20, 5, 0, 0, 0, 0},      {"Word", 41, 20, 5, 0, 0, 0, 0},
      {"Word", 5, 5, 5, 0, 0, 0, 0},       {"Word", 40, 40, 5, 0, 0, 0, 0},
      {"Like", -1, 20, 5, 0, 0, 0, 0},     {"Like", 41, 20, 5, 0, 0, 0, 0},
      {"Like", 0, 20, 0, 0, 0, 0, 0},      {"Like", 40, 20, 40, 0, 0, 0, 0},
      {"Blob", 23, 20, 5, 0, 0, 0, 0},     {"Blob", 1025, 20, 5, 0, 0, 0, 0},
      {"Blob", 24, 20, 5, 24, 0, 0, 0},    {"Blob", 1024, 20, 5, 1024, 0, 0, 0},
      {"Bytes", 23, 20, 5, 0, 0, 0, 0},    {"Bytes", 24, 20, 5, 0, 24, 0, 0},
      {"Bytes", 1024, 20, 5, 0, 1024, 0, 0}, {"Bytes", 1025, 20, 5, 0, 0, 0, 0},
      {"Char", 31, 20, 5, 0, 0, 0, 0},     {"Char", 253, 20, 5, 0, 0, 0, 0},
      {"Char", 32, 20, 5, 0, 0, 32, 24},   {"Char", 35, 20, 5, 0, 0, 32, 24},
      {"Char", 252, 20, 5, 0, 0, 252, 189},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.setting) + " := " + std::to_string(c.value));
    // A new link for each case, so that every case starts from the defaults and not from the
    // previous case's setting.
    TTestWordsLink link;
    const std::string s = c.setting;
    if (s == "Word") link.SetWordFieldSize(c.value);
    if (s == "Like") link.SetLikeFieldSize(c.value);
    if (s == "Blob") link.SetBlobFieldSize(c.value);
    if (s == "Bytes") link.SetBytesFieldSize(c.value);
    if (s == "Char") link.SetCharFieldSize(c.value);
    EXPECT_EQ(link.WordFieldSize(), c.word);
    EXPECT_EQ(link.LikeFieldSize(), c.like);
    EXPECT_EQ(link.BlobFieldSize(), c.blob);
    EXPECT_EQ(link.BytesFieldSize(), c.bytes);
    EXPECT_EQ(link.CharFieldSize(), c.chars);
    EXPECT_EQ(link.CharDataSize(), c.char_data);
  }
}

// Only one of char, bytes and blob storage can be set at a time. Setting one clears the other two,
// and clearing char storage also clears its data size.
TEST_F(WordsLink, EachStorageSizeClearsTheOtherTwo) {
  TTestWordsLink link;
  link.SetCharFieldSize(64);
  link.SetBytesFieldSize(24);
  EXPECT_EQ(link.CharFieldSize(), 0);
  EXPECT_EQ(link.CharDataSize(), 0);
  EXPECT_EQ(link.BytesFieldSize(), 24);
  link.SetBlobFieldSize(100);
  EXPECT_EQ(link.BytesFieldSize(), 0);
  EXPECT_EQ(link.BlobFieldSize(), 100);
  link.SetCharFieldSize(32);
  EXPECT_EQ(link.BlobFieldSize(), 0);
  // The current value again changes nothing, not even the others.
  link.SetBytesFieldSize(0);
  EXPECT_EQ(link.CharFieldSize(), 32);
}

TEST_F(WordsLink, SizeSettersNeedAMakeLinkAndTheirCapability) {
  // A link made this way is not a make link, so each size setter raises kErrReadOnlyProperty and
  // leaves its default. The reverse flag and the transaction count can still be set, and a
  // negative count is ignored.
  TTestWordsLink search(nullptr, false);  // cpTrans only
  EXPECT_LEXHOUND(search.SetWordFieldSize(30), kErrReadOnlyProperty);
  EXPECT_LEXHOUND(search.SetLikeFieldSize(3), kErrReadOnlyProperty);
  EXPECT_LEXHOUND(search.SetBlobFieldSize(30), kErrReadOnlyProperty);
  EXPECT_LEXHOUND(search.SetBytesFieldSize(30), kErrReadOnlyProperty);
  EXPECT_LEXHOUND(search.SetCharFieldSize(32), kErrReadOnlyProperty);
  EXPECT_EQ(search.WordFieldSize(), 20);
  search.SetReverseField(true);
  EXPECT_TRUE(search.ReverseField());
  search.SetTransactions(10);
  EXPECT_EQ(search.Transactions(), 10);
  search.SetTransactions(-1);
  EXPECT_EQ(search.Transactions(), 10);

  // A make link that has only cpBlob raises kErrCapabilityNotSupported for bytes storage, char
  // storage and transactions. IsCapable raises for a missing capability instead of returning
  // false.
  TTestWordsLink make;
  make.SetCapabilities({TCapability::cpBlob});
  EXPECT_LEXHOUND(make.SetBytesFieldSize(24), kErrCapabilityNotSupported);
  EXPECT_LEXHOUND(make.SetCharFieldSize(32), kErrCapabilityNotSupported);
  EXPECT_LEXHOUND(make.SetTransactions(5), kErrCapabilityNotSupported);
  EXPECT_NO_THROW(make.SetBlobFieldSize(24));
  EXPECT_LEXHOUND(make.IsCapable(TCapability::cpQuery), kErrCapabilityNotSupported);
  EXPECT_TRUE(make.IsMake());
  EXPECT_LEXHOUND(search.IsMake(), kErrReadOnlyProperty);
}

// --- Schema -----------------------------------------------------------------------------------------

TEST_F(WordsLink, MakeCreatesTheSchemaOfTheSettings) {
  // Each column is listed as name, declared type and a trailing flag that is 1 only for lxWord and
  // lxSegment in the expected lists.
  struct Case {
    const char* what;
    std::function<void(TTestWordsLink&)> configure;
    std::vector<std::string> columns;
    std::vector<std::string> indexes;
  };
  // A reverse column takes the word width and gets its own index. A like size of 0 drops lxLike
  // and its index. A char size of 35 is stored as VARCHAR(32).
  const Case cases[] = {
      {"defaults", [](TTestWordsLink&) {},
       {"lxWord VARCHAR(20) 1", "lxCount INTEGER 0", "lxLike VARCHAR(5) 0", "lxSize INTEGER 0", "lxBlob BLOB 0"},
       {"words:lxLike", "words:lxWord"}},
      {"segmented, reverse, bytes",
       [](TTestWordsLink& l) {
         l.SetSegmented(true);
         l.SetReverseField(true);
         l.SetBytesFieldSize(24);
       },
       {"lxWord VARCHAR(20) 1", "lxSegment SMALLINT 1", "lxReverse VARCHAR(20) 0", "lxCount INTEGER 0",
        "lxLike VARCHAR(5) 0", "lxSize INTEGER 0", "lxBytes BYTES(24) 0", "lxBlob BLOB 0"},
       {"words:lxLike", "words:lxReverse", "words:lxWord"}},
      {"char storage, no like key, narrow words",
       [](TTestWordsLink& l) {
         l.SetWordFieldSize(8);
         l.SetLikeFieldSize(0);
         l.SetCharFieldSize(35);
       },
       {"lxWord VARCHAR(8) 1", "lxCount INTEGER 0", "lxSize INTEGER 0", "lxChar VARCHAR(32) 0", "lxBlob BLOB 0"},
       {"words:lxWord"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // link_ is shared by all cases, so it is closed and its settings are put back to fixed values
    // before each case's configure runs.
    link_->Close();
    link_->SetSegmented(false);
    link_->SetReverseField(false);
    link_->SetWordFieldSize(20);
    link_->SetLikeFieldSize(5);
    link_->SetBlobFieldSize(0);
    c.configure(*link_);
    BeginMake();
    EXPECT_EQ(Columns("words"), c.columns);
    // The columns exist as soon as the make begins, but no index is created until the build ends.
    EXPECT_TRUE(IndexNames("words").empty()) << "indexes come after the build";
    EndMake();
    EXPECT_EQ(IndexNames("words"), c.indexes);
    EXPECT_TRUE(link_->GetActive());
    EXPECT_EQ(link_->Order(), TOrder::orWord);
  }
}

// The table has no lxSegment, lxLike or lxReverse column, and lxChar is 40 wide.
TEST_F(WordsLink, OpeningATableTakesItsLayout) {
  Exec("CREATE TABLE words (lxWord VARCHAR(12) NOT NULL, lxCount INTEGER, lxSize INTEGER, lxChar VARCHAR(40), "
       "lxBlob BLOB)");
  // The link is set to segmented before Open, so the test can show that opening overrides this
  // setting from the table.
  link_->SetSegmented(true);
  EXPECT_EQ(link_->WordIndexFields(), "lxWord;lxSegment");
  link_->Open();
  // Open takes its settings from the table: segmented is turned off, the word width comes from
  // VARCHAR(12), the like size is 0 and the char data size is 40/4*3 = 30. The like and reverse
  // index field names stay fixed strings even though their columns are absent.
  EXPECT_FALSE(link_->Segmented());
  EXPECT_EQ(link_->WordIndexFields(), "lxWord");
  EXPECT_EQ(link_->MaxWordLen(), 12);
  EXPECT_EQ(link_->LikeFieldSize(), 0);
  EXPECT_EQ(link_->CharFieldSize(), 40);
  EXPECT_EQ(link_->CharDataSize(), 30);
  EXPECT_FALSE(link_->HasReverse());
  EXPECT_EQ(link_->GetSegment(), -1);
  EXPECT_EQ(link_->GetLike(), "");
  EXPECT_EQ(link_->LikeIndexFields(), "lxLike;lxWord");
  EXPECT_EQ(link_->ReverseIndexFields(), "lxReverse");
}

TEST_F(WordsLink, TablesWithoutARequiredFieldAreRejected) {
  // Each required column is left out in turn; every one of the four makes Open raise
  // kErrInvalidWordsDataSet and leaves WordField null.
  for (const char* missing : {"lxWord", "lxCount", "lxSize", "lxBlob"}) {
    SCOPED_TRACE(missing);
    Exec("DROP TABLE IF EXISTS words");
    std::string columns;
    for (const char* c : {"lxWord VARCHAR(20)", "lxCount INTEGER", "lxSize INTEGER", "lxBlob BLOB"}) {
      // Leaves out the definition whose text starts with the missing column's name.
      if (std::strncmp(c, missing, std::strlen(missing)) == 0) continue;
      columns += std::string(columns.empty() ? "" : ", ") + c;
    }
    Exec("CREATE TABLE words (" + columns + ")");
    EXPECT_LEXHOUND(link_->Open(), kErrInvalidWordsDataSet);
    EXPECT_EQ(link_->WordField(), nullptr);
    link_->Close();
  }
}

TEST_F(WordsLink, FailuresWithoutOrWithAClosedDataSet) {
  // A link with no data set raises kErrInvalidWordsDataSet on Open, CheckDataSet and First. Its
  // getters return neutral values (empty word, index size -1, count 0), and Close does not throw.
  TTestWordsLink bare;
  std::vector<std::uint8_t> buffer(64);
  TMemoryStream stream;
  EXPECT_LEXHOUND(bare.Open(), kErrInvalidWordsDataSet);
  EXPECT_LEXHOUND(bare.CheckDataSet(), kErrInvalidWordsDataSet);
  EXPECT_LEXHOUND(bare.First(), kErrInvalidWordsDataSet);
  EXPECT_FALSE(bare.GetActive());
  EXPECT_NO_THROW(bare.Close());
  EXPECT_EQ(bare.GetWord(), "");
  EXPECT_EQ(bare.GetIndexSize(), -1);
  EXPECT_EQ(bare.GetWordCount(), 0);

  BeginMake();
  EndMake();
  // After a make the table exists but is closed here. Every cursor or edit call must then raise
  // kErrWordsDataSetClosed and leave all counters at zero.
  link_->Close();
  const std::vector<std::uint8_t> image = FakeImage(20, 1, 1);
  EXPECT_LEXHOUND(link_->First(), kErrWordsDataSetClosed);
  EXPECT_LEXHOUND(link_->Next(), kErrWordsDataSetClosed);
  EXPECT_LEXHOUND(link_->Prior(), kErrWordsDataSetClosed);
  EXPECT_LEXHOUND(link_->Eof(), kErrWordsDataSetClosed);
  EXPECT_LEXHOUND(link_->Insert(), kErrWordsDataSetClosed);
  EXPECT_LEXHOUND(link_->Edit(), kErrWordsDataSetClosed);
  EXPECT_LEXHOUND(link_->Post(), kErrWordsDataSetClosed);
  EXPECT_LEXHOUND(link_->Delete(), kErrWordsDataSetClosed);
  EXPECT_LEXHOUND(link_->ReadData(buffer.data(), 64), kErrWordsDataSetClosed);
  EXPECT_LEXHOUND(link_->SaveData(image.data()), kErrWordsDataSetClosed);
  EXPECT_LEXHOUND(link_->GotoWord("A", -1, true), kErrWordsDataSetClosed);
  EXPECT_EQ(link_->Inserts() + link_->Edits() + link_->Deletes(), 0);
}

// --- Stored sets ------------------------------------------------------------------------------------

TEST_F(WordsLink, StoredSetIsSplitOverBytesCharAndBlob) {
  struct Case {
    const char* storage;
    std::int32_t length;  // stored bytes
    std::int32_t in_first;  // bytes in lxBytes or lxChar
  };
  // With bytes or char storage the first 24 bytes go to lxBytes or lxChar and any rest goes to
  // lxBlob. For example, a 25-byte set puts 24 bytes in the first column and 1 in lxBlob, while a
  // 20-byte set leaves lxBlob NULL. With blob storage everything goes to lxBlob.
  const Case cases[] = {
      {"bytes", 20, 20}, {"bytes", 24, 24}, {"bytes", 25, 24}, {"bytes", 300, 24},
      {"char", 20, 20},  {"char", 24, 24},  {"char", 25, 24},  {"char", 200, 24},
      {"blob", 20, 0},   {"blob", 300, 0},
  };
  for (const Case& c : cases) {
    const std::string storage = c.storage;
    SCOPED_TRACE(storage + " " + std::to_string(c.length));
    link_->Close();
    UseStorage(storage);
    BeginMake();
    const std::vector<std::uint8_t> image = FakeImage(c.length, 7, static_cast<std::uint8_t>(c.length));
    AddRow("WORD", 0, image);
    const std::vector<std::string> rows =
        Rows("SELECT lxCount, lxSize, " + std::string(storage == "blob" ? "NULL" : storage == "bytes" ? "lxBytes" : "lxChar") +
             ", lxBlob FROM words");
    ASSERT_EQ(rows.size(), 1u);
    // The stored bytes start 4 bytes into the image; the leading 4 bytes are not compared.
    const std::uint8_t* stored = image.data() + 4;
    std::string first = "NULL";
    if (storage == "bytes") {
      // lxBytes always holds 24 bytes and is zero-padded, so a 20-byte set is expected as its 20
      // bytes followed by 4 zeros.
      std::vector<std::uint8_t> full(24, 0);
      std::memcpy(full.data(), stored, static_cast<std::size_t>(c.in_first));
      first = "x" + Hex(full.data(), full.size());
    } else if (storage == "char") {
      // Char storage holds the first part UU-encoded, which is why a 32-character field holds only
      // 24 data bytes.
      UUEncodeEx(stored, c.in_first, first);
    }
    const std::string rest = c.length > c.in_first ? "x" + Hex(stored + c.in_first, static_cast<std::size_t>(c.length - c.in_first)) : "NULL";
    EXPECT_EQ(rows[0], "7|" + std::to_string(c.length) + "|" + first + "|" + rest);
    if (storage == "char") {
      // UU-encoding gives 4 characters for every 3 bytes, rounded up: 20 bytes give (20+2)/3*4 =
      // 28 characters, and 24 bytes give 32, exactly the field width.
      EXPECT_EQ(first.size(), (c.in_first + 2u) / 3 * 4);
    }

    // The buffer is prefilled with 0xEE and has room for the 4 leading bytes plus the set.
    // ReadData must rebuild the set from both parts, and the padding of lxBytes must not appear in
    // the result.
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(c.length) + 4, 0xEE);
    link_->ReadData(buffer.data(), static_cast<std::int32_t>(buffer.size()));
    EXPECT_EQ(Hex(buffer.data() + 4, buffer.size() - 4), Hex(stored, static_cast<std::size_t>(c.length)));
    EndMake();
  }
}

// A 30-byte set needs lxBlob for its last 6 bytes. After the edit, the 20-byte set fits lxBytes,
// and the post leaves the old blob in place while lxSize 20 and lxCount 1 describe the new set.
TEST_F(WordsLink, ASetThatFitsTheBytesFieldLeavesTheBlobAsItWas) {
  link_->SetBytesFieldSize(24);
  BeginMake();
  AddRow("WORD", 0, FakeImage(30, 2, 1));
  const std::string old_blob = Rows("SELECT lxBlob FROM words")[0];
  ASSERT_NE(old_blob, "NULL");
  ASSERT_TRUE(link_->GotoWord("WORD", -1, false));
  const std::vector<std::uint8_t> smaller = FakeImage(20, 1, 9);
  link_->Edit();
  link_->SaveData(smaller.data());
  link_->Post();
  EXPECT_EQ(Rows("SELECT lxBlob, lxSize, lxCount FROM words")[0], old_blob + "|20|1");
  std::vector<std::uint8_t> buffer(64);
  link_->ReadData(buffer.data(), 64);
  EXPECT_EQ(Hex(buffer.data() + 4, 20), Hex(smaller.data() + 4, 20));
  EXPECT_EQ(link_->Reads(), 1);
  EXPECT_EQ(link_->BytesRead(), 20);
  // Both posts count toward bytes written: 30 + 20 = 50. The single read counts only the 20 bytes
  // of the current set.
  EXPECT_EQ(link_->BytesWritten(), 50);
  EXPECT_EQ(link_->Inserts(), 1);
  EXPECT_EQ(link_->Edits(), 1);
  EndMake();
}

// Rows whose stored parts do not add up: reading raises and the table stays as it was.
TEST_F(WordsLink, CorruptRowsRaiseAndChangeNothing) {
  struct Case {
    const char* what;
    const char* storage;
    const char* corruption;
    int code;
  };
  // The 40-byte set is stored as 24 bytes in lxBytes and 16 in lxBlob. Any mismatch between lxSize
  // and the parts gives kErrInconsistentBlobSize. An lxSize larger than the 1024-byte read buffer
  // gives kErrDecompressBufferTooSmall instead.
  const Case cases[] = {
      {"blob one byte short", "bytes", "UPDATE words SET lxBlob = substr(lxBlob, 1, length(lxBlob) - 1)", kErrInconsistentBlobSize},
      {"blob one byte long", "bytes", "UPDATE words SET lxBlob = lxBlob || x'00'", kErrInconsistentBlobSize},
      {"blob missing", "bytes", "UPDATE words SET lxBlob = NULL", kErrInconsistentBlobSize},
      {"lxSize one too large", "bytes", "UPDATE words SET lxSize = lxSize + 1", kErrInconsistentBlobSize},
      {"lxSize one too small", "bytes", "UPDATE words SET lxSize = lxSize - 1", kErrInconsistentBlobSize},
      {"lxSize beyond the buffer", "bytes", "UPDATE words SET lxSize = 100000", kErrDecompressBufferTooSmall},
      {"lxSize negative", "bytes", "UPDATE words SET lxSize = -8", kErrInconsistentBlobSize},
      {"lxBytes cut short", "bytes", "UPDATE words SET lxBytes = x'0102'", kErrInconsistentBlobSize},
      {"lxChar cut short", "char", "UPDATE words SET lxChar = 'ABCD'", kErrInconsistentBlobSize},
      {"blob only, wrong length", "blob", "UPDATE words SET lxBlob = x'00112233'", kErrInconsistentBlobSize},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string storage = c.storage;
    link_->Close();
    UseStorage(storage);
    BeginMake();
    AddRow("WORD", 0, FakeImage(40, 3, 5));
    EndMake();
    // The link is closed before the raw SQL change and reopened afterwards, so that it reads the
    // corrupted row from the table.
    link_->Close();
    Exec(c.corruption);
    const std::vector<std::string> before = Rows("SELECT * FROM words");
    link_->Open();
    ASSERT_TRUE(link_->GotoWord("WORD", -1, true));
    std::vector<std::uint8_t> buffer(1024);
    EXPECT_LEXHOUND(link_->ReadData(buffer.data(), 1024), c.code);
    // After the failed read the row's index text reads "Corrupt".
    EXPECT_EQ(link_->IndexText(10), "Corrupt");
    link_->Close();
    // The table is compared with its state before the read to show that the failed read wrote
    // nothing back.
    EXPECT_EQ(Rows("SELECT * FROM words"), before);
  }
}

TEST_F(WordsLink, ReadDataNeedsRoomForTheStoredSet) {
  BeginMake();
  AddRow("WORD", 0, FakeImage(40, 3, 5));
  // ReadData needs room for the 4 leading bytes plus the 40 stored bytes: 44 is enough and 43
  // raises.
  std::vector<std::uint8_t> buffer(44);
  EXPECT_LEXHOUND(link_->ReadData(buffer.data(), 43), kErrDecompressBufferTooSmall);
  EXPECT_NO_THROW(link_->ReadData(buffer.data(), 44));
  EndMake();
}

// --- Navigation, editing, transactions ------------------------------------------------------------

TEST_F(WordsLink, NavigationStepsOverThePropertiesRow) {
  BeginMake();
  EndMake();
  // With no order and no index field names the table is in natural order, so the properties row
  // added next comes first.
  link_->SetOrder(TOrder::orNone);
  table_->SetIndexFieldNames("");
  AddPropertiesRow();  // first in the table's natural order
  link_->First();
  EXPECT_TRUE(link_->Eof()) << "a table holding only the properties row is at its end";
  AddRow("B", 0, FakeImage(20, 1, 1));
  AddRow("A", 0, FakeImage(20, 1, 2));
  link_->First();
  EXPECT_EQ(link_->GetWord(), "B");
  link_->Next();
  EXPECT_EQ(link_->GetWord(), "A");
  link_->Next();
  EXPECT_TRUE(link_->Eof());
  // In word order the properties row (characters 127) comes last.
  link_->SetOrder(TOrder::orWord);
  link_->First();
  EXPECT_EQ(link_->GetWord(), "A");
  link_->Next();
  link_->Next();
  EXPECT_TRUE(link_->Eof());
  // The table cursor is moved directly to the last row, which in word order is the properties row,
  // and Prior then steps back from there.
  table_->Last();
  link_->Prior();
  EXPECT_EQ(link_->GetWord(), "B");
}

TEST_F(WordsLink, PostAndDeleteCountAndNotify) {
  BeginMake();
  int notified = 0;
  // AfterPost is expected to fire for each insert but not for the delete, so two calls are
  // counted.
  link_->AfterPost = [&](TObject* sender) {
    EXPECT_EQ(sender, link_.get());
    ++notified;
  };
  AddRow("A", 0, FakeImage(20, 1, 1));
  AddRow("B", 0, FakeImage(20, 1, 1));
  ASSERT_TRUE(link_->GotoWord("A", -1, false));
  link_->Delete();
  EXPECT_EQ(notified, 2);
  EXPECT_EQ(link_->Inserts(), 2);
  EXPECT_EQ(link_->Deletes(), 1);
  // The transaction count covers both inserts and the delete: 2 + 1 = 3.
  EXPECT_EQ(link_->TransactionCount(), 3);
  EXPECT_EQ(Rows("SELECT lxWord FROM words"), std::vector<std::string>{"B"});
  link_->ResetCounters();
  EXPECT_EQ(link_->Inserts() + link_->Deletes() + link_->BytesWritten(), 0);
  EndMake();
}

TEST_F(WordsLink, TransactionsCommitEveryNRowsWhileWriting) {
  struct Case {
    std::int32_t transactions;
    int rows;
    int commits_while_writing;
  };
  // With 0 the connection opens no transaction and nothing is committed while writing. With 1
  // every row commits. With 2, five rows commit after rows 2 and 4, and row 5 is committed when
  // the writing state ends. The link still reports InTransaction when the count is 0.
  for (const Case& c : {Case{0, 5, 0}, Case{1, 3, 3}, Case{2, 5, 2}}) {
    SCOPED_TRACE(c.transactions);
    link_->SetTransactions(c.transactions);
    BeginMake();
    // The counter is cleared after BeginMake, so only commits made during the writing state are
    // counted.
    link_->commits = 0;
    engine_->SetState({S::esMake, S::esWriting});
    const bool batched = c.transactions > 0;
    EXPECT_EQ(table_->Connection()->InTransaction(), batched);
    EXPECT_TRUE(link_->InTransaction());
    for (int i = 0; i < c.rows; ++i) AddRow("W" + std::to_string(i), 0, FakeImage(20, 1, 1));
    EXPECT_EQ(link_->commits, c.commits_while_writing);
    engine_->SetState({S::esMake});
    EXPECT_FALSE(table_->Connection()->InTransaction());
    EXPECT_FALSE(link_->InTransaction());
    EXPECT_EQ(Rows("SELECT count(*) FROM words")[0], std::to_string(c.rows));
    EndMake();
  }
}

// Rows posted after the make, outside any writing state, must not leave the connection in a
// transaction even though Transactions is 1.
TEST_F(WordsLink, PostsOutsideAWritingPhaseOpenNoTransaction) {
  link_->SetTransactions(1);
  BeginMake();
  EndMake();
  AddRow("A", 0, FakeImage(20, 1, 1));
  AddRow("B", 0, FakeImage(20, 1, 1));
  EXPECT_FALSE(table_->Connection()->InTransaction());
  EXPECT_EQ(Rows("SELECT count(*) FROM words")[0], "2");
}

// --- Order, lookup, hints ---------------------------------------------------------------------------

class SegmentedWords : public WordsLink {
 protected:
  // BANANA is added with segments 2, 0, 1, so ordering on lxWord;lxSegment decides where each
  // lands. Summed counts are APPLE 3, BANANA 1+2+5 = 8, CHERRY 4, DATE 1 and FIG 2.
  void SetUp() override {
    link_->SetSegmented(true);
    BeginMake();
    AddPropertiesRow();
    AddRow("APPLE", 0, FakeImage(20, 3, 1));
    AddRow("BANANA", 2, FakeImage(20, 1, 2));
    AddRow("BANANA", 0, FakeImage(20, 2, 3));
    AddRow("BANANA", 1, FakeImage(20, 5, 4));
    AddRow("CHERRY", 3, FakeImage(20, 4, 5));
    AddRow("DATE", 0, FakeImage(20, 1, 6));
    AddRow("FIG", 1, FakeImage(20, 2, 7));
    EndMake();
  }
};

TEST_F(SegmentedWords, GotoWordFindsTheWordOrTheWordAndSegment) {
  struct Case {
    const char* word;
    std::int32_t segment;
    bool found;
    std::int32_t found_segment;
  };
  // Segment -1 matches the word's lowest segment (BANANA 0, CHERRY 3). A missing segment, a
  // missing word and the lowercase spelling are each expected to be not found.
  for (const Case& c : {Case{"BANANA", -1, true, 0}, Case{"BANANA", 1, true, 1}, Case{"BANANA", 2, true, 2},
                        Case{"BANANA", 3, false, 0}, Case{"CHERRY", -1, true, 3}, Case{"CHERRY", 0, false, 0},
                        Case{"KIWI", -1, false, 0}, Case{"banana", -1, false, 0}}) {
    SCOPED_TRACE(std::string(c.word) + " " + std::to_string(c.segment));
    // Each case starts at DATE, so a failed lookup can be seen to leave the position unchanged.
    ASSERT_TRUE(link_->GotoWord("DATE", -1, true));
    EXPECT_EQ(link_->GotoWord(c.word, c.segment, true), c.found);
    if (c.found) {
      EXPECT_EQ(link_->GetWord(), c.word);
      EXPECT_EQ(link_->GetSegment(), c.found_segment);
    } else {
      EXPECT_EQ(link_->GetWord(), "DATE") << "a failed lookup stays put";
    }
  }
}

TEST_F(SegmentedWords, SetOrderSelectsIndexesAndChecksTheirFields) {
  // index_selections records each index the link selects. Setting the order it already has must
  // add no entry.
  link_->index_selections.clear();
  link_->SetOrder(TOrder::orWord);  // already the order after the make
  EXPECT_TRUE(link_->index_selections.empty());
  link_->SetOrder(TOrder::orLike);
  EXPECT_EQ(link_->KeyField(), link_->LikeField());
  link_->SetOrder(TOrder::orWord);
  EXPECT_EQ(link_->KeyField(), link_->WordField());
  EXPECT_EQ(link_->index_selections, (std::vector<std::string>{"3:lxLike;lxWord", "3:lxWord;lxSegment"}));
  // In word order the order text equals the current word.
  EXPECT_EQ(link_->OrderText(), link_->GetWord());
  // The segmented table has no reverse column, so the reverse order raises and the order stays
  // orWord.
  EXPECT_LEXHOUND(link_->SetOrder(TOrder::orReverse), kErrReverseNotAvailable);
  EXPECT_EQ(link_->Order(), TOrder::orWord);

  link_->SetUseIndexNames(true);
  // Switching to orNone first makes the next orLike a real change, so the link selects again, this
  // time by index name.
  link_->SetOrder(TOrder::orNone);
  link_->SetOrder(TOrder::orLike);
  EXPECT_EQ(link_->index_selections.back(), "2:lxLike");
  EXPECT_EQ(table_->IndexName(), "lxLike");

  // A table without lxLike has no like order.
  link_->Close();
  // A table with only the required columns, used to show that like and reverse orders both raise
  // when their columns are missing.
  Exec("CREATE TABLE plain (lxWord VARCHAR(20), lxCount INTEGER, lxSize INTEGER, lxBlob BLOB)");
  std::unique_ptr<TSQLiteTable> plain = NewTable("plain");
  link_->SetDataSet(plain.get());
  link_->Open();
  EXPECT_LEXHOUND(link_->SetOrder(TOrder::orLike), kErrLikeNotAvailable);
  EXPECT_LEXHOUND(link_->SetOrder(TOrder::orReverse), kErrReverseNotAvailable);
  // The fixture's table is restored as the link's data set before teardown.
  link_->SetDataSet(table_.get());
}

// Joins the list as space-separated name=number pairs, where the number is the integer object
// stored with each entry.
std::string Listed(const TStrings& list) {
  std::string s;
  for (int i = 0; i < list.Count(); ++i) s += (i ? " " : "") + list[i] + "=" + std::to_string(list.IntegerObject(i));
  return s;
}

TEST_F(SegmentedWords, HintListSumsEachWordsSegments) {
  struct Case {
    const char* word;
    std::int32_t before, after;
    const char* expected;
  };
  // Starting at the first word not below the given word, the list takes up to `before` words
  // before that row and up to `after` words from that row on, with counts summed over segments.
  // "C" starts at CHERRY, and "ZZZ" starts past the end. An empty word, or 0/0, gives an empty
  // list.
  const Case cases[] = {
      {"", 2, 2, ""},
      {"CHERRY", 0, 0, ""},
      {"CHERRY", 2, 2, "APPLE=3 BANANA=8 CHERRY=4 DATE=1"},
      {"CHERRY", 1, 1, "BANANA=8 CHERRY=4"},
      {"BANANA", 5, 1, "APPLE=3 BANANA=8"},
      {"APPLE", 3, 0, ""},
      {"C", 1, 3, "BANANA=8 CHERRY=4 DATE=1 FIG=2"},
      {"DATE", 0, 9, "DATE=1 FIG=2"},
      {"BANANA", 0, 1, "BANANA=8"},
      {"ZZZ", 2, 2, "DATE=1 FIG=2"},
      {"ZZZ", 9, 0, "APPLE=3 BANANA=8 CHERRY=4 DATE=1 FIG=2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.word) + " " + std::to_string(c.before) + "/" + std::to_string(c.after));
    ASSERT_TRUE(link_->GotoWord("DATE", -1, true));
    TStringList list;
    // The stale entry must be gone afterwards, which shows the list is cleared even when nothing
    // is added.
    list.Add("stale");
    link_->HintList(c.word, c.before, c.after, list);
    EXPECT_EQ(Listed(list), c.expected);
    if (c.word[0] != '\0' && std::string(c.word) != "ZZZ") {
      // The link ends on the row where the list started, which is CHERRY when "C" was given.
      EXPECT_EQ(link_->GetWord(), std::string(c.word) == "C" ? "CHERRY" : c.word) << "the start row is kept";
    }
  }
}

// --- Display texts and the properties row ---------------------------------------------------------

TEST_F(WordsLink, HeaderAndIndexTexts) {
  // A word size of 5 cuts the properties row's word to 5 characters, so it is looked up by a
  // 5-character prefix.
  link_->SetWordFieldSize(5);
  BeginMake();
  AddPropertiesRow();
  // A 100-bit set with bits 3, 5 and 9 is compressed into a real image, so its header and index
  // texts can be checked.
  TcvBits bits(100);
  for (int b : {3, 5, 9}) bits.SetBit(b);
  std::vector<std::uint8_t> image(static_cast<std::size_t>(bits.CompressBufferSize()));
  bits.CompressTo(image.data());
  AddRow("WORD", 0, image);
  AddRow("BAD", 0, FakeImage(20, 1, 1));
  EndMake();
  link_->Close();
  // Setting lxSize to 8 makes BAD's stored parts inconsistent, so its header and index texts read
  // "Corrupt".
  Exec("UPDATE words SET lxSize = 8 WHERE lxWord = 'BAD'");
  link_->Open();

  ASSERT_TRUE(link_->GotoWord(std::string("\x7F\x7FPro"), -1, true));
  EXPECT_EQ(link_->GetWord().size(), 5u);
  EXPECT_EQ(link_->HeaderText(), "Properties");
  EXPECT_EQ(link_->IndexText(10), "Properties");

  ASSERT_TRUE(link_->GotoWord("WORD", -1, true));
  EXPECT_EQ(link_->HeaderText(), "Count -3 Size 26 Method 4 First 3 Last 9");
  // With a limit of at least the 3 set bits the index text lists them; a limit of 2 or 0 gives
  // only "Index".
  EXPECT_EQ(link_->IndexText(3), "3,5,9");
  EXPECT_EQ(link_->IndexText(2), "Index");
  EXPECT_EQ(link_->IndexText(0), "Index");

  ASSERT_TRUE(link_->GotoWord("BAD", -1, true));
  EXPECT_EQ(link_->HeaderText(), "Corrupt");
  EXPECT_EQ(link_->IndexText(10), "Corrupt");
}

TEST_F(WordsLink, PropertiesRoundTripThroughTheRow) {
  BeginMake();
  TMemoryStream out;
  const std::string record("\x03\x98\x08\x02\x20\x01\x00", 7);
  out.WriteBuffer(record.data(), static_cast<std::int64_t>(record.size()));
  // The stream is moved to position 3, yet all 7 bytes must reach lxBlob.
  out.SetPosition(3);  // saving starts from the beginning whatever the position
  link_->SaveProperties(out);
  EndMake();
  EXPECT_EQ(Rows("SELECT hex(lxWord), lxSize, lxCount, lxBlob FROM words"),
            std::vector<std::string>{"7F7F50726F706572746965737F7F|0|NULL|x03980802200100"});
  link_->SetPropertiesLoaded(false);
  TMemoryStream in;
  // ReadProperties must replace this 14-byte content with the 7-byte record, not append to it, and
  // must set PropertiesLoaded.
  in.WriteBuffer("leftover bytes", 14);
  link_->ReadProperties(in);
  EXPECT_TRUE(link_->PropertiesLoaded());
  ASSERT_EQ(in.Size(), 7);
  EXPECT_EQ(Hex(in.Memory(), 7), "03980802200100");
}

// --- States -----------------------------------------------------------------------------------------

TEST_F(WordsLink, MakeHoldsTheTableExclusivelyAndIndexesAfterwards) {
  std::vector<std::string> states;
  engine_->OnStateChange = [&](TObject*, TEngineStates s) {
    // Each state change is logged as indexing, idle or make. EndMake is expected to pass through
    // an indexing state and back to make before the state becomes empty.
    states.push_back(s.Contains(S::esIndexing) ? "indexing" : s.Empty() ? "idle" : "make");
  };
  BeginMake();
  std::unique_ptr<TSQLiteTable> other = NewTable("words");
  // A second table on the same file cannot open while the make holds the table exclusively; it
  // opens once the make ends.
  EXPECT_THROW(other->Open(), EDatabaseError) << "the table is exclusive during a make";
  EXPECT_TRUE(table_->ControlsDisabled());
  AddRow("A", 0, FakeImage(20, 1, 1));
  EndMake();
  EXPECT_EQ(states, (std::vector<std::string>{"make", "indexing", "make", "idle"}));
  EXPECT_FALSE(table_->ControlsDisabled());
  EXPECT_FALSE(table_->Exclusive());
  EXPECT_NO_THROW(other->Open());
  EXPECT_EQ(IndexNames("words"), (std::vector<std::string>{"words:lxLike", "words:lxWord"}));
}

TEST_F(WordsLink, AbortedMakeCommitsButAddsNoIndexes) {
  // A large transaction count keeps the posted row uncommitted until the abort.
  link_->SetTransactions(100);
  BeginMake();
  engine_->SetState({S::esMake, S::esWriting});
  AddRow("A", 0, FakeImage(20, 1, 1));
  engine_->Abort();
  // After the abort the row is in the table and no transaction is open, so the pending row was
  // committed. No index was added, and the order is orNone.
  engine_->SetState({S::esAbort});
  EXPECT_TRUE(IndexNames("words").empty());
  EXPECT_EQ(Rows("SELECT lxWord FROM words"), std::vector<std::string>{"A"});
  EXPECT_EQ(link_->Order(), TOrder::orNone);
  EXPECT_FALSE(table_->Connection()->InTransaction());
}

TEST_F(WordsLink, IndexParamsChooseWhatIsAddedAndWhen) {
  struct Case {
    const char* params;
    std::vector<std::string> after_begin;
    std::vector<std::string> after_end;
  };
  // Boolean params accept 0/1, F/TRUE and padded " true ". AddWordIndexAtStart creates the word
  // index as soon as the make begins. AddReverseIndex without a reverse field adds no index.
  const Case cases[] = {
      {"AddLikeIndex=0", {}, {"words:lxWord"}},
      {"AddWordIndex=F\nAddLikeIndex=TRUE", {}, {"words:lxLike"}},
      {"AddWordIndexAtStart= true ", {"words:lxWord"}, {"words:lxLike", "words:lxWord"}},
      {"AddReverseIndex=1", {}, {"words:lxLike", "words:lxWord"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    link_->Close();
    link_->Params().SetText(c.params);
    BeginMake();
    EXPECT_EQ(IndexNames("words"), c.after_begin);
    EndMake();
    EXPECT_EQ(IndexNames("words"), c.after_end);
  }
}

TEST_F(WordsLink, CreateDataSetParamKeepsTheExistingTable) {
  BeginMake();
  AddRow("KEEP", 0, FakeImage(20, 1, 1));
  EndMake();
  // With CreateDataSet off the make keeps the table and its rows; the index params are also turned
  // off for this second make.
  link_->Params().SetValues("CreateDataSet", "False");
  link_->Params().SetValues("AddWordIndex", "False");
  link_->Params().SetValues("AddLikeIndex", "False");
  BeginMake();
  EndMake();
  EXPECT_EQ(Rows("SELECT lxWord FROM words"), std::vector<std::string>{"KEEP"});
}

TEST_F(WordsLink, ReverseFieldFollowsTheSettingAtEachMake) {
  link_->SetReverseField(true);
  BeginMake();
  EXPECT_TRUE(link_->HasReverse());
  AddRow("ABC", 0, FakeImage(20, 1, 1));
  // lxReverse holds the word with its characters in reverse order.
  EXPECT_EQ(Rows("SELECT lxReverse FROM words"), std::vector<std::string>{"CBA"});
  EXPECT_EQ(link_->GetReverse(), "CBA");
  EndMake();
  // The next make follows the new setting and drops lxReverse, which leaves the five default
  // columns.
  link_->SetReverseField(false);
  BeginMake();
  EndMake();
  EXPECT_FALSE(link_->HasReverse());
  EXPECT_EQ(Columns("words").size(), 5u);
}

TEST_F(WordsLink, WordFieldsFollowTheEnginesAnsi) {
  BeginMake();
  AddRow("\xC9T\xC9", 0, FakeImage(20, 1, 1));  // Windows-1252 for the word with two E acute
  EndMake();
  // Stored as UTF-8; with Ansi the link hands out Windows-1252.
  EXPECT_EQ(Rows("SELECT hex(lxWord) FROM words"), std::vector<std::string>{"C38954C389"});
  ASSERT_TRUE(link_->GotoWord("\xC9T\xC9", -1, true));
  EXPECT_EQ(link_->GetWord(), "\xC9T\xC9");
  // Without Ansi the stored bytes pass unchanged.
  engine_->SetAnsi(false);
  // Ansi is applied when a state is entered, so entering esUpdate after SetAnsi(false) turns off
  // transliteration on the word and like fields.
  engine_->SetState({S::esUpdate});
  EXPECT_FALSE(link_->WordField()->Transliterate());
  EXPECT_FALSE(link_->LikeField()->Transliterate());
  ASSERT_TRUE(link_->GotoWord("\xC3\x89T\xC3\x89", -1, true));
  EXPECT_EQ(link_->GetWord(), "\xC3\x89T\xC3\x89");
  engine_->SetState({});
  engine_->SetAnsi(true);
  // Entering esSearch with Ansi on turns transliteration back on and disables the table's
  // controls; the empty state enables them again.
  engine_->SetState({S::esSearch});
  EXPECT_TRUE(link_->WordField()->Transliterate());
  EXPECT_TRUE(table_->ControlsDisabled());
  engine_->SetState({});
  EXPECT_FALSE(table_->ControlsDisabled());
}

}  // namespace
}  // namespace lexhound::test
