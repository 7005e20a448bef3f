#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/lxBits.h"
#include "engine/lxCache.h"
#include "platform/Clock.h"
#include "platform/Exception.h"

namespace lexhound {
namespace {

std::int32_t Field(const void* block, int index) {
  std::int32_t v;
  std::memcpy(&v, static_cast<const std::uint8_t*>(block) + 4 * index, sizeof v);
  return v;
}
void SetField(void* block, int index, std::int32_t v) {
  std::memcpy(static_cast<std::uint8_t*>(block) + 4 * index, &v, sizeof v);
}
std::int32_t Rounded(std::int32_t size) { return (size + 15) & ~15; }

// A bit-set holder small enough to check by eye. Copy images are the real ones (stamp, count, size,
// bit bytes); its "compressed" image is a plain list: stamp, -count, size = 24 + 4 * count, first,
// last, a method tag of 2, then every set bit as a 32-bit value.
class TListBits : public TlxBaseBits {
 public:
  explicit TListBits(TComponent* owner, std::int32_t capacity) : TlxBaseBits(owner), capacity_(capacity) {}

  std::int32_t GetCapacity() override { return capacity_; }
  std::int32_t GetCount() override { return 0; }
  void SetCapacity(std::int32_t n) override {
    if (n > 0) capacity_ = n;
  }
  bool BitIsSet(std::int32_t) override { return false; }
  std::int32_t Bytes() const { return (capacity_ + 7) / 8; }
  std::int32_t CompressBufferSize() override { return 24 + 4 * capacity_; }
  std::int32_t CopyBufferSize() override { return Bytes() + 12; }
  std::int32_t CopyTo(void*) override { return CopyBufferSize(); }
  void Clear() override {}
  void Decompress(const void*, std::int32_t, std::int32_t) override {}
  void ResizeFrom(const void*) override {}
  void BeforeState(TlxEngine&, TEngineState) override {}
  void AfterState(TlxEngine&, TEngineState) override {}

  std::int32_t Compress(const void* source, void* target) override {
    const std::vector<std::int32_t> set = Members(source);
    const auto n = static_cast<std::int32_t>(set.size());
    SetField(target, 0, Field(source, 0));
    SetField(target, 1, -n);
    SetField(target, 2, 24 + 4 * n);
    SetField(target, 3, n > 0 ? set.front() : 0);
    SetField(target, 4, n > 0 ? set.back() : 0);
    SetField(target, 5, 2);
    for (std::int32_t i = 0; i < n; ++i) SetField(target, 6 + i, set[static_cast<std::size_t>(i)]);
    return 24 + 4 * n;
  }

  void ControlBit(const void* source, void* target, bool value, std::int32_t bit) override {
    std::vector<std::int32_t> set = source != nullptr ? Members(source) : std::vector<std::int32_t>{};
    auto* bytes = static_cast<std::uint8_t*>(target) + 12;
    std::memset(bytes, 0, static_cast<std::size_t>(Bytes()));
    std::set<std::int32_t> members(set.begin(), set.end());
    if (value)
      members.insert(bit);
    else
      members.erase(bit);
    for (std::int32_t b : members) bytes[b / 8] = static_cast<std::uint8_t>(bytes[b / 8] | (1u << (b % 8)));
    SetField(target, 1, static_cast<std::int32_t>(members.size()));
    SetField(target, 2, CopyBufferSize());
  }

  // The set bits of a copy image or of a list image.
  static std::vector<std::int32_t> Members(const void* image) {
    std::vector<std::int32_t> set;
    const std::int32_t count = Field(image, 1);
    if (count < 0) {
      for (std::int32_t i = 0; i < -count; ++i) set.push_back(Field(image, 6 + i));
      return set;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(image) + 12;
    for (std::int32_t b = 0; b < (Field(image, 2) - 12) * 8; ++b)
      if ((bytes[b / 8] >> (b % 8)) & 1) set.push_back(b);
    return set;
  }

 private:
  std::int32_t capacity_;
};

// A read engine with nothing of its own to do: enough to drive the state protocol and the purge.
class TTestEngine : public TlxReadEngine {
 public:
  using TlxReadEngine::TlxReadEngine;
  void Initialize() override {}
  void HandleWord(const std::string&) override {}
  void WriteProperties() override {}
};

// A plain engine (not a read engine): the cache must never ask it to purge.
class TPlainEngine : public TlxEngine {
 public:
  using TlxEngine::TlxEngine;
  void HandleWord(const std::string&) override {}
  void WriteProperties() override {}
};

// Bits for 800 locations: copy images of 112 bytes.
constexpr std::int32_t kCapacity = 800;
constexpr std::int32_t kBlockSize = 112;

template <typename Engine>
struct Wiring {
  Wiring() {
    engine = std::make_unique<Engine>();
    // Hear reading and writing phases as a make engine does.
    engine->SetStateMask(engine->StateMask() + TEngineState::esReading + TEngineState::esWriting);
    bits = MakeOwned<TListBits>(*engine, kCapacity);
    cache = std::make_unique<TlxCache>();
    engine->SetBits(bits);
    engine->SetCache(cache.get());
  }
  ~Wiring() { engine->SetCache(nullptr); }

  // Caches `count` words W0.. (stamps 1..count when the counter starts at 0), word i holding {i}.
  void Fill(int count) {
    for (int i = 0; i < count; ++i) {
      void* found = nullptr;
      void* block = nullptr;
      cache->Retrieve("W" + std::to_string(i), found, block, kMaxLimit, true);
      bits->ControlBit(found, block, true, i % kCapacity);
    }
  }
  // Sum of the rounded sizes of all cached blocks.
  std::int32_t LiveBytes() {
    std::int32_t sum = 0;
    cache->Iterate(
        [&](const std::string&, void* b, bool&) {
          if (b != nullptr) sum += Rounded(std::abs(Field(b, 2)));
          return true;
        },
        false, false);
    return sum;
  }

  static constexpr std::int32_t kMaxLimit = 2147483647;
  std::unique_ptr<Engine> engine;
  TListBits* bits;
  std::unique_ptr<TlxCache> cache;
};

// --- TcvDictionary

TEST(CvDictionary, ElfHashOfKnownKeys) {
  struct Case {
    std::string key;
    std::uint32_t hash;
  };
  const Case cases[] = {
      {"", 0},
      {"A", 0x41},
      {"AB", 0x452},                     // 0x41 * 16 + 0x42
      {"ABC", 0x4563},                   // 0x452 * 16 + 0x43
      {"ABCDEFGH", 0x06789EE8},          // the high nibble folds in at G (0x40) and at H (0x50)
      {"\xC9", 0xC9},                    // bytes are unsigned
      {std::string("A\0B", 3), 0x4142},  // a zero byte still shifts: (0x41 * 16 + 0) * 16 + 0x42
  };
  for (const Case& c : cases) EXPECT_EQ(TcvDictionary::ElfHash(c.key), c.hash) << c.key;

  // The bucket is the ELF hash modulo the hash size: with 7 slots "AB" (1106 = 158 * 7) sits in
  // slot 0 and "ABC" (17763 = 2537 * 7 + 4) in slot 4, so a walk meets "AB" first.
  TcvDictionary dict(7);
  dict.Add("ABC", nullptr);
  dict.Add("AB", nullptr);
  std::vector<std::string> order;
  dict.Iterate([&](TStDictNode& node, bool&) {
    order.emplace_back(node.Name());
    return true;
  });
  EXPECT_EQ(order, (std::vector<std::string>{"AB", "ABC"}));
}

std::vector<std::string> Order(TcvDictionary& dict) {
  std::vector<std::string> order;
  dict.Iterate([&](TStDictNode& node, bool&) {
    order.emplace_back(node.Name());
    return true;
  });
  return order;
}

TEST(CvDictionary, FastExistsMovesTheFoundWordToTheFrontOfItsBucket) {
  TcvDictionary dict(1);
  for (const char* w : {"A", "B", "C", "D"}) dict.Add(w, nullptr);
  EXPECT_EQ(Order(dict), (std::vector<std::string>{"D", "C", "B", "A"}));
  void* data = nullptr;
  ASSERT_TRUE(dict.FastExists("A", data));
  EXPECT_EQ(Order(dict), (std::vector<std::string>{"A", "D", "C", "B"}));
  ASSERT_TRUE(dict.FastExists("C", data));
  EXPECT_EQ(Order(dict), (std::vector<std::string>{"C", "A", "D", "B"}));
  ASSERT_TRUE(dict.FastExists("C", data));  // already in front
  EXPECT_EQ(Order(dict), (std::vector<std::string>{"C", "A", "D", "B"}));
  EXPECT_FALSE(dict.FastExists("E", data));
  EXPECT_TRUE(dict.Exists("B"));  // the ordinary lookup leaves the order alone
  EXPECT_EQ(Order(dict), (std::vector<std::string>{"C", "A", "D", "B"}));
}

TEST(CvDictionary, FastAddAndFastUpdateWorkOnTheRememberedLookup) {
  TcvDictionary dict(3);
  int a = 0, b = 0, c = 0;
  void* data = nullptr;
  ASSERT_FALSE(dict.FastExists("ALPHA", data));
  dict.FastAdd("ALPHA", &a);
  EXPECT_EQ(dict.Count(), 1);
  ASSERT_TRUE(dict.FastExists("ALPHA", data));
  EXPECT_EQ(data, &a);
  dict.FastUpdate("ALPHA", &b);
  ASSERT_TRUE(dict.Exists("ALPHA", data));
  EXPECT_EQ(data, &b);

  // A present word is rejected with the duplicate error, remembered or not.
  for (bool looked_up : {true, false}) {
    if (looked_up) dict.FastExists("ALPHA", data);
    try {
      dict.FastAdd("ALPHA", &c);
      FAIL() << "duplicate accepted";
    } catch (const EStContainerError& e) {
      EXPECT_EQ(e.Code(), 54);
    }
  }
  // Added behind the remembered lookup's back: still a duplicate.
  ASSERT_FALSE(dict.FastExists("BETA", data));
  dict.Add("BETA", &a);
  EXPECT_THROW(dict.FastAdd("BETA", &b), EStContainerError);
  EXPECT_EQ(dict.Count(), 2);

  // FastUpdate of a word other than the remembered one updates that word, not the remembered node.
  ASSERT_TRUE(dict.FastExists("ALPHA", data));
  dict.FastUpdate("BETA", &c);
  ASSERT_TRUE(dict.Exists("ALPHA", data));
  EXPECT_EQ(data, &b);
  ASSERT_TRUE(dict.Exists("BETA", data));
  EXPECT_EQ(data, &c);

  // The remembered node deleted: FastUpdate must not touch it (the sanitizer build checks this).
  ASSERT_TRUE(dict.FastExists("ALPHA", data));
  dict.Delete("ALPHA");
  dict.FastUpdate("ALPHA", &a);
  EXPECT_FALSE(dict.Exists("ALPHA"));
}

TEST(CvDictionary, GrowsByLoadUpToMaxHashSizeKeepingEveryWord) {
  struct Step {
    int count;  // entries after FastAdd
    int hash_size;
  };
  TcvDictionary dict(1000);
  dict.SetMaxHashSize(2500);
  // Grown sizes are odd while that still grows the table (see GrowIfNeeded): 1000 -> 1999 -> 2499,
  // then the one slot left up to MaxHashSize.
  const Step steps[] = {{3000, 1000}, {3001, 1999}, {5997, 1999}, {5998, 2499}, {20000, 2500}};
  int added = 0;
  for (const Step& step : steps) {
    void* data;
    for (; added < step.count; ++added) {
      const std::string w = "WORD" + std::to_string(added);
      ASSERT_FALSE(dict.FastExists(w, data));
      dict.FastAdd(w, reinterpret_cast<void*>(static_cast<std::intptr_t>(added + 1)));
    }
    EXPECT_EQ(dict.HashSize(), step.hash_size) << "after " << step.count;
  }
  for (int i = 0; i < added; ++i) {
    void* data = nullptr;
    ASSERT_TRUE(dict.FastExists("WORD" + std::to_string(i), data)) << i;
    EXPECT_EQ(data, reinterpret_cast<void*>(static_cast<std::intptr_t>(i + 1)));
  }

  // AddCheck grows before adding; GrowLoad 0 switches growth off.
  TcvDictionary checked(10);
  for (int i = 0; i < 30; ++i) checked.AddCheck("K" + std::to_string(i), nullptr);
  EXPECT_EQ(checked.HashSize(), 10);
  checked.AddCheck("K30", nullptr);
  EXPECT_EQ(checked.HashSize(), 10);  // 30 entries were not yet more than 3 per slot
  checked.AddCheck("K31", nullptr);
  EXPECT_EQ(checked.HashSize(), 19);
  TcvDictionary fixed(10);
  fixed.SetGrowLoad(0);
  void* data;
  for (int i = 0; i < 500; ++i) {
    fixed.FastExists("K" + std::to_string(i), data);
    fixed.FastAdd("K" + std::to_string(i), nullptr);
  }
  EXPECT_EQ(fixed.HashSize(), 10);
}

// --- The cache's settings

TEST(Cache, MemoryLimitAndCompressPercentSettings) {
  TlxCache cache;
  EXPECT_EQ(cache.MemoryLimit(), 1000);
  EXPECT_EQ(cache.MemoryLimitBytes(), 1024000);
  struct Case {
    std::int32_t value, kilobytes, bytes;
  };
  for (const Case& c : {Case{2048, 2048, 2097152}, Case{2000000, 1953, 2000000},
                        Case{1048575, 1048575, 1073740800}, Case{0, 0, 0}}) {
    cache.SetMemoryLimit(c.value);
    EXPECT_EQ(cache.MemoryLimit(), c.kilobytes) << c.value;
    EXPECT_EQ(cache.MemoryLimitBytes(), c.bytes) << c.value;
  }
  EXPECT_EQ(cache.CompressPercent(), 75);
  for (std::int32_t rejected : {100, 0, -5, 250}) {
    cache.SetCompressPercent(rejected);
    EXPECT_EQ(cache.CompressPercent(), 75) << rejected;
  }
  cache.SetCompressPercent(99);
  EXPECT_EQ(cache.CompressPercent(), 99);
}

TEST(Cache, StatesSizeBlocksAndHashTable) {
  Wiring<TTestEngine> w;
  TcvDictionary& dict = w.cache->Dictionary();
  EXPECT_EQ(dict.HashSize(), 1000);
  EXPECT_EQ(dict.MaxHashSize(), 16380);
  w.engine->SetState({TEngineState::esSearch});
  EXPECT_EQ(w.cache->BlockSize(), kBlockSize);
  EXPECT_EQ(dict.HashSize(), 1000);
  w.engine->SetState({});
  w.Fill(3);
  w.engine->SetState({TEngineState::esUpdate});
  EXPECT_EQ(dict.HashSize(), 5000);
  EXPECT_EQ(dict.MaxHashSize(), 50000);
  w.engine->SetState({});
  w.bits->SetCapacity(1600);
  w.engine->SetState({TEngineState::esMake});
  EXPECT_EQ(w.cache->BlockSize(), 212);
  EXPECT_EQ(dict.HashSize(), 10000);
  EXPECT_EQ(dict.MaxHashSize(), TlxCustomCache::kMakeMaxHashSize);
  EXPECT_EQ(w.cache->Counter(), 3);  // the make notice sizes the cache, it does not reset the counter
  EXPECT_EQ(w.cache->GetCount(), 3);
}

// --- Retrieve

TEST(Cache, RetrieveCreatesThenFindsAndStampsBlocks) {
  Wiring<TTestEngine> w;
  w.engine->SetState({TEngineState::esUpdate});
  TlxCache& cache = *w.cache;
  void* found = &cache;
  void* block = nullptr;

  EXPECT_FALSE(cache.Retrieve("ALPHA", found, block, 2147483647, true));
  EXPECT_EQ(found, nullptr);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(Field(block, 2), kBlockSize);
  EXPECT_EQ(Field(block, 0), 1);
  EXPECT_EQ(cache.MemoryUsed(), kBlockSize);
  w.bits->ControlBit(nullptr, block, true, 7);
  void* first = block;

  EXPECT_TRUE(cache.Retrieve("ALPHA", found, block, 2147483647, true));
  EXPECT_EQ(found, first);
  EXPECT_EQ(block, first);
  EXPECT_EQ(Field(block, 0), 2);

  // Absent and not to be created: nothing is added, the counter still moves.
  EXPECT_FALSE(cache.Retrieve("BETA", found, block, 2147483647, false));
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(block, nullptr);
  EXPECT_EQ(cache.GetCount(), 1);
  EXPECT_EQ(cache.Counter(), 3);
  EXPECT_EQ(cache.AddCount(), 1);
  EXPECT_EQ(cache.HitCount(), 1);

  // A dirty block comes back stamped positive: the caller marks it again when it changes it.
  SetField(first, 0, -Field(first, 0));
  EXPECT_EQ(cache.GetModifiedCount(), 1);
  cache.Retrieve("ALPHA", found, block, 2147483647, true);
  EXPECT_EQ(Field(block, 0), 4);
  EXPECT_EQ(cache.GetModifiedCount(), 0);
}

TEST(Cache, RetrieveTwiceWithinOneRecordGivesNoBlockTheSecondTime) {
  Wiring<TTestEngine> w;
  w.engine->SetState({TEngineState::esMake});
  TlxCache& cache = *w.cache;
  void* found;
  void* block;
  for (int record = 0; record < 3; ++record) {
    const std::int32_t start = cache.Counter();
    cache.Retrieve("WORD", found, block, start, true);
    ASSERT_NE(block, nullptr) << record;
    w.bits->ControlBit(found, block, true, record);
    EXPECT_TRUE(cache.Retrieve("WORD", found, block, start, true));
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(block, nullptr);
  }
  cache.Retrieve("WORD", found, block, cache.Counter(), true);
  EXPECT_EQ(TListBits::Members(block), (std::vector<std::int32_t>{0, 1, 2}));
}

TEST(Cache, OmitWordsArePresentWithoutABlockAndAddRejectsDuplicates) {
  Wiring<TTestEngine> w;
  w.engine->SetState({TEngineState::esMake});
  TlxCache& cache = *w.cache;
  cache.Add("THE", nullptr);
  EXPECT_EQ(cache.Counter(), 0);  // no block, no stamp
  void* found = &cache;
  void* block = &cache;
  EXPECT_TRUE(cache.Retrieve("THE", found, block, 2147483647, true));
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(block, nullptr);
  try {
    cache.Add("THE", nullptr);
    FAIL() << "duplicate accepted";
  } catch (const EStContainerError& e) {
    EXPECT_EQ(e.Code(), EStContainerError::kDuplicateKey);
  }

  void* data;
  cache.GetMemory(data, kBlockSize);
  cache.Add("WORD", data);
  EXPECT_EQ(Field(data, 0), cache.Counter());
  EXPECT_EQ(cache.GetCount(), 2);
  cache.Delete("WORD");
  cache.FreeMemory(data);
  EXPECT_EQ(cache.GetCount(), 1);
  EXPECT_EQ(cache.DeleteCount(), 1);
}

TEST(Cache, RetrieveReplacesACompressedBlockWithAFreshCopy) {
  Wiring<TTestEngine> w;
  w.engine->SetState({TEngineState::esUpdate});
  TlxCache& cache = *w.cache;
  void* packed;
  cache.GetMemory(packed, 28);
  SetField(packed, 1, -1);
  SetField(packed, 3, 40);
  SetField(packed, 4, 40);
  SetField(packed, 5, 2);
  SetField(packed, 6, 40);
  cache.Add("WORD", packed);
  EXPECT_EQ(cache.MemoryUsed(), 32);

  void* found;
  void* block;
  EXPECT_TRUE(cache.Retrieve("WORD", found, block, 2147483647, false));
  EXPECT_EQ(found, packed);
  ASSERT_NE(block, nullptr);
  ASSERT_NE(block, packed);
  EXPECT_EQ(Field(block, 2), kBlockSize);
  w.bits->ControlBit(found, block, true, 41);
  cache.FreeMemory(found);
  EXPECT_EQ(cache.MemoryUsed(), kBlockSize);

  EXPECT_TRUE(cache.Retrieve("WORD", found, block, 2147483647, false));
  EXPECT_EQ(found, block);
  EXPECT_EQ(TListBits::Members(block), (std::vector<std::int32_t>{40, 41}));
}

TEST(Cache, BlocksReplacedThroughTheDictionaryOrAddedDuringGrowthAreSizedRight) {
  Wiring<TTestEngine> w;
  w.engine->SetState({TEngineState::esUpdate});
  TlxCache& cache = *w.cache;
  // A tiny table grows several times while words are created.
  cache.Dictionary().SetHashSize(1);
  void* found;
  void* block;
  for (int i = 0; i < 40; ++i) {
    ASSERT_FALSE(cache.Retrieve("W" + std::to_string(i), found, block, 2147483647, true));
    w.bits->ControlBit(found, block, true, i);
  }
  ASSERT_GT(cache.Dictionary().HashSize(), 1);
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 40; ++i) {
      ASSERT_TRUE(cache.Retrieve("W" + std::to_string(i), found, block, 2147483647, false));
      ASSERT_EQ(found, block);
      EXPECT_EQ(TListBits::Members(block), (std::vector<std::int32_t>{i}));
    }
  }
  // A compressed image put in the entry from outside: the next retrieval must see that it is not a
  // copy image of the block size, although the same word was retrieved as one just before.
  void* packed;
  cache.GetMemory(packed, 28);
  SetField(packed, 1, -1);
  SetField(packed, 3, 40);
  SetField(packed, 4, 40);
  SetField(packed, 5, 2);
  SetField(packed, 6, 40);
  ASSERT_TRUE(cache.Retrieve("W7", found, block, 2147483647, false));
  void* old = block;
  cache.Dictionary().Update("W7", packed);
  cache.FreeMemory(old);
  ASSERT_TRUE(cache.Retrieve("W7", found, block, 2147483647, false));
  EXPECT_EQ(found, packed);
  ASSERT_NE(block, packed);
  EXPECT_EQ(Field(block, 2), kBlockSize);
  w.bits->ControlBit(found, block, true, 41);
  cache.FreeMemory(found);
  ASSERT_TRUE(cache.Retrieve("W7", found, block, 2147483647, false));
  EXPECT_EQ(found, block);
  EXPECT_EQ(TListBits::Members(block), (std::vector<std::int32_t>{40, 41}));
}

// --- The memory rule

TEST(Cache, CompressMovesTheMarksAndPurgesOnlyPastThePercentage) {
  Wiring<TTestEngine> w;
  w.engine->SetState({TEngineState::esUpdate});
  TlxCache& cache = *w.cache;
  w.Fill(1000);
  ASSERT_EQ(cache.Counter(), 1000);
  cache.SetMemoryLimit(1);  // 1024 bytes: always over

  struct Expect {
    std::int32_t compress_mark, purge_mark, count, compressed;
  };
  const Expect steps[] = {{500, 0, 1000, 500}, {750, 0, 1000, 750}, {875, 250, 750, 625}};
  for (const Expect& e : steps) {
    cache.Compress(*w.engine);
    TCacheStats stats;
    cache.GetCacheStats(stats);
    EXPECT_EQ(cache.CompressMark(), e.compress_mark);
    EXPECT_EQ(cache.PurgeMark(), e.purge_mark);
    EXPECT_EQ(cache.GetCount(), e.count);
    EXPECT_EQ(stats.Compressed, e.compressed);
    EXPECT_EQ(stats.Normal, e.count - e.compressed);
    EXPECT_EQ(cache.MemoryUsed(), w.LiveBytes());
  }

  // Compressed blocks keep their stamps, dirty sign included, and their sets; purged words are the
  // oldest ones.
  void* found;
  void* block;
  EXPECT_FALSE(cache.Retrieve("W249", found, block, 2147483647, false));
  cache.Iterate(
      [&](const std::string& word, void* b, bool&) {
        const int i = std::stoi(word.substr(1));
        EXPECT_GT(i, 249) << word;
        EXPECT_EQ(std::abs(Field(b, 0)), i + 1) << word;
        EXPECT_EQ(TListBits::Members(b), (std::vector<std::int32_t>{i % kCapacity})) << word;
        return true;
      },
      false, false);
}

TEST(Cache, CompressKeepsTheDirtySignOfAStamp) {
  Wiring<TTestEngine> w;
  w.engine->SetState({TEngineState::esUpdate});
  TlxCache& cache = *w.cache;
  w.Fill(10);
  void* found;
  void* block;
  cache.Retrieve("W2", found, block, 2147483647, false);  // stamp 11, made dirty
  SetField(block, 0, -Field(block, 0));
  void* dirty = block;
  for (int i = 0; i < 20; ++i) cache.Retrieve("W9", found, block, 2147483647, false);  // counter 31
  cache.SetMemoryLimit(1);
  cache.Compress(*w.engine);  // mark 15: all but W9 (stamp 31)
  ASSERT_EQ(cache.CompressMark(), 15);
  TCacheStats stats;
  cache.GetCacheStats(stats);
  EXPECT_EQ(stats.Compressed, 9);
  EXPECT_EQ(stats.Unwritten, 1);
  EXPECT_EQ(cache.GetModifiedCount(), 1);
  cache.Iterate(
      [&](const std::string& word, void* b, bool&) {
        if (word == "W2") {
          EXPECT_NE(b, dirty);
          EXPECT_EQ(Field(b, 0), -11);
          EXPECT_EQ(TListBits::Members(b), (std::vector<std::int32_t>{2}));
        }
        return true;
      },
      false, false);
}

TEST(Cache, CompressDoesNothingUnderTheLimitOrWithLimitZero) {
  for (std::int32_t limit : {0, 1000}) {
    Wiring<TTestEngine> w;
    w.engine->SetState({TEngineState::esUpdate});
    w.Fill(100);  // 11 200 bytes
    w.cache->SetMemoryLimit(limit);
    for (int i = 0; i < 3; ++i) w.cache->Compress(*w.engine);
    TCacheStats stats;
    w.cache->GetCacheStats(stats);
    EXPECT_EQ(stats.CompressMark, 0) << limit;
    EXPECT_EQ(stats.Compressed, 0) << limit;
    EXPECT_EQ(stats.Normal, 100) << limit;
  }
}

TEST(Cache, WhileReadingTheLimitRisesInsteadOfPurging) {
  Wiring<TTestEngine> w;
  w.engine->SetState({TEngineState::esMake, TEngineState::esReading});
  TlxCache& cache = *w.cache;
  w.Fill(1000);
  cache.SetMemoryLimit(1);
  for (int i = 0; i < 3; ++i) {
    const std::int32_t before = cache.MemoryLimitBytes();
    cache.Compress(*w.engine);
    // Far less than 1 000 000 bytes freed each time; the limit is no longer exceeded after the first.
    EXPECT_EQ(cache.MemoryLimitBytes(), i == 0 ? before + 1000000 : before);
  }
  EXPECT_EQ(cache.CompressMark(), 500);
  EXPECT_EQ(cache.PurgeMark(), 0);
  EXPECT_EQ(cache.GetCount(), 1000);
}

TEST(Cache, OnlyAReadEngineIsAskedToPurge) {
  Wiring<TPlainEngine> w;
  w.engine->SetState({TEngineState::esUpdate});
  w.Fill(1000);
  w.cache->SetMemoryLimit(1);
  for (int i = 0; i < 4; ++i) w.cache->Compress(*w.engine);
  EXPECT_EQ(w.cache->CompressMark(), 937);
  EXPECT_EQ(w.cache->PurgeMark(), 0);
  EXPECT_EQ(w.cache->GetCount(), 1000);
}

TEST(Cache, SetsSurviveCompressionAndReloadThroughTheEnginesBitsHolder) {
  // Not a read engine: the cache compresses but never purges, so every word stays cached.
  auto engine = std::make_unique<TPlainEngine>();
  auto* bits = MakeOwned<TlxBits>(*engine);
  bits->SetCapacity(5000);
  auto cache = std::make_unique<TlxCache>();
  engine->SetBits(bits);
  engine->SetCache(cache.get());
  engine->SetState({TEngineState::esUpdate});
  ASSERT_EQ(cache->BlockSize(), 625 + 12);
  cache->SetMemoryLimit(1);

  // Set or clear one location of one word the way the update engine does.
  auto control = [&](const std::string& word, std::int32_t bit, bool value) {
    void* found;
    void* block;
    cache->Retrieve(word, found, block, 2147483647, true);
    ASSERT_NE(block, nullptr);
    bits->ControlBit(found, block, value, bit);
    if (found != nullptr && found != block) cache->FreeMemory(found);
  };
  std::map<std::string, std::set<std::int32_t>> model;
  std::uint32_t seed = 12345;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
  int compressed_seen = 0;
  for (int step = 0; step < 6000; ++step) {
    const std::string word = "W" + std::to_string(next() % 150);
    const auto bit = static_cast<std::int32_t>(next() % 5000);
    const bool value = next() % 4 != 0;
    control(word, bit, value);
    if (value)
      model[word].insert(bit);
    else
      model[word].erase(bit);
    if (step % 50 == 49) {
      cache->Compress(*engine);
      TCacheStats stats;
      cache->GetCacheStats(stats);
      compressed_seen = std::max(compressed_seen, stats.Compressed);
    }
  }
  EXPECT_GT(compressed_seen, 0);
  EXPECT_EQ(cache->GetCount(), static_cast<std::int32_t>(model.size()));

  for (const auto& [word, expected] : model) {
    void* found;
    void* block;
    ASSERT_TRUE(cache->Retrieve(word, found, block, 2147483647, false)) << word;
    ASSERT_NE(block, nullptr);
    if (found != block) {
      bits->ControlBit(found, block, false, 4999);  // loads the compressed set into a fresh copy
      cache->FreeMemory(found);
    }
    TcvBits copy(4999);
    copy.CopyFrom(block);
    std::set<std::int32_t> held;
    for (std::int32_t b = 0; b < 5000; ++b)
      if (copy.BitIsSet(b)) held.insert(b);
    std::set<std::int32_t> want = expected;
    if (found != block) want.erase(4999);
    EXPECT_EQ(held, want) << word;
  }
  EXPECT_EQ(cache->MemoryUsed(), 150 * Rounded(637));
  engine->SetState({});
  engine->SetCache(nullptr);
}

TEST(Cache, EveryRuleCompressesAllIdleCopiesThroughGrowthDeletesAndReloads) {
  // Compression must reach every copy image at or below the mark however the cache got there:
  // words restamped, reloaded after compression, deleted, and a hash table grown on the way.
  Wiring<TPlainEngine> w;
  w.engine->SetState({TEngineState::esUpdate});
  TlxCache& cache = *w.cache;
  cache.SetMemoryLimit(1);
  cache.Dictionary().SetHashSize(500);
  std::map<std::string, std::set<std::int32_t>> model;
  std::uint32_t seed = 777;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
  // Reads the dictionary directly: the cache's own walk would make the next rule start afresh.
  auto check = [&] {
    cache.Dictionary().Iterate([&](TStDictNode& node, bool&) {
      const void* b = node.Data();
      if (Field(b, 1) > 0) {
        EXPECT_GT(std::abs(Field(b, 0)), cache.CompressMark()) << node.Name();
      }
      return true;
    });
  };
  for (int step = 0; step < 12000; ++step) {
    // Early steps add new words (the table grows past three words a slot); later ones mostly revisit.
    const std::string word = "W" + std::to_string(step < 4000 ? step : next() % 4500);
    if (step > 4000 && next() % 16 == 0) {
      void* data = nullptr;
      if (cache.Dictionary().Exists(word, data)) cache.FreeMemory(data);
      cache.Delete(word);
      model.erase(word);
      continue;
    }
    const auto bit = static_cast<std::int32_t>(next() % kCapacity);
    void* found;
    void* block;
    cache.Retrieve(word, found, block, Wiring<TPlainEngine>::kMaxLimit, true);
    ASSERT_NE(block, nullptr);
    w.bits->ControlBit(found, block, true, bit);
    if (found != nullptr && found != block) cache.FreeMemory(found);
    model[word].insert(bit);
    if (step % 37 == 36) {
      cache.Compress(*w.engine);
      check();
    }
  }
  TCacheStats stats;
  cache.GetCacheStats(stats);
  EXPECT_GT(stats.Compressed, 1000);
  EXPECT_GT(cache.Dictionary().HashSize(), 500);
  EXPECT_EQ(cache.GetCount(), static_cast<std::int32_t>(model.size()));
  std::int32_t live = 0;
  cache.Iterate(
      [&](const std::string& word, void* b, bool&) {
        const std::vector<std::int32_t> held = TListBits::Members(b);
        EXPECT_EQ(std::set<std::int32_t>(held.begin(), held.end()), model[word]) << word;
        live += Rounded(std::abs(Field(b, 2)));
        return true;
      },
      false, false);
  EXPECT_EQ(cache.MemoryUsed(), live);
  // After a walk that may have given blocks back, the rule still reaches every idle copy.
  cache.Compress(*w.engine);
  check();
  w.engine->SetState({});
}

// --- Iterate and statistics

// A build records each word's locations as an ascending list until the list would outgrow a copy
// image. Whatever form a word's set has, its compressed image must be the one that Retrieve and
// ControlBit build, also when the memory rule compressed copy images between records, when a
// word repeats within a record, and when a location arrives below a word's last one.
TEST(Cache, RecordingABuildAgreesWithRetrieveAndControlBit) {
  auto engine = std::make_unique<TPlainEngine>();
  auto* bits = MakeOwned<TlxBits>(*engine);
  bits->SetCapacity(5000);
  auto lists = std::make_unique<TlxCache>();
  auto copies = std::make_unique<TlxCache>();
  engine->SetBits(bits);
  engine->SetCache(lists.get());
  engine->SetState({TEngineState::esMake});
  copies->BeforeState(*engine, TEngineState::esMake);
  ASSERT_EQ(lists->BlockSize(), 637);
  lists->SetMemoryLimit(1);
  copies->SetMemoryLimit(1);

  std::map<std::string, std::set<std::int32_t>> model;
  auto record = [&](const std::string& word, std::int32_t location, std::int32_t list_limit,
                    std::int32_t copy_limit) {
    const bool recorded = lists->RecordLocation(word, location, list_limit, *bits);
    EXPECT_EQ(copies->TlxBaseCache::RecordLocation(word, WordHash(word), location, copy_limit, *bits), recorded)
        << word;
    if (recorded) model[word].insert(location);
  };
  std::uint32_t seed = 4242;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
  for (std::int32_t location = 0; location < 5000; location += 1 + static_cast<std::int32_t>(next() % 3)) {
    const std::int32_t list_limit = lists->Counter();
    const std::int32_t copy_limit = copies->Counter();
    for (int k = 0; k < 6; ++k) {
      // Skewed towards low numbers: a few words fill most records, most words stay rare.
      const std::uint32_t r = next() % 1000;
      record("W" + std::to_string(r * r / 2500), location, list_limit, copy_limit);
    }
    if (location % 97 == 0) {
      lists->Compress(*engine);
      copies->Compress(*engine);
    }
  }
  // Locations that arrive out of order.
  for (const char* word : {"W0", "W7", "W150", "W399"}) record(word, 3, lists->Counter(), copies->Counter());

  EXPECT_EQ(lists->Counter(), copies->Counter());
  EXPECT_EQ(lists->HitCount(), copies->HitCount());
  EXPECT_EQ(lists->AddCount(), copies->AddCount());
  TCacheStats stats;
  lists->GetCacheStats(stats);
  EXPECT_GT(stats.Normal + stats.Compressed, 0);

  // Both caches keep a mix of forms; the lists stay inside theirs.
  const std::int32_t list_count = lists->GetListCount();
  EXPECT_GT(list_count, 0);
  EXPECT_LT(list_count, static_cast<std::int32_t>(model.size()));
  EXPECT_EQ(copies->GetListCount(), 0);

  // The image a words row would store (with its stamp slot cleared), from either image.
  auto stored = [&](void* block) {
    EXPECT_FALSE(image::IsList(block));
    std::vector<std::uint8_t> image(static_cast<std::size_t>(bits->CompressBufferSize()));
    std::int32_t size;
    if (Field(block, 1) < 0) {
      size = Field(block, 2);
      std::memcpy(image.data(), block, static_cast<std::size_t>(size));
    } else {
      size = bits->Compress(block, image.data());
    }
    image.resize(static_cast<std::size_t>(size));
    SetField(image.data(), 0, 0);  // the stamps differ
    return image;
  };
  auto blocks_of = [](TlxCache& cache) {
    std::map<std::string, void*> blocks;
    cache.Iterate([&blocks](const std::string& word, void* block, bool&) { return blocks.emplace(word, block).second; },
                  false, false);
    return blocks;
  };
  std::map<std::string, void*> list_blocks_of = blocks_of(*lists);
  std::map<std::string, void*> copy_blocks_of = blocks_of(*copies);
  ASSERT_EQ(list_blocks_of.size(), model.size());
  ASSERT_EQ(copy_blocks_of.size(), model.size());
  for (const auto& [word, expected] : model) {
    void* list_block = list_blocks_of[word];
    void* copy_block = copy_blocks_of[word];
    const auto image = stored(list_block);
    EXPECT_EQ(image, stored(copy_block)) << word;
    TcvBits back(4999);
    back.DecompressFrom(image.data(), image.size());
    std::set<std::int32_t> held;
    for (std::int32_t b = back.FastFirstSet(); b >= 0; b = back.NextSet(b)) held.insert(b);
    EXPECT_EQ(held, expected) << word;
  }
  EXPECT_EQ(lists->GetListCount(), 0);
  engine->SetState({});
  engine->SetCache(nullptr);
}

// The engines' own bit-set holder, noting every block it is handed that is neither a copy image of
// its capacity nor a compressed image (methods 1 to 5): an application's holder knows no other form.
class TImageOnlyBits : public TlxBits {
 public:
  using TlxBits::TlxBits;
  std::int32_t Compress(const void* source, void* target) override {
    Check(source);
    return TlxBits::Compress(source, target);
  }
  void ControlBit(const void* source, void* target, bool value, std::int32_t bit) override {
    Check(source);
    TlxBits::ControlBit(source, target, value, bit);
  }
  bool IsImage(const void* block) {
    if (Field(block, 1) >= 0) return Field(block, 2) == CopyBufferSize();
    return Field(block, 5) >= 1 && Field(block, 5) <= 5;
  }
  int strangers = 0;

 private:
  void Check(const void* block) {
    if (block != nullptr && !IsImage(block)) ++strangers;
  }
};

// During a build the cache keeps rare words' sets as location lists of its own. They are neither
// image: the bit-set holder, Retrieve and Iterate see only the two images, the statistics count
// lists apart, and only TakeBlocks hands them out, with ImageOf giving the image a row stores.
TEST(Cache, LocationListsNeverLeaveTheCacheAsTheyAre) {
  auto engine = std::make_unique<TPlainEngine>();
  auto* bits = MakeOwned<TImageOnlyBits>(*engine);
  bits->SetCapacity(5000);
  TlxCache cache;
  engine->SetBits(bits);
  engine->SetCache(&cache);
  engine->SetState({TEngineState::esMake});

  std::map<std::string, std::set<std::int32_t>> model;
  auto record = [&](const std::string& word, std::int32_t location) {
    ASSERT_TRUE(cache.RecordLocation(word, location, 2147483647, *bits));
    model[word].insert(location);
  };
  for (std::int32_t location = 0; location < 4000; location += 3) {
    record("EVERY", location);                                 // outgrows a list: a copy image
    if (location % 300 == 0) record("RARE" + std::to_string(location / 900), location);  // stays a list
  }
  for (std::int32_t location : {10, 20, 5}) record("BACK", location);  // out of order: a copy image
  cache.Add("OMIT", nullptr);
  EXPECT_EQ(bits->strangers, 0);

  TCacheStats stats;
  cache.GetCacheStats(stats);
  const std::int32_t lists = cache.GetListCount();
  EXPECT_EQ(lists, 5);
  EXPECT_EQ(stats.Compressed, 0);
  EXPECT_EQ(stats.Normal, 2);
  EXPECT_EQ(stats.Empty, 1);
  EXPECT_EQ(stats.Compressed + stats.Normal + stats.Empty + lists, cache.GetCount());

  // Retrieving a listed word gives its set as a copy image, loaded already (Found is Block).
  void* found = nullptr;
  void* block = nullptr;
  ASSERT_TRUE(cache.Retrieve("RARE0", found, block, 2147483647, false));
  EXPECT_EQ(found, block);
  ASSERT_TRUE(bits->IsImage(block));
  EXPECT_EQ(Field(block, 1), 3);
  bits->ControlBit(found, block, true, 4500);
  model["RARE0"].insert(4500);
  EXPECT_EQ(cache.GetListCount(), 4);

  // A walk sees images only, each holding its word's set.
  auto set_of = [&](const void* image) {
    TcvBits set(4999);
    if (Field(image, 1) < 0) {
      set.DecompressFrom(image);
    } else {
      set.ResizeFrom(image);
    }
    std::set<std::int32_t> held;
    for (std::int32_t b = set.FastFirstSet(); b >= 0; b = set.NextSet(b)) held.insert(b);
    return held;
  };
  int seen = 0;
  cache.Iterate(
      [&](const std::string& word, void* b, bool&) {
        if (b == nullptr) return true;
        ++seen;
        EXPECT_TRUE(bits->IsImage(b)) << word;
        EXPECT_EQ(set_of(b), model[word]) << word;
        return true;
      },
      false, false);
  EXPECT_EQ(seen, static_cast<int>(model.size()));
  EXPECT_EQ(cache.GetListCount(), 0);
  EXPECT_EQ(bits->strangers, 0);

  // A build takes its blocks as they are; ImageOf gives the stored image of each form.
  for (std::int32_t location = 4000; location < 4010; ++location) record("LATE" + std::to_string(location), location);
  ASSERT_EQ(cache.GetListCount(), 10);
  std::vector<std::uint8_t> target(static_cast<std::size_t>(bits->CompressBufferSize()));
  int taken = 0;
  cache.TakeBlocks([&](const std::string& word, void* b) {
    ++taken;
    const std::int32_t size = cache.ImageOf(b, target.data(), *bits);
    const void* image = size > 0 ? target.data() : b;
    EXPECT_TRUE(bits->IsImage(image)) << word;
    EXPECT_EQ(set_of(image), model[word]) << word;
    cache.FreeMemory(b);
  });
  EXPECT_EQ(taken, static_cast<int>(model.size()));
  EXPECT_EQ(cache.GetCount(), 1);  // the omit word
  EXPECT_EQ(bits->strangers, 0);
  engine->SetState({});
  engine->SetCache(nullptr);
}

TEST(Cache, IterateDropsMarkedWordsFreesAndClears) {
  Wiring<TTestEngine> w;
  w.engine->SetState({TEngineState::esUpdate});
  TlxCache& cache = *w.cache;
  cache.Add("OMIT", nullptr);
  w.Fill(10);

  int calls = 0;
  cache.Iterate(
      [&](const std::string& word, void* block, bool& del) {
        ++calls;
        if (block != nullptr && std::stoi(word.substr(1)) % 2 == 0) {
          cache.FreeMemory(block);
          del = true;
        }
        return true;
      },
      false, false);
  EXPECT_EQ(calls, 11);
  EXPECT_EQ(cache.GetCount(), 6);
  EXPECT_EQ(cache.MemoryUsed(), 5 * kBlockSize);

  calls = 0;
  cache.Iterate([&](const std::string&, void*, bool&) { return ++calls < 3; }, false, false);
  EXPECT_EQ(calls, 3);

  // FreeAll gives every remaining block back even though the walk stopped at once.
  cache.Iterate([](const std::string&, void*, bool&) { return false; }, true, false);
  EXPECT_EQ(cache.MemoryUsed(), 0);
  EXPECT_EQ(cache.GetCount(), 6);
  EXPECT_EQ(cache.PooledMemory(), 10 * kBlockSize);
  cache.Iterate(
      [](const std::string&, void* block, bool&) {
        EXPECT_EQ(block, nullptr);
        return true;
      },
      false, true);
  EXPECT_EQ(cache.GetCount(), 0);
  EXPECT_EQ(cache.PooledMemory(), 0);
  EXPECT_EQ(cache.Counter(), 0);
}

TEST(Cache, StatisticsCountEveryKindOfEntry) {
  Wiring<TTestEngine> w;
  w.engine->SetState({TEngineState::esUpdate});
  TlxCache& cache = *w.cache;
  TCacheStats stats;
  stats.Normal = 99;
  cache.GetCacheStats(stats);
  EXPECT_EQ(stats.Normal, 0);
  EXPECT_EQ(stats.MemoryUsed, 0);
  EXPECT_EQ(stats.Current, 0);

  cache.Add("OMIT1", nullptr);
  cache.Add("OMIT2", nullptr);
  w.Fill(10);
  cache.Iterate(
      [](const std::string& word, void* block, bool&) {
        if (word == "W6" || word == "W7") SetField(block, 0, -Field(block, 0));
        return true;
      },
      false, false);
  cache.SetMemoryLimit(1);
  cache.Compress(*w.engine);  // 1120 bytes over 1024; mark 5: W0..W4 compressed
  cache.GetCacheStats(stats);
  EXPECT_EQ(stats.Compressed, 5);
  EXPECT_EQ(stats.CompressMark, 5);
  EXPECT_EQ(stats.MemoryUsed, cache.MemoryUsed());
  EXPECT_EQ(stats.MemoryUsed, 5 * 32 + 5 * kBlockSize);
  EXPECT_EQ(stats.Current, 10);
  EXPECT_EQ(stats.PooledMemory, 5 * kBlockSize);
  EXPECT_EQ(stats.PurgeMark, 0);
  EXPECT_EQ(stats.Normal, 5);
  EXPECT_EQ(stats.Empty, 2);
  EXPECT_EQ(stats.Unwritten, 2);

  // Emptied without clearing: no entries, the marks stay.
  cache.Iterate(
      [&](const std::string&, void* block, bool& del) {
        cache.FreeMemory(block);
        del = true;
        return true;
      },
      false, false);
  cache.GetCacheStats(stats);
  EXPECT_EQ(stats.Compressed + stats.Normal + stats.Empty + stats.Unwritten, 0);
  EXPECT_EQ(stats.MemoryUsed, 0);
  EXPECT_EQ(stats.CompressMark, 5);
  EXPECT_EQ(stats.Current, 10);
  EXPECT_EQ(stats.PooledMemory, cache.PooledMemory());
}

// --- Memory manager

TEST(Cache, PoolsReuseBlocksOfTheSameRoundedSize) {
  TlxCache cache;
  ASSERT_TRUE(cache.AltMemMgr());
  struct Case {
    std::int32_t size, reuse_size;  // freed with `size`, asked again with `reuse_size`
    bool reused;
  };
  const Case cases[] = {
      {100, 97, true},      // both 112
      {100, 113, false},    // 112 against 128
      {16, 1, true},        // the smallest class
      {128, 128, true},     // the largest small class
      {129, 144, true},     // first large class
      {1000, 1001, true},   // 1008
      {1000, 1009, false},  // 1008 against 1024
      {70000, 69999, true},
  };
  for (const Case& c : cases) {
    void* block;
    cache.GetMemory(block, c.size);
    EXPECT_EQ(Field(block, 2), c.size);
    EXPECT_EQ(cache.MemoryUsed(), Rounded(std::max(c.size, 16)));
    cache.FreeMemory(block);
    EXPECT_EQ(cache.MemoryUsed(), 0);
    EXPECT_EQ(cache.PooledMemory(), Rounded(std::max(c.size, 16)));
    void* again;
    cache.GetMemory(again, c.reuse_size);
    EXPECT_EQ(again == block, c.reused) << c.size << " then " << c.reuse_size;
    EXPECT_EQ(cache.PooledMemory(), c.reused ? 0 : Rounded(std::max(c.size, 16)));
    EXPECT_EQ(Field(again, 2), c.reuse_size);
    cache.FreeMemory(again);
    cache.SetAltMemMgr(false);  // releases the pools
    EXPECT_EQ(cache.PooledMemory(), 0);
    cache.SetAltMemMgr(true);
  }

  // A pool is a stack: the last block freed is the first given out; a negative size field (as the
  // stamp's sign never reaches it, only a corrupted caller) is read by its absolute value.
  void* a;
  void* b;
  void* c;
  cache.GetMemory(a, 500);
  cache.GetMemory(b, 500);
  cache.GetMemory(c, 500);
  SetField(c, 2, -500);
  cache.FreeMemory(a);
  cache.FreeMemory(b);
  cache.FreeMemory(c);
  EXPECT_EQ(cache.PooledMemory(), 3 * 512);
  void* x;
  cache.GetMemory(x, 510);
  EXPECT_EQ(x, c);
  cache.GetMemory(x, 510);
  EXPECT_EQ(x, b);
  cache.FreeMemory(nullptr);
  EXPECT_EQ(cache.MemoryUsed(), 2 * 512);
  EXPECT_EQ(cache.PooledMemory(), 512);
  cache.FreeMemory(b);
  cache.FreeMemory(c);
}

TEST(Cache, ManyPooledBlocksAreReleasedWhileTheCacheGoesOn) {
  // Enough blocks that a thread of its own returns them; the cache pools and releases again at
  // once, and is destroyed while a release may still run (the sanitizers catch a block freed twice
  // or never).
  TlxCache cache;
  for (int round = 0; round < 2; ++round) {
    std::vector<void*> blocks(40000);
    for (std::size_t i = 0; i < blocks.size(); ++i) cache.GetMemory(blocks[i], 16 + static_cast<std::int32_t>(i % 300));
    for (void* block : blocks) cache.FreeMemory(block);
    EXPECT_GT(cache.PooledMemory(), 0);
    cache.SetAltMemMgr(false);  // releases the pools
    EXPECT_EQ(cache.PooledMemory(), 0);
    EXPECT_EQ(cache.MemoryUsed(), 0);
    cache.SetAltMemMgr(true);
  }
  void* block;
  cache.GetMemory(block, 100);
  cache.FreeMemory(block);
  EXPECT_EQ(cache.PooledMemory(), 112);
}

TEST(Cache, WithoutTheAlternateManagerBlocksGoBackToTheSystem) {
  TlxCache cache;
  cache.SetAltMemMgr(false);
  EXPECT_FALSE(cache.StateMask().Contains(TEngineState::esReading));
  void* block;
  cache.GetMemory(block, 200);
  cache.FreeMemory(block);
  EXPECT_EQ(cache.PooledMemory(), 0);
  EXPECT_EQ(cache.MemoryUsed(), 0);
  EXPECT_EQ(cache.PeakMemory(), 208);
  cache.SetAltMemMgr(true);
  EXPECT_TRUE(cache.StateMask().Contains(TEngineState::esReading));

  // The peak counts pooled memory too.
  TlxCache pooled;
  void* a;
  void* b;
  pooled.GetMemory(a, 500);
  pooled.FreeMemory(a);
  pooled.GetMemory(b, 1000);
  EXPECT_EQ(pooled.PeakMemory(), 512 + 1008);
  pooled.FreeMemory(b);
  EXPECT_EQ(pooled.PeakMemory(), 512 + 1008);
}

TEST(Cache, PooledMemoryIsReleasedAfterEachReadingPhaseYieldingPerPool) {
  Wiring<TTestEngine> w;
  EXPECT_TRUE(w.cache->StateMask().Contains(TEngineState::esReading));
  w.engine->SetState({TEngineState::esMake, TEngineState::esReading});
  void* blocks[3];
  const std::int32_t sizes[] = {112, 300, 300};
  for (int i = 0; i < 3; ++i) w.cache->GetMemory(blocks[i], sizes[i]);
  for (void* b : blocks) w.cache->FreeMemory(b);
  EXPECT_EQ(w.cache->PooledMemory(), 112 + 2 * 304);

  int yields = 0;
  SetProcessMessagesHook([&] { ++yields; });
  w.engine->SetState({TEngineState::esMake});
  SetProcessMessagesHook(nullptr);
  EXPECT_EQ(w.cache->PooledMemory(), 0);
  EXPECT_EQ(yields, 8 + 1);  // the eight small pools and the one large pool
}

TEST(Cache, DestroyingTheCacheFreesBlocksAndPools) {
  // Nothing to assert beyond the leak check of the sanitizer build: every block, cached or pooled.
  Wiring<TTestEngine> w;
  w.engine->SetState({TEngineState::esUpdate});
  w.Fill(50);
  void* spare;
  w.cache->GetMemory(spare, 5000);
  w.cache->FreeMemory(spare);
  w.engine->SetCache(nullptr);
  w.cache.reset();
  SUCCEED();
}

}  // namespace
}  // namespace lexhound
