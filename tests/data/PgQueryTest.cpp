// PostgreSQL queries: results larger than one block through the server cursor, server errors with
// their SQLSTATE, and an update object applied to an open result.
#include <gtest/gtest.h>

#include <unistd.h>

#include "data/pg/Query.h"
#include "support/TestSupport.h"

namespace lexhound::test {
namespace {

class PgQuery : public ::testing::Test {
 protected:
  void Connect(const std::string& conninfo) {
    conn_.SetConnectionString(conninfo);
    schema_ = "lxq_" + std::to_string(::getpid());
    conn_.ExecuteDirect("SET client_min_messages = warning");
    conn_.ExecuteDirect("DROP SCHEMA IF EXISTS " + schema_ + " CASCADE");
    conn_.ExecuteDirect("CREATE SCHEMA " + schema_);
    conn_.ExecuteDirect("SET search_path TO " + schema_);
  }
  void TearDown() override {
    if (!schema_.empty()) conn_.ExecuteDirect("DROP SCHEMA " + schema_ + " CASCADE");
  }
  TPGConnection conn_;
  std::string schema_;
};

TEST_F(PgQuery, ReadsAResultLargerThanOneBlockInBothDirections) {
  LEXHOUND_REQUIRE_PG(conninfo);
  Connect(conninfo);
  conn_.ExecuteDirect("CREATE TABLE big AS SELECT g AS id, md5(g::text) AS h FROM generate_series(1, 2500) g");
  TPGQuery q;
  q.SetConnection(&conn_);
  q.SetBlockSize(100);
  q.SQL().SetText("SELECT id, h FROM big WHERE id > :low ORDER BY id");
  q.ParamByName("low").SetAsInteger(0);
  q.Open();
  int expected = 1;
  for (; !q.Eof(); q.Next()) ASSERT_EQ(q.FieldByName("id")->AsInteger(), expected++);
  EXPECT_EQ(expected, 2501);
  int back = 2500;
  for (q.Last(); !q.Bof(); q.Prior()) ASSERT_EQ(q.FieldByName("id")->AsInteger(), back--);
  EXPECT_EQ(back, 0);
  // The cursor outlives a commit of the connection's transaction.
  q.First();
  conn_.StartTransaction();
  conn_.ExecuteDirect("UPDATE big SET h = 'x' WHERE id = 1");
  conn_.Commit();
  q.MoveBy(1500);
  EXPECT_EQ(q.FieldByName("id")->AsInteger(), 1501);
  EXPECT_TRUE(q.Locate("id", {TValue(2400)}));
  EXPECT_EQ(q.FieldByName("h")->Size(), 0);
}

TEST_F(PgQuery, ServerErrorsCarryTheirMessageAndSqlState) {
  LEXHOUND_REQUIRE_PG(conninfo);
  Connect(conninfo);
  TPGQuery q;
  q.SetConnection(&conn_);
  q.SQL().SetText("SELECT * FROM missing_table");
  try {
    q.Open();
    FAIL() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.SQLState(), "42P01");
    EXPECT_NE(std::string(e.what()).find("missing_table"), std::string::npos);
  }
  EXPECT_FALSE(q.Active());
  TPGConnection bad;
  bad.SetConnectionString("host=/nonexistent-folder dbname=none");
  EXPECT_THROW(bad.Open(), EDatabaseError);
}

TEST_F(PgQuery, UpdateObjectAppliesEditsWithOldValues) {
  LEXHOUND_REQUIRE_PG(conninfo);
  Connect(conninfo);
  conn_.ExecuteDirect("CREATE TABLE w (word VARCHAR(20) PRIMARY KEY, cnt INTEGER, data BYTEA)");
  TPGQuery ins;
  ins.SetConnection(&conn_);
  ins.SQL().SetText("INSERT INTO w VALUES (:word, :cnt, :data)");
  ins.ParamByName("data").SetDataType(TFieldType::ftBlob);
  for (const char* word : {"alpha", "beta"}) {
    ins.ParamByName("word").SetAsString(word);
    ins.ParamByName("cnt").SetAsInteger(1);
    ins.ParamByName("data").SetBlobData("\0\xFF", 2);
    EXPECT_EQ(ins.ExecSQL(), 1);
  }
  TUpdateSQL update;
  update.ModifySQL().SetText("UPDATE w SET word = :word, cnt = :cnt, data = :data WHERE word = :OLD_word");
  update.DeleteSQL().SetText("DELETE FROM w WHERE word = :OLD_word");
  TPGQuery q;
  q.SetConnection(&conn_);
  q.SetUpdateObject(&update);
  q.SQL().SetText("SELECT * FROM w ORDER BY word");
  q.Open();
  EXPECT_EQ(q.FieldByName("data")->AsBytes(), std::string("\0\xFF", 2));
  q.Edit();
  q.FieldByName("word")->SetAsString("gamma");
  q.FieldByName("cnt")->SetAsInteger(7);
  q.Post();
  EXPECT_EQ(q.FieldByName("word")->AsString(), "gamma");
  q.Next();
  q.Delete();
  q.Close();
  q.Open();
  EXPECT_EQ(q.FieldByName("word")->AsString(), "gamma");
  EXPECT_EQ(q.FieldByName("cnt")->AsInteger(), 7);
  q.Next();
  EXPECT_TRUE(q.Eof());
  q.SetReadOnly(true);
  EXPECT_THROW(q.Edit(), EDatabaseError);
}

}  // namespace
}  // namespace lexhound::test
