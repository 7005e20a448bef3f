// End-to-end search against SQLite FTS5, per query class of make-queries: the median time of one
// query, fetching the matching keys, on each engine, and their ratio measured in the same run.
//
// Environment: LEXHOUND_CORPUS, the corpus database of make-corpus (docs(id, title, body));
// LEXHOUND_QUERIES, the query TSV of make-queries (class<TAB>query); optional LEXHOUND_EXPECT, the
// TSV of its --expect option (hit counts are then checked); optional LEXHOUND_BENCH_DIR, where the
// indexed copies are kept between runs (default /tmp/lexhound-search-bench).
//
// Two indexes are built over copies of the corpus: one plain and one with word pairs, both with a
// reverse-word index. Words are runs of letters and digits, as FTS5's unicode61 tokenizer sees
// them. FTS5 gets an external-content table over the same docs, and a trigram table for the suffix
// class (FTS5 has no suffix index: its substring search over trigrams is the comparison).

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CorpusMake.h"
#include "search/lxRank.h"

namespace {

using namespace lexhound;
using Clock = std::chrono::steady_clock;

struct Query {
  std::string cls;
  std::string text;
  long expected = -1;
};

std::map<std::string, std::vector<Query>> g_queries;
std::vector<std::string> g_class_order;
std::map<std::string, double> g_median_us;  // "<engine>/<class>" -> median microseconds
std::map<std::string, int> g_mismatches;

std::string Env(const char* name, const char* fallback = "") {
  const char* v = std::getenv(name);
  return v != nullptr ? v : fallback;
}

void Exec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::fprintf(stderr, "search_bench: %s: %s\n", sql.c_str(), error != nullptr ? error : "?");
    sqlite3_free(error);
    std::exit(1);
  }
}

TCharSet WordChars() {
  TCharSet chars;
  chars.IncludeRange('0', '9').IncludeRange('A', 'Z').IncludeRange('a', 'z');
  chars.IncludeRange(0xC0, 0xFF).Exclude(0xD7).Exclude(0xF7);
  chars.Include("\x8A\x8C\x8E\x9A\x9C\x9E\x9F");
  return chars;
}

// Copies the corpus to `path` and builds the words table there (once; later runs reuse it).
void BuildIndex(const std::string& corpus, const std::string& path, bool pairs) {
  if (std::filesystem::exists(path)) return;
  const std::string building = path + ".building";
  std::filesystem::remove(building);
  std::filesystem::copy_file(corpus, building);
  {
    bench::TCorpusMake wiring(building);
    TlxMake* make = wiring.make;
    wiring.words->SetWordFieldSize(40);
    wiring.words->SetReverseField(true);
    wiring.words->SetTransactions(std::numeric_limits<std::int32_t>::max());
    make->SetWordPairs(pairs);
    make->SetWordDelims(MakeWordDelims(WordChars()));
    const auto start = Clock::now();
    make->Execute();
    std::fprintf(stderr, "search_bench: built %s index in %.1f s\n", pairs ? "pairs" : "plain",
                 std::chrono::duration<double>(Clock::now() - start).count());
  }
  if (!pairs) {
    sqlite3* db = nullptr;
    sqlite3_open(building.c_str(), &db);
    const auto start = Clock::now();
    Exec(db, "CREATE VIRTUAL TABLE fts USING fts5(title, body, content='docs', content_rowid='id')");
    Exec(db, "INSERT INTO fts(fts) VALUES('rebuild')");
    Exec(db, "CREATE VIRTUAL TABLE tri USING fts5(title, body, content='docs', content_rowid='id', tokenize='trigram')");
    Exec(db, "INSERT INTO tri(tri) VALUES('rebuild')");
    sqlite3_close(db);
    std::fprintf(stderr, "search_bench: built FTS5 tables in %.1f s\n",
                 std::chrono::duration<double>(Clock::now() - start).count());
  }
  std::filesystem::rename(building, path);
}

// One of our searches over one index file.
struct Lexhound : bench::TCorpusSearch {
  using TCorpusSearch::TCorpusSearch;

  long Run(const Query& q, std::vector<std::int32_t>& keys) {
    TSearchLogic logic = TSearchLogic::slAnd;
    if (q.cls == "or2") logic = TSearchLogic::slOr;
    if (q.cls == "not1") logic = TSearchLogic::slNot;
    if (q.cls.rfind("phrase", 0) == 0) logic = TSearchLogic::slPhrase;
    search->SetSearchLogic(logic);
    search->SetSearchFor(q.text);
    search->Execute();
    search->MatchingLocations(&keys);
    return static_cast<long>(keys.size());
  }
};

struct Fts5 {
  sqlite3* db = nullptr;
  sqlite3_stmt* match = nullptr;
  sqlite3_stmt* negate = nullptr;
  sqlite3_stmt* trigram = nullptr;

  explicit Fts5(const std::string& path) {
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    // The memory map our connections use, so that both engines read pages the same way.
    Exec(db, "PRAGMA mmap_size = 2147418112");
    sqlite3_prepare_v2(db, "SELECT rowid FROM fts WHERE fts MATCH ?", -1, &match, nullptr);
    sqlite3_prepare_v2(db, "SELECT id FROM docs WHERE id NOT IN (SELECT rowid FROM fts WHERE fts MATCH ?)", -1,
                       &negate, nullptr);
    sqlite3_prepare_v2(db, "SELECT rowid FROM tri WHERE tri MATCH ?", -1, &trigram, nullptr);
  }
  ~Fts5() {
    sqlite3_finalize(match);
    sqlite3_finalize(negate);
    sqlite3_finalize(trigram);
    sqlite3_close(db);
  }

  static std::string Expression(const Query& q) {
    std::vector<std::string> words;
    std::string w;
    for (char c : q.text + " ") {
      if (c == ' ') {
        if (!w.empty()) words.push_back(w);
        w.clear();
      } else {
        w += c;
      }
    }
    if (q.cls == "or2") return "\"" + words[0] + "\" OR \"" + words[1] + "\"";
    if (q.cls == "and2") return "\"" + words[0] + "\" AND \"" + words[1] + "\"";
    if (q.cls.rfind("phrase", 0) == 0) return "\"" + q.text + "\"";
    if (q.cls == "prefix") return "\"" + q.text.substr(0, q.text.size() - 1) + "\" *";
    if (q.cls == "suffix") return "\"" + q.text.substr(1) + "\"";
    return "\"" + q.text + "\"";
  }

  long Run(const Query& q, std::vector<std::int32_t>& keys) {
    sqlite3_stmt* stmt = q.cls == "not1" ? negate : q.cls == "suffix" ? trigram : match;
    const std::string expr = Expression(q);
    sqlite3_reset(stmt);
    sqlite3_bind_text(stmt, 1, expr.c_str(), static_cast<int>(expr.size()), SQLITE_TRANSIENT);
    keys.clear();
    while (sqlite3_step(stmt) == SQLITE_ROW) keys.push_back(sqlite3_column_int(stmt, 0));
    return static_cast<long>(keys.size());
  }
};

std::unique_ptr<Lexhound> g_plain;
std::unique_ptr<Lexhound> g_pairs;
std::unique_ptr<Fts5> g_fts;

template <typename Engine>
void RunClass(benchmark::State& state, Engine* engine, const std::string& key, const std::string& cls) {
  const std::vector<Query>& queries = g_queries[cls];
  std::vector<std::vector<double>> samples(queries.size());
  std::vector<std::int32_t> keys;
  std::size_t i = 0;
  long hits = 0;
  for (auto _ : state) {
    const Query& q = queries[i % queries.size()];
    const auto start = Clock::now();
    const long n = engine->Run(q, keys);
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    samples[i % queries.size()].push_back(us);
    hits += n;
    if (q.expected >= 0 && n != q.expected && i < queries.size() && key.rfind("fts5", 0) != 0) {
      ++g_mismatches[key];
      std::fprintf(stderr, "search_bench: %s '%s': %ld hits, expected %ld\n", key.c_str(), q.text.c_str(), n,
                   q.expected);
    }
    ++i;
  }
  // Per query its median, then the median over the queries.
  std::vector<double> per_query;
  for (auto& s : samples) {
    if (s.empty()) continue;
    std::sort(s.begin(), s.end());
    per_query.push_back(s[s.size() / 2]);
  }
  std::sort(per_query.begin(), per_query.end());
  const double median = per_query.empty() ? 0 : per_query[per_query.size() / 2];
  g_median_us[key] = median;
  state.counters["median_us"] = median;
  state.counters["hits_per_query"] = i > 0 ? static_cast<double>(hits) / static_cast<double>(i) : 0;
}

bool LoadQueries(const std::string& path, const std::string& expect_path) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    const auto tab = line.find('\t');
    if (tab == std::string::npos) continue;
    Query q{line.substr(0, tab), line.substr(tab + 1)};
    if (g_queries[q.cls].empty()) g_class_order.push_back(q.cls);
    g_queries[q.cls].push_back(q);
  }
  std::ifstream expect(expect_path);
  if (expect) {
    std::getline(expect, line);
    std::map<std::string, std::size_t> next;
    while (std::getline(expect, line)) {
      const auto a = line.find('\t');
      const auto b = line.rfind('\t');
      if (a == std::string::npos || a == b) continue;
      const std::string cls = line.substr(0, a);
      auto& qs = g_queries[cls];
      const std::size_t at = next[cls]++;
      if (at < qs.size()) qs[at].expected = std::stol(line.substr(b + 1));
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const std::string corpus = Env("LEXHOUND_CORPUS");
  const std::string queries = Env("LEXHOUND_QUERIES");
  if (corpus.empty() || queries.empty() || !LoadQueries(queries, Env("LEXHOUND_EXPECT"))) {
    std::fprintf(stderr, "search_bench: set LEXHOUND_CORPUS and LEXHOUND_QUERIES (make-corpus, make-queries)\n");
    return 1;
  }
  const std::string dir = Env("LEXHOUND_BENCH_DIR", "/tmp/lexhound-search-bench");
  std::filesystem::create_directories(dir);
  const std::string plain = dir + "/plain.db";
  const std::string pairs = dir + "/pairs.db";
  BuildIndex(corpus, plain, false);
  // LEXHOUND_BENCH_PAIRS=0 skips the index with word pairs (its build takes much longer).
  const bool with_pairs = Env("LEXHOUND_BENCH_PAIRS", "1") != "0";
  if (with_pairs) BuildIndex(corpus, pairs, true);
  g_plain = std::make_unique<Lexhound>(plain);
  if (with_pairs) g_pairs = std::make_unique<Lexhound>(pairs);
  g_fts = std::make_unique<Fts5>(plain);

  for (const std::string& cls : g_class_order) {
    benchmark::RegisterBenchmark(("fts5/" + cls).c_str(), [cls](benchmark::State& s) {
      RunClass(s, g_fts.get(), "fts5/" + cls, cls);
    });
    benchmark::RegisterBenchmark(("lexhound/" + cls).c_str(), [cls](benchmark::State& s) {
      RunClass(s, g_plain.get(), "lexhound/" + cls, cls);
    });
    if (g_pairs && cls.rfind("phrase", 0) == 0) {
      benchmark::RegisterBenchmark(("lexhound-pairs/" + cls).c_str(), [cls](benchmark::State& s) {
        RunClass(s, g_pairs.get(), "lexhound-pairs/" + cls, cls);
      });
    }
  }
  benchmark::RunSpecifiedBenchmarks();

  std::printf("\n%-14s %12s %12s %8s %14s %8s\n", "class", "fts5 us", "lexhound us", "ratio", "pairs us", "ratio");
  for (const std::string& cls : g_class_order) {
    const double fts = g_median_us["fts5/" + cls];
    const double ours = g_median_us["lexhound/" + cls];
    std::printf("%-14s %12.1f %12.1f %8.2f", cls.c_str(), fts, ours, fts > 0 ? ours / fts : 0.0);
    if (g_median_us.count("lexhound-pairs/" + cls)) {
      const double p = g_median_us["lexhound-pairs/" + cls];
      std::printf(" %14.1f %8.2f", p, fts > 0 ? p / fts : 0.0);
    }
    std::printf("\n");
  }
  for (const auto& [key, n] : g_mismatches) std::printf("hit count mismatches %s: %d\n", key.c_str(), n);
  std::fflush(stdout);
  // Closed here, not by the destructors of the globals: the data layer's table registry is a
  // function-local static that may already be gone by then.
  g_pairs.reset();
  g_plain.reset();
  g_fts.reset();
  benchmark::Shutdown();
  return 0;
}
