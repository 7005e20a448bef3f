// The SQLite driver: its registry entry and procedures, the table layout of its make links, the
// dataset information codes, the properties row, like-index check, scans, nearest locations,
// index names and transactions, on real SQLite files.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/lxConst.h"
#include "lxSQLiteFixture.h"
#include "platform/Streams.h"

namespace lexhound::test {
namespace {

// A search-side engine: reads the index's properties and a word's set through the links.
class Reader : public TlxReadEngine {
 public:
  explicit Reader(TComponent* owner) : TlxReadEngine(owner) { SetBits(MakeOwned<TlxBits>(*this)); }
  void Initialize() override {}
  void HandleWord(const std::string&) override {}
  void WriteProperties() override {}
};

std::vector<SQLiteRig::Doc> Animals() {
  return {{10, "Cat", "A small cat"}, {20, "Dog", "The dog and the cat"}, {30, "Bird", "Birds sing"},
          {40, "Fish", "Fish swim; cats watch"}};
}

TEST(SQLiteDriver, RegisteredWhenLoaded) {
  TStringList names;
  DriversList(names);
  EXPECT_GE(names.IndexOf("SQLite TSQLiteTable"), 0);
  TSQLiteTable table;
  const TDriverInfo* info = FindDriver(table);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info, &SQLiteDriverInfo());
  EXPECT_EQ(info->DataSetClass, &TSQLiteTable::StaticClass());
  EXPECT_EQ(info->MakeWordsLinkClass, &TlxMakeWordsSQLiteLink::StaticClass());
  EXPECT_EQ(info->WordsLinkClass, &TlxWordsSQLiteLink::StaticClass());
  EXPECT_EQ(info->MakeTextLinkClass, &TlxMakeTextSQLiteLink::StaticClass());
  EXPECT_EQ(info->TextLinkClass, &TlxTextSQLiteLink::StaticClass());
  EXPECT_TRUE(info->ClearProc && info->CreateProc && info->ExclusiveProc && info->TransactionProc);
  // The link classes can be created by reference.
  std::unique_ptr<TComponent> link(info->MakeWordsLinkClass->Create(nullptr));
  EXPECT_NE(dynamic_cast<TlxMakeWordsSQLiteLink*>(link.get()), nullptr);
}

TEST(SQLiteDriver, RegistryProcedures) {
  SQLiteRig rig;
  rig.Exec("CREATE TABLE t (a INTEGER, b VARCHAR(10))");
  rig.Exec("CREATE INDEX \"t:ib\" ON t (b)");
  TSQLiteTable& t = *MakeOwned<TSQLiteTable>(rig.Root());
  t.SetDatabase(&rig.Db());
  t.SetTableName("t");
  t.SetIndexFieldNames("b");
  t.Open();
  t.IndexDefs().Update();

  // Transactions on the table's database.
  DriverTransaction(t, kTransactionStart);
  EXPECT_TRUE(rig.Db().InTransaction());
  t.Append();
  t.FieldByName("a")->SetAsInteger(1);
  t.Post();
  DriverTransaction(t, kTransactionRollback);
  EXPECT_FALSE(rig.Db().InTransaction());
  EXPECT_TRUE(rig.Select("SELECT * FROM t").empty());
  DriverTransaction(t, kTransactionStart);
  rig.Exec("INSERT INTO t VALUES (2, 'x')");
  DriverTransaction(t, kTransactionCommit);
  EXPECT_EQ(rig.Select("SELECT a FROM t").size(), 1u);
  ExpectLexhoundError([&] { DriverTransaction(t, 4); }, kErrInvalidParameter);

  t.Close();
  DriverExclusive(t, true);
  EXPECT_TRUE(t.Exclusive());
  DriverExclusive(t, false);
  EXPECT_FALSE(t.Exclusive());

  // Clearing closes, drops the table and forgets its definitions and index selection.
  DriverClear(t, true);
  EXPECT_FALSE(t.Active());
  EXPECT_FALSE(rig.TableExists("t"));
  EXPECT_EQ(t.FieldDefs().Count(), 0);
  EXPECT_EQ(t.IndexDefs().Count(), 0);
  EXPECT_EQ(t.IndexFieldNames(), "");
  // A missing table is no error; nor is clearing without deleting.
  DriverClear(t, true);
  DriverClear(t, false);

  t.FieldDefs().Add("n", TFieldType::ftInteger);
  t.IndexDefs().Add("in", "n", {TIndexOption::ixUnique});
  DriverCreate(t);
  EXPECT_TRUE(rig.TableExists("t"));
  EXPECT_EQ(rig.Indexes("t"), (std::set<std::string>{"t:in"}));
}

TEST(SQLiteDriver, MakeLinkLayoutAndCapabilities) {
  SQLiteRig rig(Animals());
  TlxMakeWordsSQLiteLink& make_link = rig.Words();
  EXPECT_EQ(make_link.BytesFieldSize(), 28);
  EXPECT_TRUE(make_link.MakeLink());
  EXPECT_EQ(make_link.Capabilities(),
            (TCapabilities{TCapability::cpTrans, TCapability::cpBlob, TCapability::cpBytes}));
  ExpectLexhoundError([&] { make_link.SetCharFieldSize(64); }, kErrCapabilityNotSupported);

  TlxWordsSQLiteLink search_link;
  EXPECT_FALSE(search_link.MakeLink());
  EXPECT_EQ(search_link.Capabilities(), TCapabilities{TCapability::cpTrans});
  EXPECT_EQ(search_link.BytesFieldSize(), 0);
  ExpectLexhoundError([&] { search_link.SetBytesFieldSize(32); }, kErrReadOnlyProperty);
  search_link.SetTransactions(5);
  EXPECT_EQ(search_link.Transactions(), 5);

  rig.Make().Execute();
  // lxBytes of 28 bytes, lxBlob, no reverse key, the word index created with the table.
  const auto columns = rig.Select("SELECT name, type FROM pragma_table_info('words') ORDER BY cid");
  std::vector<std::string> layout;
  for (const auto& c : columns) layout.push_back(c[0] + " " + c[1]);
  EXPECT_EQ(layout, (std::vector<std::string>{"lxWord VARCHAR(20)", "lxCount INTEGER", "lxLike VARCHAR(5)",
                                              "lxSize INTEGER", "lxBytes BYTES(28)", "lxBlob BLOB"}));
  EXPECT_EQ(rig.WordsTable().FieldByName("lxBytes")->Size(), 28);
  const auto word_index = rig.Select("SELECT \"unique\" FROM pragma_index_list('words') WHERE name = 'words:lxWord'");
  ASSERT_EQ(word_index.size(), 1u);
  EXPECT_EQ(word_index[0][0], "1");
}

TEST(SQLiteDriver, DataSetInfoCodes) {
  SQLiteRig rig(Animals());
  TlxWordsSQLiteLink words;
  TlxTextSQLiteLink text;
  // Without a dataset: nothing to read or write, but unknown codes are still refused.
  EXPECT_EQ(words.GetDataSetInfo(diTableName), "");
  words.SetDataSetInfo(diTableName, "x");
  ExpectLexhoundError([&] { words.GetDataSetInfo(4); }, kErrInvalidParameter);
  ExpectLexhoundError([&] { text.GetDataSetInfo(6); }, kErrInvalidParameter);

  words.SetSQLiteTable(&rig.WordsTable());
  rig.WordsTable().SetDatabaseName("ignored.db");
  EXPECT_EQ(words.GetDataSetInfo(diDatabaseName), "ignored.db");
  EXPECT_EQ(words.GetDataSetInfo(diTableName), "words");
  words.SetDataSetInfo(diIndexName, "lxLike");
  EXPECT_EQ(words.GetDataSetInfo(diIndexName), "lxLike");
  words.SetDataSetInfo(diIndexFieldNames, "lxWord");
  EXPECT_EQ(words.GetDataSetInfo(diIndexFieldNames), "lxWord");
  EXPECT_EQ(words.GetDataSetInfo(diIndexName), "");  // one selection replaces the other
  ExpectLexhoundError([&] { words.SetDataSetInfo(-1, ""); }, kErrInvalidParameter);
  ExpectLexhoundError([&] { words.SetDataSetInfo(4, ""); }, kErrInvalidParameter);

  rig.Exec("CREATE INDEX \"docs:bytitle\" ON docs (title, id)");
  text.SetSQLiteTable(&rig.TextTable());
  text.SetIndexFieldName("ID");
  rig.TextTable().SetIndexFieldNames("title;id");
  EXPECT_EQ(text.GetDataSetInfo(diFirstIndexField), "title");
  rig.TextTable().Open();
  EXPECT_EQ(text.GetDataSetInfo(diFirstIndexField), "title");
  EXPECT_EQ(text.GetDataSetInfo(diIndexDirection), "A");
  rig.TextTable().SetIndexFieldNames("");
  EXPECT_EQ(text.GetDataSetInfo(diIndexFieldNames), "");
  EXPECT_EQ(text.GetDataSetInfo(diFirstIndexField), "id");  // the rowid order

  // The direction of the index over the location field.
  rig.Exec("CREATE TABLE rev (n INTEGER, t TEXT)");
  rig.Exec("CREATE INDEX \"rev:byn\" ON rev (n DESC)");
  TSQLiteTable rev;
  rev.SetDatabase(&rig.Db());
  rev.SetTableName("rev");
  TlxTextSQLiteLink rev_link;
  rev_link.SetSQLiteTable(&rev);
  rev_link.SetIndexFieldName("n");
  EXPECT_EQ(rev_link.GetDataSetInfo(diIndexDirection), "D");
  EXPECT_EQ(rev_link.GetDataSetInfo(diFirstIndexField), "");
  ExpectLexhoundError([&] { text.SetDataSetInfo(diFirstIndexField, "id"); }, kErrInvalidParameter);
}

TEST(SQLiteDriver, TextLinkNearestLocationIndexNamesAndFieldCheck) {
  SQLiteRig rig(Animals());
  rig.Exec("ALTER TABLE docs ADD COLUMN num INTEGER");
  rig.Exec("CREATE INDEX \"docs:bynum\" ON docs (num)");
  rig.Exec("CREATE INDEX \"docs:bytitle\" ON docs (title)");
  rig.Exec("CREATE INDEX \"docs:both\" ON docs (num, title)");
  TlxMakeTextSQLiteLink& text = rig.Text();

  // Only integer indexes over one field qualify as location indexes, unless all are asked for.
  TStringList names;
  text.GetIndexNames(names, false);
  std::vector<std::string> listed;
  for (int i = 0; i < names.Count(); ++i) listed.push_back(names[i]);
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{"id", "num"}));
  for (int i = 0; i < names.Count(); ++i) {
    EXPECT_EQ(rig.TextTable().IndexDefs()[static_cast<int>(names.IntegerObject(i))].Fields, names[i]);
  }
  text.GetIndexNames(names, true);
  EXPECT_EQ(names.Count(), 4);

  // A closed table with a table name checks the location field's name.
  text.SetIndexFieldName("nosuchfield");
  EXPECT_EQ(text.IndexFieldName(), "");
  text.SetIndexFieldName("num");
  EXPECT_EQ(text.IndexFieldName(), "num");
  text.SetIndexFieldName("ID");

  // Nearest location on the location order.
  text.Open();
  text.PlaceBookmark();
  EXPECT_TRUE(text.GotoNearestLocation(15));
  EXPECT_EQ(text.GetLocation(), 20);
  EXPECT_TRUE(text.GotoNearestLocation(40));
  EXPECT_EQ(text.GetLocation(), 40);
  EXPECT_TRUE(text.GotoNearestLocation(41));
  EXPECT_TRUE(text.Eof());
  text.RestoreBookmark();
  TlxMakeTextSQLiteLink no_field;
  EXPECT_FALSE(no_field.GotoNearestLocation(1));

  TSQLiteTable missing;
  missing.SetDatabase(&rig.Db());
  missing.SetTableName("nothere");
  TlxTextSQLiteLink missing_link;
  missing_link.SetSQLiteTable(&missing);
  // A table that does not exist yet keeps the name it is given.
  missing_link.SetIndexFieldName("ID");
  EXPECT_EQ(missing_link.IndexFieldName(), "ID");
  missing.SetTableName("");
  try {
    missing_link.GetIndexNames(names, true);
    FAIL() << "no error";
  } catch (const ELexhound&) {
    FAIL() << "a general error expected";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Could not update index names");
  }
}

TEST(SQLiteDriver, SearchSideReadsWhatTheBuildWrote) {
  SQLiteRig rig(Animals());
  rig.Make().Execute();

  TComponent root;
  auto* table = MakeOwned<TSQLiteTable>(root);
  table->SetDatabase(&rig.Db());
  table->SetTableName("words");
  auto* words = MakeOwned<TlxWordsSQLiteLink>(root);
  words->SetSQLiteTable(table);
  auto* text_table = MakeOwned<TSQLiteTable>(root);
  text_table->SetDatabase(&rig.Db());
  text_table->SetTableName("docs");
  auto* text = MakeOwned<TlxTextSQLiteLink>(root);
  text->SetSQLiteTable(text_table);
  auto* reader = MakeOwned<Reader>(root);
  reader->SetWordsLink(words);
  reader->SetTextLink(text);
  reader->SetState({TEngineState::esSearch});
  EXPECT_TRUE(words->PropertiesLoaded());
  EXPECT_EQ(reader->IndexVersion(), 2200);
  EXPECT_EQ(text->IndexFieldName(), "ID");
  EXPECT_EQ(text->FieldNames().Count(), 2);

  ASSERT_TRUE(words->GotoWord("CAT", -1, true));
  reader->ReadBits();
  auto* bits = dynamic_cast<TlxBits*>(reader->Bits());
  EXPECT_EQ(bits->Bits().CommaText(), "0,10");  // locations 10 and 20
  EXPECT_FALSE(words->GotoWord("COW", -1, true));

  // Scans start at the first word at or after the pattern's prefix; an empty prefix at the first
  // word, past the properties row.
  words->SetOrder(TOrder::orWord);
  words->PrepareScan("BI*", '*', '?');
  EXPECT_EQ(words->GetWord(), "BIRD");
  words->PrepareScan("*", '*', '?');
  EXPECT_EQ(words->GetWord(), "A");
  words->SetOrder(TOrder::orLike);
  EXPECT_EQ(rig.WordsTable().IndexFieldNames(), "lxWord");
  EXPECT_EQ(table->IndexFieldNames(), "lxLike;lxWord");
  words->PrepareScan("CA", '*', '?');
  EXPECT_EQ(words->GetLike().substr(0, 2), "CA");

  TStringList hints;
  words->SetOrder(TOrder::orWord);
  words->HintList("CAT", 1, 2, hints);
  ASSERT_EQ(hints.Count(), 3);
  EXPECT_EQ(hints[0], "BIRDS");
  EXPECT_EQ(hints[1], "CAT");
  EXPECT_EQ(hints.IntegerObject(1), 2);
  EXPECT_EQ(hints[2], "CATS");
  reader->SetState({});
}

TEST(SQLiteDriver, PropertiesRowAndLikeIndexCheck) {
  SQLiteRig rig(Animals());
  rig.Make().Execute();
  TComponent root;
  auto* table = MakeOwned<TSQLiteTable>(root);
  table->SetDatabase(&rig.Db());
  table->SetTableName("words");
  auto* words = MakeOwned<TlxWordsSQLiteLink>(root);
  words->SetSQLiteTable(table);

  TMemoryStream stream;
  words->ReadProperties(stream);
  EXPECT_TRUE(words->PropertiesLoaded());
  EXPECT_EQ(stream.Size(), static_cast<std::int64_t>(rig.PropertiesBlob().size()));
  words->SetOrder(TOrder::orLike);  // the like index is there

  // A table with an lxLike field but no like index: like order is refused once the properties
  // are read.
  words->Close();
  rig.Exec("DROP INDEX \"words:lxLike\"");
  words->ReadProperties(stream);
  EXPECT_EQ(words->LikeIndexName(), "");
  ExpectLexhoundError([&] { words->SetOrder(TOrder::orLike); }, kErrLikeNotAvailable);
  ExpectLexhoundError([&] { words->SetOrder(TOrder::orReverse); }, kErrReverseNotAvailable);

  // Without the properties row, or with its blob null, there are no properties.
  words->Close();
  rig.Exec("UPDATE words SET lxBlob = NULL WHERE lxSize = 0");
  ExpectLexhoundError([&] { words->ReadProperties(stream); }, kErrPropertiesNotFound);
  words->Close();
  rig.Exec("DELETE FROM words WHERE lxSize = 0");
  ExpectLexhoundError([&] { words->ReadProperties(stream); }, kErrPropertiesNotFound);
  // The failed reads kept the table's position and left control updates enabled.
  EXPECT_FALSE(table->ControlsDisabled());

  // With an index active, saving rewrites the row found by its key.
  rig.Exec("INSERT INTO words (lxWord, lxSize, lxBlob) VALUES (char(127,127) || 'Properties' || char(127,127), 0, x'01')");
  TMemoryStream record;
  record.WriteBuffer("\x05\x06\x07", 3);
  words->SaveProperties(record);
  EXPECT_EQ(rig.Select("SELECT count(*) FROM words WHERE lxSize = 0")[0][0], "1");
  EXPECT_EQ(Hex(rig.PropertiesBlob()), "05 06 07");
  // The parameter SaveProperties off writes nothing.
  words->Params().Add("SaveProperties=0");
  TMemoryStream other;
  other.WriteBuffer("\x09", 1);
  words->SaveProperties(other);
  EXPECT_EQ(Hex(rig.PropertiesBlob()), "05 06 07");
}

TEST(SQLiteDriver, SegmentedMakeWithoutPropertiesSaved) {
  SQLiteRig rig(Animals());
  rig.Words().Params().Add("SaveProperties=F");
  rig.Make().SetSegmentSize(16);
  rig.Make().Execute();
  EXPECT_EQ(rig.PropertiesBlob(), "");
  EXPECT_TRUE(rig.HasColumn("words", "lxSegment"));
  // lxWord;lxSegment is the unique word index.
  const auto cols = rig.Select("SELECT name FROM pragma_index_info('words:lxWord') ORDER BY seqno");
  ASSERT_EQ(cols.size(), 2u);
  EXPECT_EQ(cols[1][0], "lxSegment");
  const auto index = rig.Index(10);
  EXPECT_EQ(index.at("CAT"), (std::map<std::int32_t, std::vector<std::int32_t>>{{0, {10, 20}}}));
  EXPECT_EQ(index.at("FISH"), (std::map<std::int32_t, std::vector<std::int32_t>>{{1, {40}}}));
  EXPECT_EQ(index.at("A"), (std::map<std::int32_t, std::vector<std::int32_t>>{{0, {10}}}));
}

TEST(SQLiteDriver, TransactionsBatchThePosts) {
  SQLiteRig rig(Animals());
  std::vector<bool> in_transaction;
  rig.Words().SetTransactions(3);
  rig.Words().AfterPost = [&](TObject*) { in_transaction.push_back(rig.Db().InTransaction()); };
  rig.Make().Execute();
  EXPECT_FALSE(rig.Db().InTransaction());
  // Every post happens inside a transaction that is committed every 3 posts and at the end.
  ASSERT_GT(in_transaction.size(), 6u);
  for (bool b : in_transaction) EXPECT_TRUE(b);

  // Without batching the rows are written one by one, outside any transaction.
  SQLiteRig plain(Animals());
  plain.Words().SetTransactions(0);
  std::vector<bool> plain_in;
  plain.Words().AfterPost = [&](TObject*) { plain_in.push_back(plain.Db().InTransaction()); };
  plain.Make().Execute();
  ASSERT_FALSE(plain_in.empty());
  for (bool b : plain_in) EXPECT_FALSE(b);
  EXPECT_EQ(plain.Index(10), rig.Index(10));
}

}  // namespace
}  // namespace lexhound::test
