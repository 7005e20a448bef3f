// The engine with the real bit-set holder and word cache: words recorded through the cache are
// written back when the cache goes, and read back into the bit-set holder.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/lxBase.h"
#include "engine/lxBits.h"
#include "engine/lxCache.h"
#include "lxBaseFixtures.h"

namespace lexhound::test {
namespace {

using S = TEngineState;

// Records each word's location the way an update does: one bit in the word's cached block, the
// block marked unwritten; a change of segment writes the cache first.
class RecordingEngine : public CollectingEngine {
 public:
  using CollectingEngine::CollectingEngine;
  void HandleWord(const std::string& word) override {
    void* found = nullptr;
    void* block = nullptr;
    Cache()->Retrieve(word, found, block, std::numeric_limits<std::int32_t>::max(), true);
    Bits()->ControlBit(found, block, true, Offset());
    if (found != nullptr && found != block) Cache()->FreeMemory(found);
    SetField32(block, 0, -std::abs(Field32(block, 0)));
  }
  void SetSegment(std::int32_t value) override {
    if (value != Segment() && Cache() != nullptr && Cache()->GetCount() > 0) FlushCache();
    CollectingEngine::SetSegment(value);
  }
};

struct RealWiring {
  RecordingEngine engine;
  MemoryTextLink* text = MakeOwned<MemoryTextLink>(engine);
  MemoryWordsLink* words = MakeOwned<MemoryWordsLink>(engine);
  TlxBits* bits = MakeOwned<TlxBits>(engine);
  TlxCache* cache = new TlxCache(nullptr);
  // word -> locations, the oracle
  std::map<std::string, std::set<std::int32_t>> expected;

  RealWiring(int records, std::int32_t segment_size) {
    engine.SetTextLink(text);
    engine.SetWordsLink(words);
    engine.SetBits(bits);
    engine.SetCache(cache);
    engine.SetSegmentSize(segment_size);
    words->SetSegmented(engine.SegmentSize() != kNoSegments);
    static const char* const vocabulary[] = {"fox", "dog", "cat", "owl", "elk"};
    for (int i = 1; i <= records; ++i) {
      std::string body;
      for (int v = 0; v < 5; ++v) {
        if ((i + v) % (v + 2) == 0) {
          body += std::string(vocabulary[v]) + " ";
          std::string upper = vocabulary[v];
          FastUpperCase(upper.data(), static_cast<std::ptrdiff_t>(upper.size()));
          expected[upper].insert(i);
        }
      }
      text->records.push_back({i, {body}});
    }
  }
  ~RealWiring() { delete engine.Cache(); }

  void IndexAll() {
    engine.SetState({S::esUpdate});
    for (text->Lowest(); !text->Eof(); text->Next()) text->Process(engine);
    engine.SetState({});
  }

  // Reads every word back into the bit-set holder sized for a search and compares.
  void CheckIndex() {
    engine.SetState({S::esSearch});
    for (const auto& [word, locations] : expected) {
      ASSERT_TRUE(words->GotoWord(word, -1, true)) << word;
      engine.ReadBits();
      EXPECT_EQ(bits->GetCount(), static_cast<std::int32_t>(locations.size())) << word;
      for (std::int32_t location : locations) EXPECT_TRUE(bits->BitIsSet(location - 1)) << word << location;
    }
    engine.SetState({});
  }
};

TEST(EngineWithRealBitsAndCache, RemovingTheCacheWritesWhatWasRecorded) {
  RealWiring w(40, 0);
  w.IndexAll();
  EXPECT_TRUE(w.words->rows.empty());  // everything still in the cache
  delete w.cache;
  EXPECT_EQ(w.engine.Cache(), nullptr);
  EXPECT_EQ(w.words->rows.size(), w.expected.size());
  w.CheckIndex();
}

TEST(EngineWithRealBitsAndCache, SegmentedWordsAreReadAcrossTheirRows) {
  RealWiring w(100, 16);  // locations 1..100 in segments of 16
  w.IndexAll();
  w.engine.FlushCache();
  EXPECT_GT(w.words->rows.size(), w.expected.size());  // several rows per word
  for (const auto& [key, row] : w.words->rows) EXPECT_LE(row.segment, 6) << key.first;
  w.CheckIndex();
}

}  // namespace
}  // namespace lexhound::test
