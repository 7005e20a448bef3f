// Word scanning building blocks: delimiter scanning, upper-casing, the tokenizer loop, like keys.
//
// Data: the `body` column of the `docs` table of the SQLite file named by LEXHOUND_CORPUS (built
// by make-corpus from the GCIDE dictionary), converted from UTF-8 to Windows-1252 as the data
// layer hands it to the engine. Without LEXHOUND_CORPUS: 16 MB of generated English-like text
// (fixed seed). Throughput is reported per byte of text (bytes_per_second).

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/lxUtils.h"
#include "platform/Encoding.h"

namespace {

using namespace lexhound;

struct Corpus {
  std::vector<std::string> docs;
  std::size_t bytes = 0;
  std::string source;
};

bool LoadSqlite(const char* path, Corpus& corpus) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path, &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "words_bench: cannot open %s: %s\n", path, sqlite3_errmsg(db));
    sqlite3_close(db);
    return false;
  }
  sqlite3_stmt* stmt = nullptr;
  bool ok = sqlite3_prepare_v2(db, "SELECT body FROM docs ORDER BY id", -1, &stmt, nullptr) == SQLITE_OK;
  if (!ok) std::fprintf(stderr, "words_bench: %s: %s\n", path, sqlite3_errmsg(db));
  while (ok && sqlite3_step(stmt) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    const auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0));
    corpus.docs.push_back(Utf8ToAnsi(std::string_view(text ? text : "", size)));
    corpus.bytes += corpus.docs.back().size();
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  corpus.source = path;
  return ok && !corpus.docs.empty();
}

// Sentences of words drawn from a small vocabulary with a Zipf-like skew, some capitalised, some
// accented, with the usual punctuation; documents of 100 to 3000 bytes.
void Generate(Corpus& corpus) {
  static const char* const kVocabulary[] = {
      "the", "of", "and", "a", "to", "in", "is", "that", "for", "it", "as", "with", "was", "on",
      "be", "by", "or", "which", "plant", "genus", "applied", "having", "form", "especially",
      "small", "water", "used", "one", "body", "made", "kind", "name", "part", "person", "act",
      "state", "quality", "common", "animal", "species", "family", "caf\xE9", "na\xEFve",
      "r\xE9sum\xE9", "\xE9lite", "fa\xE7" "ade", "se\xF1or", "stra\xDF" "e", "M\xFCller",
      "dictionary", "pronunciation", "etymology", "consisting", "resembling", "obsolete"};
  constexpr int kWords = sizeof kVocabulary / sizeof kVocabulary[0];
  static const char* const kPunctuation[] = {" ", " ", " ", " ", " ", ", ", "; ", ". ", " (", ") ", "-", ": "};
  std::mt19937 rng(42);
  std::uniform_int_distribution<int> doc_size(100, 3000);
  std::uniform_int_distribution<int> punct(0, 11);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  constexpr std::size_t kTarget = 16u << 20;
  while (corpus.bytes < kTarget) {
    std::string doc;
    const auto size = static_cast<std::size_t>(doc_size(rng));
    while (doc.size() < size) {
      const double u = unit(rng);
      std::string word = kVocabulary[static_cast<int>(u * u * kWords) % kWords];
      if (unit(rng) < 0.1) word[0] = static_cast<char>(UpCaseTable[static_cast<unsigned char>(word[0])]);
      doc += word;
      doc += kPunctuation[punct(rng)];
    }
    corpus.bytes += doc.size();
    corpus.docs.push_back(std::move(doc));
  }
  corpus.source = "generated";
}

const Corpus& TheCorpus() {
  static const Corpus corpus = [] {
    Corpus c;
    const char* path = std::getenv("LEXHOUND_CORPUS");
    if (path == nullptr || *path == '\0' || !LoadSqlite(path, c)) {
      c = Corpus();
      Generate(c);
    }
    std::fprintf(stderr, "words_bench: corpus %s, %zu documents, %.1f MB\n", c.source.c_str(), c.docs.size(),
                 static_cast<double>(c.bytes) / 1e6);
    return c;
  }();
  return corpus;
}

void Finish(benchmark::State& state, std::size_t words) {
  const Corpus& corpus = TheCorpus();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * corpus.bytes));
  state.counters["words"] = benchmark::Counter(static_cast<double>(words));
  state.SetLabel(corpus.source);
}

// Delimiter scanning alone: word spans over the text as stored.
void BM_ScanWords(benchmark::State& state) {
  const Corpus& corpus = TheCorpus();
  const TCharSet& delims = DefaultDelimSet();
  std::size_t words = 0;
  for (auto _ : state) {
    words = 0;
    for (const std::string& doc : corpus.docs) {
      std::size_t pos = 0;
      TWordSpan span;
      while (ScanWord(doc, pos, delims, span)) ++words;
    }
    benchmark::DoNotOptimize(words);
  }
  Finish(state, words);
}
BENCHMARK(BM_ScanWords)->Unit(benchmark::kMillisecond);

// The same with the block scanner.
void BM_ScanWordsBlocks(benchmark::State& state) {
  const Corpus& corpus = TheCorpus();
  const TCharSet& delims = DefaultDelimSet();
  std::size_t words = 0;
  for (auto _ : state) {
    words = 0;
    for (const std::string& doc : corpus.docs) {
      TWordScanner scanner(doc, delims);
      TWordSpan span;
      while (scanner.Next(span)) ++words;
    }
    benchmark::DoNotOptimize(words);
  }
  Finish(state, words);
}
BENCHMARK(BM_ScanWordsBlocks)->Unit(benchmark::kMillisecond);

// Upper-casing in place (the engine's default upper-casing routine).
void BM_FastUpperCase(benchmark::State& state) {
  const Corpus& corpus = TheCorpus();
  std::vector<std::string> copy = corpus.docs;
  for (auto _ : state) {
    for (std::string& doc : copy) FastUpperCase(doc.data(), static_cast<std::ptrdiff_t>(doc.size()));
    benchmark::ClobberMemory();
  }
  Finish(state, 0);
}
BENCHMARK(BM_FastUpperCase)->Unit(benchmark::kMillisecond);

// What the engine does per field before handing words on: a private copy of the text, upper-cased,
// cut into words of at most 40 characters with the default delimiters.
void BM_CopyUpperExtract(benchmark::State& state) {
  const Corpus& corpus = TheCorpus();
  const TCharSet& delims = DefaultDelimSet();
  std::string buffer;
  std::string word;
  std::size_t words = 0;
  std::size_t checksum = 0;
  for (auto _ : state) {
    words = 0;
    for (const std::string& doc : corpus.docs) {
      buffer = doc;
      FastUpperCase(buffer.data(), static_cast<std::ptrdiff_t>(buffer.size()));
      const char* p = buffer.data();
      std::uint32_t len = static_cast<std::uint32_t>(buffer.size());
      while (len > 0) {
        ExtractWord(p, len, 40, word, delims);
        checksum += word.size();
        ++words;
      }
    }
    benchmark::DoNotOptimize(checksum);
  }
  Finish(state, words);
}
BENCHMARK(BM_CopyUpperExtract)->Unit(benchmark::kMillisecond);

// The same with the one-pass tokenizer loop.
void BM_CopyUpperExtractWords(benchmark::State& state) {
  const Corpus& corpus = TheCorpus();
  const TCharSet& delims = DefaultDelimSet();
  std::string buffer;
  std::string word;
  std::size_t words = 0;
  std::size_t checksum = 0;
  for (auto _ : state) {
    words = 0;
    for (const std::string& doc : corpus.docs) {
      buffer = doc;
      FastUpperCase(buffer.data(), static_cast<std::ptrdiff_t>(buffer.size()));
      ExtractWords(buffer, 40, delims, [&](std::string_view w) {
        word.assign(w);
        checksum += word.size();
        ++words;
      });
    }
    benchmark::DoNotOptimize(checksum);
  }
  Finish(state, words);
}
BENCHMARK(BM_CopyUpperExtractWords)->Unit(benchmark::kMillisecond);

// Like keys of every word: the per-word cost a make pays for each distinct word.
void BM_Soundex(benchmark::State& state) {
  const Corpus& corpus = TheCorpus();
  const TCharSet& delims = DefaultDelimSet();
  std::vector<std::string> words;
  for (const std::string& doc : corpus.docs) {
    std::size_t pos = 0;
    TWordSpan span;
    while (ScanWord(doc, pos, delims, span) && words.size() < 1000000) words.emplace_back(doc, span.offset, span.length);
  }
  std::size_t checksum = 0;
  for (auto _ : state) {
    for (const std::string& w : words) checksum += static_cast<unsigned char>(Soundex(w)[2]);
    benchmark::DoNotOptimize(checksum);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * words.size()));
}
BENCHMARK(BM_Soundex)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
