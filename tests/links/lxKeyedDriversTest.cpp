// The keyed-table drivers FlashFiler, DBISAM and Advantage where they differ: registry entries and
// procedures, the table layout and indexes of a build, order selection, the like-index check,
// dataset information codes, Advantage's blob lengths and file per table, and their updater-aware
// tables. What they share with every driver is in the conformance suite.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/DBError.h"
#include "data/sqlite/Connection.h"
#include "data/sqlite/Table.h"
#include "drivers/lxADS/lxADS.h"
#include "drivers/lxDBISAM/lxDBISAM.h"
#include "drivers/lxFF/lxFF.h"
#include "drivers/lxSQLite/lxSQLite.h"
#include "engine/lxCache.h"
#include "engine/lxConst.h"
#include "engine/lxMake.h"
#include "links/DriverContexts.h"
#include "lxSQLiteFixture.h"
#include "platform/Streams.h"

namespace lexhound::test {
namespace {

// The three keyed drivers under test. Name gives the registry entry name that KeyedRig looks up.
enum class Driver { FF, DBISAM, ADS };

const char* Name(Driver driver) {
  switch (driver) {
    case Driver::FF:
      return "FlashFiler";
    case Driver::DBISAM:
      return "DBISAM";
    case Driver::ADS:
      return "Advantage";
  }
  // This return is reached only for a value outside the three enumerators.
  return "";
}

constexpr Driver kDrivers[] = {Driver::FF, Driver::DBISAM, Driver::ADS};

// The count walks the dataset from First to Eof, so it leaves the cursor at the end.
int RecordCount(TDataSet& data_set) {
  int count = 0;
  for (data_set.First(); !data_set.Eof(); data_set.Next()) ++count;
  return count;
}

// A driver's database with a text table docs(id, title, body), its words table built by the driver's
// make links, and the links of a search over them.
class KeyedRig {
 public:
  // `more` records from location 100 on hold the word "common", every third one also "rare".
  explicit KeyedRig(Driver driver, int more = 0) {
    // The context opened is the one whose entry name equals Name(driver).
    for (const TDriverEntry& entry : DriverEntries())
      if (entry.name == Name(driver)) context_ = entry.open();
    Exec("CREATE TABLE docs (id INTEGER PRIMARY KEY, title VARCHAR(60), body TEXT, num INTEGER)");
    // Four records at locations 10, 20, 30 and 40, with num going from 3 down to 0, so an index on
    // num runs the other way from id.
    Exec("INSERT INTO docs VALUES (10, 'Cat', 'A small cat', 3), (20, 'Dog', 'The dog and the cat', 2),"
         " (30, 'Bird', 'Birds sing', 1), (40, 'Fish', 'Fish swim; cats watch a long striped fish', 0)");
    // The recursive query yields ids 100..99 + more. With more = 2000 that is 100..2099, and every
    // id divisible by 3 also gets "rare". With more = 0, the WHERE 0 > 0 clause inserts nothing.
    Exec("WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(99 + more) +
         ") INSERT INTO docs SELECT i, 'Record', CASE WHEN i % 3 = 0 THEN 'common rare' ELSE 'common' END, 0 "
         "FROM n WHERE " + std::to_string(more) + " > 0");
    TComponent owner;
    TlxWordsDataSetLink* words = context_->NewWordsLink(owner, "words", true);
    // The reverse field is filled during the build, which lets the orReverse scans find words by
    // their reversed spelling.
    words->SetReverseField(true);
    // The build and its make link belong to the local owner and are freed at the end of the
    // constructor. The links kept below are owned by root_ and open the finished index.
    NewDocsMake(owner, *context_, *words).Execute();
    text_ = context_->NewTextLink(root_, "docs", false);
    words_ = context_->NewWordsLink(root_, "words", false);
  }

  void Exec(const std::string& sql) {
    TComponent owner;
    context_->NewQuery(owner);  // sees every table
    context_->Connection().ExecuteDirect(sql);
  }
  // The columns of `table` as "name type".
  std::vector<std::string> Columns(const std::string& table) {
    TComponent owner;
    TCustomQuery* query = context_->NewQuery(owner);
    query->SQL().SetText("SELECT name, type FROM pragma_table_info('" + table + "') ORDER BY cid");
    std::vector<std::string> columns;
    for (query->Open(); !query->Eof(); query->Next())
      columns.push_back(query->Fields(0)->AsString() + " " + query->Fields(1)->AsString());
    return columns;
  }

  TDriverContext& Context() { return *context_; }
  TlxWordsDataSetLink& Words() { return *words_; }
  TlxTextDataSetLink& Text() { return *text_; }
  // The dynamic_cast throws std::bad_cast if the link's dataset is not a TCustomTable.
  TCustomTable& WordsTable() { return dynamic_cast<TCustomTable&>(*words_->DataSet()); }
  TCustomTable& TextTable() { return dynamic_cast<TCustomTable&>(*text_->DataSet()); }
  TComponent& Root() { return root_; }

 private:
  std::unique_ptr<TDriverContext> context_;
  // root_ is declared after context_, so it is destroyed first. That frees the links before the
  // driver context goes away.
  TComponent root_;
  TlxTextDataSetLink* text_ = nullptr;
  TlxWordsDataSetLink* words_ = nullptr;
};

TEST(KeyedDrivers, EachRegistryEntryTakesItsOwnTablesAndTheirUpdaterAwareForm) {
  struct Case {
    const TDriverInfo& info;
    const char* name;
    std::function<TDataSet*(TComponent&)> table;
    std::function<TDataSet*(TComponent&)> aware;
    const TClass& words_link;
    const TClass& make_text_link;
    bool transactions;
  };
  const Case cases[] = {
      {FFDriverInfo(), "FlashFiler TffTable", [](TComponent& o) { return MakeOwned<TffTable>(o); },
       [](TComponent& o) { return MakeOwned<TlxffTable>(o); }, TlxWordsFFLink::StaticClass(),
       TlxMakeTextFFLink::StaticClass(), true},
      {DBISAMDriverInfo(), "ElevateSoft TDBISAMTable", [](TComponent& o) { return MakeOwned<TDBISAMTable>(o); },
       [](TComponent& o) { return MakeOwned<TlxDBISAMTable>(o); }, TlxWordsDBISAMLink::StaticClass(),
       TlxMakeTextDBISAMLink::StaticClass(), true},
      {ADSDriverInfo(), "Advantage TAdsTable", [](TComponent& o) { return MakeOwned<TAdsTable>(o); },
       [](TComponent& o) { return MakeOwned<TlxAdsTable>(o); }, TlxWordsADSLink::StaticClass(),
       TlxMakeTextADSLink::StaticClass(), false},
  };
  TStringList names;
  DriversList(names);
  TComponent owner;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each entry must be listed under its name, and FindDriver must map both the plain table and
    // its updater-aware form to that entry.
    EXPECT_GE(names.IndexOf(c.name), 0);
    EXPECT_EQ(c.info.Name, c.name);
    EXPECT_EQ(FindDriver(*c.table(owner)), &c.info);
    EXPECT_EQ(FindDriver(*c.aware(owner)), &c.info);
    EXPECT_EQ(c.info.WordsLinkClass, &c.words_link);
    EXPECT_EQ(c.info.MakeTextLinkClass, &c.make_text_link);
    EXPECT_TRUE(c.info.ClearProc && c.info.CreateProc && c.info.ExclusiveProc);
    // FlashFiler and DBISAM have a transaction procedure; Advantage has none.
    EXPECT_EQ(static_cast<bool>(c.info.TransactionProc), c.transactions);
    // The make-words link class is created with no owner, and the unique_ptr frees it.
    std::unique_ptr<TComponent> link(c.info.MakeWordsLinkClass->Create(nullptr));
    EXPECT_TRUE(link->InheritsFrom(TlxWordsKeyedTableLink::StaticClass()));
  }
  // The SQLite entry keeps its own tables, and takes none of these.
  TSQLiteTable sqlite;
  // Registering the keyed drivers leaves TSQLiteTable mapped to the SQLite entry.
  EXPECT_EQ(FindDriver(sqlite), &SQLiteDriverInfo());
}

TEST(KeyedDrivers, BuildsTheirOwnLayoutAndIndexesAndSelectOrdersTheirWay) {
  struct Case {
    Driver driver;
    TCapabilities make_capabilities;
    TCapabilities search_capabilities;
    std::vector<std::string> columns;
    bool use_index_names;
  };
  const TCapabilities none;
  const TCapabilities trans{TCapability::cpTrans};
  const TCapabilities blob_bytes{TCapability::cpBlob, TCapability::cpBytes};
  // These columns are shared by every driver's words table. The tail after them differs: only
  // lxBlob for FlashFiler, and lxBytes BYTES(28) plus lxBlob for the other two.
  const std::vector<std::string> head{"lxWord VARCHAR(20)", "lxReverse VARCHAR(20)", "lxCount INTEGER",
                                      "lxLike VARCHAR(5)", "lxSize INTEGER"};
  auto with = [&head](std::vector<std::string> tail) {
    std::vector<std::string> columns = head;
    columns.insert(columns.end(), tail.begin(), tail.end());
    return columns;
  };
  const Case cases[] = {
      {Driver::FF, trans + blob_bytes, trans, with({"lxBlob BLOB"}), false},
      {Driver::DBISAM, trans + blob_bytes, trans, with({"lxBytes BYTES(28)", "lxBlob BLOB"}), false},
      {Driver::ADS, blob_bytes, none, with({"lxBytes BYTES(28)", "lxBlob BLOB"}), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Name(c.driver));
    KeyedRig rig(c.driver);
    TComponent owner;
    // A make link for a second table, "other", is only created here, never executed, so its
    // capabilities can be compared with those of the search link.
    auto& make = dynamic_cast<TlxWordsBaseTableLink&>(*rig.Context().NewWordsLink(owner, "other", true));
    // Make links add cpBlob and cpBytes to the driver's cpTrans. Advantage's search link has no
    // capabilities at all.
    EXPECT_EQ(make.Capabilities(), c.make_capabilities);
    EXPECT_EQ(make.UseIndexNames(), c.use_index_names);
    auto& search = dynamic_cast<TlxWordsBaseTableLink&>(rig.Words());
    EXPECT_EQ(search.Capabilities(), c.search_capabilities);
    EXPECT_EQ(search.UseIndexNames(), c.use_index_names);
    EXPECT_EQ(rig.Columns("words"), c.columns);

    // The word index is unique (or the primary index); the like and reverse indexes are there.
    TCustomTable& table = rig.WordsTable();
    // Update reloads the index definitions from the table before they are looked up by name.
    table.IndexDefs().Update();
    const TIndexDef* word_index = table.IndexDefs().Find("lxWord");
    ASSERT_NE(word_index, nullptr);
    EXPECT_EQ(word_index->Fields, "lxWord");
    EXPECT_TRUE(word_index->Options.Contains(TIndexOption::ixUnique) ||
                word_index->Options.Contains(TIndexOption::ixPrimary));
    ASSERT_NE(table.IndexDefs().Find("lxLike"), nullptr);
    EXPECT_EQ(table.IndexDefs().Find("lxLike")->Fields, "lxLike;lxWord");
    ASSERT_NE(table.IndexDefs().Find("lxReverse"), nullptr);

    TMemoryStream properties;
    search.ReadProperties(properties);
    search.SetOrder(TOrder::orLike);
    // Advantage selects the like order by index name. The other two leave the name empty and set
    // the field names "lxLike;lxWord".
    EXPECT_EQ(table.IndexName(), c.use_index_names ? "lxLike" : "");
    EXPECT_EQ(table.IndexFieldNames(), c.use_index_names ? "" : "lxLike;lxWord");
    search.PrepareScan("CA", '*', '?');
    EXPECT_EQ(search.GetWord(), "CAT");
    search.SetOrder(TOrder::orReverse);
    // "HSI" is the start of "FISH" spelled backwards ("HSIF"), so the reverse scan lands on FISH.
    search.PrepareScan("HSI", '*', '?');
    EXPECT_EQ(search.GetWord(), "FISH");
  }
}

TEST(KeyedDrivers, LikeOrderNeedsTheLikeIndexEachLibraryChecks) {
  struct Case {
    Driver driver;
    bool drop_like_index;
    bool like_available;
  };
  // Each case says whether the like index is dropped and whether like order should still be
  // available afterwards.
  const Case cases[] = {
      {Driver::DBISAM, false, true}, {Driver::DBISAM, true, false},
      // FlashFiler checks the index only on a table without a like field.
      {Driver::FF, false, true},     {Driver::FF, true, true},
      {Driver::ADS, false, true},    {Driver::ADS, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(Name(c.driver)) + (c.drop_like_index ? ", like index dropped" : ""));
    KeyedRig rig(c.driver);
    // Index names here take the form "table:index"; this drops the words table's lxLike index.
    if (c.drop_like_index) rig.Exec("DROP INDEX \"words:lxLike\"");
    TMemoryStream properties;
    rig.Words().ReadProperties(properties);
    if (c.like_available) {
      rig.Words().SetOrder(TOrder::orLike);
      rig.Words().PrepareScan("BI", '*', '?');
      EXPECT_EQ(rig.Words().GetWord(), "BIRD");
    } else {
      // Without the index, DBISAM and Advantage refuse the order when it is set, with
      // kErrLikeNotAvailable.
      ExpectLexhoundError([&] { rig.Words().SetOrder(TOrder::orLike); }, kErrLikeNotAvailable);
    }
  }
}

TEST(KeyedDrivers, DataSetInfoCodes) {
  struct Case {
    Driver driver;
    std::string first_index_field;  // text code 4 with index field names "title;id"
    std::string descending;         // text code 5 over a descending index of the location field
  };
  for (const Case& c : {Case{Driver::FF, "title", "D"}, Case{Driver::DBISAM, "title", "D"},
                        Case{Driver::ADS, "title;id", "A"}}) {
    SCOPED_TRACE(Name(c.driver));
    KeyedRig rig(c.driver);
    // For a words link, codes -1, 4 and 5 are invalid for reading and for writing.
    for (std::int32_t code : {-1, 4, 5}) {
      ExpectLexhoundError([&] { rig.Words().GetDataSetInfo(code); }, kErrInvalidParameter);
      ExpectLexhoundError([&] { rig.Words().SetDataSetInfo(code, ""); }, kErrInvalidParameter);
    }
    // For a text link, code 6 is invalid, and the first index field can be read but not set.
    ExpectLexhoundError([&] { rig.Text().GetDataSetInfo(6); }, kErrInvalidParameter);
    ExpectLexhoundError([&] { rig.Text().SetDataSetInfo(diFirstIndexField, ""); }, kErrInvalidParameter);

    EXPECT_EQ(rig.Words().GetDataSetInfo(diTableName), "words");
    EXPECT_EQ(rig.Words().GetDataSetInfo(diDatabaseName), rig.WordsTable().DatabaseName());
    rig.Words().SetDataSetInfo(diIndexName, "lxLike");
    EXPECT_EQ(rig.WordsTable().IndexName(), "lxLike");
    // Setting index field names clears the index name that was set just before, as the empty name
    // read back shows.
    rig.Words().SetDataSetInfo(diIndexFieldNames, "lxWord");
    EXPECT_EQ(rig.Words().GetDataSetInfo(diIndexFieldNames), "lxWord");
    EXPECT_EQ(rig.Words().GetDataSetInfo(diIndexName), "");

    rig.Exec("CREATE INDEX \"docs:bytitle\" ON docs (title, id)");
    rig.Exec("CREATE INDEX \"docs:bynum\" ON docs (num DESC)");
    rig.TextTable().SetIndexFieldNames("title;id");
    // With "title;id", Advantage reports every index field, while FlashFiler and DBISAM report
    // only the first one.
    EXPECT_EQ(rig.Text().GetDataSetInfo(diFirstIndexField), c.first_index_field);
    // Choosing "num" selects the descending bynum index. FlashFiler and DBISAM report "D" and
    // Advantage reports "A".
    rig.Text().SetIndexFieldName("num");
    EXPECT_EQ(rig.Text().GetDataSetInfo(diIndexDirection), c.descending);
  }
}

TEST(KeyedDrivers, TextLinksCheckTheLocationFieldAndListIndexes) {
  for (Driver driver : kDrivers) {
    SCOPED_TRACE(Name(driver));
    KeyedRig rig(driver);
    rig.Exec("CREATE INDEX \"docs:bynum\" ON docs (num)");
    rig.Text().SetIndexFieldName("num");
    // Advantage reports the field name in upper case. A field with no index leaves the name empty.
    EXPECT_EQ(rig.Text().IndexFieldName(), driver == Driver::ADS ? "NUM" : "num");
    rig.Text().SetIndexFieldName("nosuchfield");
    EXPECT_EQ(rig.Text().IndexFieldName(), "");
    TStringList names;
    rig.Text().GetIndexNames(names, false);
    EXPECT_GE(names.IndexOf("num"), 0);

    rig.Text().SetIndexFieldName("id");
    rig.Text().Open();
    // No record has location 25, so the nearest location is the next one above it, 30.
    EXPECT_TRUE(rig.Text().GotoNearestLocation(25));
    EXPECT_EQ(rig.Text().GetLocation(), 30);
    rig.Text().Close();

    // With the table name emptied, GetIndexNames fails. The error must be a general Exception, not
    // an ELexhound, which is why ELexhound is caught first and counted as a failure.
    rig.TextTable().SetTableName("");
    try {
      rig.Text().GetIndexNames(names, true);
      ADD_FAILURE() << "no error";
    } catch (const ELexhound&) {
      ADD_FAILURE() << "a general error expected";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "Could not update index names");
    }
  }
}

// A table that another table object holds open exclusively cannot be dropped.
TEST(KeyedDrivers, ClearIgnoresAFailingDropWhereTheLibraryDoes) {
  for (Driver driver : {Driver::FF, Driver::DBISAM}) {
    SCOPED_TRACE(Name(driver));
    KeyedRig rig(driver);
    TComponent owner;
    TCustomTable& words = rig.WordsTable();
    // Opening and closing fills the field and index definitions, so the zero counts after the
    // clear show that the clear emptied them.
    words.Open();
    words.Close();
    auto& holder = dynamic_cast<TCustomTable&>(*rig.Context().NewWordsLink(owner, "words", false)->DataSet());
    holder.SetExclusive(true);
    holder.Open();
    // The drop fails while holder has the table exclusively. FlashFiler and DBISAM ignore that
    // failure but still empty the definitions, and the table survives until the next clear.
    DriverClear(words, true);
    EXPECT_EQ(words.FieldDefs().Count(), 0);
    EXPECT_EQ(words.IndexDefs().Count(), 0);
    holder.Close();
    EXPECT_TRUE(words.Exists());
    DriverClear(words, true);
    EXPECT_FALSE(words.Exists());
    DriverClear(words, true);  // nothing to drop
  }
  // The SQLite driver stops instead, before anything changes.
  SQLiteRig sqlite({{1, "Cat", "A cat"}});
  sqlite.Make().Execute();
  sqlite.WordsTable().Close();
  TSQLiteTable holder;
  holder.SetDatabase(&sqlite.Db());
  holder.SetTableName("words");
  holder.SetExclusive(true);
  holder.Open();
  EXPECT_THROW(DriverClear(sqlite.WordsTable(), true), EDatabaseError);
}

TEST(KeyedDrivers, TransactionsOfTheTablesDatabase) {
  for (Driver driver : {Driver::FF, Driver::DBISAM}) {
    SCOPED_TRACE(Name(driver));
    KeyedRig rig(driver);
    TCustomTable& docs = rig.TextTable();
    docs.Open();
    DriverTransaction(docs, kTransactionStart);
    EXPECT_TRUE(docs.Connection()->InTransaction());
    // The delete runs on the same connection as the transaction, so the rollback restores all four
    // records.
    rig.Exec("DELETE FROM docs");
    DriverTransaction(docs, kTransactionRollback);
    EXPECT_FALSE(docs.Connection()->InTransaction());
    docs.Refresh();
    EXPECT_EQ(RecordCount(docs), 4);
    // Code 4 is none of the transaction operations, so it raises kErrInvalidParameter.
    ExpectLexhoundError([&] { DriverTransaction(docs, 4); }, kErrInvalidParameter);
  }
  // Advantage has none: the registry does nothing.
  KeyedRig ads(Driver::ADS);
  ads.TextTable().Open();
  DriverTransaction(ads.TextTable(), kTransactionStart);
  EXPECT_FALSE(ads.TextTable().Connection()->InTransaction());
}

// A DBISAM commit forces what it wrote into the database file itself, out of the write-ahead log.
TEST(KeyedDrivers, DBISAMCommitsWithAForcedFlush) {
  TempDir dir;
  const std::string path = dir.File("flush.db");
  TComponent owner;
  auto* db = MakeOwned<TSQLiteDatabase>(owner);
  db->SetDatabaseName(path);
  // In WAL mode, committed rows can stay in the log file instead of the main database file until a
  // checkpoint writes them there.
  db->ExecuteDirect("PRAGMA journal_mode = WAL");
  db->ExecuteDirect("CREATE TABLE t (a INTEGER)");
  auto* table = MakeOwned<TDBISAMTable>(owner);
  table->SetDatabase(db);
  table->SetTableName("t");
  table->Open();
  // Only the main file is copied, not its log, and the copy is counted with the plain SQLite API.
  // The count is -1 if the step returns no row.
  const auto rows_in_file_alone = [&path, &dir] {
    const std::string copy = dir.File("copy.db");
    std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
    sqlite3* handle = nullptr;
    sqlite3_open(copy.c_str(), &handle);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(handle, "SELECT count(*) FROM t", -1, &stmt, nullptr);
    const int rows = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    sqlite3_close(handle);
    return rows;
  };
  DriverTransaction(*table, kTransactionStart);
  table->Append();
  table->FieldByName("a")->SetAsInteger(1);
  table->Post();
  // The driver's commit flushes the row into the main file, so the copy sees one row.
  DriverTransaction(*table, kTransactionCommit);
  EXPECT_EQ(rows_in_file_alone(), 1);
  // A plain commit leaves the row in the log.
  db->StartTransaction();
  table->Append();
  table->FieldByName("a")->SetAsInteger(2);
  table->Post();
  db->Commit();
  // The plain commit leaves row 2 in the log, so the copy of the main file still holds one row.
  EXPECT_EQ(rows_in_file_alone(), 1);
}

// Each Advantage table is a file of its own; clearing deletes the table's files by their stem, even
// in a folder whose name holds a dot, and creating makes an ADT table.
TEST(KeyedDrivers, AdvantageTablesAreFilesOfTheirOwn) {
  TempDir dir;
  // The folder name holds a dot, to check that the clear finds the table's files by their stem and
  // not by splitting the whole path at a dot.
  const std::filesystem::path folder = dir.Path() / "data.v2";
  std::filesystem::create_directory(folder);
  TAdsTable table;
  table.SetDatabaseName(folder.string());
  table.SetTableName("words");
  table.FieldDefs().Add("lxWord", TFieldType::ftString, 20);
  table.SetTableType(TAdsTableType::ttAdsCDX);
  // A direct CreateTable with the CDX type fails. DriverCreate switches the table type to ADT and
  // then creates words.adt.
  EXPECT_THROW(table.CreateTable(), EDatabaseError);
  DriverCreate(table);
  EXPECT_EQ(table.TableType(), TAdsTableType::ttAdsADT);
  EXPECT_TRUE(std::filesystem::exists(folder / "words.adt"));
  table.Open();
  table.Append();
  table.FieldByName("lxWord")->SetAsString("CAT");
  table.Post();
  // Dummy siblings: words.adm and words.adi share the stem "words", while wordsx.adt and other.adt
  // do not.
  for (const char* other : {"words.adm", "words.adi", "wordsx.adt", "other.adt"}) std::ofstream(folder / other) << "x";
  DriverClear(table, true);
  for (const char* gone : {"words.adt", "words.adm", "words.adi"}) EXPECT_FALSE(std::filesystem::exists(folder / gone));
  for (const char* kept : {"wordsx.adt", "other.adt"}) EXPECT_TRUE(std::filesystem::exists(folder / kept));
  EXPECT_EQ(table.FieldDefs().Count(), 0);
  // The table comes back empty, not with what a connection still held of the deleted file.
  table.FieldDefs().Add("lxWord", TFieldType::ftString, 20);
  DriverCreate(table);
  table.Open();
  EXPECT_EQ(RecordCount(table), 0);
  table.Close();
  DriverClear(table, true);
  DriverClear(table, true);  // nothing left to delete
}

// Advantage is told the length of every blob before it is written, and refuses a blob of another.
TEST(KeyedDrivers, AdvantageBlobLengths) {
  TempDir dir;
  TAdsTable table;
  table.SetDatabaseName(dir.Path().string());
  table.SetTableName("t");
  table.FieldDefs().Add("n", TFieldType::ftInteger);
  table.FieldDefs().Add("b", TFieldType::ftBlob);
  table.CreateTable();
  table.Open();
  // Appends record n, sets the blob only when it is non-empty, announces the length, then posts.
  const auto write = [&table](std::int32_t n, std::int64_t announced, const std::string& blob) {
    table.Append();
    table.FieldByName("n")->SetAsInteger(n);
    if (!blob.empty()) table.FieldByName("b")->SetAsBytes(blob);
    table.SetBinaryLength(announced);
    table.Post();
  };
  write(1, 5, "12345");
  // Announcing 3 bytes for a 5-byte blob makes the post fail. Record 2 stays in insert state until
  // the Cancel below.
  EXPECT_THROW(write(2, 3, "12345"), EDatabaseError);
  table.Cancel();
  write(3, 0, "");     // no blob written
  write(4, -1, "12");  // nothing announced
  // Records 1, 3 and 4 were posted; record 2 was cancelled.
  EXPECT_EQ(RecordCount(table), 3);

  // A build whose sets outgrow lxBytes, and its properties row, pass the check.
  KeyedRig rig(Driver::ADS, 2000);
  TComponent owner;
  TCustomQuery* query = rig.Context().NewQuery(owner);
  query->SQL().SetText("SELECT count(*) FROM words WHERE length(lxBlob) > 0 AND lxSize > 28");
  query->Open();
  EXPECT_GT(query->Fields(0)->AsInteger(), 0);
}

// Each driver's updater-aware table: the updater around the application's handlers, nothing
// forwarded while updates are off or without an updater, and one update display only.
class LoggingUpdate : public TlxUpdate {
 public:
  // Each hook the updater receives is logged under its own name. The log is held by reference and
  // must outlive this object.
  LoggingUpdate(TComponent* owner, std::vector<std::string>& log) : TlxUpdate(owner), log_(log) {}
  void BeforeInsert() override { log_.emplace_back("updater BeforeInsert"); }
  void BeforeEdit() override { log_.emplace_back("updater BeforeEdit"); }
  void AfterPost() override { log_.emplace_back("updater AfterPost"); }
  void BeforeDelete() override { log_.emplace_back("updater BeforeDelete"); }
  void AfterDelete() override { log_.emplace_back("updater AfterDelete"); }
  void AfterCancel() override { log_.emplace_back("updater AfterCancel"); }

 private:
  std::vector<std::string>& log_;
};

// A display that counts the update events it receives and keeps the updater it was handed.
class Display : public TComponent, public TlxUpdateListener {
 public:
  explicit Display(TComponent* owner) : TComponent(owner) {}
  void UpdateEvent(TObject*) override { ++updates; }
  void SetUpdater(TlxBaseUpdate* value) override { updater = value; }
  int updates = 0;
  TlxBaseUpdate* updater = nullptr;
};

template <class Aware>
void ExpectUpdaterAware(KeyedRig& rig) {
  std::vector<std::string> log;
  auto* noting = MakeOwned<LoggingUpdate>(rig.Root(), log);
  // The cast yields null if the driver's updater-aware table is not an Aware; ASSERT_NE then
  // returns from this function.
  auto* table = dynamic_cast<Aware*>(rig.Context().NewUpdaterAwareTable(rig.Root(), "docs", *noting));
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(table->UpdatesEnabled());
  // note builds a dataset handler that appends its label to the log.
  auto note = [&log](const char* what) { return [&log, what](TDataSet&) { log.emplace_back(what); }; };
  table->BeforeEdit = note("app BeforeEdit");
  table->AfterPost = note("app AfterPost");
  table->BeforeDelete = note("app BeforeDelete");
  table->AfterDelete = note("app AfterDelete");
  table->AfterUpdate() = [&log](TObject*) { log.emplace_back("AfterUpdate"); };
  table->Open();
  // An ASSERT inside this lambda returns only from the lambda, so the caller goes on if the Locate
  // fails.
  const auto edit = [table](std::int64_t id) {
    ASSERT_TRUE(table->Locate("id", {TValue(id)}));
    table->Edit();
    table->FieldByName("title")->SetAsString("Changed");
    table->Post();
  };
  edit(10);
  ASSERT_TRUE(table->Locate("id", {TValue(std::int64_t{20})}));
  table->Delete();
  // The updater's Before hooks run ahead of the application's handlers and its After hooks run
  // after them, followed by one AfterUpdate for each change.
  EXPECT_EQ(log, (std::vector<std::string>{"updater BeforeEdit", "app BeforeEdit", "app AfterPost",
                                           "updater AfterPost", "AfterUpdate", "updater BeforeDelete",
                                           "app BeforeDelete", "app AfterDelete", "updater AfterDelete",
                                           "AfterUpdate"}));
  log.clear();
  // With updates off, only the application's handlers run and nothing reaches the updater.
  table->SetUpdatesEnabled(false);
  edit(30);
  EXPECT_EQ(log, (std::vector<std::string>{"app BeforeEdit", "app AfterPost"}));
  table->SetUpdatesEnabled(true);
  log.clear();
  table->SetUpdater(nullptr);
  edit(30);
  EXPECT_EQ(log, (std::vector<std::string>{"app BeforeEdit", "app AfterPost"}));

  // The first display to ask takes the table; a second does not, while AfterUpdate is the first's.
  table->AfterUpdate() = nullptr;
  table->SetUpdater(noting);
  Display& first = *MakeOwned<Display>(rig.Root());
  Display& second = *MakeOwned<Display>(rig.Root());
  auto send = [table](Display& sender) {
    // The message carries the sending display as a pointer in its third field. Result 1 means the
    // table took that display.
    TMessage message{kNotifyDataSetMessage, 0, reinterpret_cast<std::intptr_t>(static_cast<TObject*>(&sender)), 0};
    table->Dispatch(message);
    return message.Result;
  };
  EXPECT_EQ(send(first), 1);
  EXPECT_EQ(first.updater, noting);
  EXPECT_EQ(send(second), 0);
  EXPECT_EQ(second.updater, nullptr);
  // The edit reaches only the display the table took.
  edit(40);
  EXPECT_EQ(first.updates, 1);
  EXPECT_EQ(second.updates, 0);
  // A freed updater is let go.
  delete noting;
  EXPECT_EQ(table->Updater(), nullptr);
}

TEST(KeyedDrivers, UpdaterAwareTablesForwardAroundTheApplicationsHandlers) {
  {
    KeyedRig rig(Driver::FF);
    ExpectUpdaterAware<TlxffTable>(rig);
  }
  {
    KeyedRig rig(Driver::DBISAM);
    ExpectUpdaterAware<TlxDBISAMTable>(rig);
  }
  {
    KeyedRig rig(Driver::ADS);
    ExpectUpdaterAware<TlxAdsTable>(rig);
  }
}

}  // namespace
}  // namespace lexhound::test
