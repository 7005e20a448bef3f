// lexhound gui: checks its options, then hands over to the search window program beside it.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "Program.h"
#include "support/TestSupport.h"

namespace lexhound::test {
namespace {

// Each case gives options that the gui command must refuse before any window starts: a PostgreSQL
// connection, a database path that does not exist, and no database at all. Each must end with
// status 2 and name the reason in its error output.
TEST(LexhoundGui, RefusesWhatTheWindowCannotOpen) {
  TempDir dir;
  const std::string missing = dir.File("missing.db");
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  const Case cases[] = {
      {{"gui", "--dsn", "dbname=x", "--table", "docs"}, "SQLite databases (--db) only"},
      {{"gui", "--db", missing, "--table", "docs"}, "no database file"},
      {{"gui", "--table", "docs"}, "--db"},
  };
  for (const Case& c : cases) {
    const TRun run = RunProgram(c.args);
    // The expected text is the failure message here, so a wrong status shows which case it came
    // from.
    EXPECT_EQ(run.status, 2) << c.error;
    EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
  }
}

TEST(LexhoundGui, StartsTheSearchWindow) {
  TempDir dir;
  const std::string path = dir.File("books.db");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TABLE docs (id INTEGER PRIMARY KEY, title TEXT, body TEXT);"
                         "INSERT INTO docs VALUES (1, 'Rivers', 'fresh water'), (2, 'Seas', 'salt water');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  ASSERT_EQ(RunProgram({"make", "--db", path, "--table", "docs", "--key", "id", "--fields", "title,body"}).status, 0);

  // Set before the child starts, because posix_spawn hands the child this process's environ; the
  // offscreen platform lets the window open with no display.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  TChild child({"gui", "--db", path, "--table", "docs"});
  // A window that could not open ends at once with status 2; an open one waits for its user.
  for (int i = 0; i < 30 && child.Running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // A child still running after about three seconds counts as an open window, and the TChild
  // destructor then kills and reaps it.
  if (!child.Running()) {
    const TRun run = child.Wait();
    FAIL() << "the window program ended with " << run.status << ": " << run.err;
  }
}

}  // namespace
}  // namespace lexhound::test
