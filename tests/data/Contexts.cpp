/*
 * Supplies the two backends of the shared dataset suite. SQLite keeps its table in a file in a
 * temporary directory and is always available. PostgreSQL runs only when a connection string is
 * set, and it gives each table a fresh schema that the context drops at the end. AllBackends
 * returns named factories, so each test gets a context of its own.
 */
#include "data/pg/Connection.h"
#include "data/pg/Query.h"
#include "data/sqlite/Connection.h"
#include "data/sqlite/Table.h"
#include "support/TestSupport.h"
#include "Contexts.h"

#include <unistd.h>

namespace lexhound::test {

namespace {

class SqliteContext : public TBackendContext {
 public:
  std::string Name() const override { return "SQLite"; }
  bool Available() override { return true; }
  void CreateRowsTable() override {
    db_.SetDatabaseName(dir_.File("rows.db"));
    // The test database needs no durability, so writes skip the wait for disk sync.
    db_.ExecuteDirect("PRAGMA synchronous = OFF");
    db_.ExecuteDirect("CREATE TABLE rows (id INTEGER NOT NULL, word VARCHAR(20), n INTEGER, data BLOB)");
    db_.ExecuteDirect("CREATE UNIQUE INDEX \"rows:byid\" ON rows(id)");
  }
  std::unique_ptr<TDataSet> RowsDataSetOn(TCustomConnection& connection, int block) override {
    auto table = std::make_unique<TSQLiteTable>();
    // The reference dynamic_cast throws std::bad_cast when the connection is not an SQLite
    // database.
    table->SetDatabase(&dynamic_cast<TSQLiteDatabase&>(connection));
    table->SetTableName("rows");
    table->SetIndexName("byid");
    table->SetBlockSize(block);
    return table;
  }
  TCustomConnection& Connection() override { return db_; }
  std::unique_ptr<TCustomConnection> NewConnection() override {
    auto db = std::make_unique<TSQLiteDatabase>();
    // A separate connection to the same file, so it sees the rows the first connection wrote.
    db->SetDatabaseName(db_.DatabaseName());
    return db;
  }

 private:
  TempDir dir_;
  TSQLiteDatabase db_;
};

class PgContext : public TBackendContext {
 public:
  // Query results list newly inserted rows last until they are read again.
  PgContext() { inserts_in_order = false; }
  // Dropping the schema with CASCADE removes the table with it; errors are swallowed so that the
  // destructor never throws.
  ~PgContext() override {
    if (created_) {
      try {
        conn_.ExecuteDirect("DROP SCHEMA " + schema_ + " CASCADE");
      } catch (...) {
      }
    }
  }
  std::string Name() const override { return "PostgreSQL"; }
  bool Available() override {
    if (PgConnectionString().empty()) return false;
    conn_.SetConnectionString(PgConnectionString());
    return true;
  }
  void CreateRowsTable() override {
    // The process id and the counter keep names apart across parallel test processes and across
    // contexts in one process, e.g. lxtest_4242_3.
    schema_ = "lxtest_" + std::to_string(::getpid()) + "_" + std::to_string(++counter_);
    conn_.ExecuteDirect("SET client_min_messages = warning");
    conn_.ExecuteDirect("CREATE SCHEMA " + schema_);
    created_ = true;
    // In the connection string, so that the schema holds for reconnections and further connections.
    conn_.SetConnectionString(PgConnectionString() + " options='-c search_path=" + schema_ +
                              " -c client_min_messages=warning'");
    conn_.ExecuteDirect("CREATE TABLE rows (id INTEGER NOT NULL UNIQUE, word VARCHAR(20), n INTEGER, data BYTEA)");
  }
  std::unique_ptr<TDataSet> RowsDataSetOn(TCustomConnection& connection, int block) override {
    auto query = std::make_unique<TPGQuery>();
    // Edits go through these statements. :OLD_id is the id the row had before editing, so a row
    // whose id was changed is still found.
    auto* update = MakeOwned<TUpdateSQL>(*query);
    update->ModifySQL().SetText("UPDATE rows SET id = :id, word = :word, n = :n, data = :data WHERE id = :OLD_id");
    update->InsertSQL().SetText("INSERT INTO rows VALUES (:id, :word, :n, :data)");
    update->DeleteSQL().SetText("DELETE FROM rows WHERE id = :OLD_id");
    query->SetConnection(&dynamic_cast<TPGConnection&>(connection));
    query->SQL().SetText("SELECT id, word, n, data FROM rows ORDER BY id");
    query->SetUpdateObject(update);
    query->SetBlockSize(block);
    return query;
  }
  TCustomConnection& Connection() override { return conn_; }
  std::unique_ptr<TCustomConnection> NewConnection() override {
    auto conn = std::make_unique<TPGConnection>();
    // The copied string carries the search_path option, so the new connection works in the same
    // schema.
    conn->SetConnectionString(conn_.ConnectionString());
    return conn;
  }

 private:
  static inline int counter_ = 0;
  TPGConnection conn_;
  std::string schema_;
  bool created_ = false;
};

}  // namespace

// Each call of a factory creates a new context, with its own temporary directory or schema.
std::vector<ContextFactory> AllBackends() {
  return {
      {"SQLite", [] { return std::unique_ptr<TBackendContext>(new SqliteContext); }},
      {"PostgreSQL", [] { return std::unique_ptr<TBackendContext>(new PgContext); }},
  };
}

}  // namespace lexhound::test
