// Locations and segments, tuning parameters, the work buffer and the plain settings of engine,
// links and cache.

#include <gtest/gtest.h>

#include <limits>

#include "engine/lxBase.h"
#include "engine/lxConst.h"
#include "lxBaseFixtures.h"

namespace lexhound::test {
namespace {

constexpr std::int32_t kMaxInt = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMinInt = std::numeric_limits<std::int32_t>::min();

TEST(EngineSegments, SegmentSizeIsRoundedOrMeansNoSegments) {
  struct Case {
    std::int32_t value;
    std::int32_t stored;
  };
  // Sizes round up to a multiple of 16 (100 becomes 112, 17 becomes 32). Zero and negative sizes
  // store kMaxInt, which means no segments. 2147483632 is the largest multiple of 16 in range, so
  // anything above it would overflow when rounded and also stores kMaxInt.
  const Case cases[] = {
      {100, 112},         {112, 112},       {1, 16},           {16, 16},       {17, 32},
      {0, kMaxInt},       {-5, kMaxInt},    {kMinInt, kMaxInt}, {2147483632, 2147483632},
      {2147483633, kMaxInt}, {2147483640, kMaxInt}, {kMaxInt, kMaxInt},
  };
  for (const Case& c : cases) {
    CollectingEngine engine;
    engine.SetSegmentSize(c.value);
    EXPECT_EQ(engine.SegmentSize(), c.stored) << c.value;
  }
}

TEST(EngineSegments, LocationSelectsSegmentAndOffset) {
  struct Case {
    std::int32_t min;
    std::int32_t segment_size;
    std::int32_t location;
    std::int32_t segment;
    std::int32_t offset;
  };
  // Segment is (location - lowest) / size and offset is the remainder: with lowest 1 and size 112,
  // location 225 is 224 past it, giving segment 2 and offset 0. Size 0 means segments of kMaxInt.
  const Case cases[] = {
      {1, 112, 1, 0, 0},
      {1, 112, 113, 1, 0},
      {1, 112, 112, 0, 111},
      {1, 112, 225, 2, 0},
      {1, 0, 1000000, 0, 999999},  // no segments: everything in segment 0
      {-10, 16, 6, 1, 0},
      // The whole 32-bit range without segments: the distance exceeds 32 bits.
      {kMinInt, 0, kMaxInt, 2, 1},
      {-2000000000, 0, 2000000000, 1, 4000000000LL - kMaxInt},
  };
  for (const Case& c : cases) {
    CollectingEngine engine;
    MemoryTextLink text(nullptr);
    // Only the lowest index matters for the split; the upper bound just has to be valid.
    text.SetIndexRange(c.min, c.min + 10);
    engine.SetTextLink(&text);
    engine.SetSegmentSize(c.segment_size);
    engine.SetLocation(c.location);
    EXPECT_EQ(engine.Segment(), c.segment) << c.location;
    EXPECT_EQ(engine.Offset(), c.offset) << c.location;
    EXPECT_EQ(engine.Location(), c.location);
    // Detaches the stack-owned link before the next pass destroys it.
    engine.SetTextLink(nullptr);
  }
}

TEST(EngineSegments, RepeatedLocationDoesNotSelectTheSegmentAgain) {
  CollectingEngine engine;
  MemoryTextLink text(nullptr);
  text.SetIndexRange(0, 100);
  engine.SetTextLink(&text);
  // The first call selects a segment even though 0 equals the initial location, so the engine does
  // not skip on equality until a location has been given.
  engine.SetLocation(0);  // equal to the initial Location, but the first one given
  EXPECT_EQ(engine.segment_calls, 1);
  engine.SetLocation(0);
  EXPECT_EQ(engine.segment_calls, 1);
  engine.SetLocation(5);
  EXPECT_EQ(engine.segment_calls, 2);
  EXPECT_EQ(engine.Offset(), 5);
  engine.SetTextLink(nullptr);
}

TEST(EngineSegments, LocationBelowTheLowestIsInvalid) {
  CollectingEngine engine;
  MemoryTextLink text(nullptr);
  text.SetIndexRange(10, 100);
  engine.SetTextLink(&text);
  engine.SetSegmentSize(16);
  // Anything below the text link's lowest index is rejected, including kMinInt, whose distance
  // would be negative.
  for (std::int32_t location : {9, -5, kMinInt}) {
    try {
      engine.SetLocation(location);
      FAIL() << location;
    } catch (const ELexhound& e) {
      EXPECT_EQ(e.ErrorCode(), kErrInvalidParameter);
    }
  }
  // Negative offsets are rejected as well.
  EXPECT_THROW(engine.SetOffset(-1), ELexhound);
  engine.SetTextLink(nullptr);
  // Without a text link there is no lowest index, so SetLocation raises kErrTextLinkNotAssigned
  // instead.
  try {
    engine.SetLocation(50);
    FAIL();
  } catch (const ELexhound& e) {
    EXPECT_EQ(e.ErrorCode(), kErrTextLinkNotAssigned);
  }
}

TEST(EngineSettings, DefaultsAndGuardedSetters) {
  CollectingEngine engine;
  EXPECT_EQ(engine.SegmentSize(), kMaxInt);
  EXPECT_EQ(engine.MinWordLen(), 1);
  EXPECT_TRUE(engine.Ansi());
  EXPECT_FALSE(engine.WordPairs());
  EXPECT_EQ(engine.State(), TEngineStates{});
  EXPECT_EQ(engine.StateMask(),
            (TEngineStates{TEngineState::esMake, TEngineState::esReading, TEngineState::esWriting,
                           TEngineState::esUpdate, TEngineState::esSearch}));
  EXPECT_DOUBLE_EQ(engine.Version(), 2.2);
  // Version is fixed at 2.2; the setter does not change it.
  engine.SetVersion(9.9);
  EXPECT_DOUBLE_EQ(engine.Version(), 2.2);
  EXPECT_EQ(engine.LikeKey()("ROBERT"), "RO163");

  engine.SetMinWordLen(3);
  // Zero and negative minimum lengths are ignored, so 3 stays.
  engine.SetMinWordLen(0);
  engine.SetMinWordLen(-2);
  EXPECT_EQ(engine.MinWordLen(), 3);

  const TUpperCaseProc original = engine.UpperCaseProc();
  // A null upper-case procedure is ignored and the current one is kept.
  engine.SetUpperCase(nullptr);
  EXPECT_EQ(engine.UpperCaseProc(), original);

  TStringList omit{"the", "and"};
  engine.SetOmitList(&omit);
  EXPECT_EQ(engine.OmitList().Count(), 2);
  // A null omit list empties the engine's list rather than being ignored.
  engine.SetOmitList(nullptr);
  EXPECT_EQ(engine.OmitList().Count(), 0);
}

TEST(EngineSettings, AnsiIsReadOnlyOnTheAbstractEngine) {
  struct PlainEngine : TlxEngine {
    // Only these two methods are overridden, so SetAnsi runs the engine's own version, which
    // raises kErrReadOnlyProperty.
    void HandleWord(const std::string&) override {}
    void WriteProperties() override {}
  } engine;
  try {
    engine.SetAnsi(false);
    FAIL();
  } catch (const ELexhound& e) {
    EXPECT_EQ(e.ErrorCode(), kErrReadOnlyProperty);
    EXPECT_STREQ(e.what(), "ReadOnly property");
  }
  EXPECT_TRUE(engine.Ansi());
}

TEST(BaseParams, BooleanIntegerAndStringValues) {
  CollectingEngine engine;
  engine.Params().SetText("Yes=yes\nSpaced=  true  \nOne=1\nT=t\nFalse=FALSE\nNum= 42 \nNeg=-7\nBad=4x\n"
                          "Str=VARCHAR2\nEmpty=\nHex=$10");
  struct BoolCase {
    const char* name;
    bool default_value;
    bool expected;
  };
  // Values are trimmed and compared without case: 1, t and true count as true, and anything else,
  // even yes, counts as false. A missing name or an empty value gives the default.
  const BoolCase bools[] = {
      {"Spaced", false, true}, {"One", false, true},  {"T", false, true},       {"Yes", true, false},
      {"False", true, false},  {"Missing", true, true}, {"Missing", false, false}, {"Empty", true, true},
      {"spaced", false, true},  // names are not case-sensitive
  };
  for (const BoolCase& c : bools) EXPECT_EQ(engine.BooleanParam(c.name, c.default_value), c.expected) << c.name;

  EXPECT_EQ(engine.IntegerParam("Num", 0), 42);
  EXPECT_EQ(engine.IntegerParam("Neg", 0), -7);
  EXPECT_EQ(engine.IntegerParam("Missing", 13), 13);
  // IntegerParam trims spaces but raises EConvertError on trailing text, words and $-prefixed hex.
  EXPECT_THROW(engine.IntegerParam("Bad", 0), EConvertError);
  EXPECT_THROW(engine.IntegerParam("Str", 0), EConvertError);
  EXPECT_THROW(engine.IntegerParam("Hex", 0), EConvertError);

  EXPECT_EQ(engine.StringParam("Str", "VARCHAR"), "VARCHAR2");
  EXPECT_EQ(engine.StringParam("Missing", "BLOB"), "BLOB");

  TStringList other{"A=1"};
  engine.SetParams(&other);
  EXPECT_EQ(engine.Params().Count(), 1);
  EXPECT_TRUE(engine.BooleanParam("A", false));
  // A null list clears the parameters.
  engine.SetParams(nullptr);
  EXPECT_EQ(engine.Params().Count(), 0);
}

TEST(BaseBuffer, ResizeRoundsToSixteenAndReallocatesOnlyOnChange) {
  CollectingEngine engine;
  EXPECT_EQ(engine.Buffer(), nullptr);
  EXPECT_EQ(engine.BufferSize(), 0);
  struct Case {
    std::int32_t size;
    std::int32_t stored;
  };
  // Sizes round up to a multiple of 16. Zero or negative frees the buffer and leaves it null.
  const Case cases[] = {{1, 16}, {16, 16}, {17, 32}, {100, 112}, {0, 0}, {-4, 0}, {4096, 4096}};
  for (const Case& c : cases) {
    engine.ResizeBuffer(c.size);
    EXPECT_EQ(engine.BufferSize(), c.stored) << c.size;
    EXPECT_EQ(engine.Buffer() == nullptr, c.stored == 0) << c.size;
  }
  engine.ResizeBuffer(30);
  std::uint8_t* before = engine.Buffer();
  // Writes the last byte of the 32 that a request for 30 gives.
  before[31] = 0x5A;  // the whole rounded size is usable
  // 20 rounds to the same 32, so the buffer is not reallocated and keeps its address.
  engine.ResizeBuffer(20);
  EXPECT_EQ(engine.Buffer(), before);
  EXPECT_EQ(engine.BufferSize(), 32);
  // kMaxInt cannot be rounded up within 32 bits, so the request raises and the old size stays.
  EXPECT_THROW(engine.ResizeBuffer(kMaxInt), ELexhound);
  EXPECT_EQ(engine.BufferSize(), 32);
}

TEST(LinkContracts, TextLinkRangeAndCounters) {
  MemoryTextLink text(nullptr);
  text.records = {{3, {"a"}}, {7, {"b"}}, {20, {"c"}}};
  // With no range set, the range comes from the records' indexes: 20 - 3 = 17.
  EXPECT_EQ(text.GetIndexRange(), 17);
  text.SetIndexRange(0, 100);
  EXPECT_EQ(text.GetIndexRange(), 100);
  // kUnknownIndex for both ends goes back to working out the range from the records.
  text.SetIndexRange(TlxTextLink::kUnknownIndex, TlxTextLink::kUnknownIndex);
  EXPECT_EQ(text.GetIndexRange(), 17);

  CollectingEngine engine;
  engine.SetTextLink(&text);
  MemoryWordsLink words(nullptr);
  engine.SetWordsLink(&words);
  int after = 0;
  // AfterProcess fires once per Process call, so it must match ProcessedCount.
  text.AfterProcess = [&after](TObject*) { ++after; };
  text.Lowest();
  text.Process(engine);
  text.Next();
  text.Process(engine);
  EXPECT_EQ(text.ProcessedCount(), 2);
  EXPECT_EQ(after, 2);
  text.Reset();
  EXPECT_EQ(text.ProcessedCount(), 0);
  engine.SetTextLink(nullptr);
  engine.SetWordsLink(nullptr);
}

TEST(LinkContracts, WordsLinkOrderTextCountersAndReset) {
  MemoryWordsLink words(nullptr);
  // The row's data is 20 bytes long, which is the number BytesRead reports after one read.
  words.AddRow("HOUND", 0, {0xFF, 0xFF, 0xFF, 0xFF, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0});
  ASSERT_TRUE(words.GotoWord("HOUND", -1, true));
  // With no order set the order text is empty; orWord gives the word and orReverse gives it
  // reversed.
  EXPECT_EQ(words.OrderText(), "");
  words.SetOrder(TOrder::orWord);
  EXPECT_EQ(words.OrderText(), "HOUND");
  words.SetOrder(TOrder::orReverse);
  EXPECT_EQ(words.OrderText(), "DNUOH");

  std::uint8_t buffer[64];
  words.ReadData(buffer, sizeof buffer);
  EXPECT_EQ(words.Reads(), 1);
  EXPECT_EQ(words.BytesRead(), 20);
  try {
    // A 23-byte buffer is refused even though it exceeds the 20 bytes read before, so the check is
    // not against the stored length.
    words.ReadData(buffer, 23);
    FAIL();
  } catch (const ELexhound& e) {
    EXPECT_EQ(e.ErrorCode(), kErrDecompressBufferTooSmall);
  }
  words.SetPropertiesLoaded(true);
  // Reset clears the counters, the order and the loaded flag.
  words.Reset();
  EXPECT_EQ(words.Reads(), 0);
  EXPECT_EQ(words.BytesRead(), 0);
  EXPECT_EQ(words.Order(), TOrder::orNone);
  EXPECT_FALSE(words.PropertiesLoaded());

  // Entering esMake zeroes the counters.
  words.ReadData(buffer, sizeof buffer);
  CollectingEngine engine;
  // Entering esMake zeroes the read counters too, without a full Reset.
  words.BeforeState(engine, TEngineState::esMake);
  EXPECT_EQ(words.Reads(), 0);
}

TEST(CacheContract, MemoryLimitInKilobytesOrBytes) {
  MapCache cache(nullptr);
  // The limit is in kilobytes by default: 1000 KB is 1024000 bytes.
  EXPECT_EQ(cache.MemoryLimit(), 1000);
  EXPECT_EQ(cache.MemoryLimitBytes(), 1024000);
  struct Case {
    std::int32_t value;
    std::int32_t bytes;
    std::int32_t kilobytes;
  };
  // Values up to 1048575 are taken as kilobytes and multiplied by 1024. From 1048576 on they are
  // bytes, and MemoryLimit reports them divided by 1024 and truncated: 2000000 gives 1953.
  const Case cases[] = {
      {2048, 2097152, 2048},
      {2000000, 2000000, 1953},
      {1048575, 1048575 * 1024, 1048575},
      {1048576, 1048576, 1024},
      {0, 0, 0},
  };
  for (const Case& c : cases) {
    cache.SetMemoryLimit(c.value);
    EXPECT_EQ(cache.MemoryLimitBytes(), c.bytes) << c.value;
    EXPECT_EQ(cache.MemoryLimit(), c.kilobytes) << c.value;
  }
}

TEST(CacheContract, EnteringMakeRestartsTheCounter) {
  struct CountingCache : MapCache {
    using MapCache::MapCache;
    void Touch() {
      counter_ = 77;
      hit_count_ = 3;
      add_count_ = 4;
      delete_count_ = 5;
    }
  } cache(nullptr);
  CollectingEngine engine;
  cache.Touch();
  cache.BeforeState(engine, TEngineState::esUpdate);
  EXPECT_EQ(cache.Counter(), 77);
  EXPECT_EQ(cache.HitCount(), 3);
  // Only esMake restarts the access counter and the counts; esUpdate left them unchanged.
  cache.BeforeState(engine, TEngineState::esMake);
  EXPECT_EQ(cache.Counter(), 0);
  EXPECT_EQ(cache.HitCount() + cache.AddCount() + cache.DeleteCount(), 0);
  cache.Touch();
  cache.Reset();
  EXPECT_EQ(cache.Counter(), 77);  // Reset zeroes the counts, not the access counter
  EXPECT_EQ(cache.HitCount() + cache.AddCount() + cache.DeleteCount(), 0);
}

}  // namespace
}  // namespace lexhound::test
