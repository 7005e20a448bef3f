// The SQL links: their statements line by line, and their work on real SQLite files through the
// SQLite SQL driver (the block walk, the prepared-statement caches, the stored sets, the errors).

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <string>
#include <vector>

#include "data/sqlite/Connection.h"
#include "data/sqlite/Handle.h"
#include "data/sqlite/Query.h"
#include "drivers/lxSQLiteSQL/lxSQLiteSQL.h"
#include "engine/lxCache.h"
#include "engine/lxConst.h"
#include "engine/lxMake.h"
#include "links/LinksFixture.h"
#include "search/lxRank.h"
#include "support/TestSupport.h"

namespace lexhound::test {
namespace {

using Lines = std::vector<std::string>;

Lines LinesOf(const TStrings& sql) {
  Lines lines;
  for (int i = 0; i < sql.Count(); ++i) lines.push_back(sql.Get(i));
  return lines;
}

// A make link whose table layout is set directly, as a make and an opened table set it.
class StatementLink : public TlxMakeWordsSQLiteSQLLink {
 public:
  StatementLink() { SetTableName("words"); }
  // The four sizes decide which optional columns the statements carry: in the cases below a zero
  // like, reverse or char size leaves lxLike, lxReverse or lxChar out of the create and insert
  // lines, and a segmented layout adds lxSegment to the columns and to the key of find, update and
  // delete. The reverse size goes straight into the member rather than through a setter.
  void Layout(bool segmented, std::int32_t reverse, std::int32_t like, std::int32_t chars) {
    SetSegmented(segmented);
    reverse_field_size_ = reverse;
    SetLikeFieldSize(like);
    SetCharFieldSize(chars);
  }
};

// One value per statement that Build asks the link for; find_any and find_segment are both the
// find statement, with segment -1 and with segment 3.
enum class Stmt { create, drop, word_index, like_index, reverse_index, find_any, find_segment, insert, update, del, properties };

// Each call fills a new list, so the lines returned are that statement's alone; the link keeps the
// kind of the statement it built last, which the tests read afterwards through StatementKind.
Lines Build(StatementLink& link, Stmt which) {
  TStringList sql;
  switch (which) {
    case Stmt::create: link.qCreateTable(sql); break;
    case Stmt::drop: link.qDropTable(sql); break;
    case Stmt::word_index: link.qAddWordIndex(sql); break;
    case Stmt::like_index: link.qAddLikeIndex(sql); break;
    case Stmt::reverse_index: link.qAddReverseIndex(sql); break;
    case Stmt::find_any: link.qGotoWord(sql, -1); break;
    case Stmt::find_segment: link.qGotoWord(sql, 3); break;
    case Stmt::insert: link.qInsert(sql); break;
    case Stmt::update: link.qUpdate(sql); break;
    case Stmt::del: link.qDelete(sql); break;
    case Stmt::properties: link.qProperties(sql); break;
  }
  return LinesOf(sql);
}

TEST(SQLWordsStatements, EveryStatementLineByLine) {
  struct Case {
    const char* layout;
    std::function<void(StatementLink&)> configure;
    // Each statement maps to the kind the link should report after building it and to its exact
    // lines; the map is ordered by Stmt, so one link builds the statements of a case in the enum's
    // order.
    std::map<Stmt, std::pair<TWordsQueries, Lines>> expected;
  };
  using enum TWordsQueries;
  // In the unsegmented layout the find with segment 3 gives the same single-key lines and kind as
  // the find for any segment, since there is no lxSegment to match.
  const Case cases[] = {
      {"unsegmented, like field only",
       [](StatementLink& l) { l.Layout(false, 0, 5, 0); },
       {
           {Stmt::create,
            {wqNone,
             {"CREATE TABLE words", " (lxWord VARCHAR(20),", "  lxCount INTEGER ,", "  lxLike VARCHAR(5),",
              "  lxSize INTEGER,", "  lxBlob BLOB)"}}},
           {Stmt::drop, {wqNone, {"DROP TABLE words"}}},
           {Stmt::word_index, {wqNone, {"CREATE UNIQUE INDEX lxWordwords", "ON words", "(lxWord)"}}},
           {Stmt::like_index, {wqNone, {"CREATE INDEX lxLikewords", "ON words", "(lxLike,lxWord)"}}},
           {Stmt::reverse_index, {wqNone, {"CREATE INDEX lxReversewords", "ON words", "(lxReverse)"}}},
           {Stmt::find_any, {wqGotoWord1, {"SELECT * FROM words", "WHERE lxWord = :lxWord"}}},
           {Stmt::find_segment, {wqGotoWord1, {"SELECT * FROM words", "WHERE lxWord = :lxWord"}}},
           {Stmt::insert,
            {wqInsert, {"INSERT INTO words VALUES (", " :lxWord,", " :lxCount,", " :lxLike,", " :lxSize,", " :lxBlob)"}}},
           {Stmt::update,
            {wqUpdate,
             {"UPDATE words", "SET lxCount = :lxCount,", " lxSize = :lxSize,", " lxBlob = :lxBlob",
              "WHERE lxWord = :lxWord"}}},
           {Stmt::del, {wqDelete, {"DELETE FROM words", "WHERE lxWord = :lxWord"}}},
           {Stmt::properties,
            {wqProperties, {"INSERT INTO words", "(lxWord, lxSize, lxBlob)", "VALUES(:lxWord, :lxSize ,:lxBlob)"}}},
       }},
      {"segmented, every optional column, Null = NOT NULL",
       [](StatementLink& l) {
         // Reverse 20 and char 32 add lxReverse VARCHAR(20) and lxChar VARCHAR(32). The "Null"
         // value lands after the type of lxSegment, lxCount, lxLike, lxChar and lxBlob only;
         // lxCount reads "INTEGER  NOT NULL" with two spaces where the first case's empty value
         // left "INTEGER ,".
         l.Layout(true, 20, 5, 32);
         l.Params().SetValues("Null", "NOT NULL");
       },
       {
           {Stmt::create,
            {wqNone,
             {"CREATE TABLE words", " (lxWord VARCHAR(20),", "  lxSegment INTEGER NOT NULL,",
              "  lxReverse VARCHAR(20),", "  lxCount INTEGER  NOT NULL,", "  lxLike VARCHAR(5) NOT NULL,",
              "  lxSize INTEGER,", "  lxChar VARCHAR(32) NOT NULL,", "  lxBlob BLOB NOT NULL)"}}},
           {Stmt::word_index, {wqNone, {"CREATE UNIQUE INDEX lxWordwords", "ON words", "(lxWord,lxSegment)"}}},
           {Stmt::find_any, {wqGotoWord1, {"SELECT * FROM words", "WHERE lxWord = :lxWord"}}},
           {Stmt::find_segment,
            {wqGotoWord2, {"SELECT * FROM words", "WHERE lxWord = :lxWord", " AND lxSegment = :lxSegment"}}},
           {Stmt::insert,
            {wqInsert,
             {"INSERT INTO words VALUES (", " :lxWord,", " :lxSegment,", " :lxReverse,", " :lxCount,", " :lxLike,",
              " :lxSize,", " :lxChar,", " :lxBlob)"}}},
           {Stmt::update,
            {wqUpdate,
             {"UPDATE words", "SET lxCount = :lxCount,", " lxSize = :lxSize,", " lxChar = :lxChar,",
              " lxBlob = :lxBlob", "WHERE lxWord = :lxWord", " AND lxSegment = :lxSegment"}}},
           {Stmt::del, {wqDelete, {"DELETE FROM words", "WHERE lxWord = :lxWord", " AND lxSegment = :lxSegment"}}},
           {Stmt::properties,
            {wqProperties,
             {"INSERT INTO words", "(lxWord, lxSegment, lxSize, lxBlob)",
              "VALUES(:lxWord, :lxSegment, :lxSize ,:lxBlob)"}}},
       }},
      {"no like field, server types, upper case, rewritten afterwards",
       [](StatementLink& l) {
         // Type names are swapped through Params (VarChar to VARCHAR2, Blob to LONG RAW), upper
         // case reaches table, column and parameter names, and the AfterSQL handler's line follows
         // every statement built.
         l.Layout(false, 0, 0, 0);
         l.Params().SetValues("VarChar", "VARCHAR2");
         l.Params().SetValues("Blob", "LONG RAW");
         l.SetUpperCase(true);
         l.SetParamChar('?');
         l.AfterSQL = [](TObject*, TStrings& sql) { sql.Add("-- for the server"); };
       },
       {
           {Stmt::create,
            {wqNone,
             {"CREATE TABLE WORDS", " (LXWORD VARCHAR2(20),", "  LXCOUNT INTEGER ,", "  LXSIZE INTEGER,",
              "  LXBLOB LONG RAW)", "-- for the server"}}},
           {Stmt::find_any, {wqGotoWord1, {"SELECT * FROM WORDS", "WHERE LXWORD = ?LXWORD", "-- for the server"}}},
           {Stmt::insert,
            {wqInsert,
             {"INSERT INTO WORDS VALUES (", " ?LXWORD,", " ?LXCOUNT,", " ?LXSIZE,", " ?LXBLOB)", "-- for the server"}}},
           {Stmt::properties,
            {wqProperties,
             {"INSERT INTO WORDS", "(LXWORD, LXSIZE, LXBLOB)", "VALUES(?LXWORD, ?LXSIZE ,?LXBLOB)",
              "-- for the server"}}},
       }},
  };
  // A fresh link per case keeps one layout's settings from reaching the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    StatementLink link;
    c.configure(link);
    for (const auto& [which, expected] : c.expected) {
      // The enum's number tells which statement of the case failed.
      SCOPED_TRACE(static_cast<int>(which));
      EXPECT_EQ(Build(link, which), expected.second);
      // Schema statements (create, drop and the indexes) report wqNone.
      EXPECT_EQ(link.StatementKind(), expected.first);
    }
  }
}

TEST(SQLWordsStatements, CreateSetsTheBytesThatLxCharHolds) {
  StatementLink link;
  link.Layout(false, 0, 5, 40);
  Build(link, Stmt::create);
  // A char field of 40 leaves 30 bytes of set data; the 32-wide field on a file below holds 24,
  // three quarters in both cases.
  EXPECT_EQ(link.CharDataSize(), 30);
}

TEST(SQLWordsStatements, ScanByOrderWildcardsAndQuotes) {
  struct Case {
    TOrder order;
    const char* pattern;
    Lines expected;
  };
  // A '*' becomes '%', a '?' becomes '_' and a single quote is doubled; a pattern with no wildcard
  // compares with '=' and a lone '*' drops the WHERE clause. Each order filters and sorts on its
  // own column, orLike on lxLike then lxWord, while orNone ignores the pattern.
  const Case cases[] = {
      {TOrder::orWord, "ab*", {"SELECT * FROM words", "WHERE lxWord LIKE 'ab%'", "ORDER BY lxWord"}},
      {TOrder::orWord, "abc", {"SELECT * FROM words", "WHERE lxWord = 'abc'", "ORDER BY lxWord"}},
      {TOrder::orWord, "*", {"SELECT * FROM words", "ORDER BY lxWord"}},
      {TOrder::orWord, "o'br?en*", {"SELECT * FROM words", "WHERE lxWord LIKE 'o''br_en%'", "ORDER BY lxWord"}},
      {TOrder::orWord, "'", {"SELECT * FROM words", "WHERE lxWord = ''''", "ORDER BY lxWord"}},
      {TOrder::orReverse, "a?c", {"SELECT * FROM words", "WHERE lxReverse LIKE 'a_c'", "ORDER BY lxReverse"}},
      {TOrder::orLike, "H62*", {"SELECT * FROM words", "WHERE lxLike LIKE 'H62%'", "ORDER BY lxLike,lxWord"}},
      {TOrder::orNone, "ab*", {"SELECT * FROM words"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    StatementLink link;
    link.SetOrder(c.order);
    TStringList sql;
    // The last two arguments name the characters the pattern uses for any run and for one
    // character.
    link.qPrepareScan(sql, c.pattern, '*', '?');
    EXPECT_EQ(LinesOf(sql), c.expected);
    EXPECT_EQ(link.StatementKind(), TWordsQueries::wqPrepareScan);
  }
}

TEST(SQLTextStatements, TemplatesSelectListAndCache) {
  TlxMakeTextSQLiteSQLLink link;
  link.SetTableName("Docs");
  link.SetIndexFieldName("ID");
  link.SetFieldNames(TStringList{"Title", "Body"});
  // IsQuery reads "1" and the block size starts at 100; zero and negative sizes are ignored,
  // leaving 100.
  EXPECT_EQ(link.Params().Values("IsQuery"), "1");
  EXPECT_EQ(link.BlockSize(), 100);
  link.SetBlockSize(0);
  link.SetBlockSize(-5);
  EXPECT_EQ(link.BlockSize(), 100);

  TStringList sql;
  int changes = 0;
  // Counts every change to the list, to tell whether a later PrepareQuery rewrote it.
  sql.OnChange = [&changes](TStrings&) { ++changes; };
  // The select list is the index field followed by the field names, joined by commas; the block
  // statement reads the range above :Lowest up to and including :Highest, in index order.
  const std::pair<TTextQueries, const char*> statements[] = {
      {TTextQueries::tqGoto, "SELECT ID,Title,Body FROM Docs WHERE ID = :Location"},
      {TTextQueries::tqBlock, "SELECT ID,Title,Body FROM Docs WHERE ID > :Lowest AND ID <= :Highest ORDER BY ID"},
      {TTextQueries::tqMin, "SELECT MIN(ID) AS MININDEX FROM Docs"},
      {TTextQueries::tqMax, "SELECT MAX(ID) AS MAXINDEX FROM Docs"},
  };
  for (const auto& [kind, text] : statements) {
    link.PrepareQuery(sql, kind);
    EXPECT_EQ(LinesOf(sql), Lines{text});
    EXPECT_EQ(link.PreparedKind(), kind);
  }
  // Asking again for tqMax, the kind just built, leaves the list untouched.
  changes = 0;
  link.PrepareQuery(sql, TTextQueries::tqMax);
  EXPECT_EQ(changes, 0) << "the statement held is not built again";

  // With SelectAll the field list gives way to *.
  link.SetSelectAll(true);
  link.PrepareQuery(sql, TTextQueries::tqGoto);
  EXPECT_EQ(LinesOf(sql), Lines{"SELECT * FROM Docs WHERE ID = :Location"});
  link.SetUpperCase(true);
  link.Params().SetValues("QryGoto", "SELECT * FROM %T WHERE %I = :Location AND Hidden = 0");
  link.PrepareQuery(sql, TTextQueries::tqGoto);
  EXPECT_EQ(LinesOf(sql), Lines{"SELECT * FROM DOCS WHERE ID = :LOCATION AND HIDDEN = 0"});
}

TEST(SQLLinks, ResetRestoresTheStatementSettings) {
  StatementLink words;
  words.SetParamChar('?');
  words.SetQuoteChar('"');
  words.SetUpperCase(true);
  // Reset brings back ':' for parameters, a single quote for quoting, mixed case, a comma
  // separator and no statement kind.
  words.Reset();
  EXPECT_EQ(words.ParamChar(), ':');
  EXPECT_EQ(words.QuoteChar(), '\'');
  EXPECT_FALSE(words.UpperCase());
  EXPECT_EQ(words.FieldSeparator(), ",");
  EXPECT_EQ(words.StatementKind(), TWordsQueries::wqNone);

  TlxMakeTextSQLiteSQLLink text;
  text.SetFiltered(true);
  text.SetUpperCase(true);
  text.SetParamChar('?');
  // The text link's Reset also turns filtering off and forgets the prepared kind.
  text.Reset();
  EXPECT_FALSE(text.Filtered());
  EXPECT_FALSE(text.UpperCase());
  EXPECT_EQ(text.ParamChar(), ':');
  EXPECT_EQ(text.PreparedKind(), TTextQueries::tqNone);
}

// ---------------------------------------------------------------------------------------------
// On a real database

struct Doc {
  std::int32_t id;
  const char* title;
  const char* body;
};

// A database file with a text table docs(id, title, body) and the SQLite SQL driver's links.
class SQLLinksOnFile : public ::testing::Test {
 protected:
  // Each test gets a new database file in its own temporary directory.
  SQLLinksOnFile() { db_.SetDatabaseName(dir_.File("sql.db")); }

  void Exec(const std::string& sql) { db_.ExecuteDirect(sql); }
  // Creates docs and fills it through one parameterised insert, reused for every row by rebinding
  // id, title and body; a second call in one test would fail on CREATE TABLE.
  void Docs(const std::vector<Doc>& docs) {
    Exec("CREATE TABLE docs (id INTEGER PRIMARY KEY, title VARCHAR(60), body TEXT)");
    TSQLiteQuery insert;
    insert.SetDatabase(&db_);
    insert.SQL().SetText("INSERT INTO docs VALUES (:id, :title, :body)");
    for (const Doc& d : docs) {
      insert.ParamByName("id").SetAsInteger(d.id);
      insert.ParamByName("title").SetAsString(d.title);
      insert.ParamByName("body").SetAsString(d.body);
      insert.ExecSQL();
    }
  }
  // The rows of `sql`, columns joined by "|", NULL for null, blobs in hex.
  std::vector<std::string> Rows(const std::string& sql) {
    // Reads through the raw SQLite handle, so each value shows as SQLite stored it; integers and
    // text both come out through the text accessor.
    std::vector<std::string> rows;
    detail::TSqliteStmt stmt(db_.Handle(), sql);
    while (stmt.Step()) {
      std::string row;
      for (int i = 0; i < sqlite3_column_count(stmt.get()); ++i) {
        if (i > 0) row += "|";
        switch (sqlite3_column_type(stmt.get(), i)) {
          case SQLITE_NULL: row += "NULL"; break;
          case SQLITE_BLOB:
            row += "x" + Hex(sqlite3_column_blob(stmt.get(), i), static_cast<std::size_t>(sqlite3_column_bytes(stmt.get(), i)));
            break;
          default: row += reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), i)); break;
        }
      }
      rows.push_back(row);
    }
    return rows;
  }

  // Each call makes a query of its own on db_, owned by owner_, so no two links share a statement.
  TSQLiteQuery* Query() {
    auto* query = MakeOwned<TSQLiteQuery>(owner_);
    query->SetDatabase(&db_);
    return query;
  }
  // The text link reads title and body and takes id as each record's location.
  TlxMakeTextSQLiteSQLLink* MakeText() {
    auto* text = MakeOwned<TlxMakeTextSQLiteSQLLink>(owner_);
    text->SetSQLiteQuery(Query());
    text->SetTableName("docs");
    text->SetFieldNames(TStringList{"title", "body"});
    text->SetIndexFieldName("id");
    return text;
  }
  TlxMakeWordsSQLiteSQLLink* MakeWords(const std::string& table = "words") {
    auto* words = MakeOwned<TlxMakeWordsSQLiteSQLLink>(owner_);
    words->SetSQLiteQuery(Query());
    words->SetTableName(table);
    return words;
  }
  // Every make gets its own cache, while the links passed in can be reused across makes.
  TlxMake* Make(TlxTextLink* text, TlxWordsLink* words) {
    auto* make = MakeOwned<TlxMake>(owner_);
    make->SetTextLink(text);
    make->SetWordsLink(words);
    make->SetCache(MakeOwned<TlxCache>(owner_));
    return make;
  }

  // Members are built in this order and destroyed in reverse: owner_ with the links and queries it
  // owns goes first, then db_ closes its file, and only then is dir_ removed.
  TempDir dir_;
  TSQLiteDatabase db_;
  TComponent owner_;
};

TEST_F(SQLLinksOnFile, BlockWalkPassesGapsAndStartsWhereOnMinIndexSays) {
  // Block size 10 against ids that jump from 3 to 250 and from 250 to 1000: every record is still
  // processed once, in order.
  Docs({{1, "one", "alpha"}, {2, "two", "beta"}, {3, "three", "gamma"}, {250, "far", "delta"},
        {1000, "farther", "epsilon"}, {1001, "last", "zeta"}});
  TlxMakeTextSQLiteSQLLink* text = MakeText();
  text->SetBlockSize(10);
  std::vector<std::int32_t> processed;
  // Records each location the make passes.
  text->AfterProcess = [&](TObject*) { processed.push_back(text->GetLocation()); };
  Make(text, MakeWords())->Execute();
  EXPECT_EQ(processed, (std::vector<std::int32_t>{1, 2, 3, 250, 1000, 1001}));

  // A lowest location that is no record's: the block after it holds the first one.
  processed.clear();
  // Reset before the next make, which then starts from the lowest location OnMinIndex returns.
  text->Reset();
  // The first block runs from -5 up to -5 + 10 = 5, which takes in record 1.
  text->OnMinIndex = [](TObject*) { return -5; };
  Make(text, MakeWords())->Execute();
  EXPECT_EQ(processed, (std::vector<std::int32_t>{1, 2, 3, 250, 1000, 1001}));

  text->Reset();
  // Fifty below record 1 is more than a block of 10 away, and the make fails.
  text->OnMinIndex = [](TObject*) { return -50; };
  EXPECT_LEXHOUND(Make(text, MakeWords())->Execute(), kErrBlockSizeTooSmall);
}

TEST_F(SQLLinksOnFile, LookingUpTheRangeKeepsTheRecordThatStands) {
  Docs({{5, "five", "a"}, {6, "six", "b"}, {9, "nine", "c"}});
  TlxMakeTextSQLiteSQLLink* text = MakeText();
  // Looking up the highest and lowest index leaves the link on record 6; Next then passes the
  // missing 7 and 8.
  ASSERT_TRUE(text->GotoLocation(6));
  EXPECT_EQ(text->GetMaxIndex(), 9);
  EXPECT_EQ(text->GetMinIndex(), 5);
  EXPECT_EQ(text->GetLocation(), 6);
  text->Next();
  EXPECT_FALSE(text->Eof());
  EXPECT_EQ(text->GetLocation(), 9);
  text->Next();
  EXPECT_TRUE(text->Eof());
}

TEST_F(SQLLinksOnFile, MakeWithSegmentsSmallerThanABlockFailsBeforeAnythingIsWritten) {
  Docs({{1, "one", "alpha"}, {2, "two", "beta"}});
  TlxMakeTextSQLiteSQLLink* text = MakeText();
  // The first make stores 5 rows for the two records.
  Make(text, MakeWords())->Execute();
  const std::vector<std::string> before = Rows("SELECT * FROM words ORDER BY lxWord");
  ASSERT_EQ(before.size(), 5u);
  TlxMake* make = Make(text, MakeWords());
  make->SetSegmentSize(50);
  // A segment size of 50 is raised to 64.
  EXPECT_EQ(make->SegmentSize(), 64);
  // A block of 100 is larger than a 64 segment, so the make refuses it; the words table keeps the
  // first make's rows and the make's state is empty again.
  text->SetBlockSize(100);
  EXPECT_LEXHOUND(make->Execute(), kErrBlockSizeAboveSegmentSize);
  EXPECT_EQ(Rows("SELECT * FROM words ORDER BY lxWord"), before);
  EXPECT_TRUE(make->State().Empty());
}

TEST_F(SQLLinksOnFile, StoredSetsSplitBetweenLxCharAndLxBlob) {
  // "common" is in every record: its set is longer than lxChar holds; "rare" fits in it.
  std::vector<Doc> docs;
  // Sixty records at ids 1, 4, 7 up to 178; only i = 7, id 22, holds "rare".
  for (int i = 0; i < 60; ++i) docs.push_back({1 + i * 3, "t", i == 7 ? "common rare" : "common"});
  Docs(docs);
  TlxMakeWordsSQLiteSQLLink* words = MakeWords();
  words->SetCharFieldSize(32);
  // With transactions set to 5, the make still leaves no transaction open when it ends.
  words->SetTransactions(5);
  Make(MakeText(), words)->Execute();
  EXPECT_FALSE(db_.InTransaction());
  // For COMMON the size exceeds 24, lxChar is full at 32 characters and lxBlob holds exactly the
  // size less 24 bytes; RARE's set fits, taking 28 characters of lxChar, so lxBlob is null and so
  // is the length comparison.
  EXPECT_EQ(Rows("SELECT lxWord, lxSize > 24, length(lxChar), lxBlob IS NULL, length(lxBlob) = lxSize - 24 FROM words "
                 "WHERE lxWord IN ('COMMON', 'RARE') ORDER BY lxWord"),
            (std::vector<std::string>{"COMMON|1|32|0|1", "RARE|0|28|1|NULL"}));

  // Both read back whole through a search.
  TlxSearch search;
  // The search reads through plain, non-make links on new queries over the same tables.
  auto* text = MakeOwned<TlxTextSQLiteSQLLink>(owner_);
  text->SetSQLiteQuery(Query());
  text->SetTableName("docs");
  auto* read = MakeOwned<TlxWordsSQLiteSQLLink>(owner_);
  read->SetSQLiteQuery(Query());
  read->SetTableName("words");
  search.SetTextLink(text);
  search.SetWordsLink(read);
  search.SetSearchFor("common");
  search.Execute();
  // All 60 records hold "common", so the split set is read back whole.
  EXPECT_EQ(search.MatchCount(), 60);
  search.SetSearchFor("rare");
  search.Execute();
  std::vector<std::int32_t> hits;
  search.MatchingLocations(&hits);
  // The one hit is id 22 = 1 + 7 * 3.
  EXPECT_EQ(hits, std::vector<std::int32_t>{22});
}

TEST_F(SQLLinksOnFile, FindStatementIsBuiltAndPreparedOnce) {
  Docs({{1, "horse", "cart"}, {2, "ship", "sail"}});
  Make(MakeText(), MakeWords())->Execute();
  auto* words = MakeOwned<TlxWordsSQLiteSQLLink>(owner_);
  TSQLiteQuery* query = Query();
  words->SetSQLiteQuery(query);
  words->SetTableName("words");
  std::vector<std::string> built;
  // AfterSQL sees each statement as it is built; its first line is kept to count finds.
  words->AfterSQL = [&built](TObject*, TStrings& sql) { built.push_back(sql.Get(0)); };
  TTestEngine engine;
  engine.SetWordsLink(words);
  // Lookups run with the engine in search state; the state is cleared and the link detached before
  // the engine goes out of scope.
  engine.SetState({TEngineState::esSearch});
  built.clear();
  EXPECT_TRUE(words->GotoWord("HORSE", -1, true));
  EXPECT_EQ(words->GetWordCount(), 1);
  // Counts built statements whose first line is the find's; a hit, another hit and a miss all
  // reuse the one built for HORSE.
  const auto finds = [&built] { return std::count(built.begin(), built.end(), "SELECT * FROM words"); };
  EXPECT_EQ(finds(), 1);
  EXPECT_TRUE(words->GotoWord("SAIL", -1, true));
  EXPECT_FALSE(words->GotoWord("KIWI", -1, true));
  EXPECT_EQ(finds(), 1);
  // The query stays prepared between lookups.
  EXPECT_TRUE(query->Prepared());
  engine.SetState({});
  engine.SetWordsLink(nullptr);
}

TEST_F(SQLLinksOnFile, ErrorsOfTheLinksAndOfTheServer) {
  Docs({{1, "horse", "cart"}});
  // An empty words table name fails the make with kErrMissingTableName.
  TlxMakeWordsSQLiteSQLLink* words = MakeWords("");
  EXPECT_LEXHOUND(Make(MakeText(), words)->Execute(), kErrMissingTableName);

  // A statement the server rejects reaches the caller with the server's own message.
  auto* missing = MakeOwned<TlxWordsSQLiteSQLLink>(owner_);
  missing->SetSQLiteQuery(Query());
  missing->SetTableName("nowords");
  try {
    missing->GotoWord("HORSE", -1, true);
    ADD_FAILURE() << "no error";
  } catch (const EDatabaseError& e) {
    // rfind at position 0 checks that the message begins with SQLite's text; the native code is
    // SQLite's generic SQLITE_ERROR.
    EXPECT_EQ(std::string(e.what()).rfind("no such table: nowords", 0), 0u) << e.what();
    EXPECT_EQ(e.NativeError(), SQLITE_ERROR);
  }

  // A real words table, so the search link below has something to read.
  Make(MakeText(), MakeWords())->Execute();
  TStringList hints;
  auto* search_words = MakeOwned<TlxWordsSQLiteSQLLink>(owner_);
  search_words->SetSQLiteQuery(Query());
  search_words->SetTableName("words");
  // HintList on this search link throws.
  EXPECT_THROW(search_words->HintList("HOR", 2, 2, hints), Exception);

  // The properties row is gone: reading it says so, and leaves the query empty and closed.
  Exec("DELETE FROM words WHERE lxSize = 0");
  TMemoryStream stream;
  EXPECT_LEXHOUND(search_words->ReadProperties(stream), kErrPropertiesNotFound);
  EXPECT_FALSE(search_words->SQLiteQuery()->Active());
  EXPECT_EQ(search_words->SQLiteQuery()->SQL().Count(), 0);
}

TEST_F(SQLLinksOnFile, FieldAndIndexListsComeFromTheCatalogWithTheNameBound) {
  const std::string table = "odd 'name\"";
  // The name holds a space, a single quote and a double quote; in the SQL the double quote is
  // doubled inside the quoted identifier.
  Exec("CREATE TABLE \"odd 'name\"\"\" (id INTEGER PRIMARY KEY, code SMALLINT, title VARCHAR(20), body TEXT)");
  Exec("CREATE INDEX odd_code ON \"odd 'name\"\"\" (code)");
  Exec("CREATE INDEX odd_pair ON \"odd 'name\"\"\" (code, title)");
  Exec("CREATE INDEX odd_title ON \"odd 'name\"\"\" (title)");
  TlxMakeTextSQLiteSQLLink* text = MakeText();
  text->SetTableName(table);
  TStringList list;
  text->GetFieldNames(list);
  // Field names come back in column order.
  EXPECT_EQ(list.CommaText(), "id,code,title,body");
  text->GetIndexNames(list, false);
  // Without the flag the list is id and code; with it four names come back.
  EXPECT_EQ(list.CommaText(), "id,code");
  text->GetIndexNames(list, true);
  EXPECT_EQ(list.Count(), 4);
  // The data set info gives the database file path and the table name exactly as set.
  EXPECT_EQ(text->GetDataSetInfo(diDatabaseName), dir_.File("sql.db"));
  EXPECT_EQ(text->GetDataSetInfo(diTableName), table);
}

}  // namespace
}  // namespace lexhound::test
