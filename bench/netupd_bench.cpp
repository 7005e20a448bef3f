// The client/server updaters on the whole corpus: four client processes edit records (each edit
// replacing a few words of a record's body, one transaction per edit, through TlxClientUpdate)
// while the server applies their queue; against the same edits applied directly by TlxUpdate, one
// transaction per edit, in one process. Both on a write-ahead-logged copy of the indexed corpus
// with synchronous = NORMAL, and a word cache on the updater of either side.
//
// Reported: the requests (word changes) the edits queued; the server's rate while the clients
// write (requests / time from the clients' start until every request is applied and written) and
// its rate over the time it was busy applying (its passes over the queue); the direct updater's
// time for the same edits; ratio = the server's busy time / the direct time. Median of the runs.
//
// Environment: LEXHOUND_CORPUS, the corpus database of make-corpus (docs(id, title, body));
// optional LEXHOUND_BENCH_DIR, where the indexed copy is kept between runs (default
// /tmp/lexhound-netupd-bench); LEXHOUND_NETUPD_EDITS, the edits of all clients together (default
// 2000); LEXHOUND_NETUPD_RUNS, runs of each mode (default 3).
//
// The last line of the output is one line for bench/results.md.

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "CorpusMake.h"
#include "engine/lxNetUpd.h"
#include "platform/Timer.h"

namespace {

using namespace lexhound;
using Clock = std::chrono::steady_clock;

constexpr int kClients = 4;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "netupd_bench: %s\n", what.c_str());
  std::exit(1);
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct TEdit {
  std::int32_t id;
  std::string body;
};

// `count` edits of records above the lowest, each body with three of its words replaced by words
// of other records; seeded, so every mode and run applies the same edits.
std::vector<TEdit> MakeEdits(const std::string& path, int count) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  std::vector<std::pair<std::int32_t, std::string>> docs;
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, "SELECT id, body FROM docs ORDER BY id", -1, &stmt, nullptr);
  while (sqlite3_step(stmt) == SQLITE_ROW)
    docs.emplace_back(sqlite3_column_int(stmt, 0),
                      reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  if (docs.size() < 10) Fail("corpus too small");
  auto split = [](const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
  };
  std::mt19937 random(1);
  std::vector<TEdit> edits;
  while (static_cast<int>(edits.size()) < count) {
    const auto& [id, body] = docs[1 + random() % (docs.size() - 1)];
    std::vector<std::string> words = split(body);
    if (words.size() < 3) continue;
    const std::vector<std::string> donor = split(docs[random() % docs.size()].second);
    if (donor.empty()) continue;
    for (int i = 0; i < 3; ++i) words[random() % words.size()] = donor[random() % donor.size()];
    std::string text;
    for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
    edits.push_back({id, text});
  }
  return edits;
}

// A working copy of the indexed corpus, write-ahead logged.
std::string FreshCopy(const std::string& indexed, const std::string& dir) {
  const std::string path = dir + "/run.sqlite";
  for (const char* suffix : {"", "-wal", "-shm", "-lexhound-locks"}) std::filesystem::remove(path + suffix);
  std::filesystem::copy_file(indexed, path);
  return path;
}

// Updater, links and tables of one process over `path`; the updater's text link walks docs.
template <class TUpdater>
struct TWiring {
  explicit TWiring(const std::string& path) {
    db = MakeOwned<TSQLiteDatabase>(root);
    db->SetDatabaseName(path);
    db->SetJournalMode(TSQLiteDatabase::TJournalMode::kWal);
    db->ExecuteDirect("PRAGMA synchronous = NORMAL");
    docs = Table("docs");
    queue = Table("queue");
    auto* text = MakeOwned<TlxTextSQLiteLink>(root);
    text->SetSQLiteTable(docs);
    auto* words = MakeOwned<TlxWordsSQLiteLink>(root);
    words->SetSQLiteTable(Table("words"));
    update = MakeOwned<TUpdater>(root);
    update->SetTextLink(text);
    update->SetWordsLink(words);
  }
  TSQLiteTable* Table(const std::string& name) {
    auto* table = MakeOwned<TSQLiteTable>(root);
    table->SetDatabase(db);
    table->SetTableName(name);
    return table;
  }
  // One edit as a dataset that reports to the updater makes it, in its own transaction.
  void Apply(const TEdit& edit, TlxBaseUpdate& updater) {
    db->WriteTransaction([&] {
      if (!docs->Active()) docs->Open();
      if (!docs->Locate("id", {TValue(static_cast<std::int64_t>(edit.id))})) Fail("record missing");
      updater.BeforeEdit();
      docs->Edit();
      docs->FieldByName("body")->SetAsBytes(edit.body);
      docs->Post();
      updater.AfterPost();
    });
  }

  TComponent root;
  TSQLiteDatabase* db = nullptr;
  TSQLiteTable* docs = nullptr;
  TSQLiteTable* queue = nullptr;
  TUpdater* update = nullptr;
};

double RunDirect(const std::string& path, const std::vector<TEdit>& edits) {
  TWiring<TlxUpdate> w(path);
  w.update->SetCache(MakeOwned<TlxCache>(w.root));
  w.update->Initialize();
  const auto start = Clock::now();
  for (const TEdit& edit : edits) w.Apply(edit, *w.update);
  return Seconds(Clock::now() - start);
}

struct TServed {
  std::int64_t requests = 0;
  double wall = 0;  // clients' start until every request is applied and written
  double busy = 0;  // the server's passes over the queue
};

TServed RunServed(const std::string& path, const std::vector<TEdit>& edits) {
  {
    // The queue, made before the clients start: no connection of this process crosses the fork.
    TWiring<TlxServerUpdate> w(path);
    w.update->SetNetDataSet(w.queue);
    w.update->Execute();
    w.update->Abort();
  }
  const auto start = Clock::now();
  std::vector<pid_t> clients;
  for (int c = 0; c < kClients; ++c) {
    const pid_t pid = fork();
    if (pid < 0) Fail("fork failed");
    if (pid == 0) {
      int status = 0;
      try {
        TWiring<TlxClientUpdate> w(path);
        w.update->SetNetDataSet(w.queue);
        w.update->SetUserID(static_cast<std::int16_t>(c + 1));
        w.update->Initialize();
        for (std::size_t i = static_cast<std::size_t>(c); i < edits.size(); i += kClients)
          w.Apply(edits[i], *w.update);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "netupd_bench: client %d: %s\n", c + 1, e.what());
        status = 1;
      }
      _exit(status);
    }
    clients.push_back(pid);
  }

  auto loop = std::make_shared<TSimpleEventLoop>();
  SetCurrentEventLoop(loop);
  TServed served;
  {
    TWiring<TlxServerUpdate> w(path);
    TlxServerUpdate& server = *w.update;
    server.SetCache(MakeOwned<TlxCache>(w.root));
    server.SetNetDataSet(w.queue);
    server.SetInterval(5);
    Clock::time_point pass_start;
    int passes = 0;
    server.OnStateChange = [&](TObject*, TEngineStates state) {
      const bool updating = state.Contains(TEngineState::esUpdate);
      if (updating && !server.State().Contains(TEngineState::esUpdate)) pass_start = Clock::now();
      if (!updating && server.State().Contains(TEngineState::esUpdate)) {
        served.busy += Seconds(Clock::now() - pass_start);
        ++passes;
      }
    };
    std::int64_t applied = 0;
    server.OnProcess = [&](TObject*) {
      if (!w.queue->Eof() && w.queue->Fields(net_queue::kStatus)->AsInteger() == 0) ++applied;
    };
    server.Execute();
    for (int running = kClients; running > 0;) {
      int status = 0;
      const pid_t done = waitpid(-1, &status, WNOHANG);
      if (done > 0) {
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) Fail("a client failed");
        --running;
      } else {
        loop->RunFor(5);
      }
    }
    // Every request applied and written: a whole pass after the clients ended found nothing new,
    // and the last row is marked.
    for (;;) {
      const int before = passes;
      const std::int64_t applied_before = applied;
      while (passes == before) loop->RunFor(5);
      if (applied == applied_before && w.queue->Fields(net_queue::kStatus)->AsInteger() < 0) break;
    }
    served.requests = applied;
    served.wall = Seconds(Clock::now() - start);
    server.Abort();
    sqlite3* check = nullptr;
    sqlite3_open_v2(path.c_str(), &check, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(check, "SELECT count(*), sum(lxStatus = 0) FROM queue", -1, &stmt, nullptr);
    if (sqlite3_step(stmt) != SQLITE_ROW || sqlite3_column_int64(stmt, 0) != served.requests ||
        sqlite3_column_int64(stmt, 1) != 0)
      Fail("the queue holds requests the server did not apply");
    sqlite3_finalize(stmt);
    sqlite3_close(check);
  }
  SetCurrentEventLoop(nullptr);
  return served;
}

}  // namespace

int main() {
  const std::string corpus = bench::Env("LEXHOUND_CORPUS");
  if (corpus.empty()) Fail("set LEXHOUND_CORPUS to the corpus database of make-corpus");
  const std::string dir = bench::Env("LEXHOUND_BENCH_DIR", "/tmp/lexhound-netupd-bench");
  const int edit_count = std::max(kClients, std::atoi(bench::Env("LEXHOUND_NETUPD_EDITS", "2000").c_str()));
  const int runs = std::max(1, std::atoi(bench::Env("LEXHOUND_NETUPD_RUNS", "3").c_str()));
  std::filesystem::create_directories(dir);
  const std::string indexed = dir + "/indexed.sqlite";
  bench::BuildIndexedCopy(corpus, indexed, false);
  const std::vector<TEdit> edits = MakeEdits(indexed, edit_count);

  std::vector<double> direct, wall, busy;
  std::int64_t requests = 0;
  for (int run = 0; run < runs; ++run) {
    const TServed served = RunServed(FreshCopy(indexed, dir), edits);
    requests = served.requests;
    wall.push_back(served.wall);
    busy.push_back(served.busy);
    direct.push_back(RunDirect(FreshCopy(indexed, dir), edits));
    std::printf("run %d: %lld requests, server %.3f s (busy %.3f s), direct %.3f s\n", run + 1,
                static_cast<long long>(requests), served.wall, served.busy, direct.back());
  }
  sqlite3* db = nullptr;
  sqlite3_open_v2(indexed.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, "SELECT count(*) FROM docs", -1, &stmt, nullptr);
  const long long records = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  const double w = Median(wall), b = Median(busy), d = Median(direct);
  std::printf("| %lld | %d | %d | %lld | %.0f/s (%.2f s) | %.0f/s (%.2f s) | %.0f/s (%.2f s) | %.2f |\n",
              records, edit_count, kClients, static_cast<long long>(requests), requests / w, w, requests / b,
              b, requests / d, d, b / d);
  return 0;
}
