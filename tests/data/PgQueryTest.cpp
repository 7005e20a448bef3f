// PostgreSQL queries: results read whole or through the server cursor, server errors with their
// SQLSTATE, an update object applied to an open result, the exchanges with the server that a
// lookup, an edit and a description cost, bytea in both output forms, pipelined execution, and whole
// tables as editable datasets.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "data/pg/Query.h"
#include "data/pg/Table.h"
#include "support/PgMessageTrace.h"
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

TEST_F(PgQuery, ReadsAResultLargerThanOneBlockInBothDirectionsWhereverItWaits) {
  LEXHOUND_REQUIRE_PG(conninfo);
  Connect(conninfo);
  conn_.ExecuteDirect(
      "CREATE TABLE big AS SELECT g AS id, md5(g::text) AS h FROM generate_series(1, 2500) g");
  for (const TCursorLocation location : {TCursorLocation::clUseClient, TCursorLocation::clUseServer}) {
    SCOPED_TRACE(location == TCursorLocation::clUseClient ? "client" : "server");
    conn_.ExecuteDirect("UPDATE big SET h = md5(id::text)");
    TPGQuery q;
    q.SetConnection(&conn_);
    q.SetCursorLocation(location);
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
}

TEST_F(PgQuery, ServerErrorsCarryTheirMessageAndSqlState) {
  LEXHOUND_REQUIRE_PG(conninfo);
  Connect(conninfo);
  TPGQuery q;
  q.SetConnection(&conn_);
  q.SQL().SetText("SELECT * FROM missing_table");
  // The server prepares a statement with its first run: a text it rejects fails there, and again
  // the same way (it was never prepared).
  for (int run = 1; run <= 2; ++run) {
    try {
      q.Open();
      FAIL() << "no error";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.SQLState(), "42P01") << run;
      EXPECT_NE(std::string(e.what()).find("missing_table"), std::string::npos);
    }
    EXPECT_FALSE(q.Active());
  }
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

// What the SQL links ask most often: one word looked up, its row read and the query closed again,
// one exchange each time once the statement is prepared; an edit through the update object after
// the first, with no statement prepared or let go; a closed query's fields without running it.
TEST_F(PgQuery, LookupsAndEditsCostOneExchangeEachAndPrepareOnce) {
  LEXHOUND_REQUIRE_PG(conninfo);
  Connect(conninfo);
  conn_.ExecuteDirect("CREATE TABLE words (lxWord VARCHAR(20) PRIMARY KEY, lxCount INTEGER, lxBlob BYTEA)");
  conn_.ExecuteDirect("INSERT INTO words SELECT 'w' || g, g, '\\x0102' FROM generate_series(1, 20) g");
  TUpdateSQL update;
  update.ModifySQL().SetText("UPDATE words SET lxCount = :lxCount WHERE lxWord = :OLD_lxWord");
  TPGQuery q;
  q.SetConnection(&conn_);
  q.SetUpdateObject(&update);
  q.SQL().SetText("SELECT * FROM words WHERE lxWord = :lxWord");

  MessageTrace trace(conn_);
  q.FieldDefs().Update();
  ASSERT_EQ(q.FieldDefs().Count(), 3);
  EXPECT_EQ(q.FieldDefs()[2].DataType, TFieldType::ftBlob);
  q.FieldDefs().Update();
  EXPECT_EQ(trace.Sent("Execute"), 0) << "describing runs nothing";
  EXPECT_EQ(trace.Sent("Parse"), 1);
  EXPECT_EQ(trace.Exchanges(), 1) << "prepared and described at once; the second description is known";

  const int before = trace.Exchanges();
  for (int i = 1; i <= 10; ++i) {
    q.ParamByName("lxWord").SetAsString("w" + std::to_string(i));
    q.Open();
    ASSERT_EQ(q.FieldByName("lxCount")->AsInteger(), i);
    EXPECT_EQ(q.FieldByName("lxBlob")->AsBytes(), "\x01\x02");
    q.Close();
  }
  q.ParamByName("lxWord").SetAsString("absent");
  q.Open();
  EXPECT_TRUE(q.IsEmpty());
  q.Close();
  EXPECT_EQ(trace.Exchanges() - before, 11);

  for (int i = 1; i <= 3; ++i) {
    q.ParamByName("lxWord").SetAsString("w" + std::to_string(i));
    q.Open();
    q.Edit();
    q.FieldByName("lxCount")->SetAsInteger(100 + i);
    q.Post();
    q.Close();
  }
  EXPECT_EQ(trace.Sent("Parse"), 2) << "the modify statement is prepared once";
  EXPECT_EQ(trace.Sent("Query"), 0) << "nothing deallocated, no cursor";
  EXPECT_EQ(trace.Exchanges() - before, 11 + 3 * 2) << "the modify statement prepared with its first run";
  EXPECT_EQ(conn_.ExecuteDirect("UPDATE words SET lxCount = lxCount WHERE lxCount > 100"), 3);

  // The server forgets a connection's prepared statements when it closes; so does the connection.
  conn_.Close();
  conn_.ExecuteDirect("SET client_min_messages = warning");
  conn_.ExecuteDirect("SET search_path TO " + schema_);
  q.ParamByName("lxWord").SetAsString("w4");
  q.Open();
  q.Edit();
  q.FieldByName("lxCount")->SetAsInteger(104);
  q.Post();
  EXPECT_EQ(conn_.ExecuteDirect("UPDATE words SET lxCount = lxCount WHERE lxCount > 100"), 4);
}

// Lookups read ahead run together in one exchange; the Opens with their values then read their
// results (as the rows were then) without exchanges of their own, in their order, passing over some.
TEST_F(PgQuery, LookupsReadAheadCostOneExchangeForAll) {
  LEXHOUND_REQUIRE_PG(conninfo);
  Connect(conninfo);
  conn_.ExecuteDirect("CREATE TABLE t AS SELECT g AS id, 'row ' || g AS h FROM generate_series(1, 20) g");
  TPGQuery q;
  q.SetConnection(&conn_);
  q.SQL().SetText("SELECT id, h FROM t WHERE id = :id");
  q.ParamByName("id").SetDataType(TFieldType::ftInteger);
  const auto open = [&q](std::int64_t id) {
    q.Close();
    q.ParamByName("id").SetAsInteger(static_cast<std::int32_t>(id));
    q.Open();
    return q.IsEmpty() ? std::string("none") : q.FieldByName("h")->AsString();
  };
  ASSERT_TRUE(q.OpensAhead());

  MessageTrace trace(conn_);
  ASSERT_TRUE(q.OpenAhead({{TValue(3)}, {TValue(5)}, {TValue(99)}, {TValue(7)}, {TValue(9)}}));
  EXPECT_EQ(trace.Exchanges(), 1) << "prepared and run four times at once";
  conn_.ExecuteDirect("UPDATE t SET h = 'changed' WHERE id = 5");
  const int before = trace.Exchanges();
  EXPECT_EQ(open(3), "row 3");
  EXPECT_EQ(open(5), "row 5") << "as it was when read ahead";
  EXPECT_EQ(open(99), "none");
  EXPECT_EQ(open(9), "row 9") << "7 passed over";
  EXPECT_EQ(trace.Exchanges(), before);
  EXPECT_EQ(open(7), "row 7");
  EXPECT_EQ(open(5), "changed") << "each result is read once";
  EXPECT_EQ(trace.Exchanges(), before + 2);

  // What drops the results read ahead: an Open with other values, running the query's statement
  // otherwise, changing its text.
  ASSERT_TRUE(q.OpenAhead({{TValue(1)}, {TValue(2)}}));
  const int before_elsewhere = trace.Exchanges();
  EXPECT_EQ(open(4), "row 4");
  EXPECT_EQ(open(1), "row 1");
  EXPECT_EQ(trace.Exchanges(), before_elsewhere + 2);
  ASSERT_TRUE(q.OpenAhead({{TValue(1)}, {TValue(2)}}));
  q.Close();
  q.ParamByName("id").SetAsInteger(1);
  q.ExecSQL();
  const int after_exec = trace.Exchanges();
  EXPECT_EQ(open(2), "row 2");
  EXPECT_EQ(trace.Exchanges(), after_exec + 1);
  ASSERT_TRUE(q.OpenAhead({{TValue(1)}}));
  q.SQL().SetText("SELECT id, h FROM t WHERE id = :id");
  q.ParamByName("id").SetDataType(TFieldType::ftInteger);
  const int after_text = trace.Exchanges();
  EXPECT_EQ(open(1), "row 1");
  EXPECT_EQ(trace.Exchanges(), after_text + 1);

  // Left on the server, the rows are not read ahead.
  q.SetCursorLocation(TCursorLocation::clUseServer);
  EXPECT_FALSE(q.OpensAhead());
  EXPECT_FALSE(q.OpenAhead({{TValue(1)}}));
}

// A statement the server rejects fails when read ahead, with the server's message, and keeps
// failing the same way.
TEST_F(PgQuery, ALookupReadAheadThatTheServerRejectsFailsAsItsOpenWould) {
  LEXHOUND_REQUIRE_PG(conninfo);
  Connect(conninfo);
  conn_.ExecuteDirect("CREATE TABLE t (id INTEGER PRIMARY KEY)");
  TPGQuery q;
  q.SetConnection(&conn_);
  q.SQL().SetText("SELECT 1 / (id - 2) AS x FROM t WHERE id = :id");
  q.ParamByName("id").SetDataType(TFieldType::ftInteger);
  conn_.ExecuteDirect("INSERT INTO t VALUES (1), (2), (3)");
  for (int run = 1; run <= 2; ++run) {
    try {
      q.OpenAhead({{TValue(1)}, {TValue(2)}, {TValue(3)}});
      ADD_FAILURE() << "read ahead a division by zero";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.SQLState(), "22012") << e.what();
    }
  }
  q.ParamByName("id").SetAsInteger(3);
  q.Open();
  EXPECT_EQ(q.FieldByName("x")->AsInteger(), 1) << "nothing kept from the failed read";
  q.Close();
  q.SQL().SetText("SELECT * FROM missing_table WHERE id = :id");
  try {
    q.OpenAhead({{TValue(1)}});
    ADD_FAILURE() << "read ahead from a missing table";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.SQLState(), "42P01") << e.what();
  }
}

// A server cursor costs its declaration and one exchange per block; closing it waits for no answer
// owed by queued statements.
TEST_F(PgQuery, ServerCursorReadsABlockPerExchange) {
  LEXHOUND_REQUIRE_PG(conninfo);
  Connect(conninfo);
  conn_.ExecuteDirect("CREATE TABLE t AS SELECT g AS id FROM generate_series(1, 1000) g");
  TPGQuery q;
  q.SetConnection(&conn_);
  q.SetCursorLocation(TCursorLocation::clUseServer);
  q.SetBlockSize(300);
  q.SQL().SetText("SELECT id FROM t ORDER BY id");
  q.Prepare();
  MessageTrace trace(conn_);
  q.Open();
  int rows = 0;
  for (; !q.Eof(); q.Next()) ++rows;
  EXPECT_EQ(rows, 1000);
  q.Close();
  // describe, declare, four blocks, close
  EXPECT_EQ(trace.Exchanges(), 1 + 1 + 4 + 1);
}

// bytea arrives as text in the server's bytea_output form; both forms read back byte for byte,
// through both cursor locations.
TEST_F(PgQuery, ByteaReadsInBothOutputForms) {
  LEXHOUND_REQUIRE_PG(conninfo);
  Connect(conninfo);
  std::string every_byte;
  for (int b = 0; b < 256; ++b) every_byte += static_cast<char>(b);
  std::string long_value;
  for (int i = 0; i < 100000; ++i) long_value += static_cast<char>((i * 37) & 0xFF);
  const std::vector<std::string> values = {"",      std::string("\0", 1), "\\",       "\\x41",   "\\\\",
                                           "\\101", "plain text",         every_byte, long_value};
  conn_.ExecuteDirect("CREATE TABLE b (id INTEGER, data BYTEA)");
  TPGQuery ins;
  ins.SetConnection(&conn_);
  ins.SQL().SetText("INSERT INTO b VALUES (:id, :data)");
  ins.ParamByName("data").SetDataType(TFieldType::ftBlob);
  for (std::size_t i = 0; i < values.size(); ++i) {
    ins.ParamByName("id").SetAsInteger(static_cast<int>(i));
    ins.ParamByName("data").SetAsBlob(values[i]);
    ins.ExecSQL();
  }
  for (const char* output : {"hex", "escape"}) {
    conn_.ExecuteDirect(std::string("SET bytea_output = ") + output);
    for (const TCursorLocation location : {TCursorLocation::clUseClient, TCursorLocation::clUseServer}) {
      SCOPED_TRACE(std::string(output) + (location == TCursorLocation::clUseClient ? " client" : " server"));
      TPGQuery q;
      q.SetConnection(&conn_);
      q.SetCursorLocation(location);
      q.SQL().SetText("SELECT id, data FROM b ORDER BY id");
      q.Open();
      for (std::size_t i = 0; i < values.size(); ++i, q.Next()) {
        ASSERT_FALSE(q.Eof());
        EXPECT_EQ(q.FieldByName("data")->AsBytes(), values[i]) << "value " << i;
      }
    }
  }
}

struct PipelineCase {
  const char* name;
  std::function<void(TPGConnection&, TPGQuery&)> synchronise;
};

class PgPipeline : public PgQuery {
 protected:
  void SetUpTable(const std::string& conninfo) {
    Connect(conninfo);
    conn_.ExecuteDirect("CREATE TABLE p (word VARCHAR(20) PRIMARY KEY, n INTEGER)");
    ins_.SetConnection(&conn_);
    ins_.SQL().SetText("INSERT INTO p VALUES (:word, :n)");
    ins_.SetPipelined(true);
  }
  void Insert(const std::string& word, int n = 0) {
    ins_.ParamByName("word").SetAsString(word);
    ins_.ParamByName("n").SetAsInteger(n);
    EXPECT_EQ(ins_.ExecSQL(), -1);
  }
  std::int64_t Rows() { return conn_.ExecuteDirect("UPDATE p SET n = n"); }
  TPGQuery ins_;
};

// Many executions of one prepared insert wait for the server once per batch, not once per row.
TEST_F(PgPipeline, QueuedInsertsWaitOncePerBatch) {
  LEXHOUND_REQUIRE_PG(conninfo);
  SetUpTable(conninfo);
  ins_.Prepare();
  MessageTrace trace(conn_);
  const int rows = 2 * TPGConnection::kPipelineBatch + 500;
  for (int i = 0; i < rows; ++i) Insert("w" + std::to_string(i), i);
  EXPECT_EQ(trace.Sent("Execute"), rows);
  EXPECT_EQ(trace.Exchanges(), 2) << "one per full batch";
  conn_.Flush();
  EXPECT_EQ(trace.Exchanges(), 3);
  EXPECT_EQ(Rows(), rows);
}

// A failed queued statement raises at the next synchronisation point, whichever it is, with the
// server's own message and state; the statements after it in its batch are not kept, and neither
// are those before it: outside a transaction the batch is one implicit transaction. The
// connection then works on.
TEST_F(PgPipeline, AFailureSurfacesAtTheNextSynchronisationPoint) {
  const std::vector<PipelineCase> cases = {
      {"Flush", [](TPGConnection& c, TPGQuery&) { c.Flush(); }},
      {"ExecuteDirect", [](TPGConnection& c, TPGQuery&) { c.ExecuteDirect("SELECT 1"); }},
      {"StartTransaction", [](TPGConnection& c, TPGQuery&) { c.StartTransaction(); }},
      {"pipelining off", [](TPGConnection&, TPGQuery& q) { q.SetPipelined(false); }},
      {"another query opens",
       [](TPGConnection& c, TPGQuery&) {
         TPGQuery other;
         other.SetConnection(&c);
         other.SQL().SetText("SELECT 1 AS one");
         other.Open();
       }},
      {"disconnecting", [](TPGConnection& c, TPGQuery&) { c.Close(); }},
  };
  LEXHOUND_REQUIRE_PG(conninfo);
  SetUpTable(conninfo);
  for (const PipelineCase& c : cases) {
    SCOPED_TRACE(c.name);
    conn_.ExecuteDirect("DELETE FROM p");
    ins_.SetPipelined(true);
    Insert("kept");
    conn_.Flush();
    Insert("before");
    Insert("kept");  // taken
    Insert("after");
    try {
      c.synchronise(conn_, ins_);
      FAIL() << "no error";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.SQLState(), "23505");
      EXPECT_NE(std::string(e.what()).find("duplicate key value violates unique constraint"),
                std::string::npos)
          << e.what();
    }
    EXPECT_TRUE(conn_.Connected());
    EXPECT_FALSE(conn_.InTransaction());
    conn_.Flush();  // reported once
    EXPECT_EQ(Rows(), 1);
  }
}

// A queued statement whose text the server rejects fails at the synchronisation point, and again
// the same way when queued once more; the statements queued with it are not kept.
TEST_F(PgPipeline, AStatementTheServerCannotPrepareFailsEachTimeItIsQueued) {
  LEXHOUND_REQUIRE_PG(conninfo);
  SetUpTable(conninfo);
  TPGQuery bad;
  bad.SetConnection(&conn_);
  bad.SQL().SetText("INSERT INTO missing_table VALUES (:n)");
  bad.SetPipelined(true);
  for (int run = 1; run <= 2; ++run) {
    Insert("w" + std::to_string(run));
    bad.ParamByName("n").SetAsInteger(run);
    bad.ExecSQL();
    try {
      conn_.Flush();
      FAIL() << "no error";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.SQLState(), "42P01") << run;
    }
    EXPECT_EQ(Rows(), 0);
  }
  Insert("kept");
  conn_.Flush();
  EXPECT_EQ(Rows(), 1);
}

// Within a transaction a queued failure aborts it: commit raises it, and the transaction can then
// only be rolled back; rows queued and committed without failure are kept.
TEST_F(PgPipeline, TransactionsCommitAndRollBackQueuedStatements) {
  LEXHOUND_REQUIRE_PG(conninfo);
  SetUpTable(conninfo);
  Insert("outside");
  conn_.StartTransaction();
  EXPECT_TRUE(conn_.InTransaction());
  for (int i = 0; i < 1500; ++i) Insert("t" + std::to_string(i));
  EXPECT_TRUE(conn_.InTransaction());
  conn_.Commit();
  EXPECT_FALSE(conn_.InTransaction());
  EXPECT_EQ(Rows(), 1501);

  conn_.StartTransaction();
  for (int i = 0; i < 10; ++i) Insert("r" + std::to_string(i));
  conn_.Rollback();
  EXPECT_EQ(Rows(), 1501);

  conn_.StartTransaction();
  Insert("new");
  Insert("outside");  // taken
  Insert("later");
  try {
    conn_.Commit();
    FAIL() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.SQLState(), "23505") << e.what();
  }
  EXPECT_TRUE(conn_.InTransaction());
  conn_.Rollback();
  EXPECT_EQ(Rows(), 1501);

  // A failure found at a batch's end raises from the execution that ends the batch.
  conn_.StartTransaction();
  Insert("outside");
  bool raised = false;
  for (int i = 1; i < TPGConnection::kPipelineBatch && !raised; ++i) {
    try {
      Insert("b" + std::to_string(i));
    } catch (const EDatabaseError& e) {
      raised = true;
      EXPECT_EQ(e.SQLState(), "23505");
      EXPECT_EQ(i, TPGConnection::kPipelineBatch - 1);
    }
  }
  EXPECT_TRUE(raised);
  conn_.Rollback();
  EXPECT_EQ(Rows(), 1501);
}

// A commit that the server turns into a rollback (a statement of the transaction failed and the
// caller went on) is a failure, not a success.
TEST_F(PgQuery, CommitOfAFailedTransactionRaises) {
  LEXHOUND_REQUIRE_PG(conninfo);
  Connect(conninfo);
  conn_.ExecuteDirect("CREATE TABLE c (id INTEGER PRIMARY KEY)");
  conn_.StartTransaction();
  conn_.ExecuteDirect("INSERT INTO c VALUES (1)");
  EXPECT_THROW(conn_.ExecuteDirect("INSERT INTO c VALUES (1)"), EDatabaseError);
  EXPECT_THROW(conn_.Commit(), EDatabaseError);
  EXPECT_FALSE(conn_.InTransaction());
  EXPECT_EQ(conn_.ExecuteDirect("DELETE FROM c"), 0);
}

// Text with a NUL byte is refused rather than cut short: libpq would send it up to the NUL.
TEST_F(PgQuery, NulBytesInTextAreRefused) {
  LEXHOUND_REQUIRE_PG(conninfo);
  Connect(conninfo);
  conn_.ExecuteDirect("CREATE TABLE n (w TEXT)");
  TPGQuery q;
  q.SetConnection(&conn_);
  q.SQL().SetText("INSERT INTO n VALUES (:w)");
  q.ParamByName("w").SetAsString(std::string("ab\0cd", 5));
  EXPECT_THROW(q.ExecSQL(), EDatabaseError);
  EXPECT_THROW(conn_.ExecuteDirect(std::string("DELETE FROM n WHERE w = 'a'\0 OR true", 35)), EDatabaseError);
  EXPECT_EQ(conn_.ExecuteDirect("DELETE FROM n"), 0);
}

// The rows of `table` as "a/b/c" lines, in the order the dataset shows them.
std::string Rows(TDataSet& table) {
  std::string rows;
  for (table.First(); !table.Eof(); table.Next()) {
    std::string row;
    for (int i = 0; i < table.FieldCount(); ++i) row += (i ? "/" : "") + table.Fields(i)->AsString();
    rows += row + "\n";
  }
  return rows;
}

// A table made from field definitions keeps the order rows were added in through edits and a
// refresh; rows holding the same values are edited and deleted one at a time.
TEST_F(PgQuery, TableMadeFromFieldDefsKeepsTheOrderRowsWereAddedIn) {
  LEXHOUND_REQUIRE_PG(conninfo);
  Connect(conninfo);
  TPGTable t;
  t.SetConnection(&conn_);
  t.SetTableName("Requests");
  EXPECT_FALSE(t.Exists());
  t.FieldDefs().Add("Word", TFieldType::ftString, 20, true);
  t.FieldDefs().Add("Location", TFieldType::ftInteger, 0, true);
  t.FieldDefs().Add("Status", TFieldType::ftInteger, 0, false);
  t.CreateTable();
  EXPECT_TRUE(t.Exists());
  t.Open();
  EXPECT_EQ(t.FieldCount(), 3) << "the order column is not shown";
  for (const auto& [word, location] : {std::pair{"CAT", 1}, {"DOG", 2}, {"CAT", 1}}) {
    t.Append();
    t.Fields(0)->SetAsString(word);
    t.Fields(1)->SetAsInteger(location);
    t.Fields(2)->SetAsInteger(0);
    t.Post();
  }
  t.First();
  t.Edit();
  t.Fields(2)->SetAsInteger(5);
  t.Post();
  t.Last();
  t.Edit();
  t.Fields(2)->SetAsInteger(7);
  t.Post();
  t.Refresh();
  EXPECT_EQ(Rows(t), "CAT/1/5\nDOG/2/0\nCAT/1/7\n");
  t.First();
  t.Next();
  t.Delete();
  t.Close();
  t.Open();
  EXPECT_EQ(Rows(t), "CAT/1/5\nCAT/1/7\n");
  t.First();
  t.Delete();
  t.Close();
  t.Open();
  EXPECT_EQ(Rows(t), "CAT/1/7\n");
  t.Close();
  t.DeleteTable();
  EXPECT_FALSE(t.Exists());
  EXPECT_THROW(t.Open(), EDatabaseError);
}

// A table of the application's: rows in the order of its primary key, found by it for edits.
TEST_F(PgQuery, TableWithAPrimaryKeyIsWalkedAndEditedByIt) {
  LEXHOUND_REQUIRE_PG(conninfo);
  Connect(conninfo);
  conn_.ExecuteDirect("CREATE TABLE docs (body TEXT, id INTEGER PRIMARY KEY, data BYTEA)");
  conn_.ExecuteDirect(
      "INSERT INTO docs VALUES ('third', 3, NULL), ('first', 1, '\\x00ff'), ('second', 2, NULL)");
  TPGTable t;
  t.SetConnection(&conn_);
  t.SetTableName("DOCS");
  t.Open();
  EXPECT_EQ(Rows(t), "first/1/" + std::string("\0\xFF", 2) + "\nsecond/2/\nthird/3/\n");
  ASSERT_TRUE(t.Locate("id", {TValue(std::int64_t{2})}));
  t.Edit();
  t.FieldByName("body")->SetAsString("it's two");
  t.Post();
  t.Append();
  t.FieldByName("id")->SetAsInteger(0);
  t.FieldByName("body")->SetAsString("zero");
  t.Post();
  t.Close();
  t.Open();
  EXPECT_EQ(Rows(t), "zero/0/\nfirst/1/" + std::string("\0\xFF", 2) + "\nit's two/2/\nthird/3/\n");
}

// An exclusive opening keeps other connections out and fails while one has the table open.
TEST_F(PgQuery, ExclusiveTablesKeepOtherConnectionsOut) {
  LEXHOUND_REQUIRE_PG(conninfo);
  Connect(conninfo);
  conn_.ExecuteDirect("CREATE TABLE q (a INTEGER)");
  TPGConnection other;
  other.SetConnectionString(conninfo);
  other.ExecuteDirect("SET search_path TO " + schema_);
  TPGTable mine, theirs;
  mine.SetConnection(&conn_);
  theirs.SetConnection(&other);
  for (TPGTable* t : {&mine, &theirs}) t->SetTableName("q");
  const auto busy = [](TPGTable& t) {
    try {
      t.Open();
    } catch (const EDatabaseError& e) {
      return e.Busy();
    }
    return false;
  };
  mine.SetExclusive(true);
  mine.Open();
  EXPECT_TRUE(busy(theirs));
  mine.Close();
  theirs.Open();
  EXPECT_TRUE(busy(mine));
  theirs.Close();
  mine.Open();
  EXPECT_TRUE(mine.Active());
}

}  // namespace
}  // namespace lexhound::test
