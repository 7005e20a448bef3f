#include "links/DriverContexts.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>

#include "data/fb/Query.h"
#include "data/pg/Connection.h"
#include "data/pg/Query.h"
#include "data/sqlite/Connection.h"
#include "data/sqlite/Query.h"
#include "data/sqlite/Table.h"
#include "drivers/lxIBX/lxIBX.h"
#include "drivers/lxPG/lxPG.h"
#include "drivers/lxSQLite/lxSQLite.h"
#include "drivers/lxSQLiteSQL/lxSQLiteSQL.h"
#include "support/TestSupport.h"

namespace lexhound::test {

namespace {

// A database file in a fresh folder.
class TSQLiteContext : public TDriverContext {
 public:
  TSQLiteContext() {
    db_.SetDatabaseName(dir_.File("conformance.db"));
    // Nothing here needs to survive a crash of the machine.
    db_.ExecuteDirect("PRAGMA synchronous = OFF");
  }

  TCustomConnection& Connection() override { return db_; }
  TCustomQuery* NewQuery(TComponent& owner) override {
    auto* query = MakeOwned<TSQLiteQuery>(owner);
    query->SetDatabase(&db_);
    return query;
  }

 protected:
  TempDir dir_;
  TSQLiteDatabase db_;
};

// The keyed-table driver.
class TSQLiteTableContext : public TSQLiteContext {
 public:
  TlxTextDataSetLink* NewTextLink(TComponent& owner, const std::string& table, bool make) override {
    TlxCustomTextSQLiteLink* link =
        make ? static_cast<TlxCustomTextSQLiteLink*>(MakeOwned<TlxMakeTextSQLiteLink>(owner))
             : MakeOwned<TlxTextSQLiteLink>(owner);
    link->SetSQLiteTable(Table(owner, table));
    return link;
  }
  TlxWordsDataSetLink* NewWordsLink(TComponent& owner, const std::string& table, bool make) override {
    TlxCustomWordsSQLiteLink* link =
        make ? static_cast<TlxCustomWordsSQLiteLink*>(MakeOwned<TlxMakeWordsSQLiteLink>(owner))
             : MakeOwned<TlxWordsSQLiteLink>(owner);
    link->SetSQLiteTable(Table(owner, table));
    return link;
  }

 private:
  TSQLiteTable* Table(TComponent& owner, const std::string& name) {
    auto* table = MakeOwned<TSQLiteTable>(owner);
    table->SetDatabase(&db_);
    table->SetTableName(name);
    return table;
  }
};

// The SQL driver; `char_field_size` > 0 keeps the first bytes of every set uuencoded in lxChar.
class TSQLiteSQLContext : public TSQLiteContext {
 public:
  explicit TSQLiteSQLContext(std::int32_t char_field_size) : char_field_size_(char_field_size) {}

  TlxTextDataSetLink* NewTextLink(TComponent& owner, const std::string& table, bool make) override {
    TlxCustomTextSQLiteSQLLink* link =
        make ? static_cast<TlxCustomTextSQLiteSQLLink*>(MakeOwned<TlxMakeTextSQLiteSQLLink>(owner))
             : MakeOwned<TlxTextSQLiteSQLLink>(owner);
    link->SetSQLiteQuery(static_cast<TSQLiteQuery*>(NewQuery(owner)));
    link->SetTableName(table);
    return link;
  }
  TlxWordsDataSetLink* NewWordsLink(TComponent& owner, const std::string& table, bool make) override {
    TlxCustomWordsSQLiteSQLLink* link = nullptr;
    if (make) {
      auto* make_link = MakeOwned<TlxMakeWordsSQLiteSQLLink>(owner);
      make_link->SetCharFieldSize(char_field_size_);
      link = make_link;
    } else {
      link = MakeOwned<TlxWordsSQLiteSQLLink>(owner);
    }
    link->SetSQLiteQuery(static_cast<TSQLiteQuery*>(NewQuery(owner)));
    link->SetTableName(table);
    return link;
  }

 private:
  std::int32_t char_field_size_;
};

// The PostgreSQL driver, in a schema of its own on the test server (dropped afterwards).
class TPGContext : public TDriverContext {
 public:
  TPGContext() {
    const std::string server = PgConnectionString();
    if (server.empty()) throw std::runtime_error("no PostgreSQL server configured (set LEXHOUND_PG)");
    static std::atomic<int> counter{0};
    schema_ = "lxconform_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
    conn_.SetConnectionString(server);
    conn_.ExecuteDirect("CREATE SCHEMA " + schema_);
    // In the connection string, so that it holds for a reconnection too.
    conn_.SetConnectionString(server + " options='-c search_path=" + schema_ + " -c client_min_messages=warning'");
  }
  ~TPGContext() override {
    try {
      conn_.ExecuteDirect("DROP SCHEMA " + schema_ + " CASCADE");
    } catch (...) {  // NOLINT(bugprone-empty-catch): a schema left behind goes with the throwaway cluster
    }
  }

  TCustomConnection& Connection() override { return conn_; }
  TCustomQuery* NewQuery(TComponent& owner) override {
    auto* query = MakeOwned<TPGQuery>(owner);
    query->SetConnection(&conn_);
    return query;
  }
  TlxTextDataSetLink* NewTextLink(TComponent& owner, const std::string& table, bool make) override {
    TlxCustomTextPGLink* link = make ? static_cast<TlxCustomTextPGLink*>(MakeOwned<TlxMakeTextPGLink>(owner))
                                     : MakeOwned<TlxTextPGLink>(owner);
    link->SetPGQuery(static_cast<TPGQuery*>(NewQuery(owner)));
    link->SetTableName(table);
    return link;
  }
  TlxWordsDataSetLink* NewWordsLink(TComponent& owner, const std::string& table, bool make) override {
    TlxCustomWordsPGLink* link = make ? static_cast<TlxCustomWordsPGLink*>(MakeOwned<TlxMakeWordsPGLink>(owner))
                                      : MakeOwned<TlxWordsPGLink>(owner);
    link->SetPGQuery(static_cast<TPGQuery*>(NewQuery(owner)));
    link->SetTableName(table);
    return link;
  }

 private:
  TPGConnection conn_;
  std::string schema_;
};

// A Firebird database of its own in the test folder (removed afterwards), with one transaction
// object that every query of the context shares, as an InterBase application's forms do.
class TFBContext : public TDriverContext {
 public:
  TFBContext() {
    const std::string folder = FbFolder();
    if (folder.empty()) throw std::runtime_error("no Firebird test folder configured (set LEXHOUND_FB)");
    static std::atomic<int> counter{0};
    file_ = folder + "/lxconform_" + std::to_string(::getpid()) + "_" + std::to_string(++counter) + ".fdb";
    std::filesystem::remove(file_);
    db_.SetDatabaseName(file_);
    db_.Params().Add("user_name=SYSDBA");
    db_.CreateDatabase();
    transaction_.SetDefaultDatabase(&db_);
  }
  ~TFBContext() override {
    try {
      db_.Close();
    } catch (...) {  // NOLINT(bugprone-empty-catch): the file goes below either way
    }
    std::error_code ignored;
    std::filesystem::remove(file_, ignored);
  }

  TCustomConnection& Connection() override { return db_; }
  std::string TextType() const override { return "BLOB SUB_TYPE TEXT"; }
  TCustomQuery* NewQuery(TComponent& owner) override {
    auto* query = MakeOwned<TIBQuery>(owner);
    query->SetDatabase(&db_);
    query->SetTransaction(&transaction_);
    return query;
  }
  TlxTextDataSetLink* NewTextLink(TComponent& owner, const std::string& table, bool make) override {
    TlxCustomTextIBXLink* link = make ? static_cast<TlxCustomTextIBXLink*>(MakeOwned<TlxMakeTextIBXLink>(owner))
                                      : MakeOwned<TlxTextIBXLink>(owner);
    link->SetIBQuery(static_cast<TIBQuery*>(NewQuery(owner)));
    link->SetTableName(table);
    return link;
  }
  TlxWordsDataSetLink* NewWordsLink(TComponent& owner, const std::string& table, bool make) override {
    TlxCustomWordsIBXLink* link = make ? static_cast<TlxCustomWordsIBXLink*>(MakeOwned<TlxMakeWordsIBXLink>(owner))
                                       : MakeOwned<TlxWordsIBXLink>(owner);
    auto* query = static_cast<TIBQuery*>(NewQuery(owner));
    // An update edits words rows through the query's update object, which the link fills.
    query->SetUpdateObject(MakeOwned<TIBUpdateSQL>(owner));
    link->SetIBQuery(query);
    link->SetTableName(table);
    return link;
  }

 private:
  std::string file_;
  TIBDatabase db_;
  TIBTransaction transaction_;
};

}  // namespace

const std::vector<TDriverEntry>& DriverEntries() {
  static const std::vector<TDriverEntry> entries = {
      {"SQLiteTable", [] { return std::make_unique<TSQLiteTableContext>(); }},
      {"SQLiteSQL", [] { return std::make_unique<TSQLiteSQLContext>(0); }},
      {"SQLiteSQLChar", [] { return std::make_unique<TSQLiteSQLContext>(32); }},
      {"PostgreSQL", [] { return std::make_unique<TPGContext>(); }},
      {"IBX", [] { return std::make_unique<TFBContext>(); }},
  };
  return entries;
}

}  // namespace lexhound::test
