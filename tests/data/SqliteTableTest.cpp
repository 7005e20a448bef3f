// What SQLite keyed tables and queries add: key order over any index, search keys, tables the
// application created, transliteration, parameters and update objects.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>

#include "data/sqlite/Query.h"
#include "data/sqlite/Table.h"
#include "support/TestSupport.h"

namespace lexhound::test {
namespace {

class SqliteTable : public ::testing::Test {
 protected:
  void SetUp() override {
    db_.SetDatabaseName(dir_.File("t.db"));
    db_.ExecuteDirect("PRAGMA synchronous = OFF");
  }
  // Words (a text, an integer) with a two-field index and a descending index.
  void MakeWords(TSQLiteTable& t) {
    t.SetDatabase(&db_);
    t.SetTableName("words");
    t.FieldDefs().Add("w", TFieldType::ftString, 20, true);
    t.FieldDefs().Add("seg", TFieldType::ftSmallint, 0, true);
    t.FieldDefs().Add("n", TFieldType::ftInteger);
    t.IndexDefs().Add("ws", "w;seg", {TIndexOption::ixPrimary});
    t.IndexDefs().Add("down", "n", {TIndexOption::ixDescending});
    t.CreateTable();
    t.Open();
    db_.StartTransaction();
    for (const char* w : {"pear", "apple", "fig", "kiwi", "lime"})
      for (int seg = 2; seg >= 0; --seg) {
        t.Append();
        t.FieldByName("w")->SetAsString(w);
        t.FieldByName("seg")->SetAsInteger(seg);
        t.FieldByName("n")->SetAsInteger(static_cast<int>(std::string(w).size()) * 10 + seg);
        t.Post();
      }
    db_.Commit();
  }
  static std::string Key(TDataSet& t) {
    return t.FieldByName("w")->AsString() + "/" + t.FieldByName("seg")->AsString();
  }

  TempDir dir_;
  TSQLiteDatabase db_;
};

TEST_F(SqliteTable, WalksInIndexOrderAndGoesToNearestOnTwoFields) {
  TSQLiteTable t;
  t.SetBlockSize(4);
  MakeWords(t);
  t.SetIndexFieldNames("w;seg");
  std::vector<std::string> keys;
  for (t.First(); !t.Eof(); t.Next()) keys.push_back(Key(t));
  ASSERT_EQ(keys.size(), 15u);
  EXPECT_EQ(keys.front(), "apple/0");
  EXPECT_EQ(keys[3], "fig/0");
  EXPECT_EQ(keys.back(), "pear/2");
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));

  struct Case {
    std::string w;
    int seg;  // -1: one key field
    std::string expected;
    bool eof;
  };
  const Case cases[] = {
      {"fig", 1, "fig/1", false},   {"fig", 7, "kiwi/0", false}, {"fi", -1, "fig/0", false},
      {"kiwi", -1, "kiwi/0", false}, {"zzz", -1, "pear/2", true}, {"", -1, "apple/0", false},
  };
  for (const Case& c : cases) {
    t.SetKey();
    t.FieldByName("w")->SetAsString(c.w);
    if (c.seg >= 0) t.FieldByName("seg")->SetAsInteger(c.seg);
    t.SetKeyFieldCount(c.seg >= 0 ? 2 : 1);
    t.GotoNearest();
    EXPECT_EQ(Key(t), c.expected) << c.w << "/" << c.seg;
    EXPECT_EQ(t.Eof(), c.eof) << c.w;
    if (!c.eof) {
      t.Next();
      EXPECT_GT(Key(t), c.expected);
    }
  }
  t.SetKey();
  t.FieldByName("w")->SetAsString("lime");
  t.FieldByName("seg")->SetAsInteger(2);
  t.SetKeyFieldCount(0);
  EXPECT_TRUE(t.GotoKey());
  EXPECT_EQ(Key(t), "lime/2");
  t.SetKey();
  t.FieldByName("w")->SetAsString("lim");
  EXPECT_FALSE(t.GotoKey());
  EXPECT_EQ(Key(t), "lime/2");
}

TEST_F(SqliteTable, DescendingIndexOrdersAndSeeksDownwards) {
  TSQLiteTable t;
  t.SetBlockSize(3);
  MakeWords(t);
  t.SetIndexName("down");
  EXPECT_TRUE(t.IndexDescending());
  std::vector<int> values;
  for (t.First(); !t.Eof(); t.Next()) values.push_back(t.FieldByName("n")->AsInteger());
  EXPECT_TRUE(std::is_sorted(values.rbegin(), values.rend()));
  EXPECT_EQ(values.front(), 52);
  t.SetKey();
  t.FieldByName("n")->SetAsInteger(45);  // nothing at 45: the next one down is 42
  t.GotoNearest();
  EXPECT_EQ(t.FieldByName("n")->AsInteger(), 42);
  t.Prior();
  EXPECT_EQ(t.FieldByName("n")->AsInteger(), 50);
  // Changing the order keeps the current record.
  const std::string key = Key(t);
  t.SetIndexFieldNames("w;seg");
  EXPECT_EQ(Key(t), key);
  t.Next();
  EXPECT_EQ(Key(t), "apple/1");
}

// A prefix seek only limits how far ahead blocks are read: walking from it reaches every record
// after the prefix, within the run of the prefix and beyond it, forward and back.
TEST_F(SqliteTable, PrefixSeekWalksEveryRecordFromThePrefixOn) {
  std::vector<std::string> words;  // in stored order: every word of a, b, c up to 4 letters, then more
  for (std::size_t len = 1; len <= 4; ++len) {
    std::string w(len, 'a');
    while (true) {
      words.push_back(w);
      std::size_t i = len;
      while (i > 0 && w[i - 1] == 'c') w[--i] = 'a';
      if (i == 0) break;
      ++w[i - 1];
    }
  }
  for (const char* w : {"zz", "\xE9" "a", "\xE9t\xE9"}) words.push_back(w);
  std::sort(words.begin(), words.end());

  for (const int block : {4, 256}) {
    SCOPED_TRACE(block);
    TSQLiteTable t;
    t.SetBlockSize(block);
    t.SetDatabase(&db_);
    t.SetTableName("keys" + std::to_string(block));
    t.FieldDefs().Add("k", TFieldType::ftString, 20, true);
    t.FieldDefs().Add("n", TFieldType::ftInteger);
    t.IndexDefs().Add("byk", "k", {TIndexOption::ixUnique});
    t.CreateTable();
    t.Open();
    db_.StartTransaction();
    for (std::size_t i = words.size(); i-- > 0;) {  // rowids against the key order
      t.Append();
      t.FieldByName("k")->SetAsString(words[i]);
      t.FieldByName("n")->SetAsInteger(static_cast<int>(i));
      t.Post();
    }
    db_.Commit();
    t.SetIndexName("byk");

    // From the prefix: a run over many blocks, a run of one, no run (the nearest follows), the last
    // records, no record at all, transliterated text.
    for (const std::string prefix : {"a", "b", "abc", "abd", "ccc", "zz", "zzz", "\xE9", "\xE9t", "\xFF"}) {
      SCOPED_TRACE(prefix);
      t.SetKey();
      t.FieldByName("k")->SetAsString(prefix);
      t.GotoNearestPrefix();
      std::vector<std::string> walked;
      for (; !t.Eof(); t.Next()) walked.push_back(t.FieldByName("k")->AsString());
      const auto from = std::lower_bound(words.begin(), words.end(), prefix);
      EXPECT_EQ(walked, std::vector<std::string>(from, words.end()));
    }

    // Past the end of a run and back.
    t.SetKey();
    t.FieldByName("k")->SetAsString("bb");
    t.GotoNearestPrefix();
    const auto run = std::lower_bound(words.begin(), words.end(), "bb") - words.begin();
    for (int i = 0; i < 20; ++i) t.Next();
    EXPECT_EQ(t.FieldByName("k")->AsString(), words[static_cast<std::size_t>(run + 20)]);
    for (int i = 0; i < 25; ++i) t.Prior();
    EXPECT_EQ(t.FieldByName("k")->AsString(), words[static_cast<std::size_t>(run - 5)]);
    EXPECT_EQ(t.FieldByName("n")->AsInteger(), run - 5);
  }
}

// Reads between BeginRead and EndRead see one state of the database (in WAL mode other connections
// go on writing meanwhile): runs nest, and closing the table ends the runs it began.
TEST_F(SqliteTable, ReadRunsSeeOneSnapshotNestAndEndWithTheirTable) {
  db_.ExecuteDirect("PRAGMA journal_mode = WAL");
  TSQLiteTable t;
  MakeWords(t);
  TSQLiteDatabase other;
  other.SetDatabaseName(dir_.File("t.db"));
  int n = 100;
  const auto write = [&] {
    other.ExecuteDirect("INSERT INTO words (w, seg, n) VALUES ('new', " + std::to_string(n++) + ", 0)");
  };
  const auto count = [&] {
    int rows = -1;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db_.Handle(), "SELECT count(*) FROM words", -1, &stmt, nullptr);
    if (sqlite3_step(stmt) == SQLITE_ROW) rows = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    return rows;
  };
  t.BeginRead();
  t.BeginRead();
  write();
  EXPECT_EQ(count(), 15);
  t.EndRead();
  EXPECT_EQ(count(), 15);
  t.EndRead();
  EXPECT_EQ(count(), 16);
  t.EndRead();  // one too many: nothing happens
  t.BeginRead();
  write();
  EXPECT_EQ(count(), 16);
  t.Close();
  EXPECT_EQ(count(), 17);
  t.BeginRead();  // a closed table begins nothing
  write();
  EXPECT_EQ(count(), 18);
  t.EndRead();
}

// A run of reads does not keep its own connection from dropping a table or an index, and goes on
// reading afterwards.
TEST_F(SqliteTable, ReadRunLetsItsConnectionDropTablesAndIndexes) {
  TSQLiteTable t;
  MakeWords(t);
  db_.ExecuteDirect("CREATE TABLE other (a INTEGER)");
  db_.ExecuteDirect("CREATE INDEX other_a ON other (a)");
  t.BeginRead();
  db_.ExecuteDirect("DROP INDEX other_a");
  db_.ExecuteDirect("DROP TABLE other");
  t.SetIndexFieldNames("w;seg");
  t.First();
  EXPECT_EQ(Key(t), "apple/0");
  t.EndRead();
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db_.Handle(), "SELECT count(*) FROM sqlite_master WHERE name LIKE 'other%'", -1, &stmt, nullptr);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(stmt, 0), 0);
  sqlite3_finalize(stmt);
}

TEST_F(SqliteTable, ReadsTablesTheApplicationCreated) {
  db_.ExecuteDirect(
      "CREATE TABLE docs (id INTEGER PRIMARY KEY, title VARCHAR(40), body TEXT, pic BLOB, price REAL,"
      " qty SMALLINT, big BIGINT, ok BOOLEAN, day DATE, note TEXT DEFAULT 'none', \"odd \"\"name\" INT)");
  db_.ExecuteDirect("INSERT INTO docs (id, title, day) VALUES (30, 'c', '2024-02-29'), (10, 'a', NULL),"
                    " (20, 'b', NULL)");
  TSQLiteTable t;
  t.SetDatabase(&db_);
  t.SetTableName("docs");
  t.Open();
  const std::vector<std::pair<std::string, TFieldType>> expected = {
      {"id", TFieldType::ftInteger},   {"title", TFieldType::ftString},  {"body", TFieldType::ftMemo},
      {"pic", TFieldType::ftBlob},     {"price", TFieldType::ftFloat},   {"qty", TFieldType::ftSmallint},
      {"big", TFieldType::ftLargeint}, {"ok", TFieldType::ftBoolean},    {"day", TFieldType::ftDate},
      {"note", TFieldType::ftMemo},    {"odd \"name", TFieldType::ftInteger}};
  ASSERT_EQ(t.FieldCount(), static_cast<int>(expected.size()));
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(t.Fields(static_cast<int>(i))->FieldName(), expected[i].first);
    EXPECT_EQ(t.Fields(static_cast<int>(i))->DataType(), expected[i].second) << expected[i].first;
  }
  EXPECT_EQ(t.FieldByName("title")->Size(), 40);
  // The INTEGER PRIMARY KEY is the primary order.
  std::vector<int> ids;
  for (t.First(); !t.Eof(); t.Next()) ids.push_back(t.FieldByName("id")->AsInteger());
  EXPECT_EQ(ids, (std::vector<int>{10, 20, 30}));
  EXPECT_EQ(t.FieldByName("day")->AsString(), "2024-02-29");
  // A new record gets its rowid and the column defaults it was not given.
  t.Append();
  t.FieldByName("title")->SetAsString("d");
  t.FieldByName("odd \"name")->SetAsInteger(5);
  t.Post();
  EXPECT_EQ(t.FieldByName("id")->AsInteger(), 31);
  EXPECT_EQ(t.FieldByName("note")->AsString(), "none");
  t.Last();
  EXPECT_EQ(t.FieldByName("title")->AsString(), "d");
}

TEST_F(SqliteTable, TransliteratesTextUnlessSwitchedOff) {
  db_.ExecuteDirect("CREATE TABLE t (s VARCHAR(10), m TEXT)");
  TSQLiteTable t;
  t.SetDatabase(&db_);
  t.SetTableName("t");
  t.Open();
  t.Append();
  t.FieldByName("s")->SetAsString("caf\xE9");  // Windows-1252 e acute
  t.FieldByName("m")->SetAsString("na\xEFve \x80");
  t.Post();
  EXPECT_EQ(t.FieldByName("s")->Value().Bytes(), "caf\xC3\xA9");
  EXPECT_EQ(t.FieldByName("m")->AsBytes(), "na\xC3\xAFve \xE2\x82\xAC");
  EXPECT_EQ(t.FieldByName("s")->AsString(), "caf\xE9");
  auto stream = t.CreateBlobStream(t.FieldByName("m"), TBlobStreamMode::bmRead);
  EXPECT_EQ(stream->Size(), 7);
  EXPECT_TRUE(t.Locate("s", {TValue("caf\xE9")}));
  t.FieldByName("s")->SetTransliterate(false);
  EXPECT_EQ(t.FieldByName("s")->AsString(), "caf\xC3\xA9");
  EXPECT_FALSE(t.Locate("s", {TValue("caf\xE9")}));
  t.Edit();
  t.FieldByName("s")->SetAsString("x\xE9");
  t.Post();
  EXPECT_EQ(t.FieldByName("s")->AsBytes(), "x\xE9");
}

TEST_F(SqliteTable, ExclusiveOpeningKeepsOthersOut) {
  db_.ExecuteDirect("CREATE TABLE q (a INTEGER)");
  TSQLiteTable a, b;
  for (TSQLiteTable* t : {&a, &b}) {
    t->SetDatabaseName(dir_.File("t.db"));
    t->SetTableName("q");
  }
  a.SetExclusive(true);
  a.Open();
  EXPECT_THROW(b.Open(), EDatabaseError);
  a.Close();
  b.Open();
  EXPECT_THROW(a.Open(), EDatabaseError);
  b.Close();
  a.Open();
  EXPECT_TRUE(a.Exists());
  a.Close();
  a.DeleteTable();
  EXPECT_FALSE(a.Exists());
  EXPECT_THROW(a.Open(), EDatabaseError);
}

// Several programs append to one table at once: with write-ahead logging a writer commits while
// another connection is in the middle of reading, and a conflict over a table tells that trying
// again may succeed, unlike an error of the request itself.
TEST_F(SqliteTable, WriteAheadLogLetsWritersCommitUnderReaders) {
  const std::string path = dir_.File("wal.db");
  TSQLiteDatabase writer, reader;
  for (TSQLiteDatabase* db : {&writer, &reader}) {
    db->SetDatabaseName(path);
    db->SetJournalMode(TSQLiteDatabase::TJournalMode::kWal);
  }
  writer.ExecuteDirect("CREATE TABLE q (a INTEGER)");
  TSQLiteTable read_table;
  read_table.SetDatabase(&reader);
  read_table.SetTableName("q");
  read_table.Open();
  read_table.BeginRead();
  EXPECT_TRUE(read_table.IsEmpty());
  writer.ExecuteDirect("INSERT INTO q VALUES (1)");  // in rollback mode: busy until the read ends
  read_table.Refresh();
  EXPECT_TRUE(read_table.IsEmpty());  // the reader keeps its snapshot
  read_table.EndRead();
  read_table.Refresh();
  EXPECT_FALSE(read_table.IsEmpty());
  read_table.Close();

  // The file keeps the mode for every connection.
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(raw, "PRAGMA journal_mode", -1, &stmt, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
  sqlite3_finalize(stmt);
  sqlite3_close(raw);

  // A database that cannot keep a log says so instead of going on without it.
  TSQLiteDatabase memory;
  memory.SetDatabaseName(":memory:");
  memory.SetJournalMode(TSQLiteDatabase::TJournalMode::kWal);
  EXPECT_THROW(memory.Handle(), EDatabaseError);
  EXPECT_FALSE(memory.Connected());

  // Conflicts are worth another try; other failures are not.
  TSQLiteTable exclusive, other;
  for (TSQLiteTable* t : {&exclusive, &other}) {
    t->SetDatabase(&writer);
    t->SetTableName("q");
  }
  exclusive.SetExclusive(true);
  exclusive.Open();
  try {
    other.Open();
    ADD_FAILURE() << "opened a table held exclusively";
  } catch (const EDatabaseError& e) {
    EXPECT_TRUE(e.Busy()) << e.what();
  }
  exclusive.Close();
  other.SetTableName("missing");
  try {
    other.Open();
    ADD_FAILURE() << "opened a missing table";
  } catch (const EDatabaseError& e) {
    EXPECT_FALSE(e.Busy()) << e.what();
  }
  writer.StartTransaction();
  writer.ExecuteDirect("INSERT INTO q VALUES (2)");
  sqlite3_busy_timeout(reader.Handle(), 0);
  try {
    reader.ExecuteDirect("INSERT INTO q VALUES (3)");
    ADD_FAILURE() << "two writers at once";
  } catch (const EDatabaseError& e) {
    EXPECT_TRUE(e.Busy()) << e.what();
  }
  writer.Commit();
}

// A write transaction waits for another program's, however short its busy timeout, and leaves
// nothing behind when its work fails.
TEST_F(SqliteTable, WriteTransactionWaitsForOthersAndRollsBackOnFailure) {
  db_.ExecuteDirect("CREATE TABLE q (a INTEGER)");
  sqlite3_busy_timeout(db_.Handle(), 0);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(dir_.File("t.db").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO q VALUES (1)", nullptr, nullptr, nullptr), SQLITE_OK);
  std::thread release([other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  });
  int tries = 0;
  db_.WriteTransaction([&] {
    ++tries;
    db_.ExecuteDirect("INSERT INTO q VALUES (2)");
  });
  release.join();
  sqlite3_close(other);
  EXPECT_EQ(tries, 1);  // the lock is taken before the work runs
  EXPECT_THROW(db_.WriteTransaction([&] {
    db_.ExecuteDirect("INSERT INTO q VALUES (3)");
    db_.ExecuteDirect("INSERT INTO nosuch VALUES (3)");
  }),
               EDatabaseError);
  EXPECT_FALSE(db_.InTransaction());
  TSQLiteQuery sum;
  sum.SetDatabase(&db_);
  sum.SQL().SetText("SELECT group_concat(a) AS a FROM q");
  sum.Open();
  EXPECT_EQ(sum.FieldByName("a")->AsString(), "1,2");
}

TEST_F(SqliteTable, AddedIndexesAppearInIndexDefs) {
  TSQLiteTable t;
  MakeWords(t);
  t.AddIndex("byn", "n;w", {TIndexOption::ixUnique});
  const TIndexDef* def = t.IndexDefs().Find("byn");
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(def->Fields, "n;w");
  EXPECT_TRUE(def->Options.Contains(TIndexOption::ixUnique));
  EXPECT_EQ(t.IndexDefs().GetIndexForFields("n")->Name, "down");
  EXPECT_EQ(t.IndexDefs().GetIndexForFields("n;w")->Name, "byn");
  EXPECT_EQ(&t.IndexDefs().FindIndexForFields("w;seg"), t.IndexDefs().Find("ws"));
  EXPECT_THROW(t.IndexDefs().FindIndexForFields("seg"), EDatabaseError);
  t.SetIndexName("byn");
  t.First();
  EXPECT_EQ(t.FieldByName("n")->AsInteger(), 30);
  EXPECT_THROW(t.SetIndexName("nosuch"), EDatabaseError);
  EXPECT_EQ(t.IndexName(), "byn");
}

// Definitions are read again after any schema change, also one made through another connection,
// and an update restores definitions the application changed meanwhile.
TEST_F(SqliteTable, DefinitionsFollowSchemaChangesOfAnyConnection) {
  TSQLiteTable t;
  MakeWords(t);
  t.Close();
  t.IndexDefs().Update();
  t.FieldDefs().Update();
  ASSERT_EQ(t.IndexDefs().Find("byw"), nullptr);
  ASSERT_EQ(t.FieldDefs().IndexOf("extra"), -1);
  {
    TSQLiteDatabase other;
    other.SetDatabaseName(db_.DatabaseName());
    other.ExecuteDirect("CREATE INDEX \"words:byw\" ON words (w)");
    other.ExecuteDirect("ALTER TABLE words ADD COLUMN extra INTEGER");
  }
  t.IndexDefs().Update();
  t.FieldDefs().Update();
  EXPECT_NE(t.IndexDefs().Find("byw"), nullptr);
  EXPECT_GE(t.FieldDefs().IndexOf("extra"), 0);

  const int fields = t.FieldDefs().Count();
  t.FieldDefs().Add("pending", TFieldType::ftInteger);
  t.FieldDefs().Update();
  EXPECT_EQ(t.FieldDefs().Count(), fields);
  t.IndexDefs().Clear();
  t.IndexDefs().Update();
  EXPECT_NE(t.IndexDefs().Find("byw"), nullptr);
}

// Only a lone INTEGER PRIMARY KEY is the rowid: an INTEGER column of a composite key keeps the
// value given to it, and the table has no rowid index.
TEST_F(SqliteTable, IntegerColumnOfACompositeKeyIsNotTheRowid) {
  db_.ExecuteDirect("CREATE TABLE pairs (a INTEGER, b TEXT, PRIMARY KEY (a, b))");
  TSQLiteTable t;
  t.SetDatabase(&db_);
  t.SetTableName("pairs");
  t.Open();
  t.Append();
  t.FieldByName("a")->SetAsInteger(7);
  t.FieldByName("b")->SetAsString("x");
  t.Post();
  EXPECT_EQ(t.FieldByName("a")->AsInteger(), 7);
  t.First();
  EXPECT_EQ(t.FieldByName("a")->AsInteger(), 7);
  for (int i = 0; i < t.IndexDefs().Count(); ++i) EXPECT_NE(t.IndexDefs()[i].Fields, "a");
}

TEST_F(SqliteTable, QueriesBindNamedAndPositionalParameters) {
  db_.ExecuteDirect("CREATE TABLE p (id INTEGER, name VARCHAR(20), data BLOB)");
  TSQLiteQuery q;
  q.SetDatabase(&db_);
  q.SQL().Add("INSERT INTO p VALUES (:id, :name,");
  q.SQL().Add(" :data) -- :notaparam");
  ASSERT_EQ(q.ParamCount(), 3);
  q.ParamByName("id").SetDataType(TFieldType::ftInteger);
  q.ParamByName("data").SetDataType(TFieldType::ftBlob);
  q.Prepare();
  EXPECT_TRUE(q.Prepared());
  for (int i = 1; i <= 3; ++i) {
    q.Params()[0].SetAsInteger(i);
    q.ParamByName("name").SetAsString("it's " + std::to_string(i));
    q.ParamByName("data").SetBlobData("\0\1\2", 3);
    EXPECT_EQ(q.ExecSQL(), 1);
  }
  q.ParamByName("name").Clear();
  q.Params()[0].SetAsInteger(4);
  q.ExecSQL();

  TSQLiteQuery s;
  s.SetDatabase(&db_);
  s.SQL().SetText("SELECT id, name, data FROM p WHERE id >= :low OR name = ':low' ORDER BY id");
  s.ParamByName("low").SetAsInteger(2);
  s.Open();
  std::vector<std::string> names;
  for (; !s.Eof(); s.Next()) names.push_back(s.FieldByName("name")->AsString());
  EXPECT_EQ(names, (std::vector<std::string>{"it's 2", "it's 3", ""}));
  s.First();
  EXPECT_EQ(s.FieldByName("data")->AsBytes(), std::string("\0\1\2", 3));
  EXPECT_THROW(s.Edit(), EDatabaseError);  // no update object
  EXPECT_THROW(s.ParamByName("high"), EDatabaseError);

  TSQLiteQuery bad;
  bad.SetDatabase(&db_);
  bad.SQL().SetText("SELECT * FROM p WHERE id = : id");
  EXPECT_THROW(bad.Open(), EDatabaseError);
  bad.SQL().SetText("SELECT * FROM nosuch");
  try {
    bad.Open();
    FAIL() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("no such table"), std::string::npos);
    EXPECT_EQ(e.NativeError(), 1);  // SQLITE_ERROR
  }
}

// A table without a rowid is told apart by its primary key: walking in blocks, bookmarks, edits
// that move a record, deletes and refresh all go by it. The INTEGER PRIMARY KEY of such a table is
// an ordinary column, not a rowid.
// Locate by an integer row key finds the records that LocateAhead read in one statement, while the
// run of reads that read them holds its snapshot and the connection has changed no row; otherwise it
// reads the record itself.
TEST_F(SqliteTable, LocateFindsRecordsReadAheadWhileTheirSnapshotHolds) {
  for (const char* table : {"CREATE TABLE docs (id INTEGER PRIMARY KEY, title TEXT)",
                            "CREATE TABLE docs (id INTEGER PRIMARY KEY, title TEXT) WITHOUT ROWID"}) {
    SCOPED_TRACE(table);
    db_.ExecuteDirect("DROP TABLE IF EXISTS docs");
    db_.ExecuteDirect(table);
    for (int id = 1; id <= 40; ++id)
      db_.ExecuteDirect("INSERT INTO docs VALUES (" + std::to_string(id) + ", 't" + std::to_string(id) + "')");
    TSQLiteTable t;
    t.SetDatabase(&db_);
    t.SetTableName("docs");
    t.Open();
    int statements = 0;
    sqlite3_trace_v2(
        db_.Handle(), SQLITE_TRACE_STMT,
        [](unsigned, void* counter, void*, void*) {
          ++*static_cast<int*>(counter);
          return 0;
        },
        &statements);
    const auto title_of = [&](int id) {
      return t.Locate("id", {TValue(id)}) ? t.FieldByName("title")->AsString() : std::string("none");
    };
    const std::vector<TValue> ahead = {TValue(30), TValue(2),  TValue(17), TValue(99),
                                       TValue(5),  TValue(11), TValue(12), TValue(13)};
    const std::vector<TValue> too_few(ahead.begin(), ahead.begin() + TSQLiteTable::kFewestAhead - 1);

    EXPECT_FALSE(t.LocatesAhead("id"));  // no run of reads
    t.BeginRead();
    EXPECT_TRUE(t.LocatesAhead("id"));
    EXPECT_FALSE(t.LocatesAhead("title"));
    t.LocateAhead("id", ahead);
    statements = 0;
    EXPECT_EQ(title_of(30), "t30");
    EXPECT_EQ(title_of(2), "t2");
    EXPECT_EQ(title_of(17), "t17");
    EXPECT_EQ(statements, 0);
    EXPECT_EQ(title_of(99), "none");  // read ahead and not there: asked again
    EXPECT_EQ(title_of(7), "t7");     // never read ahead
    EXPECT_EQ(statements, 2);
    EXPECT_EQ(t.FieldByName("id")->AsInteger(), 7);
    // Fewer values are read one by one, and what was read ahead before them goes.
    t.LocateAhead("id", too_few);
    statements = 0;
    EXPECT_EQ(title_of(13), "t13");
    EXPECT_EQ(title_of(30), "t30");
    EXPECT_EQ(statements, 2);

    // A row the connection changed is read again, as are the others read ahead before.
    t.LocateAhead("id", ahead);
    db_.ExecuteDirect("UPDATE docs SET title = 'changed' WHERE id = 2");
    EXPECT_EQ(title_of(2), "changed");
    EXPECT_EQ(title_of(5), "t5");
    t.Edit();
    t.FieldByName("title")->SetAsString("edited");
    t.LocateAhead("id", ahead);
    t.Post();
    EXPECT_EQ(title_of(5), "edited");

    // Records read ahead in one run are not found in the next, whose snapshot may differ.
    t.LocateAhead("id", ahead);
    t.EndRead();
    {
      TSQLiteDatabase other;
      other.SetDatabaseName(dir_.File("t.db"));
      other.ExecuteDirect("UPDATE docs SET title = 'other' WHERE id = 17");
    }
    t.BeginRead();
    statements = 0;
    EXPECT_EQ(title_of(17), "other");
    EXPECT_EQ(statements, 1);
    t.EndRead();
    sqlite3_trace_v2(db_.Handle(), 0, nullptr, nullptr);
  }
}

TEST_F(SqliteTable, TablesWithoutRowidGoByTheirPrimaryKey) {
  struct Case {
    const char* key;
    bool by_code;  // the primary key begins with code
  };
  for (const Case& c : {Case{"PRIMARY KEY (code, seg)", true}, Case{"PRIMARY KEY (seg)", false}}) {
    SCOPED_TRACE(c.key);
    db_.ExecuteDirect("DROP TABLE IF EXISTS wr");
    db_.ExecuteDirect(std::string("CREATE TABLE wr (code TEXT NOT NULL, seg INTEGER NOT NULL, body TEXT, ") +
                      c.key + ") WITHOUT ROWID");
    std::map<std::pair<std::string, int>, std::string> model;  // in the primary key's order when by_code
    const auto key = [&](const std::string& code, int seg) {
      return c.by_code ? std::make_pair(code, seg) : std::make_pair(std::string(), seg);
    };
    TSQLiteTable t;
    t.SetDatabase(&db_);
    t.SetTableName("wr");
    t.SetBlockSize(3);
    t.Open();
    for (int i = 11; i >= 0; --i) {
      const std::string code = "c" + std::to_string(i % 4);
      t.Append();
      t.FieldByName("code")->SetAsString(code);
      t.FieldByName("seg")->SetAsInteger(i);
      t.FieldByName("body")->SetAsString("b" + std::to_string(i));
      t.Post();
      model[key(code, i)] = "b" + std::to_string(i);
    }
    const auto expect_model = [&] {
      std::vector<std::string> walked, expected;
      for (t.First(); !t.Eof(); t.Next()) walked.push_back(t.FieldByName("body")->AsString());
      for (const auto& [k, body] : model) expected.push_back(body);
      EXPECT_EQ(walked, expected);
      std::vector<std::string> back;
      for (t.Last(); !t.Bof(); t.Prior()) back.push_back(t.FieldByName("body")->AsString());
      EXPECT_EQ(back, std::vector<std::string>(expected.rbegin(), expected.rend()));
    };
    t.Close();
    t.Open();
    expect_model();

    ASSERT_TRUE(t.Locate("seg", {TValue(7)}));
    const TBookmark mark = t.GetBookmark();
    t.First();
    t.GotoBookmark(mark);
    EXPECT_EQ(t.FieldByName("body")->AsString(), "b7");
    t.Edit();
    t.FieldByName("body")->SetAsString("edited");
    t.Post();
    model[key("c3", 7)] = "edited";
    // Changing the key moves the record, and the bookmark of its old key dies.
    t.Edit();
    t.FieldByName("seg")->SetAsInteger(40);
    t.Post();
    model.erase(key("c3", 7));
    model[key("c3", 40)] = "edited";
    EXPECT_FALSE(t.BookmarkValid(mark));
    t.Refresh();
    EXPECT_EQ(t.FieldByName("seg")->AsInteger(), 40);
    t.Next();
    EXPECT_TRUE(t.Eof() || t.FieldByName("seg")->AsInteger() != 40);
    ASSERT_TRUE(t.Locate("seg", {TValue(2)}));
    t.Delete();
    model.erase(key("c2", 2));
    expect_model();
    t.Close();
    t.Open();
    expect_model();
    // Another order keeps the current record.
    ASSERT_TRUE(t.Locate("seg", {TValue(5)}));
    t.SetIndexFieldNames("body");
    EXPECT_EQ(t.FieldByName("seg")->AsInteger(), 5);
    t.First();
    EXPECT_EQ(t.FieldByName("body")->AsString(), "b0");
  }
}

TEST_F(SqliteTable, ClosingTheDatabaseLetsGoOfQueriesThatItPrepared) {
  db_.ExecuteDirect("CREATE TABLE p (id INTEGER); INSERT INTO p VALUES (1), (2), (3)");
  TSQLiteQuery open;
  open.SetDatabase(&db_);
  open.SQL().SetText("SELECT id FROM p ORDER BY id");
  open.Open();
  open.Next();
  TSQLiteQuery prepared;
  prepared.SetDatabase(&db_);
  prepared.SQL().SetText("INSERT INTO p VALUES (:id)");
  prepared.Prepare();
  db_.Close();
  EXPECT_FALSE(open.Active());
  EXPECT_FALSE(prepared.Prepared());
  open.Open();
  EXPECT_EQ(open.FieldByName("id")->AsInteger(), 1);
  prepared.ParamByName("id").SetAsInteger(4);
  EXPECT_EQ(prepared.ExecSQL(), 1);
  open.Last();
  EXPECT_EQ(open.FieldByName("id")->AsInteger(), 3);
  open.Refresh();
  open.Last();
  EXPECT_EQ(open.FieldByName("id")->AsInteger(), 4);
}

}  // namespace
}  // namespace lexhound::test
