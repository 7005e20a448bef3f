// The data layer against the raw SQLite C API doing the same work on the same table
//   words (word VARCHAR(20), a INTEGER, b INTEGER, data BLOB) with a unique index on word:
// inserting 200,000 rows in one transaction, walking them in key order, and 100,000 locates of
// random existing keys. Fixed seeds; files in the system's temporary folder.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "data/sqlite/Table.h"

namespace {

using namespace lexhound;

constexpr int kRows = 200000;
constexpr int kLocates = 100000;

// Every key ends in its own row number, so all kRows keys are distinct as the unique index
// requires, while the scrambled prefix makes key order differ from insertion order; for example, i
// = 2 gives 2 * 7919 = 15838, so the key is "w15838_2".
std::string Word(int i) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "w%lld_%d", (i * 7919LL) % 1000003, i);
  return buf;
}
// A 40-byte payload whose bytes all equal the low byte of i, so row 300 carries forty bytes of
// value 44.
std::string Blob(int i) { return std::string(40, static_cast<char>(i & 0xFF)); }

// Deletes any file left by an earlier run, so each caller starts from an empty database at a path
// in the temporary folder.
std::string FreshFile(const char* name) {
  const auto path = std::filesystem::temp_directory_path() / name;
  std::filesystem::remove(path);
  return path.string();
}

// Both the raw and the layer benchmarks use this schema; the layer tables below ask for the index
// by the name "byword".
void CreateTable(sqlite3* db) {
  sqlite3_exec(db,
               "CREATE TABLE words (word VARCHAR(20) NOT NULL, a INTEGER, b INTEGER, data BLOB);"
               "CREATE UNIQUE INDEX \"words:byword\" ON words(word)",
               nullptr, nullptr, nullptr);
}

// One prepared statement is bound, stepped and reset for each row, all inside a single
// BEGIN/COMMIT, so the time is row work and one commit.
void RawInsert(sqlite3* db) {
  sqlite3_stmt* stmt;
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_prepare_v2(db, "INSERT INTO words(word, a, b, data) VALUES (?1, ?2, ?3, ?4)", -1, &stmt, nullptr);
  for (int i = 0; i < kRows; ++i) {
    const std::string w = Word(i), blob = Blob(i);
    // SQLITE_STATIC is enough here because w and blob stay alive until the step and reset below
    // finish in the same loop pass.
    sqlite3_bind_text(stmt, 1, w.data(), static_cast<int>(w.size()), SQLITE_STATIC);
    sqlite3_bind_int64(stmt, 2, i);
    sqlite3_bind_int64(stmt, 3, i * 2);
    sqlite3_bind_blob(stmt, 4, blob.data(), static_cast<int>(blob.size()), SQLITE_STATIC);
    sqlite3_step(stmt);
    sqlite3_reset(stmt);
  }
  sqlite3_finalize(stmt);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

// The same rows as RawInsert, through Append, the field setters and Post in one transaction; the
// field pointers are looked up once, before the loop.
void LayerInsert(TSQLiteDatabase& db) {
  TSQLiteTable t;
  t.SetDatabase(&db);
  t.SetTableName("words");
  t.SetIndexName("byword");
  t.Open();
  db.StartTransaction();
  TField* word = t.FieldByName("word");
  TField* a = t.FieldByName("a");
  TField* b = t.FieldByName("b");
  TField* data = t.FieldByName("data");
  for (int i = 0; i < kRows; ++i) {
    t.Append();
    word->SetAsString(Word(i));
    a->SetAsInteger(i);
    b->SetAsInteger(i * 2);
    data->SetAsBytes(Blob(i));
    t.Post();
  }
  db.Commit();
}

void BM_InsertRaw(benchmark::State& state) {
  for (auto _ : state) {
    // File removal, open and schema creation are left out of the timing, so only the inserts and
    // closing are measured.
    state.PauseTiming();
    sqlite3* db;
    sqlite3_open(FreshFile("lexhound-bench-raw.db").c_str(), &db);
    CreateTable(db);
    state.ResumeTiming();
    RawInsert(db);
    sqlite3_close(db);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_InsertDataLayer(benchmark::State& state) {
  for (auto _ : state) {
    // As in BM_InsertRaw, only LayerInsert and what follows it in the loop pass are timed.
    state.PauseTiming();
    TSQLiteDatabase db;
    db.SetDatabaseName(FreshFile("lexhound-bench-layer.db"));
    CreateTable(db.Handle());
    state.ResumeTiming();
    LayerInsert(db);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

// One filled database shared by the walk and locate benchmarks.
const std::string& Filled() {
  // The static is initialised on the first call only, so the 200,000-row file is built once per
  // process and then reused by all four walk and locate benchmarks.
  static const std::string path = [] {
    const std::string p = FreshFile("lexhound-bench-filled.db");
    sqlite3* db;
    sqlite3_open(p.c_str(), &db);
    CreateTable(db);
    RawInsert(db);
    sqlite3_close(db);
    return p;
  }();
  return path;
}

// Preparing the statement is inside the loop, so each iteration pays for one prepare and a full
// ordered scan; sum keeps the column reads from being optimised away.
void BM_WalkRaw(benchmark::State& state) {
  sqlite3* db;
  sqlite3_open(Filled().c_str(), &db);
  for (auto _ : state) {
    sqlite3_stmt* stmt;
    sqlite3_prepare_v2(db, "SELECT word, a, b, data FROM words ORDER BY word", -1, &stmt, nullptr);
    std::size_t sum = 0;
    std::string word, blob;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      word.assign(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), sqlite3_column_bytes(stmt, 0));
      blob.assign(static_cast<const char*>(sqlite3_column_blob(stmt, 3)), sqlite3_column_bytes(stmt, 3));
      sum += word.size() + blob.size() + static_cast<std::size_t>(sqlite3_column_int64(stmt, 1) + sqlite3_column_int64(stmt, 2));
    }
    sqlite3_finalize(stmt);
    benchmark::DoNotOptimize(sum);
  }
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * kRows);
}

// Walks the table through the "byword" index it opened with, the counterpart of ORDER BY word in
// BM_WalkRaw, and reads the same four columns per row.
void BM_WalkDataLayer(benchmark::State& state) {
  TSQLiteDatabase db;
  db.SetDatabaseName(Filled());
  TSQLiteTable t;
  t.SetDatabase(&db);
  t.SetTableName("words");
  t.SetIndexName("byword");
  t.Open();
  TField* word = t.FieldByName("word");
  TField* a = t.FieldByName("a");
  TField* b = t.FieldByName("b");
  TField* data = t.FieldByName("data");
  for (auto _ : state) {
    std::size_t sum = 0;
    for (t.First(); !t.Eof(); t.Next())
      sum += word->Value().Bytes().size() + data->Value().Bytes().size() +
             static_cast<std::size_t>(a->AsLargeInt() + b->AsLargeInt());
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

// The statement is prepared once, outside the timed loop, unlike in BM_WalkRaw.
void BM_LocateRaw(benchmark::State& state) {
  sqlite3* db;
  sqlite3_open(Filled().c_str(), &db);
  sqlite3_stmt* stmt;
  sqlite3_prepare_v2(db, "SELECT word, a, b, data FROM words WHERE word = ?1 LIMIT 1", -1, &stmt, nullptr);
  for (auto _ : state) {
    // Reseeding in every iteration makes each pass look up the same 100,000 keys, the same ones
    // BM_LocateDataLayer draws; rng() % kRows is always a row number that was inserted.
    std::mt19937 rng(7);
    std::size_t found = 0;
    for (int i = 0; i < kLocates; ++i) {
      const std::string w = Word(static_cast<int>(rng() % kRows));
      sqlite3_bind_text(stmt, 1, w.data(), static_cast<int>(w.size()), SQLITE_STATIC);
      if (sqlite3_step(stmt) == SQLITE_ROW) {
        std::string blob(static_cast<const char*>(sqlite3_column_blob(stmt, 3)), sqlite3_column_bytes(stmt, 3));
        found += static_cast<std::size_t>(sqlite3_column_int64(stmt, 1)) + blob.size();
      }
      // Resetting after each step lets the statement be bound and run again for the next key.
      sqlite3_reset(stmt);
    }
    benchmark::DoNotOptimize(found);
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations() * kLocates);
}

void BM_LocateDataLayer(benchmark::State& state) {
  TSQLiteDatabase db;
  db.SetDatabaseName(Filled());
  TSQLiteTable t;
  t.SetDatabase(&db);
  t.SetTableName("words");
  t.SetIndexName("byword");
  t.Open();
  TField* a = t.FieldByName("a");
  TField* data = t.FieldByName("data");
  for (auto _ : state) {
    std::mt19937 rng(7);
    std::size_t found = 0;
    for (int i = 0; i < kLocates; ++i) {
      // Locate is called with the field name "word" and a one-value key; its true result is taken
      // as a hit, and the found row's fields are read.
      if (t.Locate("word", {TValue(Word(static_cast<int>(rng() % kRows)))}))
        found += static_cast<std::size_t>(a->AsLargeInt()) + data->Value().Bytes().size();
    }
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * kLocates);
}

// The insert benchmarks are fixed at three iterations, since each one builds a whole 200,000-row
// file.
BENCHMARK(BM_InsertRaw)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_InsertDataLayer)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WalkRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkDataLayer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LocateRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LocateDataLayer)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
