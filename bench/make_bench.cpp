// End-to-end build against SQLite FTS5, measured in the same run on the same data.
//
// Data: the corpus database built by `python3 ../shared/bench/make-corpus --out /tmp/corpus.sqlite`
// (table docs(id INTEGER PRIMARY KEY, title TEXT, body TEXT), 126,236 dictionary entries, 30 MB of
// text); another file can be named with LEXHOUND_CORPUS. Each iteration copies the file (outside the
// timed region), then
//   - FTS5 builds an external-content index over title and body ('rebuild'), and
//   - TlxMake builds the words table over TITLE and BODY with location field ID through the SQLite
//     driver (default word rules, no segments, all rows written in one transaction as `lexhound make`
//     does, the cache's default memory limit of 1000 KB).
// The benchmark's time is the make's; the counters give both times, their ratio (make / FTS5), the
// file growth of each index (pages added to the database file, indexes included), and the peak
// resident memory of the process during each build.
//
// Argument: the number of documents kept (0: all), so that N against 10N shows how the build scales.
// Environment: LEXHOUND_BENCH_MEMORY_KB (cache limit), LEXHOUND_BENCH_SEGMENT (segment size) and
// LEXHOUND_BENCH_NO_FTS5 (skip the baseline, for profiling the make alone), LEXHOUND_BENCH_KEEP (a path
// the make's database is moved to instead of being removed, for comparing the words written).

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

#include "CorpusMake.h"

namespace {

using namespace lexhound;
using Clock = std::chrono::steady_clock;

double CpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

std::string CorpusPath() {
  const char* env = std::getenv("LEXHOUND_CORPUS");
  return env != nullptr && *env != '\0' ? env : "/tmp/corpus.sqlite";
}

void Exec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string message = error != nullptr ? error : "?";
    sqlite3_free(error);
    throw std::runtime_error(sql + ": " + message);
  }
}

std::int64_t FileSize(const std::string& path) { return static_cast<std::int64_t>(std::filesystem::file_size(path)); }

// Peak resident memory since the last ResetPeakMemory, in bytes (Linux: VmHWM).
void ResetPeakMemory() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
}
std::int64_t PeakMemory() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6)) * 1024;
  }
  return 0;
}

// A copy of the corpus with the first `limit` documents (all when 0).
std::string PrepareCopy(const std::string& name, std::int64_t limit) {
  const std::string path = (std::filesystem::temp_directory_path() / name).string();
  std::filesystem::remove(path);
  std::filesystem::remove(path + "-journal");
  std::filesystem::copy_file(CorpusPath(), path);
  if (limit > 0) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    Exec(db, "DELETE FROM docs WHERE id > " + std::to_string(limit));
    Exec(db, "VACUUM");
    sqlite3_close(db);
  }
  return path;
}

struct Result {
  double seconds = 0;
  double cpu_seconds = 0;
  // Make only: wall time spent in each phase (reading text into the cache, writing the words rows,
  // creating the like and reverse indexes).
  double reading = 0, writing = 0, indexing = 0;
  std::int64_t growth = 0;
  std::int64_t peak = 0;
};

Result Fts5Build(const std::string& path) {
  const std::int64_t before = FileSize(path);
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  // The memory map our connections use, so that both engines read pages the same way.
  Exec(db, "PRAGMA mmap_size = 2147418112");
  ResetPeakMemory();
  const double cpu = CpuSeconds();
  const auto start = Clock::now();
  Exec(db, "CREATE VIRTUAL TABLE fts USING fts5(title, body, content='docs', content_rowid='id')");
  Exec(db, "INSERT INTO fts(fts) VALUES('rebuild')");
  const auto stop = Clock::now();
  Result r;
  r.cpu_seconds = CpuSeconds() - cpu;
  r.peak = PeakMemory();
  sqlite3_close(db);
  r.seconds = std::chrono::duration<double>(stop - start).count();
  r.growth = FileSize(path) - before;
  return r;
}

Result LexhoundMake(const std::string& path) {
  const std::int64_t before = FileSize(path);
  Result r;
  {
    bench::TCorpusMake wiring(path);
    TlxMake* make = wiring.make;
    wiring.words->SetTransactions(std::numeric_limits<std::int32_t>::max());
    const char* memory = std::getenv("LEXHOUND_BENCH_MEMORY_KB");
    if (memory != nullptr) wiring.cache->SetMemoryLimit(std::atoi(memory));
    if (const char* v = std::getenv("LEXHOUND_BENCH_SEGMENT")) make->SetSegmentSize(std::atoi(v));

    // Phase times from the state changes: esReading, esWriting and esIndexing are never set together.
    auto phase_start = Clock::now();
    TEngineStates phase;
    make->OnStateChange = [&](TObject*, TEngineStates state) {
      const auto now = Clock::now();
      const double elapsed = std::chrono::duration<double>(now - phase_start).count();
      if (phase.Contains(TEngineState::esReading)) r.reading += elapsed;
      if (phase.Contains(TEngineState::esWriting)) r.writing += elapsed;
      if (phase.Contains(TEngineState::esIndexing)) r.indexing += elapsed;
      phase = state;
      phase_start = now;
    };

    ResetPeakMemory();
    const double cpu = CpuSeconds();
    const auto start = Clock::now();
    make->Execute();
    const auto stop = Clock::now();
    r.cpu_seconds = CpuSeconds() - cpu;
    r.peak = PeakMemory();
    r.seconds = std::chrono::duration<double>(stop - start).count();
    if (make->ProcessedCount() == 0) throw std::runtime_error("nothing was indexed");
  }
  r.growth = FileSize(path) - before;
  return r;
}

void BM_MakeVsFts5(benchmark::State& state) {
  if (!std::filesystem::exists(CorpusPath())) {
    state.SkipWithError(("no corpus at " + CorpusPath() + "; build it with make-corpus").c_str());
    return;
  }
  Result fts;
  Result lx;
  for (auto _ : state) {
    const std::string fts_path = PrepareCopy("lexhound-bench-fts5.sqlite", state.range(0));
    const std::string lx_path = PrepareCopy("lexhound-bench-make.sqlite", state.range(0));
    const bool baseline = std::getenv("LEXHOUND_BENCH_NO_FTS5") == nullptr;
    if (baseline) fts = Fts5Build(fts_path);
    lx = LexhoundMake(lx_path);
    state.SetIterationTime(lx.seconds);
    std::filesystem::remove(fts_path);
    if (const char* keep = std::getenv("LEXHOUND_BENCH_KEEP"); keep != nullptr && *keep != '\0')
      std::filesystem::rename(lx_path, keep);
    else
      std::filesystem::remove(lx_path);
  }
  state.counters["fts5_s"] = fts.seconds;
  state.counters["make_s"] = lx.seconds;
  state.counters["ratio"] = lx.seconds / fts.seconds;
  state.counters["fts5_cpu_s"] = fts.cpu_seconds;
  state.counters["make_cpu_s"] = lx.cpu_seconds;
  state.counters["cpu_ratio"] = lx.cpu_seconds / fts.cpu_seconds;
  state.counters["read_s"] = lx.reading;
  state.counters["write_s"] = lx.writing;
  state.counters["index_s"] = lx.indexing;
  state.counters["fts5_MB"] = static_cast<double>(fts.growth) / 1e6;
  state.counters["words_MB"] = static_cast<double>(lx.growth) / 1e6;
  state.counters["size_ratio"] = static_cast<double>(lx.growth) / static_cast<double>(fts.growth);
  state.counters["fts5_peak_MB"] = static_cast<double>(fts.peak) / 1048576.0;
  state.counters["make_peak_MB"] = static_cast<double>(lx.peak) / 1048576.0;
}
BENCHMARK(BM_MakeVsFts5)->Arg(12000)->Arg(0)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
