// Indexes of every script through the lexhound program, and the guarantee that an index built without
// the Unicode setting stays byte for byte what earlier releases wrote.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Json.h"
#include "Program.h"
#include "support/TestSupport.h"

namespace lexhound::test {
namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// FNV-1a over the bytes, as 16 hex digits.
std::string Digest(const std::string& bytes) {
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
  return out;
}

class SqliteFile {
 public:
  explicit SqliteFile(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
  ~SqliteFile() { sqlite3_close(db_); }
  void Exec(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      ADD_FAILURE() << (error ? error : "?");
      sqlite3_free(error);
    }
  }
  // Every row of the words table in key order (word, then segment or count), each column as its bytes, so
  // that any change of a stored byte (the properties row included) changes the text.
  std::string WordsTable(const std::string& table) {
    sqlite3_stmt* stmt = nullptr;
    const std::string sql = "SELECT * FROM \"" + table + "\" ORDER BY 1, 2";
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) return "error";
    std::string out;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, i));
        out.append(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, i)));
        out += '\x1F';
      }
      out += '\x1E';
    }
    sqlite3_finalize(stmt);
    return out;
  }

 private:
  sqlite3* db_ = nullptr;
};

// Digests of the words tables that the program wrote for the sample dictionary before the Unicode
// setting existed. A build without the setting must still write exactly these bytes.
TEST(LexhoundScripts, AnIndexWithoutTheUnicodeSettingIsByteForByteAsBefore) {
  TempDir dir;
  const std::string db = dir.File("webster.db");
  {
    const std::string sample = ReadFile(std::string(LEXHOUND_SOURCE_DIR) + "/samples/webster1913.sql");
    ASSERT_FALSE(sample.empty());
    SqliteFile file(db);
    file.Exec(sample);
  }
  struct Case {
    std::vector<std::string> options;
    std::string digest;
  };
  const std::vector<Case> cases = {
      {{}, "de06116ff3321026"},
      {{"--reverse", "--word-pairs"}, "39d05791596a3aee"},
      {{"--segment-size", "64", "--min-word-len", "3", "--delims", " .,;^M^J"}, "a9733430eae808c0"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"make",  "--db", db,         "--table",   "docs",
                                     "--key", "id",   "--fields", "title,body"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const TRun run = RunProgram(args);
    ASSERT_EQ(run.status, 0) << run.err;
    SqliteFile file(db);
    EXPECT_EQ(Digest(file.WordsTable("docs_words")), c.digest) << ::testing::PrintToString(c.options);
  }
}

// One index of several scripts through every command that reads or changes it.
TEST(LexhoundScripts, AUnicodeIndexFromMakeToCheck) {
  TempDir dir;
  const std::string db = dir.File("scripts.db");
  {
    SqliteFile file(db);
    file.Exec(
        "CREATE TABLE docs (id INTEGER PRIMARY KEY, title TEXT, body TEXT);"
        "INSERT INTO docs VALUES (101, 'Русский', 'Большой дом стоит у реки.');"
        "INSERT INTO docs VALUES (102, 'Ελληνικά', 'Ο λόγος και η γλώσσα.');"
        "INSERT INTO docs VALUES (103, '日本語', '東京タワーは日本の電波塔です。');"
        "INSERT INTO docs VALUES (104, 'हिन्दी', 'नमस्ते दुनिया। यह एक बड़ा घर है।');");
  }
  auto run = [&db](std::vector<std::string> args) {
    args.insert(args.begin() + 1, {"--db", db, "--table", "docs"});
    return RunProgram(args);
  };
  auto hits = [&run](const std::string& query, std::vector<std::string> options) {
    std::vector<std::string> args = {"search", "--json"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(query);
    const TRun result = run(args);
    EXPECT_EQ(result.status, 0) << result.err;
    const TJson json = ParseJson(result.out);
    std::vector<int> found;
    for (const TJson& hit : json["hits"].items) found.push_back(hit["location"].Int());
    return found;
  };
  const TRun make = run({"make", "--key", "id", "--fields", "title,body", "--unicode", "--reverse"});
  ASSERT_EQ(make.status, 0) << make.err;
  EXPECT_TRUE(make.err.empty()) << make.err;

  EXPECT_EQ(hits("ДОМ", {}), (std::vector<int>{101}));
  EXPECT_EQ(hits("\"большой дом\"", {}), (std::vector<int>{101}));
  EXPECT_EQ(hits("*ώσσα", {}), (std::vector<int>{102}));
  EXPECT_EQ(hits("東京", {"--logic", "phrase"}), (std::vector<int>{103}));
  EXPECT_EQ(hits("घर or λόγος", {}), (std::vector<int>{102, 104}));

  // Output is UTF-8, the matched words marked in the record's own spelling.
  const TRun plain = run({"search", "--logic", "phrase", "--show", "body", "東京 タワー"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_NE(plain.out.find("[東][京][タ][ワ][ー]は日本の"), std::string::npos) << plain.out;
  const TRun json = run({"search", "--json", "Большой"});
  EXPECT_EQ(ParseJson(json.out)["words"][0]["word"].text, "БОЛЬШОЙ") << json.out;

  const TRun hints = run({"hints", "--above", "0", "--below", "1", "боль"});
  EXPECT_EQ(hints.out, "БОЛЬ:\n  БОЛЬШОЙ  1\n") << hints.err;
  const TRun stats = run({"stats"});
  EXPECT_NE(stats.out.find("unicode         yes"), std::string::npos) << stats.out;

  {
    SqliteFile file(db);
    file.Exec("UPDATE docs SET body = 'Новый дом у моря.' WHERE id = 101");
  }
  EXPECT_EQ(run({"check"}).status, 1);
  ASSERT_EQ(run({"update", "--key", "101"}).status, 0);
  EXPECT_EQ(hits("моря", {}), (std::vector<int>{101}));
  EXPECT_EQ(hits("реки", {}), (std::vector<int>{}));
  const TRun check = run({"check"});
  EXPECT_EQ(check.status, 0) << check.out << check.err;
}

}  // namespace
}  // namespace lexhound::test
