// Throughput of the word pipeline: ProcessPChar with the default delimiters into a HandleWord that
// counts, on real English text.
//
// Data: the `body` column of the SQLite corpus named by LEXHOUND_CORPUS (built by
// ../shared/bench/make-corpus from the GCIDE dictionary), at most 64 MB of it, one field per row.
// Without the variable (or when the file cannot be read) the program generates 32 MB of words
// drawn from a fixed vocabulary with a fixed seed, in fields of about 300 bytes. The text used is
// printed as the benchmark's label. Goal: at least 200 MB/s in a Release build.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "engine/lxBase.h"

namespace lexhound {
namespace {

// A words link that only tells the engine its word width: the pipeline needs nothing else.
class WidthOnlyWordsLink : public TlxWordsLink {
 public:
  bool GetActive() override { return true; }
  std::string GetLike() override { return {}; }
  std::int32_t GetIndexSize() override { return 0; }
  std::string GetReverse() override { return {}; }
  std::int32_t GetSegment() override { return 0; }
  std::string GetWord() override { return {}; }
  std::int32_t GetWordCount() override { return 0; }
  void SetLike(const std::string&) override {}
  void SetSegment(std::int32_t) override {}
  void SetWord(const std::string&) override {}
  void SetWordCount(std::int32_t) override {}
  bool Eof() override { return true; }
  bool GotoWord(const std::string&, std::int32_t, bool) override { return false; }
  bool HasReverse() override { return false; }
  std::int32_t MaxWordLen() override { return 40; }
  void Close() override {}
  void Delete() override {}
  void Edit() override {}
  void First() override {}
  void HintList(const std::string&, std::int32_t, std::int32_t, TStrings&) override {}
  void Insert() override {}
  void Next() override {}
  void Open() override {}
  void Post() override {}
  void PrepareScan(const std::string&, char, char) override {}
  void Prior() override {}
  void ReadData(void*, std::int32_t) override {}
  void ReadProperties(TStream&) override {}
  void SaveData(const void*) override {}
  void SaveProperties(TStream&) override {}
  void AfterState(TlxEngine&, TEngineState) override {}
};

class CountingEngine : public TlxEngine {
 public:
  std::int64_t words = 0;
  std::int64_t letters = 0;
  void HandleWord(const std::string& word) override {
    ++words;
    letters += static_cast<std::int64_t>(word.size());
  }
  void WriteProperties() override {}
};

struct Corpus {
  std::vector<std::string> fields;
  std::int64_t bytes = 0;
  std::string label;
};

constexpr std::int64_t kCorpusLimit = 64LL << 20;
constexpr std::int64_t kGeneratedSize = 32LL << 20;

bool LoadCorpus(const char* path, Corpus& corpus) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path, &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return false;
  }
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT body FROM docs ORDER BY id", -1, &stmt, nullptr) == SQLITE_OK) {
    while (corpus.bytes < kCorpusLimit && sqlite3_step(stmt) == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      const int n = sqlite3_column_bytes(stmt, 0);
      if (text == nullptr || n == 0) continue;
      corpus.fields.emplace_back(text, static_cast<std::size_t>(n));
      corpus.bytes += n;
    }
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  corpus.label = std::string("corpus ") + path;
  return corpus.bytes > 0;
}

void GenerateCorpus(Corpus& corpus) {
  static const char* const vocabulary[] = {
      "the", "of", "and", "to", "a", "in", "is", "that", "for", "it", "as", "with", "was", "on", "be",
      "by", "an", "or", "which", "from", "plant", "genus", "having", "state", "quality", "relating",
      "especially", "small", "water", "animal", "applied", "formerly", "Latin", "French", "used",
      "dictionary", "pronunciation", "definition", "synonym", "obsolete", "characteristic", "large"};
  static const char* const separators[] = {" ", " ", " ", " ", ", ", ". ", "; ", " (", ") ", "\n"};
  std::mt19937 random(20240521);
  std::uniform_int_distribution<std::size_t> word(0, std::size(vocabulary) - 1);
  std::uniform_int_distribution<std::size_t> sep(0, std::size(separators) - 1);
  while (corpus.bytes < kGeneratedSize) {
    std::string field;
    while (field.size() < 300) {
      field += vocabulary[word(random)];
      field += separators[sep(random)];
    }
    corpus.bytes += static_cast<std::int64_t>(field.size());
    corpus.fields.push_back(std::move(field));
  }
  corpus.label = "generated text";
}

const Corpus& TheCorpus() {
  static const Corpus corpus = [] {
    Corpus c;
    const char* path = std::getenv("LEXHOUND_CORPUS");
    if (path == nullptr || !LoadCorpus(path, c)) {
      c = Corpus{};
      GenerateCorpus(c);
    }
    return c;
  }();
  return corpus;
}

// ProcessPChar over every field: the text link's path for memo fields.
void BM_ProcessPChar(benchmark::State& state) {
  const Corpus& corpus = TheCorpus();
  std::vector<std::string> buffers = corpus.fields;  // parsed in place; upper-casing is idempotent
  CountingEngine engine;
  WidthOnlyWordsLink words;
  engine.SetWordsLink(&words);
  for (auto _ : state) {
    for (std::string& field : buffers) engine.ProcessPChar(field.data(), static_cast<std::int32_t>(field.size()));
  }
  benchmark::DoNotOptimize(engine.words);
  state.SetBytesProcessed(state.iterations() * corpus.bytes);
  state.counters["words"] = benchmark::Counter(static_cast<double>(engine.words), benchmark::Counter::kIsRate);
  state.SetLabel(corpus.label);
  engine.SetWordsLink(nullptr);
}
BENCHMARK(BM_ProcessPChar)->Unit(benchmark::kMillisecond);

// ProcessString over every field: the same with the private copy of each field.
void BM_ProcessString(benchmark::State& state) {
  const Corpus& corpus = TheCorpus();
  CountingEngine engine;
  WidthOnlyWordsLink words;
  engine.SetWordsLink(&words);
  for (auto _ : state) {
    for (const std::string& field : corpus.fields) engine.ProcessString(field);
  }
  benchmark::DoNotOptimize(engine.words);
  state.SetBytesProcessed(state.iterations() * corpus.bytes);
  state.SetLabel(corpus.label);
  engine.SetWordsLink(nullptr);
}
BENCHMARK(BM_ProcessString)->Unit(benchmark::kMillisecond);

// Word pairs on: one pair token per word as well.
void BM_ProcessPCharWordPairs(benchmark::State& state) {
  const Corpus& corpus = TheCorpus();
  std::vector<std::string> buffers = corpus.fields;
  CountingEngine engine;
  WidthOnlyWordsLink words;
  engine.SetWordsLink(&words);
  engine.SetWordPairs(true);
  for (auto _ : state) {
    for (std::string& field : buffers) {
      engine.ResetProximity();
      engine.ProcessPChar(field.data(), static_cast<std::int32_t>(field.size()));
    }
  }
  benchmark::DoNotOptimize(engine.words);
  state.SetBytesProcessed(state.iterations() * corpus.bytes);
  state.SetLabel(corpus.label);
  engine.SetWordsLink(nullptr);
}
BENCHMARK(BM_ProcessPCharWordPairs)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lexhound

BENCHMARK_MAIN();
