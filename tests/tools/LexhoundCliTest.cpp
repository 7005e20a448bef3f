// The lexhound program end to end: builds, searches, hints, statistics, errors and interruption on
// real SQLite files, run as a separate process exactly as a user runs it.

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Json.h"
#include "Program.h"
#include "support/TestSupport.h"

namespace lexhound::test {
namespace {

using Locations = std::vector<int>;

struct Record {
  int id;
  const char* title;
  const char* body;
};

// Locations start at 101 so that an answer numbered from 0 or 1 shows.
const std::vector<Record> kRecords = {
    {101, "The cat", "A black cat sat on the mat."},
    {102, "Dogs", "The dog chased the cat around the garden."},
    {103, "Birds", "A bird sang in the garden at dawn."},
    {104, "Cat and bird", "The cat watched the bird; the bird ignored the cat."},
    {105, "Fish", "Fish swim in the cold river."},
    {106, "Night", "The black dog slept through the night."},
    {107, "Caf\xC3\xA9", "Coffee at the caf\xC3\xA9 near the river bank."},
    {108, "Mats", "Woven mats and rugs for the garden."},
};

class Db {
 public:
  explicit Db(const std::string& path) {
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) ADD_FAILURE() << "cannot open " << path;
    sqlite3_busy_timeout(db_, 5000);
  }
  ~Db() { sqlite3_close(db_); }
  void Exec(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      ADD_FAILURE() << sql << ": " << (error ? error : "?");
      sqlite3_free(error);
    }
  }
  // The first column of every row, joined by "|".
  std::string Text(const std::string& sql) {
    sqlite3_stmt* stmt = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) return "error: " + sql;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      const auto* text = sqlite3_column_text(stmt, 0);
      out += (out.empty() ? "" : "|") + std::string(text ? reinterpret_cast<const char*>(text) : "NULL");
    }
    sqlite3_finalize(stmt);
    return out;
  }
  bool HasTable(const std::string& name) {
    return Text("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = '" + name + "'") == "1";
  }
  // Everything a words table stores, schema and indexes included.
  std::string Snapshot(const std::string& table) {
    return Text("SELECT group_concat(sql, ';') FROM (SELECT sql FROM sqlite_master WHERE tbl_name = '" + table +
                "' ORDER BY name)") +
           "#" +
           Text("SELECT group_concat(lxWord || ':' || ifnull(lxCount, '') || ':' || lxSize || ':' || "
                "ifnull(hex(lxBytes), '') || ':' || ifnull(hex(lxBlob), ''), ',') FROM (SELECT * FROM \"" +
                table + "\" ORDER BY lxWord)");
  }
  sqlite3* Handle() { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

class LexhoundCli : public ::testing::Test {
 protected:
  void SetUp() override {
    Db db(path_);
    db.Exec("CREATE TABLE docs (id INTEGER PRIMARY KEY, title TEXT, body TEXT)");
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db.Handle(), "INSERT INTO docs VALUES (?, ?, ?)", -1, &stmt, nullptr);
    for (const Record& r : kRecords) {
      sqlite3_bind_int(stmt, 1, r.id);
      sqlite3_bind_text(stmt, 2, r.title, -1, SQLITE_STATIC);
      sqlite3_bind_text(stmt, 3, r.body, -1, SQLITE_STATIC);
      sqlite3_step(stmt);
      sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
  }

  TRun Make(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"make", "--db", path_, "--table", "docs", "--key", "id", "--fields", "title,body"};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunProgram(args);
  }

  TRun Search(const std::string& query, std::vector<std::string> extra) {
    std::vector<std::string> args = {"search", "--db", path_, "--table", "docs"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(query);
    return RunProgram(args);
  }

  TJson SearchJson(const std::string& query, std::vector<std::string> extra) {
    extra.push_back("--json");
    const TRun run = Search(query, extra);
    EXPECT_EQ(run.status, 0) << run.err;
    return ParseJson(run.out);
  }

  Locations Hits(const std::string& query, std::vector<std::string> extra) {
    extra.insert(extra.end(), {"--limit", "1000"});
    const TJson json = SearchJson(query, extra);
    Locations hits;
    for (const TJson& hit : json["hits"].items) hits.push_back(hit["location"].Int());
    EXPECT_EQ(json["hit_count"].Int(), static_cast<int>(hits.size()));
    return hits;
  }

  TempDir dir_;
  std::string path_ = dir_.File("docs.db");
};

TEST_F(LexhoundCli, MakeReportsWhatItWrote) {
  const TRun run = Make({"--reverse"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("made docs_words: 8 records"), std::string::npos) << run.out;
  Db db(path_);
  EXPECT_TRUE(db.HasTable("docs_words"));
  EXPECT_FALSE(db.HasTable("docs_words_building"));
  // Indexes carry the words table's own name after the swap.
  EXPECT_EQ(db.Text("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name LIKE 'docs_words_building%'"), "0");
  EXPECT_EQ(db.Text("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name LIKE 'docs_words:%'"), "3");
  EXPECT_EQ(db.Text("SELECT lxCount FROM docs_words WHERE lxWord = 'GARDEN'"), "3");
  // A second make replaces the index in place.
  const TRun again = Make({"--min-word-len", "4"});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(db.Text("SELECT count(*) FROM docs_words WHERE lxWord = 'CAT'"), "0");
}

TEST_F(LexhoundCli, EachLogicFindsItsRecords) {
  ASSERT_EQ(Make({"--reverse"}).status, 0);
  struct Case {
    std::vector<std::string> options;
    std::string query;
    Locations expected;
  };
  const std::vector<Case> cases = {
      {{"--logic", "and"}, "cat garden", {102}},
      {{"--logic", "and"}, "cat zebra", {}},
      {{"--logic", "or"}, "fish night", {105, 106}},
      {{"--logic", "or"}, "fish zebra", {105}},
      {{"--logic", "not"}, "cat garden", {105, 106, 107}},
      {{"--logic", "phrase"}, "black cat", {101}},
      {{"--logic", "phrase"}, "the cat", {101, 102, 104}},
      {{"--logic", "phrase"}, "cat black", {}},
      {{"--logic", "near", "--near", "2"}, "dog garden", {}},
      {{"--logic", "near", "--near", "8"}, "dog garden", {102}},
      {{"--logic", "like"}, "catt", {101, 102, 104}},
      {{"--logic", "and"}, "gard*", {102, 103, 108}},
      {{"--logic", "and"}, "*ird", {103, 104}},
      {{"--logic", "and"}, "b?rd", {103, 104}},
      {{"--logic", "and", "--any-char", "%"}, "gard%", {102, 103, 108}},
      {{"--logic", "and"}, "cafe", {}},
      {{"--logic", "and", "--international"}, "cafe", {107}},
      {{"--logic", "and"}, "caf\xC3\xA9", {107}},
      {{"--logic", "and", "--fields", "title"}, "cat", {101, 104}},
      {{"--logic", "and", "--fields", "body"}, "cat", {101, 102, 104}},
      {{"--logic", "expression"}, "cat and not garden", {101, 104}},
      {{"--logic", "expression", "--tokens", "und,oder,nicht,wie,nahe"}, "cat und garden", {102}},
      {{}, "cat garden", {102}},
      {{}, "(fish or night) and not dog", {105}},
      {{}, "\"black cat\" or river", {101, 105, 107}},
      {{}, "cat near garden", {102}},
      {{}, "like catt and not black", {102, 104}},
  };
  for (const Case& c : cases) {
    std::string label = c.query;
    for (const std::string& o : c.options) label += " " + o;
    EXPECT_EQ(Hits(c.query, c.options), c.expected) << label;
  }
}

TEST_F(LexhoundCli, JsonCarriesWordsMissingWordsFieldsAndRanks) {
  ASSERT_EQ(Make().status, 0);
  const TJson json = SearchJson("cat zebra bird", {"--logic", "or", "--rank", "count", "--show", "title"});
  EXPECT_EQ(json["query"].text, "cat zebra bird");
  EXPECT_EQ(json["logic"].text, "or");
  EXPECT_EQ(json["hit_count"].Int(), 4);
  std::map<std::string, int> words;
  for (const TJson& w : json["words"].items) words[w["word"].text] = w["count"].Int();
  EXPECT_EQ(words, (std::map<std::string, int>{{"BIRD", 2}, {"CAT", 3}}));
  ASSERT_EQ(json["missing"].items.size(), 1u);
  EXPECT_EQ(json["missing"][0].text, "ZEBRA");
  EXPECT_EQ(json["elapsed_ms"].kind, TJson::Kind::Number);
  // Ranked by occurrences of matching words: 104 holds six, 101 two, 102 and 103 one each.
  ASSERT_EQ(json["hits"].items.size(), 4u);
  const Locations order = {104, 101, 102, 103};
  const std::vector<int> ranks = {6, 2, 1, 1};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(json["hits"][i]["location"].Int(), order[i]);
    EXPECT_EQ(json["hits"][i]["rank"].Int(), ranks[i]);
    EXPECT_EQ(json["hits"][i]["fields"].members.size(), 1u);
  }
  EXPECT_EQ(json["hits"][0]["fields"]["title"].text, "Cat and bird");

  // Without ranking, hits come in location order with a null rank; text comes back as stored.
  const TJson plain = SearchJson("river", {"--logic", "and", "--limit", "1"});
  EXPECT_EQ(plain["hit_count"].Int(), 2);
  ASSERT_EQ(plain["hits"].items.size(), 1u);
  EXPECT_EQ(plain["hits"][0]["location"].Int(), 105);
  EXPECT_EQ(plain["hits"][0]["rank"].kind, TJson::Kind::Null);
  EXPECT_EQ(plain["hits"][0]["fields"]["body"].text, "Fish swim in the cold river.");
  const TJson accented = SearchJson("coffee", {"--logic", "and"});
  EXPECT_EQ(accented["hits"][0]["fields"]["title"].text, "Caf\xC3\xA9");
}

TEST_F(LexhoundCli, PlainOutputMarksTheMatchedWords) {
  ASSERT_EQ(Make().status, 0);
  const TRun run = Search("black cat", {"--logic", "phrase"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("1 hit for \"black cat\""), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("A [black] [cat] sat on the mat."), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("The [cat]"), std::string::npos) << run.out;
  const TRun accented = Search("caf\xC3\xA9", {"--logic", "and", "--show", "body"});
  EXPECT_NE(accented.out.find("the [caf\xC3\xA9] near"), std::string::npos) << accented.out;
}

TEST_F(LexhoundCli, HintsListNeighbouringWordsWithCounts) {
  ASSERT_EQ(Make().status, 0);
  const TRun run = RunProgram({"hints", "--db", path_, "--table", "docs", "--above", "1", "--below", "2", "cat"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "CAT:\n  CAF\xC3\x89    1\n> CAT     3\n  CHASED  1\n");
}

TEST_F(LexhoundCli, StatsShowSettingsSizesAndOneWord) {
  ASSERT_EQ(Make({"--min-word-len", "2", "--word-pairs"}).status, 0);
  const TRun run = RunProgram({"stats", "--db", path_, "--table", "docs", "--top", "2", "--word", "cat"});
  ASSERT_EQ(run.status, 0) << run.err;
  for (const char* expected :
       {"fields          title, body", "key             id", "min word len    2", "word pairs      yes",
        "largest words:\n  THE", "word CAT:", "records         3", "locations       101,102,104"})
    EXPECT_NE(run.out.find(expected), std::string::npos) << expected << "\n" << run.out;
}

TEST_F(LexhoundCli, HelpIsPrintedForTheProgramAndEachCommand) {
  const TRun top = RunProgram({"--help"});
  EXPECT_EQ(top.status, 0);
  for (const char* command : {"make", "convert", "search", "hints", "stats"}) {
    EXPECT_NE(top.out.find(command), std::string::npos);
    const TRun help = RunProgram({command, "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind(std::string("Usage: lexhound ") + command, 0), 0u) << help.out;
  }
  EXPECT_NE(RunProgram({"make", "--help"}).out.find("--segment-size N"), std::string::npos);
  EXPECT_NE(RunProgram({"convert", "--help"}).out.find("--to-words TABLE"), std::string::npos);
}

TEST_F(LexhoundCli, ErrorsNameTheProblemAndChangeNothing) {
  ASSERT_EQ(Make().status, 0);
  {
    Db db(path_);
    db.Exec("CREATE TABLE notes (id INTEGER, body TEXT)");
    db.Exec("CREATE TABLE keep (a TEXT)");
    db.Exec("INSERT INTO keep VALUES ('x')");
  }
  const std::string missing_db = dir_.File("absent.db");
  const std::string before = Db(path_).Snapshot("docs_words");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<std::string> make = {"make", "--db", path_, "--table", "docs", "--key", "id"};
  auto with = [](std::vector<std::string> base, std::vector<std::string> more) {
    base.insert(base.end(), more.begin(), more.end());
    return base;
  };
  const std::vector<Case> cases = {
      {{"frobnicate"}, "unknown command 'frobnicate'"},
      {{"search", "--db", path_, "--table", "docs", "--bogus", "x", "cat"}, "unknown option '--bogus'"},
      {{"search", "--db", path_, "--table", "docs"}, "search needs QUERY"},
      {{"search", "--db", missing_db, "--table", "docs", "cat"}, "database '" + missing_db + "' does not exist"},
      {{"search", "--db", path_, "--table", "nope", "cat"}, "table 'nope' not found"},
      {{"search", "--db", path_, "--table", "notes", "cat"}, "table 'notes' has no index"},
      {{"search", "--db", path_, "--table", "docs", "--words", "keep", "cat"}, "'keep' is not a Lexhound words table"},
      {{"search", "--db", path_, "--table", "docs", "--logic", "maybe", "cat"}, "--logic must be one of"},
      {{"search", "--db", path_, "--table", "docs", "--fields", "nope", "cat"}, "field 'nope' is not an indexed field"},
      {{"search", "--db", path_, "--table", "docs", "--show", "nope", "cat"}, "field 'nope' not found"},
      {{"search", "--db", path_, "--table", "docs", "--limit", "ten", "cat"}, "--limit needs an integer"},
      {{"search", "--db", path_, "--table", "docs", "--logic", "expression", "cat and (dog"}, "Missing parenthesis"},
      {{"search", "--db", path_, "--table", "docs", "cat and dog bird"}, "Syntax error"},
      {{"search", "--db", path_, "--table", "docs", "cat or \"" + std::string(300, 'w') + "\""},
       "Phrase too long at character 8"},
      {{"search", "--db", path_, "--table", "docs", "--tokens", "and,or", "cat"}, "--tokens needs five keywords"},
      {{"search", "--db", path_, "--table", "docs", "--any-char", "?", "cat"}, "--any-char and --one-char must differ"},
      {{"search", "--db", path_, "--table", "docs", "--any-char", "x", "cat"},
       "--any-char cannot be the lower-case letter 'x': queries are upper-cased, so it would never match"},
      {{"search", "--db", path_, "--table", "docs", "--one-char", "q", "cat"}, "--one-char cannot be the lower-case"},
      {{"search", "--db", path_, "--table", "docs", "--one-char", "\t", "cat"}, "--one-char needs one visible"},
      {{"hints", "--db", path_, "--table", "nope", "cat"}, "table 'nope' not found"},
      {{"stats", "--db", missing_db, "--table", "docs"}, "does not exist"},
      {with(make, {"--fields", "title,nope"}), "field 'nope' not found in table 'docs'"},
      {with(make, {"--fields", "body", "--db", missing_db}), "does not exist"},
      {{"make", "--db", path_, "--table", "docs", "--key", "nope", "--fields", "body"}, "field 'nope' not found"},
      {{"make", "--db", path_, "--table", "docs", "--key", "title", "--fields", "body"}, "is not an integer field"},
      {{"make", "--db", path_, "--table", "notes", "--key", "id", "--fields", "body"}, "has no index"},
      {{"make", "--db", path_, "--table", "nope", "--key", "id", "--fields", "body"}, "table 'nope' not found"},
      {with(make, {"--fields", "body", "--words", "keep"}), "'keep' exists and is not a Lexhound words table"},
      {with(make, {"--fields", "body", "--words", "docs"}), "'docs' exists and is not a Lexhound words table"},
      {with(make, {"--fields", "body", "--min-word-len", "0"}), "--min-word-len must lie between 1 and 40"},
      {with(make, {"--fields", "body", "--bytes-size", "10"}), "--bytes-size must be 0 or lie between 24 and 1024"},
      {with(make, {"--fields", "body", "--omit", dir_.File("no-such-file")}), "cannot read omit file"},
      {with(make, {"--fields"}), "option --fields needs a value"},
      {with(make, {}), "missing option --fields"},
      {{"convert", "--db", path_, "--table", "docs"}, "cannot convert index 'docs_words' onto itself"},
      {{"convert", "--db", path_, "--table", "docs", "--to-db", dir_.File("./docs.db"), "--to-words", "DOCS_WORDS"},
       "cannot convert index 'docs_words' onto itself"},
      {{"convert", "--db", missing_db, "--table", "docs", "--to-words", "x"}, "does not exist"},
      {{"convert", "--db", path_, "--table", "notes", "--to-words", "x"}, "table 'notes' has no index"},
      {{"convert", "--db", path_, "--table", "docs", "--to-words", "keep"},
       "'keep' exists and is not a Lexhound words table; choose another --to-words"},
      {{"convert", "--db", path_, "--table", "docs", "--to-words", "docs"}, "'docs' exists and is not a Lexhound"},
      {{"convert", "--db", path_, "--table", "docs", "--to-words", "x", "--segment-size", "0"},
       "--segment-size must lie between 1 and 2147483632"},
  };
  for (const Case& c : cases) {
    const TRun run = RunProgram(c.args);
    std::string label;
    for (const std::string& a : c.args) label += a + " ";
    EXPECT_EQ(run.status, 2) << label << "\n" << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << label << "\n" << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    EXPECT_TRUE(run.out.empty()) << label;
  }
  EXPECT_FALSE(std::filesystem::exists(missing_db));
  Db db(path_);
  EXPECT_EQ(db.Snapshot("docs_words"), before);
  EXPECT_EQ(db.Text("SELECT a FROM keep"), "x");
  EXPECT_EQ(db.Text("SELECT count(*) FROM docs"), "8");
  EXPECT_FALSE(db.HasTable("docs_words_building"));
  EXPECT_FALSE(db.HasTable("x"));
  EXPECT_FALSE(db.HasTable("x_building"));
}

// Keys 109..168 join the records, so that segments of 16 split keys 101..168 into five.
void AddRecordsForSegments(const std::string& path) {
  Db db(path);
  const char* words[] = {"cat", "dog", "bird", "garden", "river", "night"};
  for (int id = 109; id <= 168; ++id)
    db.Exec("INSERT INTO docs VALUES (" + std::to_string(id) + ", 'Extra " + std::to_string(id) + "', 'The " +
            words[id % 6] + " and the " + words[(id / 7) % 6] + " by the black " + words[(id / 3) % 6] + "')");
}

struct Query {
  std::string text;
  std::string logic;
};
const std::vector<Query> kConvertQueries = {
    {"cat", "and"}, {"garden river", "or"}, {"cat", "not"}, {"ri*", "and"}, {"black cat", "phrase"}, {"extra", "and"},
};

TEST_F(LexhoundCli, ConvertChangesTheSegmentsAndFindsTheSameRecords) {
  AddRecordsForSegments(path_);
  ASSERT_EQ(Make().status, 0);
  const TRun run =
      RunProgram({"convert", "--db", path_, "--table", "docs", "--to-words", "docs_seg", "--segment-size", "16"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.rfind("converted docs_words into docs_seg: ", 0), 0u) << run.out;
  EXPECT_NE(run.out.find("segments of 16"), std::string::npos) << run.out;
  {
    Db db(path_);
    EXPECT_EQ(db.Text("SELECT max(lxSegment) FROM docs_seg"), "4");
    EXPECT_EQ(db.Text("SELECT count(*) FROM docs_seg WHERE lxSize > 0 AND lxCount = 0"), "0");
    EXPECT_FALSE(db.HasTable("docs_seg_building"));
  }
  for (const Query& q : kConvertQueries) {
    const Locations made = Hits(q.text, {"--logic", q.logic});
    EXPECT_FALSE(made.empty()) << q.text;
    EXPECT_EQ(Hits(q.text, {"--logic", q.logic, "--words", "docs_seg"}), made) << q.text;
  }
  // Back to one segment: the rows the make wrote, and over an existing target.
  for (int i = 0; i < 2; ++i)
    ASSERT_EQ(RunProgram({"convert", "--db", path_, "--table", "docs", "--words", "docs_seg", "--to-words", "docs_back"})
                  .status,
              0);
  Db db(path_);
  const auto rows = [&db](const std::string& table) {
    const std::string snapshot = db.Snapshot(table);
    return snapshot.substr(snapshot.find('#'));
  };
  EXPECT_EQ(rows("docs_back"), rows("docs_words"));
  EXPECT_EQ(db.Text("SELECT words FROM lexhound_locations ORDER BY words"), "docs_back|docs_seg|docs_words");
}

// An index converted into a database of its own (created by the convert) serves a copy of the table
// there with the same answers.
TEST_F(LexhoundCli, ConvertIntoAnotherDatabase) {
  AddRecordsForSegments(path_);
  Db(path_).Exec("DELETE FROM docs WHERE id IN (103, 130)");
  ASSERT_EQ(Make().status, 0);
  const std::string other = dir_.File("other.db");
  const TRun run = RunProgram({"convert", "--db", path_, "--table", "docs", "--to-db", other, "--segment-size", "32"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("into docs_words of " + other), std::string::npos) << run.out;
  {
    Db db(other);
    db.Exec("CREATE TABLE docs (id INTEGER PRIMARY KEY, title TEXT, body TEXT)");
    db.Exec("ATTACH DATABASE '" + path_ + "' AS source");
    db.Exec("INSERT INTO docs SELECT * FROM source.docs");
    EXPECT_EQ(db.Text("SELECT words FROM lexhound_locations"), "docs_words");
  }
  for (const Query& q : kConvertQueries) {
    const Locations here = Hits(q.text, {"--logic", q.logic});
    std::vector<std::string> args = {"search", "--db", other, "--table", "docs", "--logic", q.logic, "--json",
                                     "--limit", "1000", q.text};
    const TRun moved = RunProgram(args);
    ASSERT_EQ(moved.status, 0) << moved.err;
    const TJson json = ParseJson(moved.out);
    Locations there;
    for (const TJson& hit : json["hits"].items) there.push_back(hit["location"].Int());
    EXPECT_EQ(there, here) << q.text;
  }
}

// A character Windows-1252 lacks (here a CJK one) separates words in the texts and in the query,
// even under delimiters that are only a space and a period, and the program says once that such
// characters were left out.
TEST_F(LexhoundCli, CharactersOutsideTheCodePageSeparateWordsWithOneWarning) {
  const std::string cjk = "\xE7\x8C\xAB";
  {
    Db db(path_);
    db.Exec("INSERT INTO docs VALUES (109, 'Tiny', 'The c" + cjk + "t ran " + cjk + cjk + " off.')");
  }
  const TRun make = Make({"--delims", " ."});
  ASSERT_EQ(make.status, 0) << make.err;
  const std::string warning =
      "lexhound: characters that Windows-1252 cannot hold (or malformed UTF-8) were left out; each separates words\n";
  EXPECT_EQ(make.err, warning);
  Db db(path_);
  EXPECT_EQ(db.Text("SELECT count(*) FROM docs_words WHERE instr(lxWord, '?') OR instr(lxWord, char(26))"), "0");
  EXPECT_EQ(db.Text("SELECT lxCount FROM docs_words WHERE lxWord IN ('C', 'T') ORDER BY lxWord"), "1|1");

  struct Case {
    std::vector<std::string> options;
    std::string query;
    Locations expected;
  };
  const std::vector<Case> cases = {
      {{"--logic", "and"}, "c" + cjk + "t", {109}},
      {{}, "c" + cjk + "t", {109}},
      {{"--logic", "and"}, cjk, {}},
      {{}, cjk, {}},
      {{"--logic", "and", "--one-char", "#"}, "c" + cjk + "t", {109}},
      {{"--logic", "and"}, "c?t", {101, 102, 104}},
      {{}, "\"c" + cjk + "t ran\"", {109}},
  };
  for (const Case& c : cases) {
    std::string label = c.query;
    for (const std::string& o : c.options) label += " " + o;
    EXPECT_EQ(Hits(c.query, c.options), c.expected) << label;
  }
  const TRun run = Search("c" + cjk + "t", {"--logic", "and"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, warning);
  EXPECT_NE(run.out.find("The [c]" + cjk + "[t] ran"), std::string::npos) << run.out;
  EXPECT_TRUE(Search("cat", {"--logic", "and"}).err.empty());
}

TEST_F(LexhoundCli, OmitFileAndLimitShapeTheIndex) {
  const std::string omit = dir_.File("omit.txt");
  std::ofstream(omit) << "the\n  A \n\ncat\n";
  ASSERT_EQ(Make({"--omit", omit, "--limit", "3"}).status, 0);
  Db db(path_);
  EXPECT_EQ(db.Text("SELECT count(*) FROM docs_words WHERE lxWord IN ('THE', 'A', 'CAT')"), "0");
  EXPECT_EQ(db.Text("SELECT lxCount FROM docs_words WHERE lxWord = 'GARDEN'"), "2");
  EXPECT_EQ(db.Text("SELECT count(*) FROM docs_words WHERE lxWord = 'FISH'"), "0");
}

// A make stopped by Ctrl-C leaves the index that was there before, and no table of its own.
TEST_F(LexhoundCli, NotOverKeysWithGapsListsOnlyRecordsThatExist) {
  Db(path_).Exec("DELETE FROM docs WHERE id IN (103, 105)");
  ASSERT_EQ(Make().status, 0);
  EXPECT_EQ(Db(path_).Text("SELECT words FROM lexhound_locations"), "docs_words");
  for (const char* logic : {"not", "smart"}) {
    const std::string query = std::string(logic) == "not" ? "cat" : "not cat";
    EXPECT_EQ(Hits(query, {"--logic", logic}), (Locations{106, 107, 108})) << logic;
  }
  EXPECT_EQ(Hits("cat or not cat", {"--rank", "count"}).size(), 6U);
}

TEST_F(LexhoundCli, UpdateFollowsChangedRecordsAndCheckConfirmsIt) {
  ASSERT_EQ(Make().status, 0);
  auto run = [this](std::vector<std::string> args) {
    args.insert(args.begin() + 1, {"--db", path_, "--table", "docs"});
    return RunProgram(args);
  };
  EXPECT_EQ(run({"check"}).status, 0);
  {
    Db db(path_);
    db.Exec("UPDATE docs SET body = 'A grey cat sat on the rug.' WHERE id = 101");
    db.Exec("DELETE FROM docs WHERE id = 104");
    db.Exec("INSERT INTO docs VALUES (110, 'Wolves', 'A wolf and a cat')");
  }
  const TRun stale = run({"check"});
  EXPECT_EQ(stale.status, 1) << stale.err;
  EXPECT_NE(stale.out.find("GREY: not in the index, in 1 record (101)"), std::string::npos) << stale.out;
  EXPECT_NE(stale.out.find("CAT: the index lacks 1 record (110); the index holds 1 record (104) without it"),
            std::string::npos)
      << stale.out;
  const std::string keys = dir_.File("keys.txt");
  std::ofstream(keys) << "101\n104\n\n110\n";
  const TRun update = run({"update", "--keys-from", keys});
  ASSERT_EQ(update.status, 0) << update.err;
  EXPECT_NE(update.out.find("2 records indexed, 1 keys without a record"), std::string::npos) << update.out;
  EXPECT_EQ(run({"check"}).status, 0);
  EXPECT_EQ(Hits("cat", {}), (Locations{101, 102, 110}));
  EXPECT_EQ(Hits("cat", {"--logic", "not"}), (Locations{103, 105, 106, 107, 108}));
  // --since re-indexes every key from there on; --repair mends what an update never heard of.
  Db(path_).Exec("UPDATE docs SET title = 'Sleepy fish' WHERE id = 105");
  ASSERT_EQ(run({"update", "--since", "105"}).status, 0);
  EXPECT_EQ(run({"check"}).status, 0);
  Db(path_).Exec("UPDATE docs SET title = 'Quiet night' WHERE id = 106");
  const TRun repair = run({"check", "--repair"});
  EXPECT_EQ(repair.status, 0) << repair.err;
  EXPECT_NE(repair.out.find("replaced by a fresh build"), std::string::npos) << repair.out;
  EXPECT_EQ(run({"check"}).status, 0);

  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> errors = {
      {{"update"}, "one of --key, --keys-from or --since"},
      {{"update", "--key", "1", "--since", "1"}, "one of --key, --keys-from or --since"},
      {{"update", "--key", "12x"}, "key '12x' of --key is not a 32-bit integer"},
      {{"update", "--keys-from", dir_.File("absent.txt")}, "cannot read keys file"},
  };
  const std::string before = Db(path_).Snapshot("docs_words");
  for (const Case& c : errors) {
    const TRun bad = run(c.args);
    EXPECT_EQ(bad.status, 2) << c.message;
    EXPECT_NE(bad.err.find(c.message), std::string::npos) << bad.err;
  }
  // Every location counts from the lowest record: an index without it must be built again.
  Db(path_).Exec("DELETE FROM docs WHERE id = 101");
  const TRun lowest = run({"update", "--key", "101"});
  EXPECT_EQ(lowest.status, 1);
  EXPECT_NE(lowest.err.find("the record with the lowest key (101) of index 'docs_words' is gone"), std::string::npos)
      << lowest.err;
  EXPECT_EQ(Db(path_).Snapshot("docs_words"), before);
  // A search says so too, rather than reading sets against the wrong keys.
  const TRun search = Search("cat", {});
  EXPECT_EQ(search.status, 1);
  EXPECT_NE(search.err.find("of index 'docs_words' is gone"), std::string::npos) << search.err;
  // Check says so and --repair builds the index again; a check leaves no trace of its fresh build.
  const TRun gone = run({"check"});
  EXPECT_EQ(gone.status, 1);
  EXPECT_NE(gone.out.find("of index 'docs_words' is gone"), std::string::npos) << gone.out;
  EXPECT_EQ(run({"check", "--repair"}).status, 0);
  EXPECT_EQ(run({"check"}).status, 0);
  EXPECT_EQ(Hits("cat", {}), (Locations{102, 110}));
  EXPECT_EQ(Db(path_).Text("SELECT count(*) FROM lexhound_locations WHERE words <> 'docs_words'"), "0");
}

// The words table refuses its N-th write during an update, N swept over the run: the error reaches
// the user and the index is left exactly as it was; once every write goes through, check finds the
// index and the table in agreement.
TEST_F(LexhoundCli, AnUpdateThatFailsHalfwayLeavesTheIndexAsItWas) {
  ASSERT_EQ(Make().status, 0);
  {
    Db db(path_);
    db.Exec("UPDATE docs SET body = 'Otters and cats play in the cold river.' WHERE id = 105");
    db.Exec("UPDATE docs SET title = 'Black cat' WHERE id = 106");
    db.Exec("CREATE TABLE fault (left INTEGER)");
    db.Exec("INSERT INTO fault VALUES (1000000)");
    for (const char* event : {"INSERT", "UPDATE", "DELETE"}) {
      db.Exec(std::string("CREATE TRIGGER fault_") + event + " BEFORE " + event +
              " ON docs_words BEGIN SELECT RAISE(ABORT, 'injected fault') WHERE (SELECT left FROM fault) <= 0; "
              "UPDATE fault SET left = left - 1; END");
    }
  }
  const std::string before = Db(path_).Snapshot("docs_words");
  const std::vector<std::string> update = {"update", "--db", path_, "--table", "docs", "--key", "105", "--key", "106"};
  int failed = 0;
  for (int n = 0;; ++n) {
    Db(path_).Exec("UPDATE fault SET left = " + std::to_string(n));
    const TRun run = RunProgram(update);
    if (run.status == 0) break;
    ++failed;
    EXPECT_EQ(run.status, 1) << n;
    EXPECT_NE(run.err.find("injected fault"), std::string::npos) << run.err;
    ASSERT_EQ(Db(path_).Snapshot("docs_words"), before) << "after a fault at write " << n;
  }
  EXPECT_GT(failed, 3);
  Db(path_).Exec("UPDATE fault SET left = 1000000");
  EXPECT_EQ(RunProgram({"check", "--db", path_, "--table", "docs"}).status, 0);
}

TEST_F(LexhoundCli, KeyBeyond32BitsIsRefusedByNameAndKeepsTheIndex) {
  ASSERT_EQ(Make().status, 0);
  const std::string before = Db(path_).Snapshot("docs_words");
  Db(path_).Exec("INSERT INTO docs VALUES (4294967297, 'Far', 'A far away cat.')");
  for (const TRun& run : {Make(), Search("cat", {})}) {
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("key 4294967297 in field 'id'"), std::string::npos) << run.err;
  }
  EXPECT_EQ(Db(path_).Snapshot("docs_words"), before);
}

// A table big(id, body) of 150000 records of 12 words each out of 5000, for runs long enough to be
// interrupted.
void FillBigTable(const std::string& path) {
  Db db(path);
  db.Exec("CREATE TABLE big (id INTEGER PRIMARY KEY, body TEXT)");
  db.Exec("BEGIN");
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db.Handle(), "INSERT INTO big VALUES (?, ?)", -1, &stmt, nullptr);
  std::uint32_t seed = 7;
  for (int id = 1; id <= 150000; ++id) {
    std::string body;
    for (int w = 0; w < 12; ++w) {
      seed = seed * 1103515245u + 12345u;
      body += "w" + std::to_string((seed >> 8) % 5000) + " ";
    }
    sqlite3_bind_int(stmt, 1, id);
    sqlite3_bind_text(stmt, 2, body.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(stmt);
    sqlite3_reset(stmt);
  }
  sqlite3_finalize(stmt);
  db.Exec("COMMIT");
}

// Waits until `table` appears in `path` while `child` runs, lets the child work a little longer,
// then interrupts it as Ctrl-C does.
void InterruptOnceTableAppears(TChild& child, const std::string& path, const std::string& table) {
  bool seen = false;
  {
    Db db(path);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!seen && child.Running() && std::chrono::steady_clock::now() < deadline) {
      seen = db.HasTable(table);
      if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  ASSERT_TRUE(seen) << "the run ended before table " << table << " was seen";
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(child.Running()) << "the run ended before it could be interrupted";
  kill(child.Pid(), SIGINT);
}

TEST(LexhoundCliInterrupt, InterruptedMakeKeepsTheOldIndex) {
  TempDir dir;
  const std::string path = dir.File("big.db");
  FillBigTable(path);
  const std::vector<std::string> make = {"make", "--db", path, "--table", "big", "--key", "id", "--fields", "body"};
  std::vector<std::string> small = make;
  small.insert(small.end(), {"--limit", "50"});
  ASSERT_EQ(RunProgram(small).status, 0);
  const std::string before = Db(path).Snapshot("big_words");

  TChild child(make);
  InterruptOnceTableAppears(child, path, "big_words_building");
  const TRun run = child.Wait();
  EXPECT_EQ(run.status, 130) << run.err;
  EXPECT_NE(run.err.find("make interrupted; words table 'big_words' left as it was"), std::string::npos) << run.err;
  Db db(path);
  EXPECT_EQ(db.Snapshot("big_words"), before);
  EXPECT_FALSE(db.HasTable("big_words_building"));
}

TEST(LexhoundCliInterrupt, InterruptedConvertKeepsTheOldTarget) {
  TempDir dir;
  const std::string path = dir.File("big.db");
  FillBigTable(path);
  const std::vector<std::string> make = {"make", "--db", path, "--table", "big", "--key", "id", "--fields", "body"};
  const std::vector<std::string> convert = {"convert", "--db", path, "--table", "big", "--to-words", "big_seg",
                                            "--segment-size", "64"};
  std::vector<std::string> small = make;
  small.insert(small.end(), {"--limit", "50"});
  ASSERT_EQ(RunProgram(small).status, 0);
  ASSERT_EQ(RunProgram(convert).status, 0);
  const std::string before = Db(path).Snapshot("big_seg");
  ASSERT_EQ(RunProgram(make).status, 0);

  TChild child(convert);
  InterruptOnceTableAppears(child, path, "big_seg_building");
  const TRun run = child.Wait();
  EXPECT_EQ(run.status, 130) << run.err;
  EXPECT_NE(run.err.find("convert interrupted; words table 'big_seg' left as it was"), std::string::npos) << run.err;
  Db db(path);
  EXPECT_EQ(db.Snapshot("big_seg"), before);
  EXPECT_FALSE(db.HasTable("big_seg_building"));
}

// Every words row but the properties row, as stored: what a fresh build must equal.
std::string IndexRows(Db& db, const std::string& words) {
  return db.Text("SELECT lxWord || ':' || ifnull(lxLike, '') || ':' || lxCount || ':' || lxSize || ':' || "
                 "ifnull(hex(lxBytes), '') || ':' || CASE WHEN lxSize > length(lxBytes) THEN hex(lxBlob) ELSE '' END "
                 "FROM \"" + words + "\" WHERE lxSize <> 0 ORDER BY lxWord");
}

// Four clients edit, insert and delete records at once, some of them the same records, each edit a
// program of its own, while a server applies their queue: the index ends as a fresh build.
TEST_F(LexhoundCli, FourClientsAndAServerKeepTheIndexAsAFreshBuild) {
  ASSERT_EQ(Make().status, 0);
  TChild server({"serve", "--db", path_, "--table", "docs", "--queue", "requests", "--interval", "20"});
  {
    Db db(path_);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!db.HasTable("requests") && server.Running() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(db.HasTable("requests")) << server.Wait().err;
  }
  const char* words[] = {"cat", "dog", "bird", "fish", "river", "garden", "night", "black", "mat", "tree"};
  auto client_edit = [this](int client, std::vector<std::string> args) {
    args.insert(args.begin(), {"client-edit", "--db", path_, "--table", "docs", "--queue", "requests", "--user",
                               std::to_string(client)});
    return args;
  };
  for (int round = 0; round < 4; ++round) {
    std::vector<std::unique_ptr<TChild>> clients;
    for (int client = 1; client <= 4; ++client) {
      const std::string text = std::string(words[(client * 3 + round) % 10]) + " " + words[(client + round * 7) % 10];
      std::vector<std::string> args;
      if (round % 2 == 0) {
        // Two clients on each shared record.
        args = {"--key", std::to_string(101 + (client + round) % 4), "--set", "body=" + text};
      } else if (round == 1) {
        args = {"--key", std::to_string(200 + client), "--insert", "--set", "title=" + text, "--set", "body=new " + text};
      } else {
        args = {"--key", std::to_string(200 + client), client % 2 == 0 ? "--delete" : "--set", "title=" + text};
        if (client % 2 == 0) args.pop_back();
      }
      clients.push_back(std::make_unique<TChild>(client_edit(client, args)));
    }
    for (auto& client : clients) {
      const TRun run = client->Wait();
      EXPECT_EQ(run.status, 0) << run.err;
    }
  }
  Db db(path_);
  // Current: every request applied and written, the last one marked so.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (db.Text("SELECT lxStatus < 0 FROM requests ORDER BY rowid DESC LIMIT 1") != "1" &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(db.Text("SELECT count(*) FROM requests WHERE lxStatus = 0"), "0");
  EXPECT_EQ(db.Text("SELECT count(DISTINCT lxUserID) FROM requests"), "4");
  kill(server.Pid(), SIGINT);
  const TRun served = server.Wait();
  EXPECT_EQ(served.status, 0) << served.err;
  EXPECT_NE(served.out.find("stopped; "), std::string::npos) << served.out;
  ASSERT_EQ(Make({"--words", "fresh"}).status, 0);
  EXPECT_EQ(IndexRows(db, "docs_words"), IndexRows(db, "fresh"));
  EXPECT_EQ(db.Text("SELECT count(*) FROM docs WHERE id > 200"), "2");
}

// Names that would reach other tables, and edits that cannot be made, are refused before anything
// is stored.
TEST_F(LexhoundCli, QueueCommandsRefuseWhatTheyMustNotTouch) {
  ASSERT_EQ(Make().status, 0);
  Db db(path_);
  db.Exec("CREATE TABLE other (a INTEGER)");
  const std::vector<std::string> serve = {"serve", "--db", path_, "--table", "docs", "--interval", "10"};
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case serve_cases[] = {
      {{"--queue", "docs"}, "queue name 'docs' is taken by another table"},
      {{"--queue", "DOCS_WORDS"}, "queue name 'DOCS_WORDS' is taken by another table"},
      {{"--queue", "q\"; DROP TABLE docs; --"}, "is not a plain name"},
      {{"--queue", "other"}, "table 'other' is not a Lexhound queue"},
      {{}, "missing option --queue"},
  };
  const std::string docs_before = db.Text("SELECT group_concat(id || title || body) FROM docs");
  for (const Case& c : serve_cases) {
    std::vector<std::string> args = serve;
    args.insert(args.end(), c.args.begin(), c.args.end());
    const TRun run = RunProgram(args);
    EXPECT_EQ(run.status, 2) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  EXPECT_TRUE(db.HasTable("other"));

  const std::vector<std::string> edit = {"client-edit", "--db", path_, "--table", "docs", "--queue", "requests"};
  auto run_edit = [&edit](std::vector<std::string> args) {
    args.insert(args.begin(), edit.begin(), edit.end());
    return RunProgram(args);
  };
  TRun run = run_edit({"--key", "101", "--set", "body=x"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("queue 'requests' not found (lexhound serve creates it)"), std::string::npos) << run.err;
  db.Exec("CREATE TABLE requests (lxWord VARCHAR(20) NOT NULL, lxLocation INTEGER NOT NULL, "
          "lxUserID SMALLINT NOT NULL, lxStatus INTEGER NOT NULL)");
  const Case edit_cases[] = {
      {{"--key", "0", "--set", "body=x"}, "key 0 cannot be sent through a queue"},
      {{"--key", "999", "--set", "body=x"}, "record 999 not found in docs"},
      {{"--key", "101", "--insert", "--set", "body=x"}, "record 101 already exists"},
      {{"--key", "101", "--set", "nosuch=x"}, "field 'nosuch' not found in docs"},
      {{"--key", "101", "--set", "id=5"}, "the key is given by --key"},
      {{"--key", "101", "--set", "body"}, "--set needs FIELD=TEXT"},
      {{"--key", "101"}, "nothing to change"},
      {{"--key", "101", "--delete", "--insert"}, "not both"},
  };
  for (const Case& c : edit_cases) {
    run = run_edit(c.args);
    EXPECT_EQ(run.status, 2) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  EXPECT_EQ(db.Text("SELECT group_concat(id || title || body) FROM docs"), docs_before);
  EXPECT_EQ(db.Text("SELECT count(*) FROM requests"), "0");
  // Without a server the requests wait in the queue, stored with the change.
  run = run_edit({"--key", "105", "--set", "body=Fish swim in the warm river."});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "edited record 105 of docs: 2 requests queued in requests\n");
  EXPECT_EQ(db.Text("SELECT lxWord || lxLocation || ':' || lxStatus FROM requests ORDER BY rowid"), "WARM105:0|COLD-105:0");
}

TEST(LexhoundCliInterrupt, InterruptedCopyKeepsWhatItWrote) {
  TempDir dir;
  const std::string path = dir.File("big.db");
  FillBigTable(path);
  ASSERT_EQ(RunProgram({"make", "--db", path, "--table", "big", "--key", "id", "--fields", "body"}).status, 0);
  TChild child({"search", "--db", path, "--table", "big", "--logic", "not", "--into", "hits", "--match-limit", "1000000",
                "--transactions", "100", "w1"});
  InterruptOnceTableAppears(child, path, "hits");
  const TRun run = child.Wait();
  EXPECT_EQ(run.status, 130) << run.err;
  const auto at = run.err.find("search interrupted; table 'hits' holds the ");
  ASSERT_NE(at, std::string::npos) << run.err;
  const std::string copied = Db(path).Text("SELECT count(*) FROM hits");
  EXPECT_NE(run.err.find("holds the " + copied + " records copied before"), std::string::npos) << run.err;
  EXPECT_LT(std::stoi(copied), 149000);
}

TEST_F(LexhoundCli, IntoCopiesTheHitsIntoAResultTable) {
  ASSERT_EQ(Make().status, 0);
  const TRun run = Search("cat", {"--rank", "count", "--into", "hits"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("3 records written to table 'hits' in "), std::string::npos) << run.out;
  Db db(path_);
  EXPECT_EQ(db.Text("SELECT group_concat(name) FROM pragma_table_info('hits')"), "id,title,body,Rank");
  // In rank order: 104 holds three cats, 101 two, 102 one.
  EXPECT_EQ(db.Text("SELECT id || ':' || Rank || ':' || title FROM hits ORDER BY rowid"),
            "104:3:Cat and bird|101:2:The cat|102:1:Dogs");

  // A result table of lexhound is written again; without ranking it has no rank column.
  const TJson json = SearchJson("garden", {"--into", "hits", "--match-limit", "2", "--transactions", "1"});
  EXPECT_EQ(json["into"]["table"].text, "hits");
  EXPECT_EQ(json["into"]["records"].Int(), 2);
  EXPECT_EQ(json["into"]["elapsed_ms"].kind, TJson::Kind::Number);
  EXPECT_EQ(json["hit_count"].Int(), 3);
  EXPECT_EQ(db.Text("SELECT group_concat(name) FROM pragma_table_info('hits')"), "id,title,body");
  EXPECT_EQ(db.Text("SELECT group_concat(id) FROM hits"), "102,103");
  // Accented text is copied as stored.
  ASSERT_EQ(Search("coffee", {"--into", "hits"}).status, 0);
  EXPECT_EQ(db.Text("SELECT title FROM hits"), "Caf\xC3\xA9");
}

TEST_F(LexhoundCli, IntoNeverDropsWhatItMustNot) {
  ASSERT_EQ(Make().status, 0);
  {
    Db db(path_);
    db.Exec("CREATE TABLE mine (note TEXT); INSERT INTO mine VALUES ('keep me')");
  }
  struct Case {
    std::vector<std::string> options;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"--into", "docs"}, "the search reads that table"},
      {{"--into", "DOCS_WORDS"}, "the search reads that table"},
      {{"--into", "mine"}, "give --replace to drop it"},
      {{"--into", "MINE"}, "give --replace to drop it"},
      {{"--into", "x; DROP TABLE docs"}, "needs a plain table name"},
      {{"--into", "\"docs\""}, "needs a plain table name"},
      {{"--into", "1st"}, "needs a plain table name"},
      {{"--into", ""}, "needs a plain table name"},
      {{"--into", "lexhound_results"}, "the name is reserved"},
      {{"--into", "sqlite_master"}, "the name is reserved"},
      {{"--match-limit", "5"}, "--match-limit needs --into"},
      {{"--replace"}, "--replace needs --into"},
      {{"--into", "hits", "--transactions", "-1"}, "--transactions must lie between"},
      {{"--into", "hits", "--match-limit", "x"}, "--match-limit needs an integer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const TRun run = Search("cat", c.options);
    EXPECT_EQ(run.status, 2) << run.out;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  Db db(path_);
  EXPECT_EQ(db.Text("SELECT note FROM mine"), "keep me");
  EXPECT_EQ(db.Text("SELECT count(*) FROM docs"), "8");
  EXPECT_FALSE(db.HasTable("hits"));
  EXPECT_EQ(Hits("cat", {"--logic", "and"}), (Locations{101, 102, 104}));

  // --replace takes an existing table over; from then on it is a result table of lexhound.
  const TRun replaced = Search("cat", {"--into", "mine", "--replace"});
  ASSERT_EQ(replaced.status, 0) << replaced.err;
  EXPECT_EQ(db.Text("SELECT group_concat(id) FROM mine"), "101,102,104");
  EXPECT_EQ(Search("fish", {"--into", "mine"}).status, 0);
  EXPECT_EQ(db.Text("SELECT group_concat(id) FROM mine"), "105");
}

// Names that are not plain identifiers: on a file they are used only quoted, so they name tables
// that do not exist (or, for a table the command creates, a table of exactly that name); nothing
// else is touched.
TEST_F(LexhoundCli, HostileNamesOnAFileReachNoOtherTable) {
  ASSERT_EQ(Make().status, 0);
  Db(path_).Exec("CREATE TABLE keep (a TEXT); INSERT INTO keep VALUES ('x')");
  const std::string before = Db(path_).Snapshot("docs_words");
  const std::string drop = "x\"; DROP TABLE keep; --";
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"search", "--db", path_, "--table", drop, "cat"}, "table '" + drop + "' not found"},
      {{"search", "--db", path_, "--table", "docs", "--words", "keep'; DROP TABLE keep; --", "cat"},
       "words table 'keep'; DROP TABLE keep; --' not found"},
      {{"make", "--db", path_, "--table", "docs", "--key", drop, "--fields", "body"},
       "field '" + drop + "' not found"},
      {{"make", "--db", path_, "--table", "docs", "--key", "id", "--fields", "body," + drop},
       "not found in table 'docs'"},
      {{"stats", "--db", path_, "--table", "docs", "--words", drop}, "not found"},
  };
  for (const Case& c : cases) {
    const TRun run = RunProgram(c.args);
    EXPECT_EQ(run.status, 2) << c.message << "\n" << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  // A words table the command creates takes the name exactly as given.
  const TRun made = Make({"--words", drop});
  ASSERT_EQ(made.status, 0) << made.err;
  Db db(path_);
  EXPECT_EQ(db.Text("SELECT a FROM keep"), "x");
  EXPECT_TRUE(db.HasTable(drop));
  EXPECT_EQ(db.Snapshot("docs_words"), before);
  EXPECT_EQ(db.Text("SELECT count(*) FROM docs"), "8");
}

// --dsn: the catalog of the server answers before anything is written, names must be plain, and a
// server that cannot be reached is an error of input, like a missing file.
class LexhoundServer : public ::testing::Test {
 protected:
  // Each test in a schema of its own: the tests of this binary may run side by side.
  void SetUp() override {
    LEXHOUND_REQUIRE_PG(conninfo);
    server_ = dsn_ = conninfo;
    schema_ = "lexhound_cli_" + std::to_string(::getpid());
    Exec("DROP SCHEMA IF EXISTS " + schema_ + " CASCADE; CREATE SCHEMA " + schema_);
    dsn_ = conninfo + " options='-c search_path=" + schema_ + "'";
    Exec("CREATE TABLE docs (id INTEGER PRIMARY KEY, title TEXT, body TEXT)");
    Exec("INSERT INTO docs VALUES (101, 'The cat', 'A black cat')");
    Exec("CREATE TABLE notes (id INTEGER, body TEXT)");
    Exec("CREATE TABLE keep (a TEXT)");
    Exec("INSERT INTO keep VALUES ('x')");
  }
  std::string Exec(const std::string& sql) {
    PGconn* conn = PQconnectdb(dsn_.c_str());
    PGresult* result = PQexec(conn, ("SET client_min_messages = warning; " + sql).c_str());
    std::string text;
    if (PQresultStatus(result) == PGRES_TUPLES_OK) {
      for (int row = 0; row < PQntuples(result); ++row)
        text += (row ? "|" : "") + std::string(PQgetvalue(result, row, 0));
    } else if (PQresultStatus(result) != PGRES_COMMAND_OK) {
      ADD_FAILURE() << sql << ": " << PQerrorMessage(conn);
    }
    PQclear(result);
    PQfinish(conn);
    return text;
  }
  // Everything but the properties row of words table `words`, as stored.
  std::string IndexRows(const std::string& words) {
    return Exec("SELECT string_agg(lxword || ':' || coalesce(lxlike, '') || ':' || lxcount || ':' || lxsize || "
                "':' || encode(lxblob, 'hex'), ',' ORDER BY lxword) FROM " + words + " WHERE lxsize <> 0");
  }
  void TearDown() override {
    if (schema_.empty()) return;
    dsn_ = server_;
    Exec("DROP SCHEMA IF EXISTS " + schema_ + " CASCADE");
  }
  std::string server_, schema_, dsn_;
};

TEST_F(LexhoundServer, CatalogErrorsAreThoseOfAFile) {
  Exec("CREATE TABLE docs_words (lxWord VARCHAR(20), lxCount INTEGER, lxSize INTEGER, lxBlob BYTEA)");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<std::string> make = {"make", "--dsn", dsn_, "--table", "docs", "--fields", "body"};
  auto with = [](std::vector<std::string> base, std::vector<std::string> more) {
    base.insert(base.end(), more.begin(), more.end());
    return base;
  };
  const std::vector<Case> cases = {
      {{"search", "--dsn", dsn_, "--table", "nope", "cat"}, "table 'nope' not found"},
      {{"search", "--dsn", dsn_, "--table", "pg_class", "cat"}, "table 'pg_class' not found"},
      {{"search", "--dsn", dsn_, "--table", "notes", "cat"}, "table 'notes' has no index"},
      {{"search", "--dsn", dsn_, "--table", "docs", "--words", "keep", "cat"},
       "'keep' is not a Lexhound words table"},
      {{"hints", "--dsn", dsn_, "--table", "nope", "cat"}, "table 'nope' not found"},
      {with(make, {"--key", "title"}), "is not an integer field"},
      {with(make, {"--key", "nope"}), "field 'nope' not found"},
      {{"make", "--dsn", dsn_, "--table", "notes", "--key", "id", "--fields", "body"}, "has no index"},
      {with(make, {"--key", "ID", "--words", "keep"}), "'keep' exists and is not a Lexhound words table"},
      {{"search", "--dsn", dsn_, "--db", "x.db", "--table", "docs", "cat"}, "give --db or --dsn, not both"},
      {{"search", "--table", "docs", "cat"}, "missing option --db (or --dsn)"},
      {{"convert", "--dsn", dsn_, "--table", "docs", "--to-db", "x.db"}, "--to-db needs --db"},
  };
  for (const Case& c : cases) {
    const TRun run = RunProgram(c.args);
    EXPECT_EQ(run.status, 2) << c.message << "\n" << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    EXPECT_EQ(run.err.find(dsn_), std::string::npos) << "the connection string as given: " << run.err;
  }
  EXPECT_EQ(Exec("SELECT count(*) FROM pg_tables WHERE schemaname = current_schema() AND tablename LIKE 'docs_words_%'"), "0");
}

// The same records on the server and in a file: every command answers alike.
TEST_F(LexhoundServer, TheServerAnswersAsAFileDoes) {
  TempDir dir;
  const std::string path = dir.File("docs.db");
  Exec("DELETE FROM docs");
  {
    Db db(path);
    db.Exec("CREATE TABLE docs (id INTEGER PRIMARY KEY, title TEXT, body TEXT)");
    for (const Record& r : kRecords) {
      const std::string values = std::to_string(r.id) + ", '" + r.title + "', '" + r.body + "'";
      db.Exec("INSERT INTO docs VALUES (" + values + ")");
      Exec("INSERT INTO docs VALUES (" + values + ")");
    }
  }
  const auto both = [&](const std::vector<std::string>& command, const std::vector<std::string>& rest) {
    std::vector<TRun> runs;
    for (const std::vector<std::string>& where : {std::vector<std::string>{"--db", path}, {"--dsn", dsn_}}) {
      std::vector<std::string> args = command;
      args.insert(args.end(), where.begin(), where.end());
      args.insert(args.end(), {"--table", "docs"});
      args.insert(args.end(), rest.begin(), rest.end());
      runs.push_back(RunProgram(args));
      EXPECT_EQ(runs.back().status, 0) << args[0] << " " << where[0] << ": " << runs.back().err;
    }
    return runs;
  };
  const auto hits = [](const TRun& run) {
    const TJson json = ParseJson(run.out);
    Locations found;
    for (const TJson& hit : json["hits"].items) found.push_back(hit["location"].Int());
    EXPECT_EQ(json["hit_count"].Int(), static_cast<int>(found.size()));
    return found;
  };
  const auto same_hits = [&](const std::string& query, const std::vector<std::string>& options) {
    std::vector<std::string> rest = options;
    rest.insert(rest.end(), {"--json", "--limit", "1000", query});
    const std::vector<TRun> runs = both({"search"}, rest);
    EXPECT_EQ(hits(runs[1]), hits(runs[0])) << query;
    EXPECT_FALSE(hits(runs[0]).empty()) << query;
  };
  both({"make"}, {"--key", "id", "--fields", "title,body", "--reverse"});
  for (const auto& [query, logic] : std::vector<std::pair<std::string, std::string>>{
           {"cat", "and"}, {"cat garden", "or"}, {"cat", "not"}, {"the garden", "phrase"},
           {"ga*", "and"}, {"*den", "and"}, {"cat and not dog", "expression"}})
    same_hits(query, {"--logic", logic});
  const std::vector<TRun> hints = both({"hints"}, {"gar"});
  EXPECT_EQ(hints[1].out, hints[0].out);
  EXPECT_NE(hints[0].out.find("GARDEN"), std::string::npos) << hints[0].out;

  for (const std::string& change : {std::string("UPDATE docs SET body = 'A grey cat sat on the rug.' WHERE id = 101"),
                                    std::string("INSERT INTO docs VALUES (110, 'Wolves', 'A wolf and a cat')")}) {
    Db(path).Exec(change);
    Exec(change);
  }
  both({"update"}, {"--key", "101", "--key", "110"});
  both({"check"}, {});
  same_hits("grey wolf", {"--logic", "or"});
  both({"convert"}, {"--to-words", "docs_segments", "--segment-size", "64"});
  same_hits("cat", {"--words", "docs_segments"});
  both({"search"}, {"--into", "Found", "--rank", "count", "cat or garden"});
  EXPECT_EQ(Exec("SELECT id || '/' || title || '/' || rank FROM found ORDER BY lx_added_order"),
            Db(path).Text("SELECT group_concat(id || '/' || title || '/' || rank, '|') FROM "
                          "(SELECT * FROM found ORDER BY rowid)"));
}

// A login that may read the text table and its index, and not the table where builds keep which
// records they indexed, searches all the same: the text table says which records exist.
TEST_F(LexhoundServer, ALoginThatMayReadOnlyTheTablesSearches) {
  const TRun make = RunProgram({"make", "--dsn", dsn_, "--table", "docs", "--key", "id", "--fields", "title,body"});
  ASSERT_EQ(make.status, 0) << make.err;
  EXPECT_EQ(Exec("SELECT lowest || ':' || highest FROM lexhound_locations WHERE words = 'docs_words'"), "101:101");
  const std::string reader = schema_ + "_reader";
  Exec("DROP ROLE IF EXISTS " + reader + "; CREATE ROLE " + reader + " LOGIN; GRANT USAGE ON SCHEMA " + schema_ +
       " TO " + reader + "; GRANT SELECT ON docs, docs_words TO " + reader);
  for (const char* logic : {"and", "not"}) {
    const TRun run = RunProgram({"search", "--dsn", dsn_ + " user=" + reader, "--table", "docs", "--logic", logic,
                                 "--json", "dog"});
    EXPECT_EQ(run.status, 0) << logic << ": " << run.err;
    EXPECT_EQ(ParseJson(run.out)["hit_count"].Int(), std::string(logic) == "not" ? 1 : 0) << logic;
  }
  Exec("DROP OWNED BY " + reader + "; DROP ROLE " + reader);
}

// Clients edit, insert and delete records at once, each a program of its own, through a queue on
// the server while a server program applies it: the index ends as a fresh build.
TEST_F(LexhoundServer, ClientsAndAServerKeepTheIndexAsAFreshBuild) {
  for (const Record& r : kRecords)
    if (r.id != 101)
      Exec("INSERT INTO docs VALUES (" + std::to_string(r.id) + ", '" + r.title + "', '" + r.body + "')");
  const std::vector<std::string> make = {"make",  "--dsn", dsn_,       "--table",   "docs",
                                         "--key", "id",    "--fields", "title,body"};
  ASSERT_EQ(RunProgram(make).status, 0);
  TChild server({"serve", "--dsn", dsn_, "--table", "docs", "--queue", "requests", "--interval", "20"});
  const auto wait_for = [&](const std::string& query) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (Exec(query) != "t" && server.Running() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return Exec(query) == "t";
  };
  ASSERT_TRUE(wait_for("SELECT to_regclass('requests') IS NOT NULL")) << server.Wait().err;
  const char* words[] = {"cat", "dog", "bird", "fish", "river", "garden", "night", "black", "mat", "tree"};
  for (int round = 0; round < 3; ++round) {
    std::vector<std::unique_ptr<TChild>> clients;
    for (int client = 1; client <= 3; ++client) {
      const std::string text =
          std::string(words[(client * 3 + round) % 10]) + " " + words[(client + round * 7) % 10];
      std::vector<std::string> args = {"client-edit", "--dsn",  dsn_,
                                       "--table",     "docs",   "--queue",
                                       "requests",    "--user", std::to_string(client)};
      if (round == 0) {
        // Two clients on one record.
        args.insert(args.end(), {"--key", std::to_string(102 + client % 2), "--set", "body=" + text});
      } else if (round == 1) {
        args.insert(args.end(),
                    {"--key", std::to_string(200 + client), "--insert", "--set", "title=" + text});
      } else if (client == 2) {
        args.insert(args.end(), {"--key", "202", "--delete"});
      } else {
        args.insert(args.end(), {"--key", std::to_string(200 + client), "--set", "body=" + text});
      }
      clients.push_back(std::make_unique<TChild>(args));
    }
    for (auto& client : clients) {
      const TRun run = client->Wait();
      EXPECT_EQ(run.status, 0) << run.err;
    }
  }
  // Current: every request applied and written, the last one marked so.
  EXPECT_TRUE(wait_for("SELECT lxstatus < 0 FROM requests ORDER BY lx_added_order DESC LIMIT 1"));
  EXPECT_EQ(Exec("SELECT count(*) FROM requests WHERE lxstatus = 0"), "0");
  EXPECT_EQ(Exec("SELECT count(DISTINCT lxuserid) FROM requests"), "3");
  kill(server.Pid(), SIGINT);
  const TRun served = server.Wait();
  EXPECT_EQ(served.status, 0) << served.err;
  std::vector<std::string> fresh = make;
  fresh.insert(fresh.end(), {"--words", "fresh"});
  ASSERT_EQ(RunProgram(fresh).status, 0);
  EXPECT_EQ(IndexRows("docs_words"), IndexRows("fresh"));
  EXPECT_EQ(Exec("SELECT string_agg(id::text, ',' ORDER BY id) FROM docs WHERE id > 200"), "201,203");
}

TEST_F(LexhoundServer, NamesMustBePlain) {
  const std::string drop = "x; DROP TABLE keep";
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"search", "--dsn", dsn_, "--table", drop, "cat"}, "--table needs a plain table name"},
      {{"search", "--dsn", dsn_, "--table", "docs", "--words", "\"keep\"", "cat"},
       "--words needs a plain table name"},
      {{"search", "--dsn", dsn_, "--table", "docs", "--into", "keep\"--", "cat"},
       "--into needs a plain table name"},
      {{"search", "--dsn", dsn_, "--table", "docs", "--show", "title,body; DROP TABLE keep", "cat"},
       "--show needs a plain field name"},
      {{"make", "--dsn", dsn_, "--table", "docs", "--key", "id'--", "--fields", "body"},
       "--key needs a plain field name"},
      {{"make", "--dsn", dsn_, "--table", "docs", "--key", "id", "--fields", "body,\"title\""},
       "--fields needs a plain field name"},
      {{"convert", "--dsn", dsn_, "--table", "docs", "--to-words", "1st"},
       "--to-words needs a plain table name"},
      {{"client-edit", "--dsn", dsn_, "--table", "docs", "--queue", "q", "--key", "101", "--set", "body)=x"},
       "--set needs a plain field name"},
      {{"search", "--dsn", dsn_, "--table", std::string(64, 'd'), "cat"}, "which PostgreSQL would cut"},
  };
  for (const Case& c : cases) {
    const TRun run = RunProgram(c.args);
    EXPECT_EQ(run.status, 2) << c.message << "\n" << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  EXPECT_EQ(Exec("SELECT a FROM keep"), "x");
  EXPECT_EQ(Exec("SELECT count(*) FROM docs"), "1");
}

TEST(LexhoundServerConnection, ARefusedConnectionIsAnErrorOfInput) {
  TempDir dir;
  for (const std::string& dsn : {"host=" + dir.Path().string() + " dbname=postgres password=s3cret",
                                 std::string("postgresql://someone:s3cret@127.0.0.1:1/postgres")}) {
    const TRun run = RunProgram({"search", "--dsn", dsn, "--table", "docs", "cat"});
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_EQ(run.err.rfind("lexhound: cannot connect to ", 0), 0u) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    EXPECT_EQ(run.err.find("s3cret"), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty());
  }
  const TRun bad = RunProgram({"stats", "--dsn", "nonsense", "--table", "docs"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("--dsn is not a valid PostgreSQL connection string"), std::string::npos) << bad.err;
}

TEST_F(LexhoundCli, SeveralIndexesAreSearchedAsOne) {
  ASSERT_EQ(Make().status, 0);
  const std::string other = dir_.File("other.db");
  {
    Db db(other);
    db.Exec("CREATE TABLE notes (id INTEGER PRIMARY KEY, body VARCHAR(100));"
            "INSERT INTO notes VALUES (7, 'a cat in the river'), (8, 'nothing here'), (9, 'cat')");
  }
  ASSERT_EQ(RunProgram({"make", "--db", other, "--table", "notes", "--key", "id", "--fields", "body"}).status, 0);
  const std::string copy = dir_.File("copy.db");
  std::filesystem::copy_file(path_, copy);

  const TRun run = RunProgram({"search", "--index", path_ + ":docs", "--index", other + ":notes:notes_words", "--rank",
                               "count", "--json", "cat"});
  ASSERT_EQ(run.status, 0) << run.err;
  const TJson json = ParseJson(run.out);
  EXPECT_EQ(json["hit_count"].Int(), 5);
  std::string walk;
  for (const TJson& hit : json["hits"].items)
    walk += (walk.empty() ? "" : " ") + hit["table"].text + ":" + std::to_string(hit["location"].Int()) + ":" +
            std::to_string(hit["rank"].Int());
  EXPECT_EQ(walk, "docs:104:3 docs:101:2 docs:102:1 notes:7:1 notes:9:1");
  EXPECT_EQ(json["hits"][3]["database"].text, other);
  EXPECT_EQ(json["hits"][3]["fields"]["body"].text, "a cat in the river");

  // Different tables: the result holds where each hit came from and its merged text.
  const TRun merged = RunProgram({"search", "--index", path_ + ":docs", "--index", other + ":notes", "--rank",
                                  "count", "--into", "merged", "river"});
  ASSERT_EQ(merged.status, 0) << merged.err;
  EXPECT_NE(merged.out.find("3 hits for \"river\" in 2 indexes"), std::string::npos) << merged.out;
  EXPECT_NE(merged.out.find("3 records written to table 'merged'"), std::string::npos) << merged.out;
  Db db(path_);
  EXPECT_EQ(db.Text("SELECT group_concat(name) FROM pragma_table_info('merged')"),
            "DBName,TableName,Location,Contents,Rank");
  EXPECT_EQ(db.Text("SELECT TableName || ':' || Location || ':' || replace(Contents, char(10), '/') FROM merged "
                    "ORDER BY rowid"),
            "docs:105:title:/Fish/body:/Fish swim in the cold river./|"
            "docs:107:title:/Caf\xC3\xA9/body:/Coffee at the caf\xC3\xA9 near the river bank./|"
            "notes:7:body: a cat in the river/");
  EXPECT_EQ(db.Text("SELECT DBName FROM merged WHERE TableName = 'notes'"), other);

  // Identical tables keep their fields.
  const TRun same =
      RunProgram({"search", "--index", path_ + ":docs", "--index", copy + ":docs", "--into", "same", "night"});
  ASSERT_EQ(same.status, 0) << same.err;
  EXPECT_EQ(db.Text("SELECT group_concat(name) FROM pragma_table_info('same')"),
            "id,title,body,DBName,TableName,Location");
  EXPECT_EQ(db.Text("SELECT id || ':' || (DBName = '" + path_ + "') FROM same ORDER BY rowid"), "106:1|106:0");

  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"--index", path_}, "--index needs DB:TABLE or DB:TABLE:WORDS"},
      {{"--index", path_ + ":docs:words:more"}, "--index needs DB:TABLE or DB:TABLE:WORDS"},
      {{"--index", path_ + ":docs", "--db", path_}, "--db cannot be combined with --index"},
      {{"--index", dir_.File("none.db") + ":docs"}, "does not exist"},
      {{"--index", path_ + ":nothing"}, "table 'nothing' not found"},
      {{"--index", path_ + ":docs", "--index", other + ":notes", "--into", "docs_words"}, "the search reads that table"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> args = {"search"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back("cat");
    const TRun bad = RunProgram(args);
    EXPECT_EQ(bad.status, 2) << bad.out;
    EXPECT_NE(bad.err.find(c.message), std::string::npos) << bad.err;
  }
}

}  // namespace
}  // namespace lexhound::test
