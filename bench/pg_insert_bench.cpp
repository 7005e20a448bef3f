// 100,000 executions of one prepared insert of a (text, integer, integer, bytea) row, as a make
// writes the words table, through TPGQuery on the server of LEXHOUND_PG (scripts/bench-micro starts a
// throwaway cluster on a unix socket): each execution waiting for its answer, against pipelined
// executions whose answers are collected once per batch. Both inside one transaction (a make that
// commits in batches) and in autocommit. The table has a unique index on the text, as the words
// table has. Fixed data; the table is created afresh before each run, outside the timing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "data/pg/Query.h"

namespace {

using namespace lexhound;

constexpr int kRows = 100000;

std::string Word(int i) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "w%lld_%d", (i * 7919LL) % 1000003, i);
  return buf;
}

void BM_PreparedInserts(benchmark::State& state) {
  const char* conninfo = std::getenv("LEXHOUND_PG");
  if (conninfo == nullptr) {
    state.SkipWithError("LEXHOUND_PG is not set: no PostgreSQL server to measure");
    return;
  }
  const bool pipelined = state.range(0) != 0;
  const bool in_transaction = state.range(1) != 0;
  TPGConnection conn;
  conn.SetConnectionString(conninfo);
  conn.ExecuteDirect("SET client_min_messages = warning");
  TPGQuery insert;
  insert.SetConnection(&conn);
  insert.SQL().SetText("INSERT INTO bench_words VALUES (:word, :a, :b, :data)");
  insert.SetPipelined(pipelined);
  for (auto _ : state) {
    state.PauseTiming();
    conn.ExecuteDirect("DROP TABLE IF EXISTS bench_words");
    conn.ExecuteDirect(
        "CREATE TABLE bench_words (word VARCHAR(20) NOT NULL, a INTEGER, b INTEGER, data BYTEA)");
    conn.ExecuteDirect("CREATE UNIQUE INDEX bench_words_byword ON bench_words (word)");
    insert.ParamByName("data").SetDataType(TFieldType::ftBlob);
    state.ResumeTiming();
    if (in_transaction) conn.StartTransaction();
    for (int i = 0; i < kRows; ++i) {
      insert.ParamByName("word").SetAsString(Word(i));
      insert.ParamByName("a").SetAsInteger(i);
      insert.ParamByName("b").SetAsInteger(i % 97);
      insert.ParamByName("data").SetAsBlob(std::string(40, static_cast<char>(i & 0xFF)));
      insert.ExecSQL();
    }
    if (in_transaction) {
      conn.Commit();
    } else {
      conn.Flush();
    }
  }
  if (conn.ExecuteDirect("UPDATE bench_words SET b = b") != kRows) state.SkipWithError("rows missing");
  conn.ExecuteDirect("DROP TABLE bench_words");
  state.counters["rows/s"] = benchmark::Counter(
      static_cast<double>(kRows) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PreparedInserts)
    ->ArgNames({"pipelined", "transaction"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
