// Word cache lookups: Retrieve of words that are already cached, as the make and update engines do
// for every word occurrence after the first.
//
// Data: a vocabulary of N distinct upper-case words (N = 5 000 and 50 000, N against 10N), lengths
// 2 to 14 letters drawn around 7, letters drawn by English letter frequency, fixed seed. Every word
// is cached first with a copy image of 8 192 locations (1 036-byte blocks, the make engine's hash
// sizing). The timed loop retrieves words in a precomputed order of 2^20 draws, either Zipf-
// distributed by rank (exponent 1, like word occurrences in text) or uniform (no locality at all).
//
// Run a Release build: build/rel/bench/cache_bench.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/lxCache.h"

namespace lexhound {
namespace {

constexpr std::int32_t kLocations = 8192;

// Sizes blocks for kLocations bits; the cache asks nothing else of it here.
class TSizedBits : public TlxBaseBits {
 public:
  using TlxBaseBits::TlxBaseBits;
  std::int32_t GetCapacity() override { return kLocations; }
  std::int32_t GetCount() override { return 0; }
  void SetCapacity(std::int32_t) override {}
  bool BitIsSet(std::int32_t) override { return false; }
  std::int32_t Compress(const void*, void*) override { return 24; }
  std::int32_t CompressBufferSize() override { return kLocations / 8 + 24; }
  std::int32_t CopyBufferSize() override { return kLocations / 8 + 12; }
  std::int32_t CopyTo(void*) override { return CopyBufferSize(); }
  void Clear() override {}
  void ControlBit(const void*, void*, bool, std::int32_t) override {}
  void Decompress(const void*, std::int32_t, std::int32_t) override {}
  void ResizeFrom(const void*) override {}
  void BeforeState(TlxEngine&, TEngineState) override {}
  void AfterState(TlxEngine&, TEngineState) override {}
};

class TBenchEngine : public TlxEngine {
 public:
  using TlxEngine::TlxEngine;
  void HandleWord(const std::string&) override {}
  void WriteProperties() override {}
};

std::vector<std::string> MakeVocabulary(std::size_t count, std::mt19937& rng) {
  static const char kLetters[] = "ETAOINSHRDLCUMWFGYPBVKJXQZ";
  static const double kFrequency[] = {12.7, 9.1, 8.2, 7.5, 7.0, 6.7, 6.3, 6.1, 6.0, 4.3, 4.0, 2.8, 2.8,
                                      2.4,  2.4, 2.2, 2.0, 2.0, 1.9, 1.5, 1.0, 0.8, 0.2, 0.2, 0.1, 0.1};
  std::discrete_distribution<int> letter(std::begin(kFrequency), std::end(kFrequency));
  std::binomial_distribution<int> extra(12, 5.0 / 12.0);  // length 2 + (0..12), mean 7
  std::unordered_set<std::string> seen;
  std::vector<std::string> words;
  while (words.size() < count) {
    std::string w(static_cast<std::size_t>(2 + extra(rng)), ' ');
    for (char& c : w) c = kLetters[letter(rng)];
    if (seen.insert(w).second) words.push_back(std::move(w));
  }
  return words;
}

struct Setup {
  explicit Setup(std::size_t vocabulary, bool zipf) {
    std::mt19937 rng(20240611);
    words = MakeVocabulary(vocabulary, rng);
    engine = std::make_unique<TBenchEngine>();
    engine->SetBits(MakeOwned<TSizedBits>(*engine));
    cache = std::make_unique<TlxCache>();
    engine->SetCache(cache.get());
    engine->SetState({TEngineState::esMake});
    for (const std::string& w : words) {
      void* found;
      void* block;
      cache->Retrieve(w, found, block, 2147483647, true);
    }
    std::vector<double> weights(words.size());
    for (std::size_t rank = 0; rank < weights.size(); ++rank)
      weights[rank] = zipf ? 1.0 / static_cast<double>(rank + 1) : 1.0;
    std::discrete_distribution<std::size_t> pick(weights.begin(), weights.end());
    order.resize(std::size_t{1} << 20);
    for (const std::string*& p : order) p = &words[pick(rng)];
  }
  ~Setup() {
    engine->SetCache(nullptr);
  }

  std::vector<std::string> words;
  std::vector<const std::string*> order;
  std::unique_ptr<TBenchEngine> engine;
  std::unique_ptr<TlxCache> cache;
};

// Arguments: vocabulary size, 1 for Zipf order or 0 for uniform order.
void BM_RetrieveExisting(benchmark::State& state) {
  Setup setup(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
  TlxCache& cache = *setup.cache;
  const std::size_t mask = setup.order.size() - 1;
  std::size_t i = 0;
  for (auto _ : state) {
    void* found;
    void* block;
    const bool present = cache.Retrieve(*setup.order[i++ & mask], found, block, 2147483647, false);
    benchmark::DoNotOptimize(present);
    benchmark::DoNotOptimize(block);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  state.counters["hash_size"] = cache.Dictionary().HashSize();
}
BENCHMARK(BM_RetrieveExisting)
    ->ArgNames({"words", "zipf"})
    ->Args({5000, 1})
    ->Args({50000, 1})
    ->Args({5000, 0})
    ->Args({50000, 0});

// The dictionary alone: FastExists of present words in Zipf order.
void BM_DictionaryFastExists(benchmark::State& state) {
  std::mt19937 rng(20240611);
  const std::vector<std::string> words = MakeVocabulary(static_cast<std::size_t>(state.range(0)), rng);
  TcvDictionary dict(10000);
  dict.SetMaxHashSize(50000);
  for (const std::string& w : words) {
    void* data;
    dict.FastExists(w, data);
    dict.FastAdd(w, nullptr);
  }
  std::vector<double> weights(words.size());
  for (std::size_t rank = 0; rank < weights.size(); ++rank) weights[rank] = 1.0 / static_cast<double>(rank + 1);
  std::discrete_distribution<std::size_t> pick(weights.begin(), weights.end());
  std::vector<const std::string*> order(std::size_t{1} << 20);
  for (const std::string*& p : order) p = &words[pick(rng)];
  const std::size_t mask = order.size() - 1;
  std::size_t i = 0;
  for (auto _ : state) {
    void* data;
    benchmark::DoNotOptimize(dict.FastExists(*order[i++ & mask], data));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_DictionaryFastExists)->ArgName("words")->Arg(5000)->Arg(50000);

}  // namespace
}  // namespace lexhound

BENCHMARK_MAIN();
