// The index properties record: golden bytes, versions, truncation, and loading through the state
// protocol.

#include <gtest/gtest.h>

#include "engine/lxBase.h"
#include "engine/lxConst.h"
#include "lxBaseFixtures.h"
#include "platform/Streams.h"

namespace lexhound::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Each value is cast to one byte, so a list of ints can spell out a record's tags, lengths and
// payload bytes.
void Append(Bytes& b, std::initializer_list<int> values) {
  for (int v : values) b.push_back(static_cast<std::uint8_t>(v));
}
// Appends the characters as raw bytes, with no length prefix and no terminator; the caller writes
// the prefix before it.
void AppendText(Bytes& b, const std::string& text) { b.insert(b.end(), text.begin(), text.end()); }

// The default delimiters in their stored text form, without decoding. Its 40 bytes match the 0x28
// length byte written before it in WorkedExample.
const std::string kEncodedDefault = " ,.;:?![]{}()<>/+-*=\\|_&#%$@^^~`\"'^M^J^I";

// The record of fields TITLE and BODY, location field ID, MinWordLen 1, no omit words, no
// segments, default delimiters, Ansi true, WordPairs false.
Bytes WorkedExample() {
  // The bytes add up to 74, the size the first test checks. The version 03 98 08 reads back as
  // 2200. Each 01 opens a list and each 00 closes it. A 06 tag is a text with a one-byte length,
  // and 09 and 08 are the two Booleans, true and false.
  Bytes b;
  Append(b, {0x03, 0x98, 0x08});
  Append(b, {0x02, 0x20});
  Append(b, {0x01, 0x06, 0x05});
  AppendText(b, "TITLE");
  Append(b, {0x06, 0x04});
  AppendText(b, "BODY");
  Append(b, {0x00});
  Append(b, {0x06, 0x02});
  AppendText(b, "ID");
  Append(b, {0x02, 0x01});
  Append(b, {0x01, 0x00});
  // Offset 28 is the segment size, which is 0 because the table is not segmented; the segment test
  // rewrites exactly these two bytes.
  Append(b, {0x02, 0x00});
  Append(b, {0x06, 0x28});
  AppendText(b, kEncodedDefault);
  Append(b, {0x09});
  Append(b, {0x08});
  return b;
}

// An engine wired to a text link and a words link (both owned by the engine).
struct Index {
  // Declared first, so the engine exists before MakeOwned hands it the two links it will own.
  CollectingEngine engine;
  MemoryTextLink* text = MakeOwned<MemoryTextLink>(engine);
  MemoryWordsLink* words = MakeOwned<MemoryWordsLink>(engine);
  // Both links must be attached before any properties are read or written, since writing needs the
  // text link as well as the words link.
  Index() {
    engine.SetTextLink(text);
    engine.SetWordsLink(words);
  }
};

TEST(PropertiesRecord, WorkedExampleByteForByte) {
  Index index;
  index.engine.WriteProperties();
  // Comparing hex strings makes a mismatch show which byte differs, not just that the vectors
  // differ.
  EXPECT_EQ(Hex(index.words->properties), Hex(WorkedExample()));
  EXPECT_EQ(index.words->properties.size(), 74u);
}

TEST(PropertiesRecord, SegmentSizeIsStoredOnlyForASegmentedTable) {
  Index index;
  index.engine.SetSegmentSize(1024);
  // The engine's segment size is written only when the words link says the table is segmented; the
  // plain case below shows it ignored otherwise.
  index.words->SetSegmented(true);
  index.engine.WriteProperties();
  Bytes expected = WorkedExample();
  // Item 8, after the omit list, at offset 28: 02 00 becomes 03 00 04.
  expected.erase(expected.begin() + 28, expected.begin() + 30);
  // 1024 is stored as a two-byte integer, 03 00 04, so the record grows by one byte to 75.
  expected.insert(expected.begin() + 28, {0x03, 0x00, 0x04});
  EXPECT_EQ(Hex(index.words->properties), Hex(expected));

  Index reader;
  reader.words->properties = index.words->properties;
  reader.engine.ReadProperties();
  EXPECT_EQ(reader.engine.SegmentSize(), 1024);

  // Built without segments: 0 is stored, whatever the engine's setting, and reads back as none.
  Index plain;
  plain.engine.SetSegmentSize(1024);
  plain.engine.WriteProperties();
  EXPECT_EQ(Hex(plain.words->properties), Hex(WorkedExample()));
  Index plain_reader;
  // Starting from 64 shows that the stored 0 replaces the reader's setting rather than being
  // skipped.
  plain_reader.engine.SetSegmentSize(64);
  plain_reader.words->properties = plain.words->properties;
  plain_reader.engine.ReadProperties();
  EXPECT_EQ(plain_reader.engine.SegmentSize(), kNoSegments);
}

TEST(PropertiesRecord, EverySettingRoundTrips) {
  Index writer;
  writer.text->field_names = {"NAME", "NOTES", "MEMO"};
  writer.text->index_field = "CUSTNO";
  writer.engine.SetMinWordLen(3);
  // The mixed case and the Latin-1 accented bytes check that upper-casing covers more than ASCII
  // letters.
  TStringList omit{"the", "And", "\xe9t\xe9"};
  writer.engine.SetOmitList(&omit);
  writer.engine.SetWordDelims(" ^I^M^J^^<<<");
  writer.engine.SetAnsi(false);
  writer.engine.SetWordPairs(true);
  writer.engine.WriteProperties();

  Index reader;
  reader.words->properties = writer.words->properties;
  reader.engine.ReadProperties();
  EXPECT_EQ(reader.engine.IndexVersion(), 2200);
  EXPECT_EQ(reader.text->field_names, (std::vector<std::string>{"NAME", "NOTES", "MEMO"}));
  EXPECT_EQ(reader.text->index_field, "CUSTNO");
  EXPECT_EQ(reader.engine.MinWordLen(), 3);
  ASSERT_EQ(reader.engine.OmitList().Count(), 3);
  EXPECT_EQ(reader.engine.OmitList().Get(0), "THE");  // stored upper-cased
  EXPECT_EQ(reader.engine.OmitList().Get(1), "AND");
  EXPECT_EQ(reader.engine.OmitList().Get(2), "\xc9T\xc9");
  EXPECT_EQ(reader.engine.WordDelims(), writer.engine.WordDelims());
  EXPECT_EQ(reader.engine.GetWordDelims(), " ^I^M^J^^<<<");
  // The parsed delimiter set must match too, not only the text, so reading rebuilds the set from
  // the stored text.
  EXPECT_EQ(reader.engine.DelimSet(), writer.engine.DelimSet());
  EXPECT_FALSE(reader.engine.Ansi());
  EXPECT_TRUE(reader.engine.WordPairs());
  // The writer's own list is left as entered.
  EXPECT_EQ(writer.engine.OmitList().Get(0), "the");
}

TEST(PropertiesRecord, Version200RecordReadsWithoutWordPairs) {
  Bytes b;
  // A two-byte version of 200 (C8 00); the reader uses it to expect an extra Boolean after the
  // field list and no WordPairs Boolean at the end.
  Append(b, {0x03, 0xC8, 0x00, 0x02, 0x20, 0x01, 0x06, 0x04});
  AppendText(b, "BODY");
  Append(b, {0x00, 0x09});  // the extra Boolean of version 200
  Append(b, {0x06, 0x02});
  AppendText(b, "ID");
  Append(b, {0x02, 0x02, 0x01, 0x06, 0x03});
  AppendText(b, "AND");
  Append(b, {0x00, 0x02, 0x00, 0x06, 0x01, ' ', 0x09});

  Index index;
  // Set beforehand so the false read back proves that a version-200 record turns WordPairs off
  // rather than leaving it alone.
  index.engine.SetWordPairs(true);
  index.words->properties = b;
  index.engine.ReadProperties();
  EXPECT_EQ(index.engine.IndexVersion(), 200);
  EXPECT_EQ(index.text->field_names, (std::vector<std::string>{"BODY"}));
  EXPECT_EQ(index.text->index_field, "ID");
  EXPECT_EQ(index.engine.MinWordLen(), 2);
  EXPECT_EQ(index.engine.OmitList().Text(), "AND\n");
  EXPECT_EQ(index.engine.WordDelims(), " ");
  EXPECT_TRUE(index.engine.Ansi());
  EXPECT_FALSE(index.engine.WordPairs());
}

TEST(PropertiesRecord, ReaderAcceptsAnyIntegerAndTextTag) {
  // A record written by another writer: version as a 4-byte integer, a long-form text and a
  // minimum length of 0 (which leaves the setting alone).
  Bytes b;
  // The integers use the 04 tag with four bytes, and BODY uses the 0C text tag with a four-byte
  // length, so the reader goes by each tag rather than by a fixed width.
  Append(b, {0x04, 0x98, 0x08, 0x00, 0x00, 0x04, 0x20, 0x00, 0x00, 0x00, 0x01, 0x0C, 0x04, 0x00, 0x00, 0x00});
  AppendText(b, "BODY");
  Append(b, {0x00, 0x06, 0x02});
  AppendText(b, "ID");
  // The minimum length is 0 written as a two-byte integer (03 00 00); a stored 0 is skipped, as
  // SetMinWordLen(0) is.
  Append(b, {0x03, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x06, 0x01, '-', 0x08, 0x09});
  Index index;
  index.engine.SetMinWordLen(4);
  index.words->properties = b;
  index.engine.ReadProperties();
  EXPECT_EQ(index.engine.IndexVersion(), 2200);
  EXPECT_EQ(index.engine.MinWordLen(), 4);
  EXPECT_EQ(index.engine.WordDelims(), "-");
  EXPECT_FALSE(index.engine.Ansi());
  EXPECT_TRUE(index.engine.WordPairs());
}

TEST(PropertiesRecord, TruncatedRecordRaisesTheReadError) {
  const Bytes full = WorkedExample();
  // Every proper prefix from 1 to 73 bytes must raise, so no cut point is taken for a complete
  // record.
  for (std::size_t n = 1; n < full.size(); ++n) {
    Index index;
    index.words->properties.assign(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_THROW(index.engine.ReadProperties(), EReadError) << "length " << n;
  }
  // The last item is named when it is the one missing.
  Index index;
  index.words->properties.assign(full.begin(), full.end() - 1);
  try {
    index.engine.ReadProperties();
    FAIL();
  } catch (const EReadError& e) {
    EXPECT_NE(std::string(e.what()).find("WordPairs"), std::string::npos) << e.what();
  }
  // A record of another layout: a text where the minimum length belongs.
  Bytes wrong = full;
  // Offset 24 holds the minimum length. With 06 there, the reader finds a text where it expects an
  // integer and must reject the record instead of going on.
  wrong[24] = 0x06;  // the 02 of the minimum length's "02 01" becomes a text tag of length 1
  Index other;
  other.words->properties = wrong;
  EXPECT_THROW(other.engine.ReadProperties(), EReadError);
}

TEST(PropertiesRecord, EmptyRecordKeepsTheEnginesSettings) {
  Index index;
  index.engine.SetMinWordLen(4);
  index.engine.SetWordDelims("-");
  // An empty record counts as loaded but changes no setting.
  index.words->properties.clear();
  index.engine.ReadProperties();
  EXPECT_TRUE(index.words->PropertiesLoaded());
  EXPECT_EQ(index.engine.MinWordLen(), 4);
  EXPECT_EQ(index.engine.WordDelims(), "-");
}

TEST(PropertiesRecord, LoadedOncePerAttachmentThroughTheStateProtocol) {
  Index writer;
  writer.engine.SetMinWordLen(2);
  writer.engine.WriteProperties();

  Index index;
  index.words->properties = writer.words->properties;
  // Entering a state loads the properties through the words link the first time; property_reads
  // counts how many times the record is read.
  index.engine.SetState({TEngineState::esSearch});
  EXPECT_EQ(index.words->property_reads, 1);
  EXPECT_TRUE(index.words->PropertiesLoaded());
  EXPECT_EQ(index.engine.MinWordLen(), 2);

  index.engine.SetMinWordLen(7);
  index.engine.SetState({});
  // Leaving and entering again does not reread, so the 7 set in between survives.
  index.engine.SetState({TEngineState::esUpdate});
  EXPECT_EQ(index.words->property_reads, 1);
  EXPECT_EQ(index.engine.MinWordLen(), 7);

  // A reset link reads the record again.
  index.engine.SetState({});
  // Reset clears the loaded flag, so the next state reads again and the stored 2 replaces the 7.
  index.words->Reset();
  index.engine.SetState({TEngineState::esSearch});
  EXPECT_EQ(index.words->property_reads, 2);
  EXPECT_EQ(index.engine.MinWordLen(), 2);
}

TEST(PropertiesRecord, MissingPropertiesRowIsReported) {
  Index index;
  index.words->has_properties = false;
  try {
    index.engine.SetState({TEngineState::esSearch});
    FAIL();
  } catch (const ELexhound& e) {
    EXPECT_EQ(e.ErrorCode(), kErrPropertiesNotFound);
    EXPECT_STREQ(e.what(), "Properties not found");
  }
  // The state is assigned even though entering it raised.
  EXPECT_EQ(index.engine.State(), TEngineStates{TEngineState::esSearch});
}

TEST(PropertiesRecord, WritingNeedsBothLinks) {
  CollectingEngine engine;
  // Declared after the engine, so it is destroyed first; the last line detaches it before that.
  MemoryWordsLink words(nullptr);
  engine.SetWordsLink(&words);
  TMemoryStream stream;
  try {
    // Writing needs the text link's field names, so a words link alone fails with
    // kErrTextLinkNotAssigned.
    engine.WritePropertiesRecord(stream);
    FAIL();
  } catch (const ELexhound& e) {
    EXPECT_EQ(e.ErrorCode(), kErrTextLinkNotAssigned);
  }
  engine.SetWordsLink(nullptr);
}

}  // namespace
}  // namespace lexhound::test
