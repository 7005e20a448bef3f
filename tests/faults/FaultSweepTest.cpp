// Storage failing at every point of the program's operations, on an SQLite file and on the
// PostgreSQL test server: for each statement prepare, step and
// commit that a make, a search, an update, an append and a convert go through, the operation is run
// again with that one failing (disk full, busy, I/O error in turn). Each run must either succeed or
// raise the engine's error; afterwards the database holds exactly the index it held before or
// exactly the one a run without faults leaves, every file handle is closed, and the same operation
// then succeeds. Small fixtures keep the full walk short; past kMaxRunsPerPoint failure points of
// one kind the walk takes an even sample, always with the first and the last.
//
// To look at one failure point under a debugger: FAULT_SWEEP_ONLY=step:17 runs that one alone.

#include <dirent.h>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "Commands.h"
#include "data/DBError.h"
#include "data/Faults.h"
#include "support/TestSupport.h"

namespace lexhound::test {
namespace {

constexpr std::int64_t kMaxRunsPerPoint = 100;

using Args = std::vector<std::string>;

const char* const kWords[] = {"horse", "ship", "sail", "water", "grey", "barn", "river", "stone",
                              "wind",  "field", "cart", "road",  "light", "dark", "hill", "mill"};

std::string Text(int key, int salt) {
  std::string text;
  for (int k = 0; k < 5; ++k) text += std::string(k ? " " : "") + kWords[(key * 7 + k * (3 + salt)) % 16];
  return text;
}

void Exec(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  const std::string message = error != nullptr ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message << " in " << sql;
}

// Every table of the database with its rows, sorted, as text: two databases that hold the same
// tables, rows and indexes give the same dump.
std::string Dump(const std::string& path) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  std::vector<std::string> lines;
  const auto each_row = [db](const std::string& sql, const std::function<void(sqlite3_stmt*)>& row) {
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    while (sqlite3_step(stmt) == SQLITE_ROW) row(stmt);
    sqlite3_finalize(stmt);
  };
  std::vector<std::string> tables;
  each_row("SELECT type, name, sql FROM sqlite_master ORDER BY type, name", [&](sqlite3_stmt* s) {
    const auto text = [s](int col) {
      const unsigned char* p = sqlite3_column_text(s, col);
      return std::string(p != nullptr ? reinterpret_cast<const char*>(p) : "");
    };
    lines.push_back(text(0) + " " + text(1) + ": " + text(2));
    if (text(0) == "table") tables.push_back(text(1));
  });
  for (const std::string& table : tables) {
    std::vector<std::string> rows;
    std::string columns;
    each_row("SELECT name FROM pragma_table_info('" + table + "')", [&](sqlite3_stmt* s) {
      columns += std::string(columns.empty() ? "" : " || '|' || ") + "quote(\"" +
                 reinterpret_cast<const char*>(sqlite3_column_text(s, 0)) + "\")";
    });
    each_row("SELECT " + columns + " FROM \"" + table + "\"", [&](sqlite3_stmt* s) {
      rows.push_back(table + " " + reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    });
    std::sort(rows.begin(), rows.end());
    lines.insert(lines.end(), rows.begin(), rows.end());
  }
  sqlite3_close(db);
  std::string dump;
  for (const std::string& line : lines) dump += line + "\n";
  return dump;
}

// The lines of dump `now` that `then` lacks ("+") and those of `then` that `now` lacks ("-").
std::string Difference(const std::string& then, const std::string& now) {
  const auto lines = [](const std::string& text) {
    std::multiset<std::string> set;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) set.insert(line);
    return set;
  };
  const std::multiset<std::string> a = lines(then), b = lines(now);
  std::string diff;
  for (const std::string& line : b)
    if (a.count(line) < b.count(line)) diff += "+ " + line + "\n";
  for (const std::string& line : a)
    if (b.count(line) < a.count(line)) diff += "- " + line + "\n";
  return diff;
}

int OpenFiles() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

// `text` with each time ("12.5 ms", "0.31 s") replaced by "T".
std::string WithoutTimings(const std::string& text) {
  const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0 || c == '.'; };
  const auto unit_at = [&text](std::size_t at) {
    for (const std::string unit : {"ms", "s"})
      if (text.compare(at, unit.size(), unit) == 0 &&
          (at + unit.size() == text.size() || std::isalnum(static_cast<unsigned char>(text[at + unit.size()])) == 0))
        return unit.size();
    return std::size_t{0};
  };
  std::string result;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t end = i;
    while (end < text.size() && digit(text[end])) ++end;
    if (end > i) {
      const std::size_t unit_start = end < text.size() && text[end] == ' ' ? end + 1 : end;
      if (const std::size_t unit = unit_at(unit_start)) {
        result += 'T';
        i = unit_start + unit;
        continue;
      }
      result.append(text, i, end - i);
      i = end;
      continue;
    }
    result += text[i++];
  }
  return result;
}

// Runs a command of the program in this process, its output captured with timings taken out.
struct Outcome {
  bool ok = false;
  std::string output;
  std::string error;
};

Outcome RunCommand(cli::TCommandRun command, const Args& args) {
  std::ostringstream out;
  std::streambuf* saved = std::cout.rdbuf(out.rdbuf());
  Outcome outcome;
  try {
    outcome.ok = command(args) == cli::kExitOk;
    if (!outcome.ok) outcome.error = "exit status not 0";
  } catch (const std::exception& e) {
    outcome.error = e.what();
  }
  std::cout.rdbuf(saved);
  outcome.output = WithoutTimings(out.str());
  return outcome;
}

// The engine's own text for a fault of `kind`.
const char* KindMessage(TFaultKind kind, bool server) {
  switch (kind) {
    case TFaultKind::fkDiskFull: return server ? "No space left on device" : "database or disk is full";
    case TFaultKind::fkBusy: return server ? "could not obtain lock" : "database is locked";
    case TFaultKind::fkIOError: return server ? "Input/output error" : "disk I/O error";
  }
  return "";
}

const char* PointName(TFaultPoint point) {
  switch (point) {
    case TFaultPoint::fpPrepare: return "prepare";
    case TFaultPoint::fpStep: return "step";
    case TFaultPoint::fpCommit: return "commit";
  }
  return "";
}

// The failure points to try out of `count`: all of them, or an even sample with both ends.
std::vector<std::int64_t> Sample(std::int64_t count) {
  std::vector<std::int64_t> ns;
  if (count <= kMaxRunsPerPoint) {
    for (std::int64_t n = 1; n <= count; ++n) ns.push_back(n);
    return ns;
  }
  for (std::int64_t k = 0; k < kMaxRunsPerPoint; ++k) ns.push_back(1 + k * (count - 1) / (kMaxRunsPerPoint - 1));
  return ns;
}

bool Selected(TFaultPoint point, std::int64_t n) {
  const char* only = std::getenv("FAULT_SWEEP_ONLY");
  return only == nullptr || std::string(only) == std::string(PointName(point)) + ":" + std::to_string(n);
}

// Where the operations run: an SQLite file, or a schema of its own on the PostgreSQL test server.
class Store {
 public:
  virtual ~Store() = default;
  // How the program is told the database: --db FILE or --dsn CONNECTION.
  virtual Args Where() const = 0;
  virtual void Exec(const std::string& sql) = 0;
  // Every table of the database with its rows and indexes, sorted, as text.
  virtual std::string Dump() = 0;
  // Sets the database up as `prepare` leaves it (the same `prepare` every time).
  virtual void Reset(const std::function<void(Store&)>& prepare) = 0;
};

// Prepared once into a fixture file, copied for each run.
class SQLiteStore : public Store {
 public:
  Args Where() const override { return {"--db", path_}; }
  void Exec(const std::string& sql) override { test::Exec(path_, sql); }
  std::string Dump() override { return test::Dump(path_); }
  void Reset(const std::function<void(Store&)>& prepare) override {
    const std::string fixture = dir_.File("fixture.db"), work = dir_.File("work.db");
    if (!prepared_) {
      path_ = fixture;
      prepare(*this);
      prepared_ = true;
    }
    path_ = work;
    std::filesystem::remove(work);
    std::filesystem::remove(work + "-journal");
    std::filesystem::copy_file(fixture, work);
  }

 private:
  TempDir dir_;
  std::string path_;
  bool prepared_ = false;
};

// A schema made afresh for each run.
class PGStore : public Store {
 public:
  explicit PGStore(const std::string& conninfo)
      : schema_("lexhound_faults_" + std::to_string(::getpid())),
        dsn_(conninfo + " options='-c search_path=" + schema_ + " -c client_min_messages=warning'"),
        conn_(PQconnectdb(dsn_.c_str())) {
    EXPECT_EQ(PQstatus(conn_), CONNECTION_OK) << PQerrorMessage(conn_);
  }
  ~PGStore() override {
    Exec("DROP SCHEMA IF EXISTS " + schema_ + " CASCADE");
    PQfinish(conn_);
  }
  Args Where() const override { return {"--dsn", dsn_}; }
  void Exec(const std::string& sql) override {
    PGresult* r = PQexec(conn_, sql.c_str());
    const ExecStatusType status = PQresultStatus(r);
    EXPECT_TRUE(status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) << PQerrorMessage(conn_) << " in " << sql;
    PQclear(r);
  }
  std::string Dump() override {
    std::vector<std::string> lines;
    const auto each_row = [this](const std::string& sql, const std::function<void(PGresult*, int)>& row) {
      PGresult* r = PQexec(conn_, sql.c_str());
      EXPECT_EQ(PQresultStatus(r), PGRES_TUPLES_OK) << PQerrorMessage(conn_);
      for (int i = 0; i < PQntuples(r); ++i) row(r, i);
      PQclear(r);
    };
    const std::string in_schema = " WHERE schemaname = '" + schema_ + "' ORDER BY 1";
    std::vector<std::string> tables;
    each_row("SELECT tablename FROM pg_tables" + in_schema, [&](PGresult* r, int i) {
      tables.emplace_back(PQgetvalue(r, i, 0));
      lines.push_back("table " + tables.back());
    });
    each_row("SELECT indexdef FROM pg_indexes" + in_schema,
             [&](PGresult* r, int i) { lines.push_back(std::string("index ") + PQgetvalue(r, i, 0)); });
    for (const std::string& table : tables)
      each_row("SELECT t::text FROM \"" + table + "\" t ORDER BY 1", [&](PGresult* r, int i) {
        lines.push_back(table + " " + PQgetvalue(r, i, 0));
      });
    // The server's collation orders the rows; the dump orders its lines itself.
    std::sort(lines.begin(), lines.end());
    std::string dump;
    for (const std::string& line : lines) dump += line + "\n";
    return dump;
  }
  void Reset(const std::function<void(Store&)>& prepare) override {
    Exec("DROP SCHEMA IF EXISTS " + schema_ + " CASCADE; CREATE SCHEMA " + schema_);
    prepare(*this);
  }

 private:
  std::string schema_;
  std::string dsn_;
  PGconn* conn_;
};

struct SweepCase {
  const char* name;
  // Sets the database up as the operation finds it.
  std::function<void(Store&)> prepare;
  cli::TCommandRun command;
  // The command's words after the database's.
  Args args;
};

void PrintTo(const SweepCase& c, std::ostream* out) { *out << c.name; }

using SweepParam = std::tuple<const char*, SweepCase>;

class FaultSweep : public ::testing::TestWithParam<SweepParam> {
 protected:
  void SetUp() override {
    if (std::string(std::get<0>(GetParam())) == "SQLite") {
      store_ = std::make_unique<SQLiteStore>();
      return;
    }
    LEXHOUND_REQUIRE_PG(conninfo);
    store_ = std::make_unique<PGStore>(conninfo);
  }

  Args Words() const {
    Args words = store_->Where();
    const Args& rest = std::get<1>(GetParam()).args;
    words.insert(words.end(), rest.begin(), rest.end());
    return words;
  }

  std::unique_ptr<Store> store_;
};

TEST_P(FaultSweep, EveryFailurePointLeavesTheOldStateOrTheNewOne) {
  const SweepCase& c = std::get<1>(GetParam());
  const bool server = std::string(std::get<0>(GetParam())) == "PostgreSQL";
  store_->Reset(c.prepare);
  const std::string before = store_->Dump();

  // The run without faults: what a complete operation leaves and prints, and its failure points.
  std::int64_t counts[kFaultPointCount];
  Outcome reference;
  {
    TFaultInjection counting;
    reference = RunCommand(c.command, Words());
    for (int p = 0; p < kFaultPointCount; ++p) counts[p] = counting.Count(static_cast<TFaultPoint>(p));
  }
  ASSERT_TRUE(reference.ok) << reference.error;
  const std::string after = store_->Dump();
  const int files = OpenFiles();

  std::int64_t runs = 0, failed = 0;
  for (int p = 0; p < kFaultPointCount; ++p) {
    const auto point = static_cast<TFaultPoint>(p);
    for (const std::int64_t n : Sample(counts[p])) {
      if (!Selected(point, n)) continue;
      const auto kind = static_cast<TFaultKind>(runs % 3);
      SCOPED_TRACE(std::string(PointName(point)) + " " + std::to_string(n) + " of " + std::to_string(counts[p]) +
                   ": " + KindMessage(kind, server));
      store_->Reset(c.prepare);
      Outcome outcome;
      bool fired;
      {
        TFaultInjection fault(point, n, kind);
        outcome = RunCommand(c.command, Words());
        fired = fault.Fired();
      }
      ++runs;
      EXPECT_TRUE(fired);
      const std::string now = store_->Dump();
      if (outcome.ok) {
        // A busy database is waited for and tried again; a read that only served a check may fail
        // and be done without. Either way the work must be whole.
        EXPECT_EQ(outcome.output, reference.output);
        EXPECT_TRUE(now == after) << "a failure reported as success:\n" << Difference(after, now);
      } else {
        ++failed;
        // The engine's error, or the program's word that the hits it found could not be read
        // (ranking keeps the error of its walk to itself).
        EXPECT_TRUE(outcome.error.find(KindMessage(kind, server)) != std::string::npos ||
                    outcome.error.find("hits could be read") != std::string::npos)
            << outcome.error;
        EXPECT_TRUE(now == before || now == after)
            << "half-written; against the state before:\n" << Difference(before, now) << "against the state after:\n"
            << Difference(after, now);
      }
      EXPECT_EQ(OpenFiles(), files) << "a file left open";
      // The next operation works and completes the work.
      const Outcome again = RunCommand(c.command, Words());
      EXPECT_TRUE(again.ok) << again.error;
      EXPECT_EQ(store_->Dump(), after);
      if (HasFailure()) return;
    }
  }
  std::cout << std::get<0>(GetParam()) << " " << c.name << ": " << runs << " failure points tried (prepare " << counts[0] << ", step " << counts[1]
            << ", commit " << counts[2] << "), " << failed << " failed cleanly\n";
}

void TextTable(Store& store, int first, int last, int salt = 0) {
  std::string sql = "CREATE TABLE IF NOT EXISTS docs (id INTEGER PRIMARY KEY, title TEXT, body TEXT);";
  for (int key = first; key <= last; ++key)
    sql += "INSERT INTO docs VALUES (" + std::to_string(key) + ", '" + kWords[key % 16] + "', '" + Text(key, salt) +
           "') ON CONFLICT (id) DO UPDATE SET title = excluded.title, body = excluded.body;";
  store.Exec(sql);
}

const Args kMake = {"--table", "docs", "--key", "id", "--fields", "title,body"};

// An index of records 1 to 10, built by the program itself.
void Indexed(Store& store) {
  TextTable(store, 1, 10);
  Args words = store.Where();
  words.insert(words.end(), kMake.begin(), kMake.end());
  ASSERT_EQ(RunCommand(cli::RunMake, words).error, "");
}

const SweepCase kCases[] = {
    {"make over an existing index",
     [](Store& store) {
       Indexed(store);
       TextTable(store, 3, 14, 1);
     },
     cli::RunMake, kMake},
    {"search", Indexed, cli::RunSearch, {"--table", "docs", "--rank", "count", "(horse or ship) and not sail"}},
    {"update",
     [](Store& store) {
       Indexed(store);
       TextTable(store, 4, 4, 2);
       store.Exec("DELETE FROM docs WHERE id = 6");
     },
     cli::RunUpdate,
     {"--table", "docs", "--key", "4", "--key", "6"}},
    {"append",
     [](Store& store) {
       Indexed(store);
       TextTable(store, 11, 14);
     },
     cli::RunAppend,
     {"--table", "docs", "--start", "11"}},
    {"convert", Indexed, cli::RunConvert, {"--table", "docs", "--to-words", "docs_segmented", "--segment-size", "4"}},
};

INSTANTIATE_TEST_SUITE_P(Operations, FaultSweep,
                         ::testing::Combine(::testing::Values("SQLite", "PostgreSQL"), ::testing::ValuesIn(kCases)),
                         [](const ::testing::TestParamInfo<SweepParam>& info) {
                           std::string name = std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

}  // namespace
}  // namespace lexhound::test
