// End-to-end search against SQLite FTS5 and Xapian, per query class of make-queries: the time of
// one query fetching the matching keys on each engine (per query its median over the runs, then the
// median, mean and maximum over the queries of the class), and their ratios measured in the same run.
//
// Environment: LEXHOUND_CORPUS, the corpus database of make-corpus (docs(id, title, body));
// LEXHOUND_QUERIES, the query TSV of make-queries (class<TAB>query); optional LEXHOUND_EXPECT, the
// TSV of its --expect option (hit counts are then checked); optional LEXHOUND_BENCH_DIR, where the
// indexed copies are kept between runs (default /tmp/lexhound-search-bench).
//
// Two indexes are built over copies of the corpus: one plain and one with word pairs, both with a
// reverse-word index. Words are runs of letters and digits, as FTS5's unicode61 tokenizer sees
// them. FTS5 gets an external-content table over the same docs, and a trigram table for the suffix
// class (FTS5 has no suffix index: its substring search over trigrams is the comparison). Xapian
// gets a database built once per run from the same docs by its default term generator (no stemmer,
// positions kept, title and body apart); document ids are the docs' ids. Xapian has no suffix index.
//
// One class is made here from the query file: "ranked", the first 10 hits of an OR of two words (an
// or2 query) or of three (every other one gets the first word of the and2 query of the same row),
// ranked: ours by the weighted count of matching words in each hit (rmCount), FTS5 by bm25
// (ORDER BY rank LIMIT 10), Xapian by its default BM25 weighting (the first 10 of its match set).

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
#include <numeric>
#include <memory>
#include <string>
#include <vector>

#include <xapian.h>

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

constexpr const char* kRanked = "ranked";
constexpr std::size_t kRankedHits = 10;

// Over the queries of one class, each query's median time.
struct ClassTimes {
  double median = 0;
  double mean = 0;
  double max = 0;
};

std::map<std::string, std::vector<Query>> g_queries;
std::vector<std::string> g_class_order;
std::map<std::string, ClassTimes> g_times;               // "<engine>/<class>" -> microseconds
std::map<std::string, std::vector<long>> g_hit_counts;  // "<engine>/<class>" -> per query
std::map<std::string, int> g_mismatches;

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string w;
  for (char c : text + " ") {
    if (c == ' ') {
      if (!w.empty()) words.push_back(w);
      w.clear();
    } else {
      w += c;
    }
  }
  return words;
}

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
    const bool ranked = q.cls == kRanked;
    TSearchLogic logic = TSearchLogic::slAnd;
    if (q.cls == "or2" || ranked) logic = TSearchLogic::slOr;
    if (q.cls == "not1") logic = TSearchLogic::slNot;
    if (q.cls.rfind("phrase", 0) == 0) logic = TSearchLogic::slPhrase;
    search->SetSearchLogic(logic);
    search->SetRankMode(ranked ? TRankMode::rmCount : TRankMode::rmNone);
    search->SetSearchFor(q.text);
    search->Execute();
    if (!ranked) {
      search->MatchingLocations(&keys);
      return static_cast<long>(keys.size());
    }
    keys.clear();
    for (bool found = search->FindFirst(); found && keys.size() < kRankedHits; found = search->FindNext())
      keys.push_back(search->TextLink()->GetLocation());
    return static_cast<long>(keys.size());
  }
};

struct Fts5 {
  sqlite3* db = nullptr;
  sqlite3_stmt* match = nullptr;
  sqlite3_stmt* negate = nullptr;
  sqlite3_stmt* trigram = nullptr;
  sqlite3_stmt* ranked = nullptr;

  explicit Fts5(const std::string& path) {
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    // The memory map our connections use, so that both engines read pages the same way.
    Exec(db, "PRAGMA mmap_size = 2147418112");
    sqlite3_prepare_v2(db, "SELECT rowid FROM fts WHERE fts MATCH ?", -1, &match, nullptr);
    sqlite3_prepare_v2(db, "SELECT id FROM docs WHERE id NOT IN (SELECT rowid FROM fts WHERE fts MATCH ?)", -1,
                       &negate, nullptr);
    sqlite3_prepare_v2(db, "SELECT rowid FROM tri WHERE tri MATCH ?", -1, &trigram, nullptr);
    sqlite3_prepare_v2(db, ("SELECT rowid FROM fts WHERE fts MATCH ? ORDER BY rank LIMIT " +
                            std::to_string(kRankedHits)).c_str(), -1, &ranked, nullptr);
  }
  ~Fts5() {
    sqlite3_finalize(match);
    sqlite3_finalize(negate);
    sqlite3_finalize(trigram);
    sqlite3_finalize(ranked);
    sqlite3_close(db);
  }

  static std::string Expression(const Query& q) {
    const std::vector<std::string> words = Words(q.text);
    if (q.cls == "or2" || q.cls == kRanked) {
      std::string expr;
      for (const std::string& word : words) expr += (expr.empty() ? "\"" : " OR \"") + word + "\"";
      return expr;
    }
    if (q.cls == "and2") return "\"" + words[0] + "\" AND \"" + words[1] + "\"";
    if (q.cls.rfind("phrase", 0) == 0) return "\"" + q.text + "\"";
    if (q.cls == "prefix") return "\"" + q.text.substr(0, q.text.size() - 1) + "\" *";
    if (q.cls == "suffix") return "\"" + q.text.substr(1) + "\"";
    return "\"" + q.text + "\"";
  }

  long Run(const Query& q, std::vector<std::int32_t>& keys) {
    sqlite3_stmt* stmt = q.cls == "not1"     ? negate
                         : q.cls == "suffix" ? trigram
                         : q.cls == kRanked  ? ranked
                                             : match;
    const std::string expr = Expression(q);
    sqlite3_reset(stmt);
    sqlite3_bind_text(stmt, 1, expr.c_str(), static_cast<int>(expr.size()), SQLITE_TRANSIENT);
    keys.clear();
    while (sqlite3_step(stmt) == SQLITE_ROW) keys.push_back(sqlite3_column_int(stmt, 0));
    return static_cast<long>(keys.size());
  }
};

// Xapian over a database it builds at `path` from the corpus (replacing what is there).
struct XapianPeer {
  Xapian::Database db;
  Xapian::Enquire all;
  Xapian::Enquire ranked;

  static Xapian::Database Build(const std::string& corpus, const std::string& path) {
    const auto start = Clock::now();
    {
      Xapian::WritableDatabase out(path, Xapian::DB_CREATE_OR_OVERWRITE);
      Xapian::TermGenerator terms;
      sqlite3* db = nullptr;
      sqlite3_open_v2(corpus.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
      sqlite3_stmt* rows = nullptr;
      sqlite3_prepare_v2(db, "SELECT id, title, body FROM docs", -1, &rows, nullptr);
      while (sqlite3_step(rows) == SQLITE_ROW) {
        Xapian::Document doc;
        terms.set_document(doc);
        for (int column : {1, 2}) {
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(rows, column));
          if (text != nullptr) terms.index_text(text);
          // Keeps a phrase from running from the title into the body.
          terms.increase_termpos();
        }
        out.replace_document(static_cast<Xapian::docid>(sqlite3_column_int(rows, 0)), doc);
      }
      sqlite3_finalize(rows);
      sqlite3_close(db);
      out.commit();
    }
    std::fprintf(stderr, "search_bench: built Xapian database in %.1f s\n",
                 std::chrono::duration<double>(Clock::now() - start).count());
    return Xapian::Database(path);
  }

  XapianPeer(const std::string& corpus, const std::string& path) : db(Build(corpus, path)), all(db), ranked(db) {
    // Every match, unweighted, in id order: the set of keys, as the other engines give it.
    all.set_weighting_scheme(Xapian::BoolWeight());
    all.set_docid_order(Xapian::Enquire::ASCENDING);
  }

  static Xapian::Query Expression(const Query& q) {
    const std::vector<std::string> words = Words(q.text);
    const auto terms = [&words](Xapian::Query::op op) { return Xapian::Query(op, words.begin(), words.end()); };
    if (q.cls == "or2" || q.cls == kRanked) return terms(Xapian::Query::OP_OR);
    if (q.cls.rfind("phrase", 0) == 0) return terms(Xapian::Query::OP_PHRASE);
    if (q.cls == "prefix") return {Xapian::Query::OP_WILDCARD, q.text.substr(0, q.text.size() - 1)};
    if (q.cls == "not1") return {Xapian::Query::OP_AND_NOT, Xapian::Query::MatchAll, Xapian::Query(q.text)};
    return terms(Xapian::Query::OP_AND);
  }

  long Run(const Query& q, std::vector<std::int32_t>& keys) {
    const bool top = q.cls == kRanked;
    Xapian::Enquire& enquire = top ? ranked : all;
    enquire.set_query(Expression(q));
    const Xapian::MSet matches = enquire.get_mset(0, top ? kRankedHits : db.get_doccount());
    keys.clear();
    for (auto it = matches.begin(); it != matches.end(); ++it) keys.push_back(static_cast<std::int32_t>(*it));
    return static_cast<long>(keys.size());
  }
};

std::unique_ptr<Lexhound> g_plain;
std::unique_ptr<Lexhound> g_pairs;
std::unique_ptr<Fts5> g_fts;
std::unique_ptr<XapianPeer> g_xapian;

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
    if (i < queries.size()) g_hit_counts[key].push_back(n);
    if (q.expected >= 0 && n != q.expected && i < queries.size() && key.rfind("lexhound", 0) == 0) {
      ++g_mismatches[key];
      std::fprintf(stderr, "search_bench: %s '%s': %ld hits, expected %ld\n", key.c_str(), q.text.c_str(), n,
                   q.expected);
    }
    ++i;
  }
  // Per query its median, then the median, mean and maximum over the queries.
  std::vector<double> per_query;
  for (auto& s : samples) {
    if (s.empty()) continue;
    std::sort(s.begin(), s.end());
    per_query.push_back(s[s.size() / 2]);
  }
  std::sort(per_query.begin(), per_query.end());
  ClassTimes& times = g_times[key];
  if (!per_query.empty()) {
    times.median = per_query[per_query.size() / 2];
    times.mean = std::accumulate(per_query.begin(), per_query.end(), 0.0) / static_cast<double>(per_query.size());
    times.max = per_query.back();
  }
  state.counters["median_us"] = times.median;
  state.counters["mean_us"] = times.mean;
  state.counters["max_us"] = times.max;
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
  const std::vector<Query>& or2 = g_queries["or2"];
  const std::vector<Query>& and2 = g_queries["and2"];
  for (std::size_t i = 0; i < or2.size(); ++i) {
    std::string text = or2[i].text;
    if (i % 2 == 1 && i < and2.size()) text += " " + Words(and2[i].text)[0];
    if (i == 0) g_class_order.push_back(kRanked);
    g_queries[kRanked].push_back(Query{kRanked, text});
  }
  return true;
}

std::string Figures(const ClassTimes& t) {
  char out[64];
  std::snprintf(out, sizeof out, "%.1f / %.1f / %.1f", t.median, t.mean, t.max);
  return out;
}

// Ours against a peer, or empty when the peer did not run the class.
std::string Ratios(const ClassTimes& ours, const std::string& peer, bool& over) {
  const auto found = g_times.find(peer);
  if (found == g_times.end() || found->second.median <= 0) return "n/a";
  const ClassTimes& theirs = found->second;
  const double r[3] = {ours.median / theirs.median, ours.mean / theirs.mean, ours.max / theirs.max};
  for (double x : r) over = over || x > 1.0;
  char out[64];
  std::snprintf(out, sizeof out, "%.2f / %.2f / %.2f", r[0], r[1], r[2]);
  return out;
}

// The rows of the results table: per class and index, median / mean / maximum of the queries'
// median times in microseconds, and the ratios against each peer.
void PrintTable() {
  for (const std::string& cls : g_class_order) {
    for (const char* engine : {"lexhound", "lexhound-pairs"}) {
      const std::string key = std::string(engine) + "/" + cls;
      if (!g_times.count(key)) continue;
      const ClassTimes& ours = g_times[key];
      bool over = false;
      const std::string to_fts = Ratios(ours, "fts5/" + cls, over);
      const std::string to_xapian = Ratios(ours, "xapian/" + cls, over);
      const std::string goal = cls == "suffix" ? "comparison only" : over ? "<= 1.0 NOT met" : "<= 1.0 met";
      std::string expected;
      const std::vector<Query>& queries = g_queries[cls];
      if (!queries.empty() && queries[0].expected >= 0)
        expected = std::to_string(queries.size() - static_cast<std::size_t>(g_mismatches[key])) + "/" +
                   std::to_string(queries.size());
      const auto peer = [&](const std::string& name) {
        return g_times.count(name + "/" + cls) ? Figures(g_times[name + "/" + cls]) : std::string("n/a");
      };
      std::printf("| %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", cls.c_str(),
                  std::string(engine) == "lexhound" ? "words" : "word pairs", Figures(ours).c_str(),
                  peer("fts5").c_str(), peer("xapian").c_str(), to_fts.c_str(), to_xapian.c_str(), goal.c_str(),
                  expected.c_str());
    }
  }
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
  // LEXHOUND_BENCH_XAPIAN=0 leaves Xapian out (its database is built anew each run).
  if (Env("LEXHOUND_BENCH_XAPIAN", "1") != "0") g_xapian = std::make_unique<XapianPeer>(corpus, dir + "/xapian");

  for (const std::string& cls : g_class_order) {
    benchmark::RegisterBenchmark(("fts5/" + cls).c_str(), [cls](benchmark::State& s) {
      RunClass(s, g_fts.get(), "fts5/" + cls, cls);
    });
    if (g_xapian && cls != "suffix") {
      benchmark::RegisterBenchmark(("xapian/" + cls).c_str(), [cls](benchmark::State& s) {
        RunClass(s, g_xapian.get(), "xapian/" + cls, cls);
      });
    }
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

  std::printf("\n");
  for (const auto& [key, n] : g_mismatches) std::printf("hit count mismatches %s: %d\n", key.c_str(), n);
  PrintTable();
  std::fflush(stdout);
  // Closed here, not by the destructors of the globals: the data layer's table registry is a
  // function-local static that may already be gone by then.
  g_pairs.reset();
  g_plain.reset();
  g_fts.reset();
  g_xapian.reset();
  benchmark::Shutdown();
  return 0;
}
