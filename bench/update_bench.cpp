// Keeping an index current against SQLite FTS5 with external content, on copies of one indexed
// corpus file:
//   one by one: random record edits (each replacing a few words of the body), each in its own
//     transaction: through an updater-aware table (the record and its index changes commit
//     together) against FTS5's delete of the old row, the update and the insert of the new row;
//   batch: the edits as one transaction, the updater with its cache and delayed writes;
//   what an updater's transactions save: the same edits through a plain table with the updater told
//     of them, its words table committing every row, or each record's rows together.
// Every measurement starts from a fresh copy of the indexed file, already on disk when the clock
// starts; the median of the runs is reported.
//
// Environment: LEXHOUND_CORPUS (the corpus database of make-corpus); optional LEXHOUND_BENCH_DIR
// (default /tmp/lexhound-update-bench), LEXHOUND_UPDATE_EDITS (default 1000), LEXHOUND_UPDATE_BATCH
// (default 10000), LEXHOUND_UPDATE_RUNS (default 3).
//
// The last lines of the output are lines for bench/results.md.

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "CorpusMake.h"
#include "engine/lxUpdate.h"

namespace {

using namespace lexhound;
using Clock = std::chrono::steady_clock;

struct Edit {
  std::int64_t id;
  std::string body;
};

// Random edits: a record, and its body with three words replaced by words of other records.
std::vector<Edit> MakeEdits(const std::string& path, std::size_t count) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  std::vector<std::int64_t> ids;
  std::vector<std::string> bodies;
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, "SELECT id, body FROM docs", -1, &stmt, nullptr);
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    ids.push_back(sqlite3_column_int64(stmt, 0));
    bodies.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  auto split = [](const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
  };
  std::mt19937 random(20261215);
  std::vector<Edit> edits;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = random() % ids.size();
    std::vector<std::string> words = split(bodies[at]);
    if (words.empty()) words.push_back("empty");
    for (int k = 0; k < 3; ++k) {
      const std::vector<std::string> other = split(bodies[random() % bodies.size()]);
      if (!other.empty()) words[random() % words.size()] = other[random() % other.size()];
    }
    std::string body;
    for (const std::string& w : words) body += (body.empty() ? "" : " ") + w;
    bodies[at] = body;
    edits.push_back({ids[at], body});
  }
  return edits;
}

// An updater over a copy of the base file, its text table either updater-aware or plain.
struct Updating {
  Updating(const std::string& path, bool aware) {
    db = MakeOwned<TSQLiteDatabase>(root);
    db->SetDatabaseName(path);
    table = aware ? MakeOwned<TlxSQLiteTable>(root) : MakeOwned<TSQLiteTable>(root);
    table->SetDatabase(db);
    table->SetTableName("docs");
    auto* text = MakeOwned<TlxTextSQLiteLink>(root);
    text->SetSQLiteTable(table);
    auto* words_table = MakeOwned<TSQLiteTable>(root);
    words_table->SetDatabase(db);
    words_table->SetTableName("words");
    words = MakeOwned<TlxWordsSQLiteLink>(root);
    words->SetSQLiteTable(words_table);
    cache = MakeOwned<TlxCache>(root);
    update = MakeOwned<TlxUpdate>(root);
    update->SetTextLink(text);
    update->SetWordsLink(words);
    update->SetCache(cache);
    update->Initialize();
    if (aware) static_cast<TlxSQLiteTable*>(table)->SetUpdater(update);
    table->Open();
  }
  // `tell`: the table is plain and the updater is told of the edit.
  void Apply(const Edit& e, bool tell) {
    table->Locate("id", {TValue(e.id)});
    if (tell) update->BeforeEdit();
    table->Edit();
    table->FieldByName("body")->SetAsString(e.body);
    table->Post();
    if (tell) update->AfterPost();
  }

  TComponent root;
  TSQLiteDatabase* db = nullptr;
  TSQLiteTable* table = nullptr;
  TlxWordsSQLiteLink* words = nullptr;
  TlxCache* cache = nullptr;
  TlxUpdate* update = nullptr;
};

// FTS5 with external content: the old row's tokens out, the record changed, the new row's in.
struct FtsEditing {
  explicit FtsEditing(const std::string& path) {
    sqlite3_open(path.c_str(), &db);
    sqlite3_prepare_v2(db, "SELECT title, body FROM docs WHERE id = ?1", -1, &read, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO fts(fts, rowid, title, body) VALUES('delete', ?1, ?2, ?3)", -1, &remove,
                       nullptr);
    sqlite3_prepare_v2(db, "UPDATE docs SET body = ?2 WHERE id = ?1", -1, &change, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO fts(rowid, title, body) VALUES(?1, ?2, ?3)", -1, &add, nullptr);
  }
  ~FtsEditing() {
    for (sqlite3_stmt* s : {read, remove, change, add}) sqlite3_finalize(s);
    sqlite3_close(db);
  }
  void Apply(const Edit& e) {
    sqlite3_bind_int64(read, 1, e.id);
    sqlite3_step(read);
    const std::string title = reinterpret_cast<const char*>(sqlite3_column_text(read, 0));
    const std::string body = reinterpret_cast<const char*>(sqlite3_column_text(read, 1));
    sqlite3_reset(read);
    Run(remove, e.id, title, body);
    sqlite3_bind_int64(change, 1, e.id);
    sqlite3_bind_text(change, 2, e.body.c_str(), -1, SQLITE_STATIC);
    Step(change);
    Run(add, e.id, title, e.body);
  }
  void Run(sqlite3_stmt* s, std::int64_t id, const std::string& title, const std::string& body) {
    sqlite3_bind_int64(s, 1, id);
    sqlite3_bind_text(s, 2, title.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 3, body.c_str(), -1, SQLITE_STATIC);
    Step(s);
  }
  void Step(sqlite3_stmt* s) {
    if (sqlite3_step(s) != SQLITE_DONE) {
      std::fprintf(stderr, "update_bench: %s\n", sqlite3_errmsg(db));
      std::exit(1);
    }
    sqlite3_reset(s);
  }

  sqlite3* db = nullptr;
  sqlite3_stmt* read = nullptr;
  sqlite3_stmt* remove = nullptr;
  sqlite3_stmt* change = nullptr;
  sqlite3_stmt* add = nullptr;
};

// The median time in seconds of `runs` runs of `work` on fresh copies of the base.
double Median(const std::string& base, const std::string& copy, int runs,
              const std::function<void(const std::string&)>& work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    std::filesystem::remove(copy);
    std::filesystem::remove(copy + "-journal");
    bench::DurableCopy(base, copy);
    const auto start = Clock::now();
    work(copy);
    times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main() {
  const std::string corpus = bench::Env("LEXHOUND_CORPUS");
  if (corpus.empty()) {
    std::fprintf(stderr, "update_bench: set LEXHOUND_CORPUS to a corpus database of make-corpus\n");
    return 2;
  }
  const std::string dir = bench::Env("LEXHOUND_BENCH_DIR", "/tmp/lexhound-update-bench");
  std::filesystem::create_directories(dir);
  const std::string base = dir + "/base.db";
  const std::string copy = dir + "/work.db";
  bench::BuildIndexedCopy(corpus, base, true);
  const auto edit_count = static_cast<std::size_t>(std::stoul(bench::Env("LEXHOUND_UPDATE_EDITS", "1000")));
  const auto batch_count = static_cast<std::size_t>(std::stoul(bench::Env("LEXHOUND_UPDATE_BATCH", "10000")));
  const int runs = std::stoi(bench::Env("LEXHOUND_UPDATE_RUNS", "3"));
  const std::vector<Edit> edits = MakeEdits(base, std::max(edit_count, batch_count));
  const std::vector<Edit> single(edits.begin(), edits.begin() + static_cast<long>(edit_count));
  const std::vector<Edit> batch(edits.begin(), edits.begin() + static_cast<long>(batch_count));
  // The plain-table variants commit a row at a time at worst: a fifth of the edits shows it.
  const std::vector<Edit> few(edits.begin(), edits.begin() + static_cast<long>(std::max<std::size_t>(edit_count / 5, 1)));

  const double ours_single = Median(base, copy, runs, [&](const std::string& path) {
    Updating u(path, true);
    for (const Edit& e : single) u.Apply(e, false);
  });
  const double fts_single = Median(base, copy, runs, [&](const std::string& path) {
    FtsEditing f(path);
    for (const Edit& e : single) {
      bench::Exec(f.db, "BEGIN");
      f.Apply(e);
      bench::Exec(f.db, "COMMIT");
    }
  });
  const double ours_batch = Median(base, copy, runs, [&](const std::string& path) {
    Updating u(path, true);
    u.update->SetDelayedWrites(true);
    // Room for every word the batch touches: each is read and written once.
    u.cache->SetMemoryLimit(512 * 1024);
    u.db->StartTransaction();
    for (const Edit& e : batch) u.Apply(e, false);
    u.update->WriteCache();
    u.db->Commit();
  });
  const double fts_batch = Median(base, copy, runs, [&](const std::string& path) {
    FtsEditing f(path);
    bench::Exec(f.db, "BEGIN");
    for (const Edit& e : batch) f.Apply(e);
    bench::Exec(f.db, "COMMIT");
  });
  auto plain = [&](std::int32_t transactions) {
    return Median(base, copy, runs, [&](const std::string& path) {
      Updating u(path, false);
      u.words->SetTransactions(transactions);
      for (const Edit& e : few) u.Apply(e, true);
    });
  };
  const double every_row = plain(0);
  const double per_record = plain(std::numeric_limits<std::int32_t>::max());

  const double ratio_single = ours_single / fts_single;
  const double ratio_batch = ours_batch / fts_batch;
  const auto ms_per = [](double seconds, std::size_t n) { return 1000.0 * seconds / static_cast<double>(n); };
  std::printf("| one by one, own transaction each | %zu | %.2f s | %.2f s | %.2f | <= 1.0 %s |\n", single.size(),
              ours_single, fts_single, ratio_single, ratio_single <= 1.0 ? "met" : "NOT met");
  std::printf("| one batch, one transaction | %zu | %.2f s | %.2f s | %.2f | <= 0.5 %s |\n", batch.size(), ours_batch,
              fts_batch, ratio_batch, ratio_batch <= 0.5 ? "met" : "NOT met");
  std::printf("| updater told by a plain table, words rows committed one by one | %zu | %.1f ms per edit | | | |\n",
              few.size(), ms_per(every_row, few.size()));
  std::printf("| updater told by a plain table, each record's words rows committed together | %zu | %.1f ms per edit | "
              "| %.2f of one by one | |\n",
              few.size(), ms_per(per_record, few.size()), per_record / every_row);
  return 0;
}
