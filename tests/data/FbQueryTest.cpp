// Firebird through the InterBase components: values of every column type there and back, the
// engine's errors with SQLCODE and SQLSTATE, statements outside a transaction committed one by one,
// commit retaining, an update object editing an open result, and injected faults.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "data/DBError.h"
#include "data/Faults.h"
#include "data/fb/Query.h"
#include "support/TestSupport.h"

namespace lexhound::test {
namespace {

// Each test gets its own database file named from the process id and a per-process counter,
// removed before creation and again in TearDown, with an items table of one column per type read
// back.
class FbQuery : public ::testing::Test {
 protected:
  void SetUp() override {
    LEXHOUND_REQUIRE_FB();
    static int counter = 0;
    file_ = FbFolder() + "/lxdata_" + std::to_string(::getpid()) + "_" + std::to_string(++counter) + ".fdb";
    std::remove(file_.c_str());
    Connect(db_);
    db_.CreateDatabase();
    db_.ExecuteDirect(
        "CREATE TABLE items (id INTEGER NOT NULL PRIMARY KEY, word VARCHAR(20), big BIGINT, price "
        "NUMERIC(10,2), "
        "ratio DOUBLE PRECISION, born DATE, stamp TIMESTAMP, note BLOB SUB_TYPE TEXT, data BLOB)");
  }
  void TearDown() override {
    // file_ is empty when SetUp returned before naming a file, and then there is no database to
    // close or file to remove.
    if (file_.empty()) return;
    db_.Close();
    std::remove(file_.c_str());
  }

  // Only sets the file and the user; callers create or use the database afterwards.
  void Connect(TIBDatabase& db) {
    db.SetDatabaseName(file_);
    db.Params().Add("user_name=SYSDBA");
  }
  void Insert(TIBDatabase& db, int id, const std::string& word) {
    TIBQuery query;
    query.SetDatabase(&db);
    query.SQL().SetText("INSERT INTO items (id, word) VALUES (:id, :word)");
    query.ParamByName("id").SetAsInteger(id);
    query.ParamByName("word").SetAsString(word);
    query.ExecSQL();
  }
  // Rows as a second connection sees them: what was committed.
  std::int64_t CommittedRows() {
    // A second TIBDatabase on the same file, so rows still uncommitted on db_ are not counted; it
    // is destroyed on return.
    TIBDatabase other;
    Connect(other);
    TIBQuery query;
    query.SetDatabase(&other);
    query.SQL().SetText("SELECT COUNT(*) FROM items");
    query.Open();
    return query.Fields(0)->AsLargeInt();
  }

  std::string file_;
  TIBDatabase db_;
};

TEST_F(FbQuery, EveryColumnTypeReadsBackAsWritten) {
  // 100000 bytes, byte i being (i * 7) mod 256.
  std::string bytes(100000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 256);
  TIBQuery query;
  query.SetDatabase(&db_);
  query.SQL().SetText(
      "INSERT INTO items VALUES (:id, :word, :big, :price, :ratio, :born, :stamp, :note, :data)");
  query.ParamByName("id").SetAsInteger(1);
  query.ParamByName("word").SetAsString("caf\xC3\xA9 cr\xC3\xA8me");
  query.ParamByName("big").SetAsLargeInt(9000000000LL);
  query.ParamByName("price").SetAsFloat(12.25);
  query.ParamByName("ratio").SetAsFloat(0.125);
  // The date and timestamp go in as text and are compared below with TextToDateTime of the same
  // text.
  query.ParamByName("born").SetAsString("2024-02-29");
  query.ParamByName("stamp").SetAsString("2024-02-29 13:14:15");
  query.ParamByName("note").SetAsString(std::string(40000, 'n'));
  query.ParamByName("data").SetAsBlob(bytes);
  EXPECT_EQ(query.ExecSQL(), 1);
  // Row 2 gets only its id, so every other column of it must read back as null.
  query.SQL().SetText("INSERT INTO items (id) VALUES (:id)");
  query.ParamByName("id").SetAsInteger(2);
  query.ExecSQL();

  query.SQL().SetText("SELECT * FROM items ORDER BY id");
  query.Open();
  EXPECT_EQ(query.FieldByName("word")->DataType(), TFieldType::ftString);
  // VARCHAR(20) gives a string field of size 20, and BIGINT and both blobs map to their own field
  // types.
  EXPECT_EQ(query.FieldByName("word")->Size(), 20);
  EXPECT_EQ(query.FieldByName("big")->DataType(), TFieldType::ftLargeint);
  EXPECT_EQ(query.FieldByName("note")->DataType(), TFieldType::ftMemo);
  EXPECT_EQ(query.FieldByName("data")->DataType(), TFieldType::ftBlob);
  EXPECT_EQ(query.FieldByName("id")->AsInteger(), 1);
  // Read as bytes, the word must come back byte for byte as written.
  EXPECT_EQ(query.FieldByName("word")->AsBytes(), "caf\xC3\xA9 cr\xC3\xA8me");
  EXPECT_EQ(query.FieldByName("big")->AsLargeInt(), 9000000000LL);
  EXPECT_DOUBLE_EQ(query.FieldByName("price")->AsFloat(), 12.25);
  EXPECT_DOUBLE_EQ(query.FieldByName("ratio")->AsFloat(), 0.125);
  EXPECT_EQ(query.FieldByName("born")->AsDateTime(), TextToDateTime("2024-02-29"));
  EXPECT_EQ(query.FieldByName("stamp")->AsDateTime(), TextToDateTime("2024-02-29 13:14:15"));
  EXPECT_EQ(query.FieldByName("note")->AsBytes(), std::string(40000, 'n'));
  EXPECT_EQ(query.FieldByName("data")->AsBytes(), bytes);
  query.Next();
  for (const char* column : {"word", "big", "price", "born", "note", "data"})
    EXPECT_TRUE(query.FieldByName(column)->IsNull()) << column;
}

TEST_F(FbQuery, EngineErrorsPassThroughAndAFailedStatementWritesNothing) {
  Insert(db_, 1, "one");
  // Each case is a statement with a syntax error, an unknown table or a duplicate key, with the
  // SQLCODE, SQLSTATE and message fragment it must raise.
  struct Case {
    const char* sql;
    int sqlcode;
    const char* state;
    const char* text;
  };
  for (const Case c : {Case{"SELEC * FROM items", -104, "42000", "Token unknown"},
                       Case{"SELECT * FROM missing", -204, "42S02", "MISSING"},
                       Case{"INSERT INTO items (id, word) VALUES (1, 'again')", -803, "23000", "PRIMARY"}}) {
    SCOPED_TRACE(c.sql);
    try {
      db_.ExecuteDirect(c.sql);
      ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.NativeError(), c.sqlcode) << e.what();
      EXPECT_EQ(e.SQLState(), c.state) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << e.what();
    }
    // A statement run outside a transaction leaves none open, even when it fails.
    EXPECT_FALSE(db_.InTransaction());
  }
  // Only row 1 was committed, and the connection still runs statements afterwards.
  EXPECT_EQ(CommittedRows(), 1);
  EXPECT_EQ(db_.ExecuteDirect("UPDATE items SET word = 'uno'"), 1);
}

TEST_F(FbQuery, CommitRetainingKeepsTheTransactionAndRollbackUndoesOnlyWhatFollowed) {
  TIBTransaction transaction;
  transaction.SetDefaultDatabase(&db_);
  transaction.StartTransaction();
  Insert(db_, 1, "one");
  // Before CommitRetaining, a second connection sees none of row 1.
  EXPECT_EQ(CommittedRows(), 0);
  transaction.CommitRetaining();
  // CommitRetaining commits row 1 yet keeps the transaction open, so row 2 joins that transaction
  // and the Rollback undoes only row 2.
  EXPECT_TRUE(transaction.InTransaction());
  EXPECT_EQ(CommittedRows(), 1);
  Insert(db_, 2, "two");
  transaction.Rollback();
  EXPECT_FALSE(transaction.InTransaction());
  EXPECT_EQ(CommittedRows(), 1);
  // Commit with no transaction running raises, and so does starting one on a transaction with no
  // default database.
  EXPECT_THROW(transaction.Commit(), EDatabaseError);
  TIBTransaction unassigned;
  EXPECT_THROW(unassigned.StartTransaction(), EDatabaseError);
}

TEST_F(FbQuery, UpdateObjectEditsInsertsAndDeletesRowsOfAnOpenResult) {
  Insert(db_, 1, "one");
  Insert(db_, 2, "two");
  TIBQuery query;
  auto* updates = MakeOwned<TIBUpdateSQL>(query);
  // :OLD_id takes the id the row had when it was read, so the update and delete address the
  // original row.
  updates->ModifySQL().SetText("UPDATE items SET word = :word WHERE id = :OLD_id");
  updates->InsertSQL().SetText("INSERT INTO items (id, word) VALUES (:id, :word)");
  updates->DeleteSQL().SetText("DELETE FROM items WHERE id = :OLD_id");
  query.SetDatabase(&db_);
  query.SetUpdateObject(updates);
  query.SQL().SetText("SELECT id, word FROM items ORDER BY id");
  query.Open();
  query.Edit();
  query.FieldByName("word")->SetAsString("uno");
  query.Post();
  query.Next();
  query.Delete();
  query.Append();
  query.FieldByName("id")->SetAsInteger(3);
  query.FieldByName("word")->SetAsString("three");
  query.Post();
  query.Close();
  query.Open();
  std::string seen;
  for (; !query.Eof(); query.Next())
    seen += query.FieldByName("id")->AsString() + "=" + query.FieldByName("word")->AsString() + ";";
  // Reopening reads the table again: row 1 renamed, row 2 gone, row 3 added.
  EXPECT_EQ(seen, "1=uno;3=three;");
}

TEST_F(FbQuery, InjectedFaultsRaiseTheEngineStateOnceAndWriteNothing) {
  // For each point the same insert and commit run; the busy fault strikes whichever step the point
  // belongs to, and the error reports Busy.
  for (const TFaultPoint point : {TFaultPoint::fpPrepare, TFaultPoint::fpStep, TFaultPoint::fpCommit}) {
    SCOPED_TRACE(static_cast<int>(point));
    const std::int64_t before = CommittedRows();
    TFaultInjection fault(point, 1, TFaultKind::fkBusy);
    try {
      db_.StartTransaction();
      Insert(db_, 10 + static_cast<int>(point), "x");
      db_.Commit();
      ADD_FAILURE() << "no fault";
    } catch (const EDatabaseError& e) {
      EXPECT_TRUE(e.Busy()) << e.what();
    }
    EXPECT_TRUE(fault.Fired());
    // A fault may leave the transaction open; it is rolled back so the next run starts outside
    // one.
    if (db_.InTransaction()) db_.Rollback();
    // The count seen by a second connection must not change, so nothing from the failed run was
    // committed.
    EXPECT_EQ(CommittedRows(), before);
  }
}

}  // namespace
}  // namespace lexhound::test
