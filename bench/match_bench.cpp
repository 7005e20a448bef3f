// Copying the hits of a common word into a result table (title, body, rank): the match maker
// against SQLite FTS5's INSERT INTO ... SELECT ... WHERE fts MATCH, in the same run, on the same
// database file. Each run searches and copies: the match maker rebuilds its result table (dropped
// and created through the driver registry) and fills it in location order with each hit's rank
// (occurrences of the word, one transaction for all records); FTS5 re-creates its result table and
// fills it with the first hits in rowid order and their bm25 rank. The two take turns; the median of
// the runs of each is reported with their ratio (lexhound / FTS5).
//
// Environment: LEXHOUND_CORPUS, the corpus database of make-corpus (docs(id, title, body));
// optional LEXHOUND_BENCH_DIR, where the indexed copy is kept between runs (default
// /tmp/lexhound-match-bench); LEXHOUND_MATCH_WORD, the word (default: the least frequent word that
// still has LEXHOUND_MATCH_HITS hits); LEXHOUND_MATCH_HITS, the hits copied (default 10000);
// LEXHOUND_MATCH_RUNS, runs per engine (default 7).
//
// The last line of the output is one line for bench/results.md.

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "CorpusMake.h"
#include "search/lxMatch.h"

namespace {

using namespace lexhound;
using Clock = std::chrono::steady_clock;

std::int64_t Count(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
  const std::int64_t n = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
  sqlite3_finalize(stmt);
  return n;
}

// The least frequent word of the index with at least `hits` records (a common word that both
// engines can copy `hits` records of), letters only.
std::string CommonWord(sqlite3* db, std::int64_t hits) {
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT lxWord FROM words WHERE lxCount >= ?1 AND lxSize > 0 AND lxWord NOT GLOB '*[^A-Z]*' "
                     "ORDER BY lxCount LIMIT 1",
                     -1, &stmt, nullptr);
  sqlite3_bind_int64(stmt, 1, hits);
  std::string word;
  if (sqlite3_step(stmt) == SQLITE_ROW) word = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  sqlite3_finalize(stmt);
  return word;
}

// The search of the indexed copy, its result table and the match maker.
struct Lexhound : bench::TCorpusSearch {
  TlxMatchMaker* maker = nullptr;

  Lexhound(const std::string& path, std::int32_t hits) : TCorpusSearch(path) {
    search->SetRankMode(TRankMode::rmCount);
    search->SetSearchOptions({TSearchOption::soNavNatural});
    auto* result = MakeOwned<TSQLiteTable>(root);
    result->SetDatabase(db);
    result->SetTableName("lexhound_hits");
    maker = MakeOwned<TlxMatchMaker>(root);
    maker->SetDataSet(result);
    maker->SetSearcher(search);
    TStringList fields{"title", "body"};
    maker->SetFieldNames(&fields);
    maker->SetMatchLimit(hits);
    maker->SetTransactions(hits);
  }

  std::int32_t Run(const std::string& word) {
    search->SetSearchFor(word);
    search->Execute();
    maker->Execute();
    return maker->AppendedCount();
  }
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main() {
  const std::string corpus = bench::Env("LEXHOUND_CORPUS");
  if (corpus.empty()) {
    std::fprintf(stderr, "match_bench: set LEXHOUND_CORPUS (a corpus of make-corpus)\n");
    return 1;
  }
  const std::string dir = bench::Env("LEXHOUND_BENCH_DIR", "/tmp/lexhound-match-bench");
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/match.db";
  bench::BuildIndexedCopy(corpus, path, true);
  const std::int64_t hits = std::stoll(bench::Env("LEXHOUND_MATCH_HITS", "10000"));
  const int runs = std::max(1, std::stoi(bench::Env("LEXHOUND_MATCH_RUNS", "7")));

  sqlite3* fts = nullptr;
  sqlite3_open(path.c_str(), &fts);
  // The memory map our connections use, so that both engines read pages the same way.
  bench::Exec(fts, "PRAGMA mmap_size = 2147418112");
  const std::string word = bench::Env("LEXHOUND_MATCH_WORD", CommonWord(fts, hits).c_str());
  if (word.empty()) {
    std::fprintf(stderr, "match_bench: no word has %lld hits\n", static_cast<long long>(hits));
    return 1;
  }
  const std::int64_t records = Count(fts, "SELECT count(*) FROM docs");
  const std::int64_t word_hits = Count(fts, "SELECT count(*) FROM fts WHERE fts MATCH '\"" + word + "\"'");
  const std::string fts_copy =
      "DROP TABLE IF EXISTS fts_hits; CREATE TABLE fts_hits (title TEXT, body TEXT, rank REAL); "
      "INSERT INTO fts_hits SELECT title, body, rank FROM fts WHERE fts MATCH '\"" + word + "\"' LIMIT " +
      std::to_string(hits) + ";";

  Lexhound ours(path, static_cast<std::int32_t>(hits));
  std::vector<double> ours_ms;
  std::vector<double> fts_ms;
  std::int32_t copied = 0;
  // One warm-up run each, so that both start with the pages in the cache.
  ours.Run(word);
  bench::Exec(fts, fts_copy);
  for (int r = 0; r < runs; ++r) {
    auto start = Clock::now();
    copied = ours.Run(word);
    ours_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    start = Clock::now();
    bench::Exec(fts, fts_copy);
    fts_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  const std::int64_t fts_copied = Count(fts, "SELECT count(*) FROM fts_hits");
  sqlite3_close(fts);

  const double lx = Median(ours_ms);
  const double ft = Median(fts_ms);
  const double ratio = lx / ft;
  std::printf("match_bench: corpus %lld records, word %s (%lld hits in FTS5, %d in lexhound), %d runs\n",
              static_cast<long long>(records), word.c_str(), static_cast<long long>(word_hits),
              ours.search->MatchCount(), runs);
  std::printf("match_bench: lexhound %lld records in %.1f ms, FTS5 %lld records in %.1f ms, ratio %.2f\n",
              static_cast<long long>(copied), lx, static_cast<long long>(fts_copied), ft, ratio);
  std::printf("| %lld | %s | %lld | %.1f ms | %.1f ms | %.2f | <= 1.5 %s |\n", static_cast<long long>(records),
              word.c_str(), static_cast<long long>(copied), lx, ft, ratio, ratio <= 1.5 ? "met" : "NOT met");
  return copied == hits && fts_copied == hits ? 0 : 2;
}
