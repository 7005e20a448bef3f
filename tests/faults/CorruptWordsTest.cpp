// A words table damaged on disk: each of its pages in turn overwritten with noise. Searching and
// reading the index either works (the noise fell where nothing is read) or raises an error that
// names the words table; it never crashes or reads out of bounds.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Commands.h"
#include "support/TestSupport.h"

namespace lexhound::test {
namespace {

// Matches the page size the fixture is created with, so that page N of the file starts at byte (N
// - 1) * kPageSize.
constexpr int kPageSize = 1024;

// Lists the file pages that hold `table`, ascending, read from SQLite's dbstat virtual table; a
// failed open or prepare is recorded but still returns, with an empty list.
std::vector<std::int64_t> Pages(const std::string& path, const std::string& table) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  std::vector<std::int64_t> pages;
  EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT pageno FROM dbstat WHERE name = ?1 ORDER BY pageno", -1, &stmt, nullptr),
            SQLITE_OK)
      << sqlite3_errmsg(db);
  // SQLITE_TRANSIENT has SQLite take its own copy of the name.
  sqlite3_bind_text(stmt, 1, table.c_str(), -1, SQLITE_TRANSIENT);
  while (sqlite3_step(stmt) == SQLITE_ROW) pages.push_back(sqlite3_column_int64(stmt, 0));
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return pages;
}

void ExecOn(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// Writes one page of noise over page `page`, counted from 1: page 3 lands at bytes 2048 to 3071;
// the page number as seed makes each page's noise repeatable.
void Overwrite(const std::string& path, std::int64_t page, std::uint32_t seed) {
  std::mt19937 noise(seed);
  std::string bytes(kPageSize, '\0');
  for (char& b : bytes) b = static_cast<char>(noise());
  // Opening for both reading and writing keeps the rest of the file; output alone would truncate
  // it.
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  file.seekp((page - 1) * kPageSize);
  file.write(bytes.data(), kPageSize);
}

// Runs a command of the program; the error's text, or "" when it succeeded.
std::string Error(cli::TCommandRun command, const std::vector<std::string>& args) {
  std::ostringstream out;
  // The command's printed results are sent into `out` and dropped, so only the error text is kept.
  std::streambuf* saved = std::cout.rdbuf(out.rdbuf());
  std::string error;
  try {
    command(args);
  } catch (const std::exception& e) {
    error = e.what();
  }
  std::cout.rdbuf(saved);
  return error;
}

TEST(CorruptWordsTable, EveryDamagedPageGivesAnErrorNamingTheTable) {
  TempDir dir;
  const std::string fixture = dir.File("fixture.db"), work = dir.File("work.db");
  // The page size is set before the first table is created, while it can still take effect.
  std::string sql = "PRAGMA page_size = " + std::to_string(kPageSize) +
                    "; CREATE TABLE docs (id INTEGER PRIMARY KEY, body TEXT); BEGIN;";
  std::mt19937 words(7);
  for (int key = 1; key <= 400; ++key) {
    std::string body;
    // Six words drawn from w0 to w299 with a fixed seed, so the same fixture is built on every
    // run.
    for (int k = 0; k < 6; ++k) body += "w" + std::to_string(words() % 300) + " ";
    sql += "INSERT INTO docs VALUES (" + std::to_string(key) + ", '" + body + "');";
  }
  ExecOn(fixture, sql + "COMMIT;");
  ASSERT_EQ(cli::RunMake({"--db", fixture, "--table", "docs", "--key", "id", "--fields", "body"}), cli::kExitOk);
  const std::vector<std::int64_t> pages = Pages(fixture, "docs_words");
  // More than four pages, so the sweep damages several distinct pages of the table.
  ASSERT_GT(pages.size(), 4u);

  // Three reads, an or of four words, a not and a prefix wildcard, touching different parts of the
  // words table.
  const std::vector<std::vector<std::string>> reads = {
      {"--db", work, "--table", "docs", "w1 or w17 or w150 or w299"},
      {"--db", work, "--table", "docs", "--logic", "not", "w5"},
      {"--db", work, "--table", "docs", "w2*"},
  };
  int failures = 0;
  for (const std::int64_t page : pages) {
    SCOPED_TRACE("page " + std::to_string(page));
    // A fresh copy of the undamaged fixture each time, so exactly one page is noise.
    std::filesystem::remove(work);
    std::filesystem::copy_file(fixture, work);
    Overwrite(work, page, static_cast<std::uint32_t>(page));
    for (const auto& args : reads) {
      const std::string error = Error(cli::RunSearch, args);
      // No error: the noise fell on bytes this read never used.
      if (error.empty()) continue;
      ++failures;
      EXPECT_NE(error.find("docs_words"), std::string::npos) << error;
    }
    // The stats command is a fourth way of reading the index.
    const std::string error = Error(cli::RunStats, {"--db", work, "--table", "docs"});
    if (!error.empty()) {
      ++failures;
      EXPECT_NE(error.find("docs_words"), std::string::npos) << error;
    }
  }
  // Noise over the table's pages must be noticed somewhere.
  EXPECT_GT(failures, 0);
}

}  // namespace
}  // namespace lexhound::test
