// lexhound append end to end, run as a separate process: records added at the end of a made table
// and appended give the index a fresh make would write; a failure at any write of the words table,
// or bad input, leaves the index exactly as it was.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "Program.h"
#include "support/TestSupport.h"

namespace lexhound::test {
namespace {

class LexhoundAppend : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db_), SQLITE_OK);
    Exec("CREATE TABLE docs (id INTEGER PRIMARY KEY, title TEXT, body TEXT)");
    Add(101, "The cat", "A black cat sat on the mat.");
    Add(102, "Dogs", "The dog chased the cat around the garden.");
    Add(103, "Birds", "A bird sang in the garden at dawn.");
    Add(105, "Fish", "Fish swim in the cold river.");
  }
  void TearDown() override { sqlite3_close(db_); }

  void Exec(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      ADD_FAILURE() << sql << ": " << (error != nullptr ? error : "?");
      sqlite3_free(error);
    }
  }
  void Add(int id, const std::string& title, const std::string& body) {
    Exec("INSERT INTO docs VALUES (" + std::to_string(id) + ", '" + title + "', '" + body + "')");
  }
  // Every row of the query, columns joined by ":", rows by "|".
  std::string Text(const std::string& sql) {
    sqlite3_stmt* stmt = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) return "error: " + sql;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      if (!out.empty()) out += '|';
      for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
        const auto* text = sqlite3_column_text(stmt, i);
        out +=
            (i > 0 ? ":" : "") + std::string(text != nullptr ? reinterpret_cast<const char*>(text) : "NULL");
      }
    }
    sqlite3_finalize(stmt);
    return out;
  }
  // The words rows of an index but its properties row, as stored (lxBlob where it is read), and the
  // record locations stored for it.
  std::string Index(const std::string& words) {
    return Text(
               "SELECT lxWord, lxLike, lxCount, lxSize, hex(lxBytes), "
               "CASE WHEN lxSize > length(lxBytes) THEN hex(lxBlob) END FROM " +
               words + " WHERE lxSize <> 0 ORDER BY lxWord") +
           "#" +
           Text("SELECT lowest, highest, hex(locations) FROM lexhound_locations WHERE words = '" + words +
                "'");
  }
  TRun Make(const std::string& words, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"make", "--db",     path_,        "--table", "docs", "--key",
                                     "id",   "--fields", "title,body", "--words", words};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunProgram(args);
  }
  TRun Append(const std::string& start) {
    return RunProgram({"append", "--db", path_, "--table", "docs", "--start", start});
  }

  TempDir dir_;
  std::string path_ = dir_.File("docs.db");
  sqlite3* db_ = nullptr;
};

TEST_F(LexhoundAppend, AppendedIndexEqualsAFreshMake) {
  for (const std::vector<std::string>& settings : {std::vector<std::string>{}, {"--word-pairs"}}) {
    ASSERT_EQ(Make("docs_words", settings).status, 0);
    Add(110, "Cat and bird", "The cat watched the bird; the bird ignored the cat.");
    Add(111, "Night", "The black dog slept through the night.");
    const TRun run = Append("110");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.rfind("appended 2 records from key 110 into docs_words: ", 0), 0u) << run.out;
    ASSERT_EQ(Make("fresh", settings).status, 0);
    EXPECT_EQ(Index("docs_words"), Index("fresh"));
    const TRun search =
        RunProgram({"search", "--db", path_, "--table", "docs", "--logic", "and", "black dog"});
    EXPECT_NE(search.out.find("111"), std::string::npos) << search.out;
    Exec("DELETE FROM docs WHERE id >= 110");
    Exec("DROP TABLE fresh");
  }
}

TEST_F(LexhoundAppend, BadInputChangesNothing) {
  ASSERT_EQ(Make("docs_words").status, 0);
  Add(110, "Night", "The black dog slept through the night.");
  const std::string before = Index("docs_words");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"append", "--db", path_, "--table", "docs"}, "--start"},
      {{"append", "--db", path_, "--table", "docs", "--start", "x"}, "--start"},
      {{"append", "--db", path_, "--table", "docs", "--start", "100"}, "below the lowest key"},
      {{"append", "--db", path_, "--table", "docs", "--words", "nothing", "--start", "110"}, "nothing"},
      {{"append", "--db", dir_.File("missing.db"), "--table", "docs", "--start", "110"}, "does not exist"},
  };
  for (const Case& c : cases) {
    const TRun run = RunProgram(c.args);
    EXPECT_NE(run.status, 0) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(Index("docs_words"), before) << c.message;
  }
}

// The words table's N-th write fails, for N = 1, 2, ... until the append gets through: each failure
// reaches the user and leaves the index as it was; the append that completes gives a fresh make's
// index.
TEST_F(LexhoundAppend, FailureAtAnyWriteLeavesTheIndexAsItWas) {
  ASSERT_EQ(Make("docs_words").status, 0);
  Add(110, "Cat and bird", "The cat watched the bird; the bird ignored the cat.");
  Add(111, "Night", "The black dog slept through the night.");
  const std::string before = Index("docs_words");
  Exec("CREATE TABLE writes (n INTEGER, fail_at INTEGER)");
  Exec("INSERT INTO writes VALUES (0, 0)");
  for (const char* event : {"INSERT", "UPDATE", "DELETE"}) {
    Exec(std::string("CREATE TRIGGER fail_") + event + " BEFORE " + event +
         " ON docs_words BEGIN UPDATE writes SET n = n + 1; "
         "SELECT RAISE(ABORT, 'injected write fault') FROM writes WHERE n >= fail_at; END");
  }
  int failures = 0;
  for (int n = 1; n < 200; ++n) {
    Exec("UPDATE writes SET n = 0, fail_at = " + std::to_string(n));
    const TRun run = Append("110");
    if (run.status == 0) break;
    ++failures;
    EXPECT_NE(run.err.find("injected write fault"), std::string::npos) << n << ": " << run.err;
    ASSERT_EQ(Index("docs_words"), before) << "failure at write " << n;
  }
  // One write per word of the two records that the index lacks or holds.
  EXPECT_GT(failures, 10);
  for (const char* event : {"INSERT", "UPDATE", "DELETE"}) Exec(std::string("DROP TRIGGER fail_") + event);
  ASSERT_EQ(Make("fresh").status, 0);
  EXPECT_EQ(Index("docs_words"), Index("fresh"));
}

}  // namespace
}  // namespace lexhound::test
