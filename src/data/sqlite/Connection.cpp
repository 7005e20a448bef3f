#include "data/sqlite/Connection.h"

#include <map>
#include <mutex>

#include "data/sqlite/Handle.h"

namespace lexhound {

namespace detail {
namespace {

// Rows of a statement read forward as they are asked for. A position before the last one read
// runs the statement again from its start (queries are walked forward almost always).
class TSQLiteRowSource : public TRowSource {
 public:
  explicit TSQLiteRowSource(TSqliteStmt& stmt, const std::vector<TFieldType>& param_types) : stmt_(stmt) {
    (void)param_types;
    const int n = sqlite3_column_count(stmt_.get());
    for (int i = 0; i < n; ++i) {
      const char* decl = sqlite3_column_decltype(stmt_.get(), i);
      int size = 0;
      TFieldType type = SqliteFieldType(decl != nullptr ? decl : "", size);
      if (decl == nullptr) type = TFieldType::ftUnknown;
      columns_.push_back(TFieldDef{sqlite3_column_name(stmt_.get(), i), type, size, false});
    }
    // Columns of expressions have no declared type: take it from the first row's values.
    bool untyped = false;
    for (const TFieldDef& c : columns_) untyped |= c.DataType == TFieldType::ftUnknown;
    if (untyped) {
      has_row_ = stmt_.Step();
      for (int i = 0; i < n; ++i) {
        TFieldDef& c = columns_[static_cast<std::size_t>(i)];
        if (c.DataType != TFieldType::ftUnknown) continue;
        switch (has_row_ ? sqlite3_column_type(stmt_.get(), i) : SQLITE_TEXT) {
          case SQLITE_INTEGER: c.DataType = TFieldType::ftLargeint; break;
          case SQLITE_FLOAT: c.DataType = TFieldType::ftFloat; break;
          case SQLITE_BLOB: c.DataType = TFieldType::ftBlob; break;
          default: c.DataType = TFieldType::ftMemo; break;
        }
      }
      stepped_ = true;
    }
  }
  ~TSQLiteRowSource() override { stmt_.Reset(); }

  const std::vector<TFieldDef>& Columns() const override { return columns_; }

  int Fetch(std::int64_t first, int count, std::vector<TValue>& cells) override {
    const std::size_t n = columns_.size();
    if (first < next_) {
      stmt_.Reset();
      next_ = 0;
      stepped_ = false;
      done_ = false;
    }
    int got = 0;
    cells.resize(static_cast<std::size_t>(count) * n);
    while (got < count && !done_) {
      if (!stepped_) has_row_ = stmt_.Step();
      stepped_ = false;
      if (!has_row_) {
        done_ = true;
        break;
      }
      if (next_++ < first) continue;
      TValue* row = &cells[static_cast<std::size_t>(got) * n];
      for (std::size_t i = 0; i < n; ++i) stmt_.Column(static_cast<int>(i), columns_[i].DataType, row[i]);
      ++got;
    }
    cells.resize(static_cast<std::size_t>(got) * n);
    return got;
  }

 private:
  TSqliteStmt& stmt_;
  std::vector<TFieldDef> columns_;
  std::int64_t next_ = 0;  // position of the row the next step gives
  bool stepped_ = false;   // a row was stepped to but not yet consumed
  bool has_row_ = false;
  bool done_ = false;
};

class TSQLiteStatement : public TStatement {
 public:
  TSQLiteStatement(sqlite3* db, const std::string& sql, int param_count)
      : stmt_(db, sql), values_(static_cast<std::size_t>(param_count)),
        types_(static_cast<std::size_t>(param_count)) {}

  void Bind(int index, const TValue& value, TFieldType type) override {
    const auto i = static_cast<std::size_t>(index);
    values_.at(i) = value;
    types_[i] = type;
    stmt_.Bind(index + 1, values_[i], type);
  }
  std::int64_t Execute() override {
    TStmtReset reset(stmt_);
    while (stmt_.Step()) {
    }
    return sqlite3_changes64(stmt_.db());
  }
  std::unique_ptr<TRowSource> Open(TCursorLocation) override {
    return std::make_unique<TSQLiteRowSource>(stmt_, types_);
  }

 private:
  TSqliteStmt stmt_;
  // The bound values live here: blobs and texts are bound without a copy.
  std::vector<TValue> values_;
  std::vector<TFieldType> types_;
};

}  // namespace
}  // namespace detail

TSQLiteDatabase::TSQLiteDatabase(TComponent* owner) : TCustomConnection(owner) {}

TSQLiteDatabase::~TSQLiteDatabase() { SetConnected(false); }

void TSQLiteDatabase::SetDatabaseName(const std::string& value) {
  if (value == database_name_) return;
  SetConnected(false);
  database_name_ = value;
}

void TSQLiteDatabase::SetConnected(bool value) {
  if (value == Connected()) return;
  if (!value) {
    CloseDataSets();
    read_pin_.reset();
    snapshot_ = false;
    schema_version_.reset();
    reads_ = 0;
    // Statements still open on the handle would keep it alive; close it anyway, v2 defers.
    sqlite3_close_v2(db_);
    db_ = nullptr;
    return;
  }
  if (database_name_.empty()) throw EDatabaseError("Missing DatabaseName");
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(database_name_.c_str(), &db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    const std::string message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    const int code = db != nullptr ? sqlite3_extended_errcode(db) : rc;
    sqlite3_close_v2(db);
    throw EDatabaseError(message + " (" + database_name_ + ")", code);
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, 5000);
  db_ = db;
  ApplyMemoryMap();
  try {
    ApplyJournalMode();
  } catch (...) {
    SetConnected(false);
    throw;
  }
}

void TSQLiteDatabase::SetMemoryMapped(bool value) {
  if (value == memory_mapped_) return;
  memory_mapped_ = value;
  if (Connected()) ApplyMemoryMap();
}

void TSQLiteDatabase::ApplyMemoryMap() {
  // Mapped, pages are read up to SQLite's own limit: a scan of the words table touches many
  // scattered pages, and reading each through pread into the page cache costs a system call and
  // a copy per page.
  sqlite3_exec(db_, memory_mapped_ ? "PRAGMA mmap_size = 2147418112" : "PRAGMA mmap_size = 0", nullptr, nullptr,
               nullptr);
}

void TSQLiteDatabase::SetJournalMode(TJournalMode value) {
  if (value == journal_mode_) return;
  journal_mode_ = value;
  if (Connected()) ApplyJournalMode();
}

void TSQLiteDatabase::ApplyJournalMode() {
  const char* sql = nullptr;
  switch (journal_mode_) {
    case TJournalMode::kDefault: return;
    case TJournalMode::kDelete: sql = "PRAGMA journal_mode = DELETE"; break;
    case TJournalMode::kWal: sql = "PRAGMA journal_mode = WAL"; break;
  }
  // The pragma answers with the mode now in force: a file that cannot change (in memory, or
  // another connection in the middle of a transaction) keeps its own, and that must not pass
  // unnoticed when the caller counts on concurrent writers.
  detail::TSqliteStmt pragma(db_, sql);
  std::string mode;
  if (pragma.Step()) mode = reinterpret_cast<const char*>(sqlite3_column_text(pragma.get(), 0));
  pragma.Reset();
  const std::string wanted = journal_mode_ == TJournalMode::kWal ? "wal" : "delete";
  if (mode != wanted)
    throw EDatabaseError("Journal mode " + wanted + " not available (" + database_name_ + " keeps " + mode + ")");
}

sqlite3* TSQLiteDatabase::Handle() {
  SetConnected(true);
  return db_;
}

std::int64_t TSQLiteDatabase::ExecuteDirect(const std::string& sql) {
  // Rolling back (also to a savepoint) is how a failure is undone: it does not fail itself.
  if (!sql.starts_with("ROLLBACK")) detail::SqliteFaultPoint(TFaultPoint::fpStep);
  return Execute(sql);
}

std::int64_t TSQLiteDatabase::Execute(const std::string& sql) {
  sqlite3* db = Handle();
  const auto execute = [db, &sql] {
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    sqlite3_free(error);
    return rc;
  };
  int rc = execute();
  // SQLite drops a table or index only while no other statement of the connection reads: the pin of
  // a run of reads steps aside for it, and the run goes on in a new read transaction.
  if (rc == SQLITE_LOCKED && read_pin_ && sqlite3_stmt_busy(read_pin_->get())) {
    read_pin_->Reset();
    rc = execute();
    PinSnapshot();
  }
  if (rc != SQLITE_OK) detail::SqliteError(db, rc);
  return sqlite3_changes64(db);
}

void TSQLiteDatabase::StartTransaction() {
  if (InTransaction()) throw EDatabaseError("A transaction is already active");
  ExecuteDirect("BEGIN");
}

void TSQLiteDatabase::WriteTransaction(const std::function<void()>& work, std::chrono::milliseconds patience) {
  RetryWhileBusy(
      patience,
      [&] {
        StartWriteTransaction();
        try {
          work();
          Commit();
        } catch (...) {
          if (InTransaction()) Rollback();
          throw;
        }
      },
      [] {});
}

void TSQLiteDatabase::StartWriteTransaction() {
  if (InTransaction()) throw EDatabaseError("A transaction is already active");
  ExecuteDirect("BEGIN IMMEDIATE");
}

void TSQLiteDatabase::Commit() {
  if (!InTransaction()) throw EDatabaseError("No transaction is active");
  detail::SqliteFaultPoint(TFaultPoint::fpCommit);
  Execute("COMMIT");
}

void TSQLiteDatabase::Rollback() {
  if (!InTransaction()) throw EDatabaseError("No transaction is active");
  Execute("ROLLBACK");
}

void TSQLiteDatabase::BeginRead() {
  sqlite3* db = Handle();
  if (reads_++ > 0) return;
  if (!read_pin_) read_pin_ = std::make_unique<detail::TSqliteStmt>(db, "PRAGMA schema_version");
  PinSnapshot();
}

void TSQLiteDatabase::PinSnapshot() {
  ++run_;
  // When the database is busy beyond the timeout, the reads take their locks one by one as
  // without a run, and meet the same error where it matters.
  snapshot_ = sqlite3_step(read_pin_->get()) == SQLITE_ROW;
  if (!snapshot_) read_pin_->Reset();
}

void TSQLiteDatabase::EndRead() {
  if (reads_ == 0 || --reads_ > 0) return;
  snapshot_ = false;
  if (read_pin_) read_pin_->Reset();
}

std::int64_t TSQLiteDatabase::SchemaVersion() {
  sqlite3* db = Handle();
  if (!schema_version_) schema_version_ = std::make_unique<detail::TSqliteStmt>(db, "PRAGMA schema_version");
  std::int64_t version = -1;
  if (schema_version_->Step()) version = sqlite3_column_int64(schema_version_->get(), 0);
  schema_version_->Reset();
  return version;
}

bool TSQLiteDatabase::InTransaction() const { return db_ != nullptr && sqlite3_get_autocommit(db_) == 0; }

std::string TSQLiteDatabase::CatalogSQL(TCatalogList which) const {
  return which == TCatalogList::clFields ? "SELECT name FROM pragma_table_info(?1) ORDER BY cid"
                                         : "SELECT name FROM pragma_index_list(?1) ORDER BY name";
}

std::string TSQLiteDatabase::Placeholder(int index) const { return "?" + std::to_string(index + 1); }

std::unique_ptr<detail::TStatement> TSQLiteDatabase::PrepareStatement(const std::string& sql, int param_count) {
  return std::make_unique<detail::TSQLiteStatement>(Handle(), sql, param_count);
}

std::shared_ptr<TSQLiteDatabase> TSQLiteDatabase::Shared(const std::string& path) {
  static std::mutex mutex;
  static std::map<std::string, std::weak_ptr<TSQLiteDatabase>> shared;
  std::lock_guard<std::mutex> lock(mutex);
  std::weak_ptr<TSQLiteDatabase>& slot = shared[path];
  std::shared_ptr<TSQLiteDatabase> db = slot.lock();
  if (!db) {
    db = std::make_shared<TSQLiteDatabase>();
    db->SetDatabaseName(path);
    slot = db;
  }
  return db;
}

}  // namespace lexhound
