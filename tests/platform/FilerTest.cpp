// The tagged value writer and reader: golden bytes at every tag boundary, tolerant reading,
// truncation and wrong tags.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "platform/Encoding.h"
#include "platform/Exception.h"
#include "platform/Filer.h"
#include "platform/Streams.h"

namespace lexhound {
namespace {

using namespace std::string_literals;

// Writes each byte as two lowercase hex digits with single spaces between bytes, e.g. "\x03\x98"
// becomes "03 98"; an empty input gives an empty string.
std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    if (!out.empty()) out += ' ';
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Copies the stream's whole contents, from its start up to Size, whatever the current position.
std::string Bytes(TMemoryStream& stream) {
  return std::string(reinterpret_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
}

// The writer lives in an inner scope so that its destruction flushes the buffered bytes before
// they are read back; buffer_size lets tests force tiny buffers.
std::string Written(const std::function<void(TWriter&)>& write, int buffer_size = 1024) {
  TMemoryStream stream;
  {
    TWriter writer(stream, buffer_size);
    write(writer);
  }
  return Bytes(stream);
}

// A stream over the given bytes, positioned at the start.
struct Input {
  explicit Input(const std::string& bytes) {
    stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    // WriteBuffer leaves the position at the end, so it is rewound for reading.
    stream.SetPosition(0);
  }
  TMemoryStream stream;
};

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// Each value sits at the edge of a one-, two- or four-byte range, and payloads are little-endian:
// 2200 = 0x0898 is stored as 98 08 after tag 03.
TEST(Writer, IntegersTakeTheSmallestTag) {
  struct Case {
    std::int32_t value;
    const char* hex;
  };
  const Case cases[] = {
      {0, "02 00"},
      {-1, "02 ff"},
      {127, "02 7f"},
      {-128, "02 80"},
      {128, "03 80 00"},
      {-129, "03 7f ff"},
      {2200, "03 98 08"},
      {32767, "03 ff 7f"},
      {-32768, "03 00 80"},
      {32768, "04 00 80 00 00"},
      {-32769, "04 ff 7f ff ff"},
      {kMax, "04 ff ff ff 7f"},
      {kMin, "04 00 00 00 80"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Hex(Written([&](TWriter& w) { w.WriteInteger(c.value); })), c.hex) << c.value;
    // Buffer sizes 1 and 2 are smaller than a tagged value, so both the writer and the reader must
    // refill in the middle of one value.
    for (int buffer_size : {1, 2, 1024}) {
      Input in(Written([&](TWriter& w) { w.WriteInteger(c.value); }, buffer_size));
      TReader reader(in.stream, buffer_size);
      EXPECT_EQ(reader.ReadInteger(), c.value);
    }
  }
}

// Plain texts of up to 255 bytes get tag 06 and a one-byte length, and longer ones get tag 0c and
// a four-byte length. A text with a byte above 0x7F, short or long, is stored as UTF-8 under tag
// 14 with its UTF-8 length, e.g. "caf\xE9" becomes five bytes and 300 copies of \xE9 become 600 =
// 0x258.
TEST(Writer, TextsTakeTheTagOfTheirLengthAndContent) {
  const std::string s255(255, 'x');
  const std::string s256(256, 'y');
  struct Case {
    std::string text;
    std::string head;  // the bytes before the text
    std::string body;  // the text as stored
  };
  const Case cases[] = {
      {"", "06 00", ""},
      {"ID", "06 02", "ID"},
      {s255, "06 ff", s255},
      {s256, "0c 00 01 00 00", s256},
      {"caf\xE9", "14 05 00 00 00", "caf\xC3\xA9"},
      {"\x80 5", "14 05 00 00 00", "\xE2\x82\xAC 5"},
      {std::string(300, '\xE9'), "14 58 02 00 00",
       [] {
         std::string s;
         for (int i = 0; i < 300; ++i) s += "\xC3\xA9";
         return s;
       }()},
  };
  for (const Case& c : cases) {
    const std::string bytes = Written([&](TWriter& w) { w.WriteString(c.text); });
    EXPECT_EQ(Hex(bytes), c.head + (c.body.empty() ? "" : " " + Hex(c.body))) << c.text.size();
    Input in(bytes);
    // A 7-byte buffer splits the longer texts across several refills.
    TReader reader(in.stream, 7);
    // Reading turns the UTF-8 form back into the original single-byte text.
    EXPECT_EQ(reader.ReadString(), c.text);
  }
}

// A record in the layout of the index properties: version, header, field names, location field,
// minimum word length, omit words, segment size, delimiters, two flags.
void WriteRecord(TWriter& w) {
  // 2200 needs two bytes, while 32 and 1 fit in one; the empty list still writes its begin and end
  // markers.
  w.WriteInteger(2200);
  w.WriteInteger(32);
  w.WriteListBegin();
  w.WriteString("TITLE");
  w.WriteString("BODY");
  w.WriteListEnd();
  w.WriteString("ID");
  w.WriteInteger(1);
  w.WriteListBegin();
  w.WriteListEnd();
  w.WriteInteger(0);
  w.WriteString("\x01\t");
  w.WriteBoolean(true);
  w.WriteBoolean(false);
}

// Read against WriteRecord: 03 98 08 is 2200, 02 20 is 32, 01 opens the field list and 00 closes
// it, 06 05 with five bytes is TITLE, and the last two bytes are the booleans, true then false.
const char* const kRecordHex =
    "03 98 08 02 20 01 06 05 54 49 54 4c 45 06 04 42 4f 44 59 00 06 02 49 44 "
    "02 01 01 00 02 00 06 02 01 09 09 08";

// Each read passes the item's name, which ErrorsNameTheItem shows ends up in the error message.
void ReadRecord(TReader& r) {
  EXPECT_EQ(r.ReadInteger("IndexVersion"), 2200);
  r.ReadInteger("header");
  r.ReadListBegin("Fields");
  std::string fields;
  while (!r.EndOfList()) fields += r.ReadString("Fields") + ";";
  r.ReadListEnd("Fields");
  EXPECT_EQ(fields, "TITLE;BODY;");
  EXPECT_EQ(r.ReadString("IndexField"), "ID");
  EXPECT_EQ(r.ReadInteger("MinWordLen"), 1);
  r.ReadListBegin("OmitList");
  EXPECT_TRUE(r.EndOfList());
  r.ReadListEnd("OmitList");
  EXPECT_EQ(r.ReadInteger("SegmentSize"), 0);
  EXPECT_EQ(r.ReadString("WordDelims"), "\x01\t");
  EXPECT_TRUE(r.ReadBoolean("Ansi"));
  EXPECT_FALSE(r.ReadBoolean("WordPairs"));
}

TEST(Writer, RecordBytes) {
  EXPECT_EQ(Hex(Written(WriteRecord)), kRecordHex);
  // A one-byte buffer must give the same bytes as a large one.
  EXPECT_EQ(Hex(Written(WriteRecord, 1)), kRecordHex);
}

TEST(Writer, BuffersUntilFlushed) {
  TMemoryStream stream;
  TWriter writer(stream, 1024);
  writer.WriteInteger(2200);
  writer.WriteString("ID");
  EXPECT_EQ(stream.Size(), 0);
  // Position counts buffered bytes, 3 for 2200 and 2 plus 2 for "ID", while the stream itself is
  // still empty.
  EXPECT_EQ(writer.Position(), 7);
  writer.FlushBuffer();
  EXPECT_EQ(Hex(Bytes(stream)), "03 98 08 06 02 49 44");
}

// A stream whose writes all fail.
class TFailingStream : public TMemoryStream {
 public:
  // Reports zero bytes written, so any flush to this stream fails.
  std::int64_t Write(const void*, std::int64_t) override { return 0; }
};

TEST(Writer, FailedFinalFlushRaises) {
  TFailingStream stream;
  // Nothing is flushed until the writer is destroyed at the end of the block, and that final flush
  // raises EWriteError out of the destructor.
  EXPECT_THROW(
      {
        TWriter writer(stream, 1024);
        writer.WriteInteger(1);
      },
      EWriteError);
}

// The reader takes any integer tag wide enough for the value, e.g. -128 in four bytes, and takes
// the long and UTF-8 text tags even for short texts.
TEST(Reader, AcceptsAnyIntegerAndTextTag) {
  struct Case {
    const char* bytes_hex;
    std::function<void(TReader&)> check;
  };
  auto integer = [](std::int32_t v) { return [v](TReader& r) { EXPECT_EQ(r.ReadInteger(), v); }; };
  auto text = [](std::string v) { return [v](TReader& r) { EXPECT_EQ(r.ReadString(), v); }; };
  const Case cases[] = {
      {"04 05 00 00 00", integer(5)},
      {"03 ff ff", integer(-1)},
      {"04 80 ff ff ff", integer(-128)},
      {"0c 02 00 00 00 41 42", text("AB")},
      {"14 02 00 00 00 41 42", text("AB")},
      {"0c 01 00 00 00 e9", text("\xE9")},       // a long text keeps its bytes as they are
      // Greek capital omega, not in the code page, and malformed UTF-8.
      {"14 02 00 00 00 ce a9", text(std::string(1, kUnmappedChar))},
      {"14 03 00 00 00 41 c3 42", text("A" + std::string(1, kUnmappedChar) + "B")},
  };
  for (const Case& c : cases) {
    std::string bytes;
    // Turns the hex string into bytes two digits at a time, skipping the space that follows every
    // pair but the last.
    for (const char* p = c.bytes_hex; *p != '\0';) {
      bytes += static_cast<char>(std::stoi(std::string(p, 2), nullptr, 16));
      p += p[2] == ' ' ? 3 : 2;
    }
    Input in(bytes);
    TReader reader(in.stream, 1024);
    c.check(reader);
    // The reader must have consumed exactly the value, including its whole length field.
    EXPECT_EQ(reader.Position(), static_cast<std::int64_t>(bytes.size())) << c.bytes_hex;
  }
}

TEST(Reader, ReadsTheRecordWithAnyBufferSize) {
  // Sizes 1, 2 and 5 cut tags, lengths and texts at many different places.
  for (int buffer_size : {1, 2, 5, 1024}) {
    Input in(Written(WriteRecord));
    TReader reader(in.stream, buffer_size);
    ReadRecord(reader);
  }
}

TEST(Reader, TruncatedRecordRaisesReadErrorAtEveryLength) {
  const std::string bytes = Written(WriteRecord);
  // Every prefix shorter than the full record, down to empty, must fail with EReadError rather
  // than give partial or default values.
  for (std::size_t length = 0; length < bytes.size(); ++length) {
    Input in(bytes.substr(0, length));
    TReader reader(in.stream, 4);
    EXPECT_THROW(ReadRecord(reader), EReadError) << "record cut to " << length << " bytes";
  }
}

TEST(Reader, ErrorsNameTheItem) {
  struct Case {
    std::string bytes;
    std::function<void(TReader&)> read;
    std::string expected;  // part of the message
  };
  // The cases are a text where an integer is expected, a cut integer, an integer where a text is
  // expected, a short text that promises five bytes but has two, a long text with a huge length,
  // an integer where a boolean is expected, a text where a list should begin, an integer where the
  // list end should be, no bytes at all, a UTF-8 text with nothing after its length, and a lone 07
  // byte to skip. Without a name the message says "a text".
  const Case cases[] = {
      {"\x06\x00"s, [](TReader& r) { r.ReadInteger("MinWordLen"); }, "MinWordLen"},
      {"\x03\x98"s, [](TReader& r) { r.ReadInteger("IndexVersion"); }, "IndexVersion"},
      {"\x02\x05"s, [](TReader& r) { r.ReadString("IndexField"); }, "IndexField"},
      {"\x06\x05\x41\x42"s, [](TReader& r) { r.ReadString("IndexField"); }, "IndexField"},
      {"\x0c\xff\xff\xff\x7f"s, [](TReader& r) { r.ReadString("WordDelims"); }, "WordDelims"},
      {"\x02\x01"s, [](TReader& r) { r.ReadBoolean("Ansi"); }, "Ansi"},
      {"\x06\x00"s, [](TReader& r) { r.ReadListBegin("Fields"); }, "Fields"},
      {"\x01\x02\x01"s,
       [](TReader& r) {
         r.ReadListBegin();
         r.ReadListEnd("OmitList");
       },
       "OmitList"},
      {""s, [](TReader& r) { r.ReadBoolean("WordPairs"); }, "WordPairs"},
      {"\x14\x01\x00\x00\x00"s, [](TReader& r) { r.ReadString(); }, "a text"},
      {"\x07"s, [](TReader& r) { r.SkipValue("Extra"); }, "Extra"},
  };
  for (const Case& c : cases) {
    Input in(c.bytes);
    TReader reader(in.stream, 1024);
    try {
      c.read(reader);
      ADD_FAILURE() << "no error for " << Hex(c.bytes);
    } catch (const EReadError& e) {
      // Only part of the message is checked, so the wording around the name can change.
      EXPECT_NE(e.Message().find(c.expected), std::string::npos) << e.Message();
    }
  }
}

// NextValue peeks at the tag without consuming it; SkipValue passes over the whole nested list,
// the long text inside it included.
TEST(Reader, PeeksSkipsAndGivesBackReadAhead) {
  std::string bytes = Written([](TWriter& w) {
    w.WriteListBegin();
    w.WriteInteger(70000);
    w.WriteListBegin();
    w.WriteString(std::string(300, 'z'));
    w.WriteBoolean(true);
    w.WriteListEnd();
    w.WriteString("caf\xE9");
    w.WriteListEnd();
    w.WriteInteger(-5);
  });
  // Bytes after the written values, into which the 16-byte buffer reads ahead.
  bytes += "tail";
  Input in(bytes);
  {
    // The reader's scope ends before the position is checked, so the read-ahead is handed back
    // when the reader is destroyed.
    TReader reader(in.stream, 16);
    EXPECT_EQ(reader.NextValue(), TValueType::vaList);
    reader.SkipValue();
    EXPECT_EQ(reader.NextValue(), TValueType::vaInt8);
    EXPECT_EQ(reader.ReadInteger(), -5);
  }
  // The reader read ahead into "tail" but handed those bytes back.
  EXPECT_EQ(in.stream.Position(), static_cast<std::int64_t>(bytes.size() - 4));
}

}  // namespace
}  // namespace lexhound
