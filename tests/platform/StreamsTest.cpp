// Memory and file streams: one behaviour table run against both, then what each adds.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/Streams.h"
#include "support/TestSupport.h"

namespace lexhound {
namespace {

// Rewinds to 0 and asks ReadBuffer for exactly Size() bytes, so a short read throws instead of
// returning a partial string; the position is left at the end.
std::string ReadAll(TStream& stream) {
  stream.SetPosition(0);
  std::string bytes(static_cast<std::size_t>(stream.Size()), '\0');
  stream.ReadBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  return bytes;
}

void WriteText(TStream& stream, const std::string& text) {
  stream.WriteBuffer(text.data(), static_cast<std::int64_t>(text.size()));
}

// Pairs a name suffix with a factory that receives the fixture's temporary directory, so the file
// kind can put its backing file there while the memory kind ignores it.
struct StreamKind {
  const char* name;
  std::function<std::unique_ptr<TStream>(const test::TempDir&)> make;
};

class StreamTest : public ::testing::TestWithParam<StreamKind> {
 protected:
  // Each call builds a new stream from the current parameter's factory, using this fixture's
  // directory.
  std::unique_ptr<TStream> Make() { return GetParam().make(dir_); }
  test::TempDir dir_;
};

TEST_P(StreamTest, ReadWriteSeekAndSize) {
  auto stream = Make();
  EXPECT_EQ(stream->Size(), 0);
  WriteText(*stream, "hello world");
  EXPECT_EQ(stream->Position(), 11);
  EXPECT_EQ(stream->Size(), 11);

  // Seeking -5 from the end of an 11-byte stream lands on 11 - 5 = 6, where "world" starts; Seek
  // returns that new position.
  EXPECT_EQ(stream->Seek(-5, TSeekOrigin::soEnd), 6);
  char buffer[16] = {};
  // Read returns the count it got (5 of the 16 asked, then 0 at the end) and does not throw,
  // unlike ReadBuffer.
  EXPECT_EQ(stream->Read(buffer, 16), 5);
  EXPECT_EQ(std::string(buffer, 5), "world");
  EXPECT_EQ(stream->Read(buffer, 16), 0);

  // The reads left the position at 11, so -11 from the current position returns to 0, and the "J"
  // overwrites the "H" rather than inserting.
  stream->Seek(-11, TSeekOrigin::soCurrent);
  WriteText(*stream, "J");
  EXPECT_EQ(ReadAll(*stream), "Jello world");

  // Writing past the end leaves zero bytes in the gap.
  stream->Seek(13, TSeekOrigin::soBeginning);
  WriteText(*stream, "!");
  EXPECT_EQ(ReadAll(*stream), std::string("Jello world\0\0!", 14));

  // Position 12 lies past the new size, so SetSize(5) truncates and pulls the position back to 5.
  stream->SetPosition(12);
  stream->SetSize(5);
  EXPECT_EQ(stream->Size(), 5);
  EXPECT_EQ(stream->Position(), 5);
  EXPECT_EQ(ReadAll(*stream), "Jello");
}

TEST_P(StreamTest, ShortReadBufferRaises) {
  auto stream = Make();
  WriteText(*stream, "abc");
  stream->SetPosition(1);
  char buffer[4];
  // From position 1 only 2 of the 3 requested bytes remain, so ReadBuffer, which needs the full
  // count, raises EReadError.
  EXPECT_THROW(stream->ReadBuffer(buffer, 3), EReadError);
}

TEST_P(StreamTest, CopyFrom) {
  TMemoryStream source;
  WriteText(source, "0123456789");
  auto target = Make();

  source.SetPosition(7);
  // The second copy starts at the source's own position 2 and leaves it at 5, and its "234" is
  // appended after the first copy's 10 bytes.
  EXPECT_EQ(target->CopyFrom(source, 0), 10);  // 0: the whole source, whatever its position
  source.SetPosition(2);
  EXPECT_EQ(target->CopyFrom(source, 3), 3);
  EXPECT_EQ(source.Position(), 5);
  EXPECT_EQ(ReadAll(*target), "0123456789234");

  source.SetPosition(8);
  // From position 8 only 2 bytes remain, fewer than the 3 asked for.
  EXPECT_THROW(target->CopyFrom(source, 3), EReadError);
}

TEST_P(StreamTest, CopyFromLargerThanOneChunk) {
  TMemoryStream source;
  std::string big(200000, '\0');
  // The pattern i*7 + i/251 keeps bytes varying along the buffer, so a chunk copied to the wrong
  // place or copied twice would fail the comparison.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + i / 251);
  WriteText(source, big);
  auto target = Make();
  EXPECT_EQ(target->CopyFrom(source, 0), 200000);
  EXPECT_EQ(ReadAll(*target), big);
}

// The naming lambda gives each instance the suffix "Memory" or "File".
INSTANTIATE_TEST_SUITE_P(Streams, StreamTest,
                         ::testing::Values(StreamKind{"Memory",
                                                      [](const test::TempDir&) {
                                                        return std::make_unique<TMemoryStream>();
                                                      }},
                                           StreamKind{"File",
                                                      [](const test::TempDir& dir) {
                                                        return std::make_unique<TFileStream>(
                                                            dir.File("stream.bin"), TFileMode::fmCreate);
                                                      }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MemoryStream, NegativePositionRaisesAndClearEmpties) {
  TMemoryStream stream;
  WriteText(stream, "abc");
  // A target of 3 - 4 = -1 raises EStreamError, and the position stays at 3.
  EXPECT_THROW(stream.Seek(-4, TSeekOrigin::soCurrent), EStreamError);
  EXPECT_EQ(stream.Position(), 3);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.Memory()), 3), "abc");
  stream.Clear();
  EXPECT_EQ(stream.Size(), 0);
  EXPECT_EQ(stream.Position(), 0);
}

TEST(FileStream, SaveLoadAndReopen) {
  test::TempDir dir;
  const std::string path = dir.File("saved.bin");
  TMemoryStream out;
  WriteText(out, std::string("bytes\0and\xFF", 10));
  out.SaveToFile(path);

  TMemoryStream in;
  WriteText(in, "previous contents, longer");
  // Loading replaces the longer earlier contents completely and rewinds to 0; the embedded NUL and
  // 0xFF bytes check that binary data survives the round trip.
  in.LoadFromFile(path);
  EXPECT_EQ(in.Position(), 0);
  EXPECT_EQ(ReadAll(in), std::string("bytes\0and\xFF", 10));

  {
    // The inner scope closes this read-write stream before the file is reopened, so the appended
    // byte is counted: 10 + 1 = 11.
    TFileStream file(path, TFileMode::fmOpenReadWrite);
    file.Seek(0, TSeekOrigin::soEnd);
    WriteText(file, "+");
  }
  TFileStream file(path, TFileMode::fmOpenRead);
  EXPECT_EQ(file.Size(), 11);
  EXPECT_EQ(file.FileName(), path);
  // A stream opened with fmOpenRead refuses writes with EWriteError.
  EXPECT_THROW(WriteText(file, "x"), EWriteError);
}

TEST(FileStream, OpenFailuresNameThePath) {
  test::TempDir dir;
  const std::string missing = dir.File("missing.bin");
  try {
    TFileStream file(missing, TFileMode::fmOpenRead);
    FAIL() << "opened a missing file";
  } catch (const EFOpenError& e) {
    // The open error's message must contain the path that failed.
    EXPECT_NE(e.Message().find(missing), std::string::npos) << e.Message();
  }
  // fmCreate also fails with EFOpenError when the folder does not exist.
  EXPECT_THROW(TFileStream(dir.File("no/such/folder.bin"), TFileMode::fmCreate), EFOpenError);
  TMemoryStream stream;
  EXPECT_THROW(stream.LoadFromFile(missing), EFOpenError);
}

}  // namespace
}  // namespace lexhound
