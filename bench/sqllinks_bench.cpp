// A build and word lookups through the SQL links against the same work through the keyed-table
// links, on the same SQLite file, measured in one run.
//
// Data: the first N documents (the argument) of the corpus database built by
// `python3 ../shared/bench/make-corpus --out /tmp/corpus.sqlite`, or of the file LEXHOUND_CORPUS names.
// Each iteration copies the documents into a fresh file (outside the timed region), then
//   - BM_Make/driver: TlxMake builds the words table over title and body (default rules, no
//     segments, rows committed every 10,000, the cache's default memory limit), and
//   - BM_Lookup/driver: 1,000 GotoWord/ReadData of words of the built table, read-only, as a
//     search reads them.
// Drivers: 0 the keyed-table driver (lxSQLite), 1 the SQL driver (lxSQLiteSQL, the stored sets in
// lxBlob).

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "CorpusMake.h"
#include "data/sqlite/Connection.h"
#include "data/sqlite/Query.h"
#include "data/sqlite/Table.h"
#include "drivers/lxSQLite/lxSQLite.h"
#include "drivers/lxSQLiteSQL/lxSQLiteSQL.h"
#include "engine/lxBits.h"
#include "engine/lxCache.h"
#include "engine/lxMake.h"

namespace {

using namespace lexhound;

std::string CorpusPath() { return bench::Env("LEXHOUND_CORPUS", "/tmp/corpus.sqlite"); }

using bench::Exec;

// A fresh file with the first `count` documents of the corpus.
std::string Prepare(std::int64_t count) {
  const std::string path = (std::filesystem::temp_directory_path() / "lexhound-sqllinks-bench.db").string();
  std::filesystem::remove(path);
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  Exec(db, "ATTACH '" + CorpusPath() + "' AS corpus");
  Exec(db, "CREATE TABLE docs (id INTEGER PRIMARY KEY, title TEXT, body TEXT)");
  Exec(db, "INSERT INTO docs SELECT id, title, body FROM corpus.docs ORDER BY id LIMIT " + std::to_string(count));
  sqlite3_close(db);
  return path;
}

// The links of one driver over the file's docs and words tables.
struct Links {
  Links(int driver, const std::string& path, bool make) {
    db = MakeOwned<TSQLiteDatabase>(root);
    db->SetDatabaseName(path);
    if (driver == 0) {
      auto* docs = MakeOwned<TSQLiteTable>(root);
      docs->SetDatabase(db);
      docs->SetTableName("docs");
      auto* words_table = MakeOwned<TSQLiteTable>(root);
      words_table->SetDatabase(db);
      words_table->SetTableName("words");
      auto* t = make ? static_cast<TlxCustomTextSQLiteLink*>(MakeOwned<TlxMakeTextSQLiteLink>(root))
                     : MakeOwned<TlxTextSQLiteLink>(root);
      t->SetSQLiteTable(docs);
      auto* w = make ? static_cast<TlxCustomWordsSQLiteLink*>(MakeOwned<TlxMakeWordsSQLiteLink>(root))
                     : MakeOwned<TlxWordsSQLiteLink>(root);
      w->SetSQLiteTable(words_table);
      text = t;
      words = w;
    } else {
      auto query = [this] {
        auto* q = MakeOwned<TSQLiteQuery>(root);
        q->SetDatabase(db);
        return q;
      };
      auto* t = make ? static_cast<TlxCustomTextSQLiteSQLLink*>(MakeOwned<TlxMakeTextSQLiteSQLLink>(root))
                     : MakeOwned<TlxTextSQLiteSQLLink>(root);
      t->SetSQLiteQuery(query());
      t->SetTableName("docs");
      auto* w = make ? static_cast<TlxCustomWordsSQLiteSQLLink*>(MakeOwned<TlxMakeWordsSQLiteSQLLink>(root))
                     : MakeOwned<TlxWordsSQLiteSQLLink>(root);
      w->SetSQLiteQuery(query());
      w->SetTableName("words");
      text = t;
      words = w;
    }
    if (make) {
      text->SetFieldNames(TStringList{"title", "body"});
      text->SetIndexFieldName("id");
      words->SetTransactions(10000);
    }
  }

  TComponent root;
  TSQLiteDatabase* db = nullptr;
  TlxTextDataSetLink* text = nullptr;
  TlxWordsDataSetLink* words = nullptr;
};

void Build(int driver, const std::string& path) {
  Links links(driver, path, true);
  auto* make = MakeOwned<TlxMake>(links.root);
  make->SetTextLink(links.text);
  make->SetWordsLink(links.words);
  make->SetCache(MakeOwned<TlxCache>(links.root));
  make->Execute();
}

void BM_Make(benchmark::State& state) {
  const int driver = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    const std::string path = Prepare(state.range(1));
    state.ResumeTiming();
    Build(driver, path);
  }
  state.SetLabel(driver == 0 ? "keyed table" : "SQL");
}

// An engine that only reads the words it is asked for.
class Reader : public TlxReadEngine {
 public:
  void HandleWord(const std::string&) override {}
  void WriteProperties() override {}
  void Initialize() override {}
};

void BM_Lookup(benchmark::State& state) {
  const int driver = static_cast<int>(state.range(0));
  const std::string path = Prepare(state.range(1));
  Build(driver, path);
  std::vector<std::string> words;
  {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT lxWord FROM words WHERE lxSize > 0 ORDER BY lxCount DESC LIMIT 1000", -1, &stmt,
                       nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) words.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
  }
  Links links(driver, path, false);
  Reader reader;
  TlxBits bits;
  reader.SetBits(&bits);
  reader.SetTextLink(links.text);
  reader.SetWordsLink(links.words);
  reader.SetState({TEngineState::esSearch});
  std::int64_t found = 0;
  for (auto _ : state) {
    for (const std::string& word : words) {
      if (links.words->GotoWord(word, -1, true)) {
        reader.ReadBits();
        ++found;
      }
    }
  }
  reader.SetState({});
  reader.SetWordsLink(nullptr);
  reader.SetTextLink(nullptr);
  reader.SetBits(nullptr);
  state.counters["words"] = static_cast<double>(words.size());
  state.counters["found"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
  state.SetLabel(driver == 0 ? "keyed table" : "SQL");
}

BENCHMARK(BM_Make)->ArgsProduct({{0, 1}, {2000, 20000}})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Lookup)->ArgsProduct({{0, 1}, {20000}})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
