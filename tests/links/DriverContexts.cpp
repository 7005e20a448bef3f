#include "links/DriverContexts.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "data/dbx/Query.h"
#include "data/doa/Oracle.h"
#include "data/fb/IBOQuery.h"
#include "data/fb/Query.h"
#include "data/odbc/Query.h"
#include "data/pg/Connection.h"
#include "data/pg/Query.h"
#include "data/sqlite/Connection.h"
#include "data/sqlite/Query.h"
#include "data/sqlite/Table.h"
#include "drivers/lxADO/lxADO.h"
#include "drivers/lxADS/lxADS.h"
#include "drivers/lxDBISAM/lxDBISAM.h"
#include "drivers/lxDBX/lxDBX.h"
#include "drivers/lxDOA/lxDOA.h"
#include "drivers/lxFF/lxFF.h"
#include "drivers/lxIBO/lxIBO.h"
#include "drivers/lxIBX/lxIBX.h"
#include "drivers/lxPG/lxPG.h"
#include "drivers/lxSQLite/lxSQLite.h"
#include "drivers/lxSQLiteSQL/lxSQLiteSQL.h"
#include "engine/lxCache.h"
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

// A keyed-table driver over tables `Table` of the context's database, with its four link classes
// and its updater-aware table class `Aware`.
template <class Table, class Aware, class TextLink, class MakeTextLink, class WordsLink, class MakeWordsLink>
class TKeyedTableContext : public TSQLiteContext {
 public:
  TlxTextDataSetLink* NewTextLink(TComponent& owner, const std::string& table, bool make) override {
    TlxTextDataSetLink* link = make ? static_cast<TlxTextDataSetLink*>(MakeOwned<MakeTextLink>(owner))
                                    : MakeOwned<TextLink>(owner);
    link->SetDataSet(NewTable<Table>(owner, table));
    return link;
  }
  TlxWordsDataSetLink* NewWordsLink(TComponent& owner, const std::string& table, bool make) override {
    TlxWordsDataSetLink* link = make ? static_cast<TlxWordsDataSetLink*>(MakeOwned<MakeWordsLink>(owner))
                                     : MakeOwned<WordsLink>(owner);
    link->SetDataSet(NewTable<Table>(owner, table));
    return link;
  }
  TDataSet* NewUpdaterAwareTable(TComponent& owner, const std::string& table, TlxBaseUpdate& updater) override {
    Aware* aware = NewTable<Aware>(owner, table);
    aware->SetUpdater(&updater);
    return aware;
  }

 protected:
  // Places `table` in the context's database.
  virtual void Place(TSQLiteCustomTable& table) { table.SetDatabase(&db_); }

 private:
  template <class T>
  T* NewTable(TComponent& owner, const std::string& name) {
    auto* table = MakeOwned<T>(owner);
    Place(*table);
    table->SetTableName(name);
    return table;
  }
};

using TSQLiteTableContext = TKeyedTableContext<TSQLiteTable, TlxSQLiteTable, TlxTextSQLiteLink, TlxMakeTextSQLiteLink,
                                               TlxWordsSQLiteLink, TlxMakeWordsSQLiteLink>;
using TFFContext =
    TKeyedTableContext<TffTable, TlxffTable, TlxTextFFLink, TlxMakeTextFFLink, TlxWordsFFLink, TlxMakeWordsFFLink>;
using TDBISAMContext = TKeyedTableContext<TDBISAMTable, TlxDBISAMTable, TlxTextDBISAMLink, TlxMakeTextDBISAMLink,
                                          TlxWordsDBISAMLink, TlxMakeWordsDBISAMLink>;

// A folder in memory where the system has one, else the temporary folder.
std::filesystem::path MemoryFolder() {
  const std::filesystem::path shm = "/dev/shm";
  std::error_code ec;
  return std::filesystem::is_directory(shm, ec) ? shm : std::filesystem::temp_directory_path();
}

// Advantage keeps each table in a file of its own (the folder is the database): the context's
// connection is the text table's file, and its queries see every other table's file attached under
// the table's name. Without transactions every row written is a commit of its own, which waits for
// the disk: the folder is in memory, so that the suite takes seconds rather than minutes.
class TADSContext : public TKeyedTableContext<TAdsTable, TlxAdsTable, TlxTextADSLink, TlxMakeTextADSLink,
                                              TlxWordsADSLink, TlxMakeWordsADSLink> {
 public:
  TADSContext() {
    db_.SetDatabaseName(files_.File("docs.adt"));
    db_.ExecuteDirect("PRAGMA synchronous = OFF");
  }

  TCustomQuery* NewQuery(TComponent& owner) override {
    for (const auto& entry : std::filesystem::directory_iterator(files_.Path())) {
      const std::filesystem::path& file = entry.path();
      const std::string table = file.stem().string();
      if (file.extension() != ".adt" || table == "docs" || !attached_.insert(table).second) continue;
      db_.ExecuteDirect("ATTACH DATABASE " + QuoteLiteral(file.string()) + " AS " + QuoteIdentifier(table));
    }
    return TSQLiteContext::NewQuery(owner);
  }

 protected:
  void Place(TSQLiteCustomTable& table) override { table.SetDatabaseName(files_.Path().string()); }

 private:
  TempDir files_{MemoryFolder()};
  std::set<std::string> attached_;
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

// A Firebird database of its own in the test folder (removed afterwards), on the connection class
// `Database` of one component library.
template <class Database>
class TFBFileContext : public TDriverContext {
 public:
  TFBFileContext() {
    const std::string folder = FbFolder();
    if (folder.empty()) throw std::runtime_error("no Firebird test folder configured (set LEXHOUND_FB)");
    static std::atomic<int> counter{0};
    file_ = folder + "/lxconform_" + std::to_string(::getpid()) + "_" + std::to_string(++counter) + ".fdb";
    std::filesystem::remove(file_);
    db_.SetDatabaseName(file_);
    db_.Params().Add("user_name=SYSDBA");
    db_.CreateDatabase();
  }
  ~TFBFileContext() override {
    try {
      db_.Close();
    } catch (...) {  // NOLINT(bugprone-empty-catch): the file goes below either way
    }
    std::error_code ignored;
    std::filesystem::remove(file_, ignored);
  }

  TCustomConnection& Connection() override { return db_; }
  std::string TextType() const override { return "BLOB SUB_TYPE TEXT"; }

 protected:
  std::string file_;
  Database db_;
};

// InterBase Express, with one transaction object that every query of the context shares, as an
// InterBase application's forms do.
class TIBXContext : public TFBFileContext<TIBDatabase> {
 public:
  TIBXContext() { transaction_.SetDefaultDatabase(&db_); }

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
  TIBTransaction transaction_;
};

// InterBase Objects, whose queries share one transaction object that the application leaves to the
// links: their statements commit as they run.
class TIBOContext : public TFBFileContext<TIBODatabase> {
 public:
  TIBOContext() { transaction_.SetDatabase(&db_); }

  TCustomQuery* NewQuery(TComponent& owner) override {
    auto* query = MakeOwned<TIBOQuery>(owner);
    query->SetDatabase(&db_);
    query->SetTransaction(&transaction_);
    return query;
  }
  TlxTextDataSetLink* NewTextLink(TComponent& owner, const std::string& table, bool make) override {
    TlxCustomTextIBOLink* link = make ? static_cast<TlxCustomTextIBOLink*>(MakeOwned<TlxMakeTextIBOLink>(owner))
                                      : MakeOwned<TlxTextIBOLink>(owner);
    link->SetIBOQuery(static_cast<TIBOQuery*>(NewQuery(owner)));
    link->SetTableName(table);
    return link;
  }
  TlxWordsDataSetLink* NewWordsLink(TComponent& owner, const std::string& table, bool make) override {
    TlxCustomWordsIBOLink* link = make ? static_cast<TlxCustomWordsIBOLink*>(MakeOwned<TlxMakeWordsIBOLink>(owner))
                                       : MakeOwned<TlxWordsIBOLink>(owner);
    link->SetIBOQuery(static_cast<TIBOQuery*>(NewQuery(owner)));
    link->SetTableName(table);
    return link;
  }

 private:
  TIBOTransaction transaction_;
};

// The ADO driver over an ODBC connection; `make_params` go to the build's words link (the type names
// its server needs).
class TADOContext : public TDriverContext {
 public:
  TCustomConnection& Connection() override { return conn_; }
  TCustomQuery* NewQuery(TComponent& owner) override {
    auto* query = MakeOwned<TADOQuery>(owner);
    query->SetConnection(&conn_);
    return query;
  }
  TlxTextDataSetLink* NewTextLink(TComponent& owner, const std::string& table, bool make) override {
    TlxCustomTextADOLink* link = make ? static_cast<TlxCustomTextADOLink*>(MakeOwned<TlxMakeTextADOLink>(owner))
                                      : MakeOwned<TlxTextADOLink>(owner);
    link->SetADOQuery(static_cast<TADOQuery*>(NewQuery(owner)));
    link->SetTableName(table);
    return link;
  }
  TlxWordsDataSetLink* NewWordsLink(TComponent& owner, const std::string& table, bool make) override {
    TlxCustomWordsADOLink* link = make ? static_cast<TlxCustomWordsADOLink*>(MakeOwned<TlxMakeWordsADOLink>(owner))
                                       : MakeOwned<TlxWordsADOLink>(owner);
    if (make) link->Params().AddStrings(make_params_);
    link->SetADOQuery(static_cast<TADOQuery*>(NewQuery(owner)));
    link->SetTableName(table);
    return link;
  }

 protected:
  TADOConnection conn_;
  TStringList make_params_;
};

// A database file in a fresh folder, through the SQLite ODBC driver.
class TADOSQLiteContext : public TADOContext {
 public:
  TADOSQLiteContext() { conn_.SetConnectionString(ADOSQLiteConnectionString(dir_.File("conformance.db"))); }
  // The file's folder goes before the connection would.
  ~TADOSQLiteContext() override { conn_.Close(); }

 private:
  TempDir dir_;
};

// A schema of its own on the test server (dropped afterwards), through the PostgreSQL ODBC driver.
class TADOPGContext : public TADOContext {
 public:
  TADOPGContext() {
    const std::string server = PgConnectionString();
    if (server.empty()) throw std::runtime_error("no PostgreSQL server configured (set LEXHOUND_PG)");
    static std::atomic<int> counter{0};
    schema_ = "lxado_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
    conn_.SetConnectionString(ADOPostgreSQLConnectionString(server));
    conn_.ExecuteDirect("CREATE SCHEMA " + schema_);
    conn_.SetConnectionString(ADOPostgreSQLConnectionString(server, "-c search_path=" + schema_));
    make_params_.SetValues("Blob", "BYTEA");
  }
  ~TADOPGContext() override {
    try {
      conn_.ExecuteDirect("DROP SCHEMA " + schema_ + " CASCADE");
    } catch (...) {  // NOLINT(bugprone-empty-catch): a schema left behind goes with the throwaway cluster
    }
  }

 private:
  std::string schema_;
};

// The library of an ODBC driver in the driver manager's folder of this machine.
std::string ODBCDriver(const std::string& library) {
  for (const char* folder : {"/usr/lib/x86_64-linux-gnu/odbc", "/usr/lib/aarch64-linux-gnu/odbc", "/usr/lib/odbc",
                             "/usr/local/lib/odbc"}) {
    const std::filesystem::path path = std::filesystem::path(folder) / library;
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) return path.string();
  }
  throw std::runtime_error("the ODBC driver " + library + " is not installed (scripts/setup installs it)");
}

// The dbExpress driver on a connection chosen by driver name: a database file in a fresh folder
// ("SQLite"), or a schema of its own on the test server ("PostgreSQL", dropped afterwards), whose
// words tables keep their sets as BYTEA.
class TDBXContext : public TDriverContext {
 public:
  explicit TDBXContext(const std::string& driver) {
    conn_.SetDriverName(driver);
    if (driver == "SQLite") {
      conn_.Params().SetValues("Database", dir_.File("conformance.db"));
      conn_.ExecuteDirect("PRAGMA synchronous = OFF");
      return;
    }
    const std::string server = PgConnectionString();
    if (server.empty()) throw std::runtime_error("no PostgreSQL server configured (set LEXHOUND_PG)");
    static std::atomic<int> counter{0};
    schema_ = "lxdbx_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
    SetServerParams(server);
    conn_.ExecuteDirect("CREATE SCHEMA " + schema_);
    conn_.Close();
    conn_.Params().SetValues("ConnectOptions", "options='-c search_path=" + schema_ + " -c client_min_messages=warning'");
  }
  ~TDBXContext() override {
    if (schema_.empty()) return;
    try {
      conn_.ExecuteDirect("DROP SCHEMA " + schema_ + " CASCADE");
    } catch (...) {  // NOLINT(bugprone-empty-catch): a schema left behind goes with the throwaway cluster
    }
  }

  TCustomConnection& Connection() override { return conn_; }
  TCustomQuery* NewQuery(TComponent& owner) override {
    auto* query = MakeOwned<TSQLQuery>(owner);
    query->SetSQLConnection(&conn_);
    return query;
  }
  TlxTextDataSetLink* NewTextLink(TComponent& owner, const std::string& table, bool make) override {
    TlxCustomTextDBXLink* link = make ? static_cast<TlxCustomTextDBXLink*>(MakeOwned<TlxMakeTextDBXLink>(owner))
                                      : MakeOwned<TlxTextDBXLink>(owner);
    link->SetSQLQuery(static_cast<TSQLQuery*>(NewQuery(owner)));
    link->SetTableName(table);
    return link;
  }
  TlxWordsDataSetLink* NewWordsLink(TComponent& owner, const std::string& table, bool make) override {
    TlxCustomWordsDBXLink* link = make ? static_cast<TlxCustomWordsDBXLink*>(MakeOwned<TlxMakeWordsDBXLink>(owner))
                                       : MakeOwned<TlxWordsDBXLink>(owner);
    link->SetSQLQuery(static_cast<TSQLQuery*>(NewQuery(owner)));
    link->SetTableName(table);
    if (!schema_.empty()) link->Params().SetValues("Blob", "BYTEA");
    return link;
  }

 private:
  // The libpq connection string's settings as the driver's parameters.
  void SetServerParams(const std::string& server) {
    static const std::map<std::string, std::string> names = {
        {"host", "HostName"}, {"port", "Port"}, {"dbname", "Database"}, {"user", "User_Name"}, {"password", "Password"}};
    std::istringstream words(server);
    for (std::string word; words >> word;) {
      const std::size_t equals = word.find('=');
      const auto name = names.find(word.substr(0, equals));
      if (equals == std::string::npos || name == names.end())
        throw std::runtime_error("LEXHOUND_PG: cannot pass on the setting " + word);
      conn_.Params().SetValues(name->second, word.substr(equals + 1));
    }
  }

  TempDir dir_;
  TSQLConnection conn_;
  std::string schema_;
};

// The Direct Oracle Access driver: a session on a database file in a fresh folder.
class TDOAContext : public TDriverContext {
 public:
  TDOAContext() {
    session_.SetLogonDatabase(dir_.File("conformance.db"));
    session_.ExecuteDirect("PRAGMA synchronous = OFF");
  }

  TCustomConnection& Connection() override { return session_; }
  TCustomQuery* NewQuery(TComponent& owner) override {
    auto* query = MakeOwned<TOracleDataSet>(owner);
    query->SetSession(&session_);
    return query;
  }
  TlxTextDataSetLink* NewTextLink(TComponent& owner, const std::string& table, bool make) override {
    TlxCustomTextDOALink* link = make ? static_cast<TlxCustomTextDOALink*>(MakeOwned<TlxMakeTextDOALink>(owner))
                                      : MakeOwned<TlxTextDOALink>(owner);
    link->SetOracleDataSet(static_cast<TOracleDataSet*>(NewQuery(owner)));
    link->SetTableName(table);
    return link;
  }
  TlxWordsDataSetLink* NewWordsLink(TComponent& owner, const std::string& table, bool make) override {
    TlxCustomWordsDOALink* link = make ? static_cast<TlxCustomWordsDOALink*>(MakeOwned<TlxMakeWordsDOALink>(owner))
                                       : MakeOwned<TlxWordsDOALink>(owner);
    link->SetOracleDataSet(static_cast<TOracleDataSet*>(NewQuery(owner)));
    link->SetTableName(table);
    return link;
  }

 private:
  TempDir dir_;
  TOracleSession session_;
};

}  // namespace

std::string ADOSQLiteConnectionString(const std::string& database_file) {
  // Nothing here needs to survive a crash of the machine.
  return "DRIVER=" + ODBCDriver("libsqlite3odbc.so") + ";Database=" + database_file + ";SyncPragma=OFF";
}

std::string ADOPostgreSQLConnectionString(const std::string& pg, const std::string& options) {
  std::string odbc = "DRIVER=" + ODBCDriver("psqlodbca.so");
  std::istringstream words(pg);
  for (std::string word; words >> word;) {
    const std::size_t equals = word.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = word.substr(0, equals);
    const std::string value = word.substr(equals + 1);
    if (key == "host") odbc += ";Servername=" + value;
    if (key == "port") odbc += ";Port=" + value;
    if (key == "dbname") odbc += ";Database=" + value;
    if (key == "user") odbc += ";Username=" + value;
  }
  // Text travels as UTF-8 whatever the program's locale says.
  std::string libpq = "client_encoding=UTF8";
  if (!options.empty()) libpq += " options='" + options + "'";
  return odbc + ";pqopt={" + libpq + "}";
}

const std::vector<TDriverEntry>& DriverEntries() {
  static const std::vector<TDriverEntry> entries = {
      {"SQLiteTable", [] { return std::make_unique<TSQLiteTableContext>(); }},
      {"FlashFiler", [] { return std::make_unique<TFFContext>(); }},
      {"DBISAM", [] { return std::make_unique<TDBISAMContext>(); }},
      {"Advantage", [] { return std::make_unique<TADSContext>(); }},
      {"SQLiteSQL", [] { return std::make_unique<TSQLiteSQLContext>(0); }},
      {"SQLiteSQLChar", [] { return std::make_unique<TSQLiteSQLContext>(32); }},
      {"PostgreSQL", [] { return std::make_unique<TPGContext>(); }},
      {"IBX", [] { return std::make_unique<TIBXContext>(); }},
      {"IBO", [] { return std::make_unique<TIBOContext>(); }},
      {"ADOSQLite", [] { return std::make_unique<TADOSQLiteContext>(); }},
      {"ADOPostgreSQL", [] { return std::make_unique<TADOPGContext>(); }},
      {"DBXSQLite", [] { return std::make_unique<TDBXContext>("SQLite"); }},
      {"DBXPostgreSQL", [] { return std::make_unique<TDBXContext>("PostgreSQL"); }},
      {"DOA", [] { return std::make_unique<TDOAContext>(); }},
  };
  return entries;
}

TUpdateSQL* NewDocsUpdateSQL(TComponent& owner) {
  auto* edits = MakeOwned<TUpdateSQL>(owner);
  edits->InsertSQL().SetText("INSERT INTO docs VALUES (:id, :title, :body)");
  edits->ModifySQL().SetText("UPDATE docs SET title = :title, body = :body WHERE id = :OLD_id");
  edits->DeleteSQL().SetText("DELETE FROM docs WHERE id = :OLD_id");
  return edits;
}

TlxMake& NewDocsMake(TComponent& owner, TDriverContext& context, TlxWordsDataSetLink& words,
                     const std::string& key_field) {
  TlxTextDataSetLink* text = context.NewTextLink(owner, "docs", true);
  text->SetFieldNames(TStringList{"title", "body"});
  text->SetIndexFieldName(key_field);
  auto* make = MakeOwned<TlxMake>(owner);
  make->SetTextLink(text);
  make->SetWordsLink(&words);
  make->SetCache(MakeOwned<TlxCache>(owner));
  return *make;
}

TlxUpdate* NewUpdater(TComponent& owner, TlxTextDataSetLink* text, TlxWordsDataSetLink* words) {
  auto* update = MakeOwned<TlxUpdate>(owner);
  update->SetTextLink(text);
  update->SetWordsLink(words);
  update->SetCache(MakeOwned<TlxCache>(owner));
  update->Initialize();
  return update;
}

void EditInsertDelete(TDataSet& docs, TlxTextDataSetLink& text, const std::string& title, std::int32_t new_id) {
  ASSERT_TRUE(text.GotoLocation(2));
  docs.Edit();
  docs.FieldByName("title")->SetAsString(title);
  docs.Post();
  docs.Append();
  docs.FieldByName("id")->SetAsInteger(new_id);
  docs.FieldByName("title")->SetAsString("Zebra crossing");
  docs.FieldByName("body")->SetAsString("A zebra and a horse");
  docs.Post();
  ASSERT_TRUE(text.GotoLocation(3));
  docs.Delete();
}

}  // namespace lexhound::test
