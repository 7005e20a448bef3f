// The make engine against in-memory links: wiring errors, the state sequence, the record loop's
// limits, omit words, abort and failures. Rows and stored sets on real SQLite tables are tested
// with the links (tests/links/lxMakeTest.cpp).

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/lxBits.h"
#include "engine/lxCache.h"
#include "engine/lxConst.h"
#include "engine/lxMake.h"
#include "lxBaseFixtures.h"

namespace lexhound::test {
namespace {

using enum TEngineState;

std::string StatesText(TEngineStates states) {
  std::string s = "[";
  for (TEngineState st : states) {
    if (s.size() > 1) s += ",";
    s += StateName(st);
  }
  return s + "]";
}

// The locations of a stored set (the compressed image from its fifth byte), relative offsets
// turned into locations with `base`.
std::vector<std::int32_t> Locations(const std::vector<std::uint8_t>& stored, std::int32_t base) {
  std::vector<std::uint8_t> image(4, 0);
  image.insert(image.end(), stored.begin(), stored.end());
  TcvBits bits(0);
  bits.DecompressFromEx(image.data());
  std::vector<std::int32_t> result;
  for (std::int32_t b = bits.FirstSet(); b >= 0; b = bits.NextSet(b)) result.push_back(base + b);
  return result;
}

// A make wired to a text link of `n` records (location i holds the text `text(i)`), a map words
// link and a real cache; everything heap-allocated and owned by `root`.
struct Rig {
  TComponent root;
  Log log;
  MemoryTextLink* text = MakeOwned<MemoryTextLink>(root, &log);
  MemoryWordsLink* words = MakeOwned<MemoryWordsLink>(root, &log);
  TlxCache* cache = MakeOwned<TlxCache>(root);
  TlxMake* make = MakeOwned<TlxMake>(root);
  std::vector<std::string> states;

  Rig() {
    make->SetTextLink(text);
    make->SetWordsLink(words);
    make->SetCache(cache);
    make->OnStateChange = [this](TObject*, TEngineStates s) { states.push_back(StatesText(s)); };
  }
  void AddRecords(std::int32_t first, std::int32_t last, const std::function<std::string(std::int32_t)>& body) {
    for (std::int32_t i = first; i <= last; ++i) text->records.push_back({i, {body(i)}});
  }
  std::vector<std::int32_t> Rows(const std::string& word, std::int32_t segment) const {
    auto it = words->rows.find({word, segment});
    if (it == words->rows.end()) return {};
    const std::int32_t base = text->records.front().location + segment * make->SegmentSize();
    return Locations(it->second.data, base);
  }
  std::vector<std::int32_t> Segments(const std::string& word) const {
    std::vector<std::int32_t> result;
    for (const auto& [key, row] : words->rows)
      if (key.first == word) result.push_back(key.second);
    return result;
  }
};

TEST(MakeWiring, MissingAttachmentRaisesBeforeAnythingIsTouched) {
  struct Case {
    const char* name;
    bool cache, text, words;
    int code;
    const char* message;
  };
  const Case cases[] = {
      {"no cache", false, true, true, kErrCacheNotAssigned, "Cache not assigned"},
      {"no text link", true, false, true, kErrTextLinkNotAssigned, "TextLink not assigned"},
      {"no words link", true, true, false, kErrWordsLinkNotAssigned, "WordsLink not assigned"},
      {"nothing", false, false, false, kErrCacheNotAssigned, "Cache not assigned"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.AddRecords(1, 3, [](std::int32_t) { return "alpha"; });
    if (!c.cache) rig.make->SetCache(nullptr);
    if (!c.text) rig.make->SetTextLink(nullptr);
    if (!c.words) rig.make->SetWordsLink(nullptr);
    try {
      rig.make->Execute();
      FAIL() << "no error";
    } catch (const ELexhound& e) {
      EXPECT_EQ(e.ErrorCode(), c.code);
      EXPECT_STREQ(e.what(), c.message);
    }
    EXPECT_TRUE(rig.make->State().Empty());
    EXPECT_TRUE(rig.log.empty()) << rig.log.front();
    EXPECT_TRUE(rig.states.empty());
    EXPECT_FALSE(rig.words->has_properties && !rig.words->properties.empty());

    // Once wired, the same engine builds: the failed call left nothing behind.
    rig.make->SetCache(rig.cache);
    rig.make->SetTextLink(rig.text);
    rig.make->SetWordsLink(rig.words);
    rig.make->Execute();
    EXPECT_EQ(rig.Rows("ALPHA", 0), (std::vector<std::int32_t>{1, 2, 3}));
  }
}

TEST(MakeWiring, CacheIsOptionalWhenNotRequired) {
  Rig rig;
  rig.make->SetCache(nullptr);
  rig.make->Params().Add("CacheRequired=F");
  rig.make->SetTextLink(nullptr);
  try {
    rig.make->Execute();
    FAIL() << "no error";
  } catch (const ELexhound& e) {
    EXPECT_EQ(e.ErrorCode(), kErrTextLinkNotAssigned);
  }
  // Without a cache there is nowhere to collect words: a record with text is an error, an empty
  // table still gets its properties record.
  rig.make->SetTextLink(rig.text);
  rig.make->Execute();
  EXPECT_FALSE(rig.words->properties.empty());
  rig.AddRecords(1, 1, [](std::int32_t) { return "word"; });
  try {
    rig.make->Execute();
    FAIL() << "no error";
  } catch (const ELexhound& e) {
    EXPECT_EQ(e.ErrorCode(), kErrCacheNotAssigned);
  }
  EXPECT_TRUE(rig.make->State().Empty());
}

TEST(MakeStates, SegmentedBuildWalksThroughReadingAndWritingPhases) {
  Rig rig;
  rig.make->SetSegmentSize(16);
  rig.AddRecords(1, 20, [](std::int32_t) { return "w"; });
  rig.make->Execute();
  const std::vector<std::string> expected = {
      "[esMake]",           "[esMake,esReading]", "[esMake]", "[esMake,esWriting]",
      "[esMake]",           "[esMake,esReading]",  // segment 0 written when location 17 is met
      "[esMake]",           "[esMake,esWriting]", "[esMake]",  // the last segment at the end
      "[]",
  };
  EXPECT_EQ(rig.states, expected);
  EXPECT_EQ(rig.Segments("W"), (std::vector<std::int32_t>{0, 1}));
  EXPECT_EQ(rig.Rows("W", 1), (std::vector<std::int32_t>{17, 18, 19, 20}));
  // The links heard make, writing and the end of make; the words link adds nothing else.
  EXPECT_EQ(rig.log.front(), "words.Before.esMake");
  EXPECT_EQ(rig.log.back(), "text.After.esMake");
  EXPECT_TRUE(rig.words->Segmented());
  EXPECT_EQ(rig.cache->GetCount(), 0);
}

TEST(MakeLoop, LimitsOnRecordsAndSegments) {
  struct Case {
    const char* name;
    std::int32_t segment_size, counter_limit;
    std::int16_t first_segment, last_segment;
    std::int32_t processed;
    std::vector<std::int32_t> segments;         // rows of the word EVERY
    std::vector<std::int32_t> first_locations;  // of the first segment listed
  };
  std::vector<std::int32_t> all(48);
  for (int i = 0; i < 48; ++i) all[i] = i + 1;
  const Case cases[] = {
      {"whole table", 0, 0, 0, 32767, 48, {0}, all},
      {"counter limit", 0, 10, 0, 32767, 10, {0}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"middle segment", 16, 0, 1, 1, 16, {1}, {17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32}},
      {"first two segments", 16, 0, 0, 1, 32, {0, 1}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
      {"last segment", 16, 0, 2, 32767, 16, {2}, {33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48}},
      {"beyond the table", 16, 0, 5, 32767, 0, {}, {}},
      {"counter limit inside segments", 16, 20, 0, 32767, 20, {0, 1}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.AddRecords(1, 48, [](std::int32_t) { return "every"; });
    rig.make->SetSegmentSize(c.segment_size);
    rig.make->SetCounterLimit(c.counter_limit);
    rig.make->SetLastSegment(c.last_segment);
    rig.make->SetFirstSegment(c.first_segment);
    rig.make->Execute();
    EXPECT_EQ(rig.make->ProcessedCount(), c.processed);
    EXPECT_EQ(rig.text->ProcessedCount(), c.processed);
    EXPECT_EQ(rig.Segments("EVERY"), c.segments);
    if (!c.segments.empty()) {
      EXPECT_EQ(rig.Rows("EVERY", c.segments.front()), c.first_locations);
    }
    EXPECT_FALSE(rig.words->properties.empty());
  }
}

TEST(MakeLoop, SegmentRangeSetters) {
  struct Case {
    const char* name;
    std::int16_t first_before, last_before;
    bool set_first;
    std::int16_t value;
    std::int16_t first_after, last_after;
  };
  const Case cases[] = {
      {"first within range", 0, 10, true, 5, 5, 10},
      {"first equal to last", 0, 10, true, 10, 10, 10},
      {"first above last", 0, 3, true, 5, 0, 3},
      {"first negative", 2, 10, true, -1, 2, 10},
      {"last above first", 2, 10, false, 20, 2, 20},
      {"last equal to first", 2, 10, false, 2, 2, 2},
      {"last below first", 2, 10, false, 1, 2, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TlxMake make;
    EXPECT_EQ(make.FirstSegment(), 0);
    EXPECT_EQ(make.LastSegment(), 32767);
    make.SetLastSegment(c.last_before);
    make.SetFirstSegment(c.first_before);
    if (c.set_first) {
      make.SetFirstSegment(c.value);
    } else {
      make.SetLastSegment(c.value);
    }
    EXPECT_EQ(make.FirstSegment(), c.first_after);
    EXPECT_EQ(make.LastSegment(), c.last_after);
  }
}

TEST(MakeWords, RepeatedWordsOmitWordsAndPairs) {
  Rig rig;
  rig.text->records = {{1, {"cat cat Cat dog the"}}, {2, {"the dog", "THE bird"}}, {3, {"a cat"}}};
  TStringList omit;
  omit.Add("the");
  omit.Add("");
  omit.Add("The");  // a duplicate once upper-cased: ignored
  rig.make->SetOmitList(&omit);
  rig.make->SetMinWordLen(2);
  rig.make->SetWordPairs(true);
  rig.make->Execute();

  EXPECT_EQ(rig.Rows("CAT", 0), (std::vector<std::int32_t>{1, 3}));
  EXPECT_EQ(rig.words->rows.at({"CAT", 0}).count, 2);
  EXPECT_EQ(rig.Rows("DOG", 0), (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(rig.Rows("BIRD", 0), (std::vector<std::int32_t>{2}));
  EXPECT_TRUE(rig.Segments("THE").empty());
  EXPECT_TRUE(rig.Segments("A").empty());  // shorter than MinWordLen
  // Pairs: of consecutive words of one field, short and omitted words included.
  EXPECT_EQ(rig.Rows(".CATCAT.", 0), (std::vector<std::int32_t>{1}));
  EXPECT_EQ(rig.Rows(".DOGTHE.", 0), (std::vector<std::int32_t>{1}));
  EXPECT_EQ(rig.Rows(".THEDOG.", 0), (std::vector<std::int32_t>{2}));
  EXPECT_EQ(rig.Rows(".ACAT.", 0), (std::vector<std::int32_t>{3}));
  EXPECT_TRUE(rig.Segments(".DOGTHE.").size() == 1);
  EXPECT_TRUE(rig.Segments(".DOGBIRD.").empty());  // never across fields
  EXPECT_EQ(rig.Rows(".CATDOG.", 0), (std::vector<std::int32_t>{1}));
  EXPECT_EQ(rig.Rows(".THEBIRD.", 0), (std::vector<std::int32_t>{2}));
  EXPECT_EQ(rig.words->rows.size(), 9u);
  // Each row carries its like key.
  EXPECT_EQ(rig.words->rows.at({"CAT", 0}).like, "CA300");
}

TEST(MakeWords, OmitWordsNeverGetARowInAnySegment) {
  Rig rig;
  rig.make->SetSegmentSize(16);
  rig.AddRecords(1, 40, [](std::int32_t i) { return i % 2 ? "and odd" : "and even"; });
  TStringList omit;
  omit.Add("AND");
  rig.make->SetOmitList(&omit);
  rig.make->Execute();
  EXPECT_TRUE(rig.Segments("AND").empty());
  EXPECT_EQ(rig.Segments("ODD"), (std::vector<std::int32_t>{0, 1, 2}));
  EXPECT_EQ(rig.Rows("EVEN", 2), (std::vector<std::int32_t>{34, 36, 38, 40}));
}

TEST(MakeWords, OmitListHoldsAtMost500Words) {
  TlxMake make;
  TStringList list;
  for (int i = 0; i < 500; ++i) list.Add("w" + std::to_string(i));
  make.SetOmitList(&list);
  EXPECT_EQ(make.OmitList().Count(), 500);
  list.Add("one more");
  try {
    make.SetOmitList(&list);
    FAIL() << "no error";
  } catch (const ELexhound& e) {
    EXPECT_EQ(e.ErrorCode(), kErrTooManyOmitWords);
    EXPECT_STREQ(e.what(), "Too many omit words");
  }
  EXPECT_EQ(make.OmitList().Count(), 500);
  make.SetOmitList(nullptr);
  EXPECT_EQ(make.OmitList().Count(), 0);
}

TEST(MakeAbort, StopsAtTheNextRecordWritesNoRowButItsProperties) {
  Rig rig;
  rig.AddRecords(1, 10, [](std::int32_t) { return "word"; });
  rig.text->AfterProcess = [&rig](TObject*) {
    if (rig.text->ProcessedCount() == 3) rig.make->Abort();
  };
  rig.make->Execute();
  EXPECT_EQ(rig.make->ProcessedCount(), 3);
  EXPECT_TRUE(rig.words->rows.empty());
  EXPECT_FALSE(rig.words->properties.empty());
  EXPECT_EQ(StatesText(rig.make->State()), "[esAbort]");
  EXPECT_EQ(rig.cache->GetCount(), 0);

  // The next build clears the abort and runs to the end.
  rig.text->AfterProcess = nullptr;
  rig.make->Execute();
  EXPECT_EQ(rig.make->ProcessedCount(), 10);
  EXPECT_EQ(rig.Rows("WORD", 0).size(), 10u);
  EXPECT_TRUE(rig.make->State().Empty());
}

// Records handed to a second thread in several batches, with repeats within records, omit words,
// segments and a memory limit small enough for the recording thread to compress sets, give the
// rows and cache counts of recording on the calling thread; so do rows whose sets are compressed
// ahead on a second thread (some blocks already compressed, others lists or copies).
TEST(MakeRecording, InTheBackgroundGivesTheSameRowsAndCounts) {
  const auto text = [](std::int32_t i) {
    std::string s = "every w" + std::to_string(i % 97) + " w" + std::to_string(i % 89) + " and w" +
                    std::to_string(i % 97) + " and";
    if (i % 5 == 0) s += " rare" + std::to_string(i);
    return s;
  };
  constexpr std::int32_t kRecords = 9000;  // 54,000 words and more: several batches
  struct Build {
    std::map<MemoryWordsLink::Key, MemoryWordsLink::Row> rows;
    std::int32_t hits = 0, adds = 0;
  };
  const auto build = [&](bool background, std::int32_t segment_size) {
    Rig rig;
    rig.make->Params().Add(std::string("BackgroundRecording=") + (background ? "T" : "F"));
    rig.make->Params().Add(std::string("BackgroundCompressing=") + (background ? "T" : "F"));
    rig.AddRecords(1, kRecords, text);
    rig.make->SetSegmentSize(segment_size);
    rig.cache->SetMemoryLimit(64);
    TStringList omit;
    omit.Add("and");
    rig.make->SetOmitList(&omit);
    rig.make->Execute();
    return Build{rig.words->rows, rig.cache->HitCount(), rig.cache->AddCount()};
  };
  for (const std::int32_t segment_size : {0, 4000}) {
    SCOPED_TRACE(segment_size);
    const Build inline_build = build(false, segment_size);
    const Build background = build(true, segment_size);
    ASSERT_EQ(inline_build.rows.size(), background.rows.size());
    for (const auto& [key, row] : inline_build.rows) {
      const auto it = background.rows.find(key);
      ASSERT_NE(it, background.rows.end()) << key.first << " " << key.second;
      EXPECT_EQ(it->second.data, row.data) << key.first;
      EXPECT_EQ(it->second.count, row.count) << key.first;
    }
    EXPECT_EQ(background.hits, inline_build.hits);
    EXPECT_EQ(background.adds, inline_build.adds);
  }
  // Every occurrence is counted, repeats within a record included: one build, one segment.
  const Build whole = build(true, 0);
  EXPECT_EQ(whole.hits + whole.adds, kRecords * 6 + kRecords / 5);
  Rig rig;
  rig.AddRecords(1, 10, text);
  rig.make->Execute();
  EXPECT_EQ(rig.Rows("EVERY", 0), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(rig.Rows("W3", 0), (std::vector<std::int32_t>{3}));
}

TEST(MakeRecording, FailureOnTheRecordingThreadReachesTheCaller) {
  // A cache that runs out of room at its 20,000th recording (during the second batch or later).
  class FailingCache : public TlxCache {
   public:
    using TlxCache::TlxCache;
    using TlxCache::RecordLocation;
    bool RecordLocation(const std::string& word, std::uint32_t hash, std::int32_t bit, std::int32_t limit,
                        TlxBaseBits& bits) override {
      if (fail && ++calls == 20000) throw std::runtime_error("out of room");
      return TlxCache::RecordLocation(word, hash, bit, limit, bits);
    }
    bool fail = true;
    int calls = 0;
  };
  Rig rig;
  auto* cache = MakeOwned<FailingCache>(rig.root);
  rig.make->SetCache(cache);
  rig.AddRecords(1, 8000, [](std::int32_t i) { return "w" + std::to_string(i) + " x" + std::to_string(i) + " y z"; });
  EXPECT_THROW(rig.make->Execute(), std::runtime_error);
  EXPECT_TRUE(rig.make->State().Empty());
  EXPECT_EQ(cache->GetCount(), 0);
  EXPECT_TRUE(rig.words->rows.empty());

  cache->fail = false;
  rig.make->Execute();
  EXPECT_EQ(rig.Rows("W7999", 0), (std::vector<std::int32_t>{7999}));
  EXPECT_EQ(rig.words->rows.size(), 2u * 8000 + 2);
}

TEST(MakeRecording, FailureWhileCompressingAheadReachesTheCaller) {
  // A cache that fails at the 700th image it works out, on the thread that compresses ahead.
  class FailingCache : public TlxCache {
   public:
    using TlxCache::TlxCache;
    std::int32_t ImageOf(const void* block, void* target, TlxBaseBits& bits) const override {
      if (fail && ++calls == 700) throw std::runtime_error("out of room");
      return TlxCache::ImageOf(block, target, bits);
    }
    bool fail = true;
    mutable int calls = 0;
  };
  Rig rig;
  auto* cache = MakeOwned<FailingCache>(rig.root);
  rig.make->SetCache(cache);
  rig.AddRecords(1, 3000, [](std::int32_t i) { return "w" + std::to_string(i); });
  EXPECT_THROW(rig.make->Execute(), std::runtime_error);
  EXPECT_TRUE(rig.make->State().Empty());
  EXPECT_EQ(cache->GetCount(), 0);
  EXPECT_LT(rig.words->rows.size(), 700u);

  cache->fail = false;
  rig.words->rows.clear();
  rig.make->Execute();
  EXPECT_EQ(rig.words->rows.size(), 3000u);
  EXPECT_EQ(rig.Rows("W2999", 0), (std::vector<std::int32_t>{2999}));
}

TEST(MakeFailure, ErrorLeavesTheEngineIdleWithItsPropertiesAndACleanCache) {
  Rig rig;
  rig.AddRecords(1, 10, [](std::int32_t i) { return i == 6 ? "late" : "early"; });
  bool fail = true;
  rig.text->AfterProcess = [&](TObject*) {
    if (fail && rig.text->ProcessedCount() == 5) throw std::runtime_error("disk full");
  };
  EXPECT_THROW(rig.make->Execute(), std::runtime_error);
  EXPECT_TRUE(rig.make->State().Empty());
  EXPECT_FALSE(rig.words->properties.empty());
  EXPECT_EQ(rig.log.back(), "text.After.esMake");
  EXPECT_EQ(rig.cache->GetCount(), 0);

  // A later build starts from nothing: no location of the failed run survives in a set.
  rig.text->records[1].fields = {"changed"};
  fail = false;
  rig.words->rows.clear();
  rig.make->Execute();
  EXPECT_EQ(rig.Rows("EARLY", 0), (std::vector<std::int32_t>{1, 3, 4, 5, 7, 8, 9, 10}));
  EXPECT_EQ(rig.Rows("CHANGED", 0), (std::vector<std::int32_t>{2}));
}

TEST(MakeFailure, WritingErrorCommitsAndPropagates) {
  Rig rig;
  rig.AddRecords(1, 4, [](std::int32_t) { return "word"; });
  rig.words->SetStateMask(rig.words->StateMask() + esWriting);
  rig.words->AfterPost = [](TObject*) { throw std::runtime_error("constraint"); };
  EXPECT_THROW(rig.make->Execute(), std::runtime_error);
  EXPECT_TRUE(rig.make->State().Empty());
  // esWriting was left, then esMake: the link heard both ends.
  std::vector<std::string> tail(rig.log.end() - 3, rig.log.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"words.After.esWriting", "words.After.esMake", "text.After.esMake"}));
  EXPECT_EQ(rig.cache->GetCount(), 0);
}

TEST(MakeProperties, PreparesAnEmptyIndexThroughTheWordsLinkAlone) {
  Rig rig;
  rig.AddRecords(1, 5, [](std::int32_t) { return "word"; });
  rig.make->SetSegmentSize(1024);
  rig.make->MakeProperties();
  EXPECT_EQ(rig.log, (Log{"words.Before.esMake", "words.After.esMake"}));
  EXPECT_TRUE(rig.words->rows.empty());
  EXPECT_TRUE(rig.states.empty());
  EXPECT_TRUE(rig.words->Segmented());
  // Version 2200, 32, fields TITLE and BODY, location field ID, MinWordLen 1, no omit words, then
  // the segment size 1024 (tag 3).
  const std::vector<std::uint8_t>& p = rig.words->properties;
  ASSERT_GT(p.size(), 30u);
  const std::vector<std::uint8_t> head(p.begin(), p.begin() + 29);
  EXPECT_EQ(Hex(head), "03 98 08 02 20 01 06 05 54 49 54 4C 45 06 04 42 4F 44 59 00 06 02 49 44 02 01 01 00 03");
  EXPECT_EQ(p[29], 0x00);
  EXPECT_EQ(p[30], 0x04);

  Rig bare;
  bare.make->SetWordsLink(nullptr);
  try {
    bare.make->MakeProperties();
    FAIL() << "no error";
  } catch (const ELexhound& e) {
    EXPECT_EQ(e.ErrorCode(), kErrWordsLinkNotAssigned);
  }
}

TEST(MakeProperties, AnsiIsWritableOnTheMakeEngine) {
  Rig rig;
  rig.make->SetAnsi(false);
  EXPECT_FALSE(rig.make->Ansi());
  rig.make->Execute();
  const std::vector<std::uint8_t>& p = rig.words->properties;
  ASSERT_GE(p.size(), 2u);
  // The record ends with Ansi (false, 08) and WordPairs (false, 08).
  EXPECT_EQ(p[p.size() - 2], 0x08);
  EXPECT_EQ(p[p.size() - 1], 0x08);
}

}  // namespace
}  // namespace lexhound::test
