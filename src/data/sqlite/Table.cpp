#include "data/sqlite/Table.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>

#include "data/sqlite/Cursor.h"
#include "data/sqlite/Handle.h"

namespace lexhound {

namespace detail {

// Exclusive opening: a table opened exclusively keeps every other dataset from opening it, and
// cannot be opened so while another has it open. Within the program a table of locks says so;
// between programs a lock file beside the database does, a lock on one byte of it per table name
// (read for shared, write for exclusive) held by the first holder in the program until the last
// lets go. Locks of the open file description are held by the descriptor alone, whatever else the
// program opens and closes. Where no lock file can be made (an in-memory or read-only database)
// only the program's own datasets are kept apart.
class TTableLock {
 public:
  // The key joins file and table with a newline, so each table of each file has its own entry.
  TTableLock(const TTableName& name, bool exclusive) : key_(name.file + "\n" + name.table), exclusive_(exclusive) {
    std::lock_guard<std::mutex> guard(Mutex());
    // try_emplace adds a default entry only when none exists, and `fresh` tells whether this is
    // the program's first holder.
    auto [it, fresh] = Table().try_emplace(key_);
    Entry& e = it->second;
    if (fresh) {
      e.fd = LockOtherPrograms(name, exclusive_);
      if (e.fd == kBusy) {
        // Erasing keeps a refused first attempt from leaving an entry with no holders.
        Table().erase(it);
        Busy();
      }
    } else if (e.exclusive || exclusive_) {
      // An existing entry admits a new holder only when both it and the newcomer are shared. For
      // example, two shared opens make shared == 2, and an exclusive open then raises.
      Busy();
    }
    // Counts change only after every check has passed, so a Busy raise leaves the entry as it was.
    exclusive_ ? void(e.exclusive = true) : void(++e.shared);
  }
  ~TTableLock() {
    std::lock_guard<std::mutex> guard(Mutex());
    auto it = Table().find(key_);
    Entry& e = it->second;
    exclusive_ ? void(e.exclusive = false) : void(--e.shared);
    // The last holder closes the descriptor, which releases the lock on the file's byte for other
    // programs.
    if (e.shared == 0 && !e.exclusive) {
      if (e.fd >= 0) close(e.fd);
      Table().erase(it);
    }
  }
  TTableLock(const TTableLock&) = delete;
  TTableLock& operator=(const TTableLock&) = delete;

 private:
  // kBusy is kept distinct from -1, which means only that no lock file is in use.
  static constexpr int kBusy = -2;

  struct Entry {
    int shared = 0;
    bool exclusive = false;
    int fd = -1;  // the lock file, holding this table's byte; -1 without one
  };

  [[noreturn]] static void Busy() {
    throw EDatabaseError("Table is busy: it is open exclusively or, for exclusive use, open elsewhere", SQLITE_BUSY);
  }

  // The lock file's descriptor holding the table's byte, -1 when there is no lock file, kBusy when
  // another program holds the byte in a conflicting way.
  static int LockOtherPrograms(const TTableName& name, bool exclusive) {
    // An unnamed or in-memory database has no lock file, so only in-program locking applies.
    if (name.file.empty() || name.file == ":memory:") return -1;
    const std::string path = name.file + "-lexhound-locks";
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    // A lock file made by another user may be readable only: shared opens can still take part.
    if (fd < 0 && !exclusive) fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // When the file cannot be opened the table is still opened, locked only within the program.
    if (fd < 0) return -1;
    struct flock lock {};
    lock.l_type = static_cast<short>(exclusive ? F_WRLCK : F_RDLCK);
    lock.l_whence = SEEK_SET;
    // Far beyond anything written, one byte per table name (FNV-1a).
    std::uint64_t hash = 14695981039346656037ULL;
    for (unsigned char c : name.table) hash = (hash ^ c) * 1099511628211ULL;
    // Shifting right by two keeps the offset below 2^62, so it stays non-negative as a signed
    // off_t.
    lock.l_start = static_cast<off_t>(hash >> 2);
    lock.l_len = 1;
    // F_OFD_SETLK does not wait; it fails at once when the byte is held in a conflicting way.
    if (fcntl(fd, F_OFD_SETLK, &lock) == 0) return fd;
    // Only EAGAIN and EACCES mean a conflicting holder. Any other error yields -1, and the open
    // goes on without the cross-program lock.
    const bool busy = errno == EAGAIN || errno == EACCES;
    close(fd);
    return busy ? kBusy : -1;
  }

  // Never destroyed: tables still open while the program exits release their locks after the
  // function-local statics of other units are gone.
  static std::mutex& Mutex() {
    static auto* m = new std::mutex;
    return *m;
  }
  static std::map<std::string, Entry>& Table() {
    static auto* t = new std::map<std::string, Entry>;
    return *t;
  }
  std::string key_;
  bool exclusive_;
};

}  // namespace detail

namespace {

// A one-off statement with text parameters, run to its end; `row` is called for each result row.
template <typename RowFn>
void Query(sqlite3* db, const std::string& sql, const std::vector<std::string>& params, RowFn row) {
  // Parameters are bound without copying; the caller's vector outlives the statement. The
  // statement is finalized on return, also when `row` throws.
  detail::TSqliteStmt stmt(db, sql);
  for (std::size_t i = 0; i < params.size(); ++i)
    sqlite3_bind_text(stmt.get(), static_cast<int>(i + 1), params[i].data(), static_cast<int>(params[i].size()),
                      SQLITE_STATIC);
  while (stmt.Step()) row(stmt.get());
}

std::string Text(sqlite3_stmt* stmt, int col) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
  // A NULL column reads as an empty string.
  return p != nullptr ? p : "";
}

bool SameText(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// Runs `work` inside a savepoint, so that a failure leaves nothing half-done, also inside a
// transaction of the application.
template <typename Work>
void Atomically(TSQLiteDatabase& db, Work work) {
  // A savepoint nests inside an open transaction. Outside one it starts its own transaction, which
  // RELEASE then commits.
  db.ExecuteDirect("SAVEPOINT lexhound_ddl");
  try {
    work();
  } catch (...) {
    try {
      // ROLLBACK TO undoes the work but leaves the savepoint open, so RELEASE must follow. Errors
      // from these two are swallowed so the original exception is the one rethrown.
      db.ExecuteDirect("ROLLBACK TO lexhound_ddl");
      db.ExecuteDirect("RELEASE lexhound_ddl");
    } catch (...) {
    }
    throw;
  }
  db.ExecuteDirect("RELEASE lexhound_ddl");
}

}  // namespace

TSQLiteCustomTable::TSQLiteCustomTable(TComponent* owner) : TCustomTable(owner) {}

TSQLiteCustomTable::~TSQLiteCustomTable() { Close(); }

void TSQLiteCustomTable::SetDatabase(TSQLiteDatabase* value) {
  // Changing the database is refused while the table is open. Free notification tells this table
  // when the database is destroyed.
  if (value == database_) return;
  CheckInactive("the database");
  if (database_ != nullptr) RemoveFreeNotification(database_);
  database_ = value;
  if (database_ != nullptr) FreeNotification(database_);
}

void TSQLiteCustomTable::Notification(TComponent* component, TOperation operation) {
  TCustomTable::Notification(component, operation);
  if (operation == TOperation::opRemove && component == database_) {
    // Zeroing reads_ first keeps Close from ending reads on a database that is going away.
    reads_ = 0;  // ended with the database
    Close();
    database_ = nullptr;
  }
}

// An assigned database wins. Otherwise a shared connection for DatabaseFile is cached in shared_
// and replaced only when the file name changes.
TSQLiteDatabase& TSQLiteCustomTable::Db() {
  if (database_ != nullptr) return *database_;
  if (DatabaseName().empty()) DatabaseError("Missing DatabaseName");
  const std::string file = DatabaseFile();
  if (!shared_ || shared_->DatabaseName() != file) shared_ = TSQLiteDatabase::Shared(file);
  return *shared_;
}

detail::TSQLiteCursor& TSQLiteCustomTable::Cursor() const {
  if (!cursor_) DatabaseError("Cannot perform this operation on a closed dataset");
  return *cursor_;
}

// SQLite index names are per database, so the table prefix keeps equal index names on different
// tables apart, e.g. "Orders:ByDate".
std::string TSQLiteCustomTable::PhysicalIndexName(const std::string& name) const { return TableName() + ":" + name; }

bool TSQLiteCustomTable::ReadColumns() {
  if (TableName().empty()) DatabaseError("Missing TableName");
  const std::int64_t version = Db().SchemaVersion();
  if (field_defs_copy_.Matches(Db(), TableName(), version)) return true;
  sqlite3* db = Db().Handle();
  bool autoincrement = false;
  Query(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE", {TableName()},
        [&](sqlite3_stmt* s) {
          std::string sql = Text(s, 0);
          for (char& c : sql) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
          // AUTOINCREMENT counts if the word appears anywhere in the upper-cased CREATE statement.
          autoincrement = sql.find("AUTOINCREMENT") != std::string::npos;
        });
  bool without_rowid = false;
  Query(db, "SELECT wr FROM pragma_table_list(?1) WHERE schema = 'main'", {TableName()},
        [&](sqlite3_stmt* s) { without_rowid = sqlite3_column_int(s, 0) != 0; });
  std::vector<TFieldDef> defs;
  std::vector<TColumnTraits> traits;
  int pk_columns = 0;
  Query(db, "SELECT name, type, \"notnull\", pk, dflt_value IS NOT NULL FROM pragma_table_info(?1)", {TableName()},
        [&](sqlite3_stmt* s) {
          int size = 0;
          const std::string declared = Text(s, 1);
          TFieldType type = detail::SqliteFieldType(declared, size);
          // The pk column holds the 1-based position in the primary key, or 0 for columns outside
          // it.
          const bool pk = sqlite3_column_int(s, 3) > 0;
          pk_columns += pk;
          // Only a type declared exactly INTEGER can alias the rowid. "INT PRIMARY KEY" is an
          // ordinary key column.
          if (pk && autoincrement && SameText(declared, "INTEGER")) type = TFieldType::ftAutoInc;
          defs.push_back(TFieldDef{Text(s, 0), type, size, sqlite3_column_int(s, 2) != 0});
          traits.push_back(
              {sqlite3_column_int(s, 4) != 0, pk && SameText(declared, "INTEGER"), sqlite3_column_int(s, 3)});
        });
  if (defs.empty()) return false;
  // Only a lone INTEGER PRIMARY KEY of a table with a rowid is the rowid itself (and can
  // autoincrement).
  if (pk_columns != 1 || without_rowid) {
    for (TFieldDef& d : defs)
      if (d.DataType == TFieldType::ftAutoInc) d.DataType = TFieldType::ftInteger;
    for (TColumnTraits& t : traits) t.integer_key = false;
  }
  // The cache records database, table and version, so any schema change forces a fresh read.
  field_defs_copy_ = {&Db(), TableName(), version, std::move(defs)};
  column_traits_ = std::move(traits);
  without_rowid_ = without_rowid;
  return true;
}

void TSQLiteCustomTable::UpdateFieldDefs() {
  if (!ReadColumns()) DatabaseError("Table '" + TableName() + "' does not exist");
  FieldDefs().Assign(field_defs_copy_.defs);
}

void TSQLiteCustomTable::UpdateIndexDefs() {
  if (TableName().empty()) DatabaseError("Missing TableName");
  const std::int64_t version = Db().SchemaVersion();
  if (index_defs_copy_.Matches(Db(), TableName(), version)) {
    // A cache hit still assigns, because IndexDefs may have been changed since the last read.
    IndexDefs().Assign(index_defs_copy_.defs);
    return;
  }
  sqlite3* db = Db().Handle();
  std::vector<TIndexDef> defs;
  // An INTEGER PRIMARY KEY is the rowid itself and has no index of its own.
  if (ReadColumns()) {
    for (std::size_t i = 0; i < column_traits_.size(); ++i)
      if (column_traits_[i].integer_key)
        defs.push_back(TIndexDef{"", field_defs_copy_.defs[i].Name, {TIndexOption::ixPrimary, TIndexOption::ixUnique}, {}});
  }
  // Indexes made by this class carry the prefix, which is stripped: "Orders:ByDate" reads as
  // "ByDate". Indexes made elsewhere keep their full name.
  const std::string prefix = TableName() + ":";
  Query(db, "SELECT name, \"unique\", origin FROM pragma_index_list(?1) WHERE partial = 0", {TableName()},
        [&](sqlite3_stmt* s) {
          const std::string physical = Text(s, 0);
          TIndexDef def;
          def.Name = physical.compare(0, prefix.size(), prefix) == 0 ? physical.substr(prefix.size()) : physical;
          if (sqlite3_column_int(s, 1) != 0) def.Options.Include(TIndexOption::ixUnique);
          if (Text(s, 2) == "pk") {
            def.Options.Include(TIndexOption::ixPrimary);
            // An index made for a declared PRIMARY KEY becomes the unnamed primary index.
            def.Name.clear();
          }
          bool descending = false;
          Query(db, "SELECT cid, name, \"desc\", coll FROM pragma_index_xinfo(?1) WHERE key = 1 ORDER BY seqno",
                {physical}, [&](sqlite3_stmt* c) {
                  // Column id -2 marks an index column that is an expression.
                  if (sqlite3_column_int(c, 0) == -2) def.Options.Include(TIndexOption::ixExpression);
                  def.Fields += (def.Fields.empty() ? "" : ";") + Text(c, 1);
                  // One descending column marks the whole index descending.
                  descending |= sqlite3_column_int(c, 2) != 0;
                  if (SameText(Text(c, 3), "NOCASE")) def.Options.Include(TIndexOption::ixCaseInsensitive);
                });
          if (descending) def.Options.Include(TIndexOption::ixDescending);
          defs.push_back(std::move(def));
        });
  IndexDefs().Assign(defs);
  index_defs_copy_ = {&Db(), TableName(), version, std::move(defs)};
}

std::vector<int> TSQLiteCustomTable::OrderFields(const TOrder& order) const {
  std::vector<int> fields;
  for (const std::string& name : order.fields) {
    const int i = FieldDefs().IndexOf(name);
    // An order naming a field the table lacks raises rather than being ignored.
    if (i < 0) DatabaseError("Field '" + name + "' not found in table '" + TableName() + "'");
    fields.push_back(i);
  }
  return fields;
}

// A canonical path gives one lock key for different spellings of a file, e.g. "./a.db" and "a.db";
// on error the name is used as given. The table name is lower-cased because SQLite matches table
// names regardless of case.
detail::TTableName TSQLiteCustomTable::LockName() {
  const std::string& file = Db().DatabaseName();
  std::error_code ec;
  const auto path = std::filesystem::weakly_canonical(file, ec);
  std::string table = TableName();
  for (char& c : table) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return {ec ? file : path.string(), table};
}

void TSQLiteCustomTable::InternalOpen() {
  if (TableName().empty()) DatabaseError("Missing TableName");
  TSQLiteDatabase& db = Db();
  // The lock comes first, so a busy table fails before any schema is read or the cursor is built.
  lock_ = std::make_unique<detail::TTableLock>(LockName(), Exclusive());
  TieToConnection(&db);
  UpdateFieldDefs();
  UpdateIndexDefs();
  std::vector<detail::TSQLiteCursor::Column> columns;
  int alias = -1;
  std::vector<int> primary_key;
  sqlite3* handle = db.Handle();
  for (std::size_t i = 0; i < column_traits_.size(); ++i) {
    const TFieldDef& def = FieldDefs()[static_cast<int>(i)];
    columns.push_back({def.Name, def.DataType, column_traits_[i].has_default});
    // ReadColumns leaves at most one integer_key column, so this picks the rowid alias or stays
    // -1.
    if (column_traits_[i].integer_key) alias = static_cast<int>(i);
    const int position = column_traits_[i].pk_position;
    // Without a rowid, the key columns are ordered by their pk position. For example, PRIMARY
    // KEY(b, a) with a at index 0 and b at index 1 gives primary_key {1, 0}.
    if (without_rowid_ && position > 0) {
      if (primary_key.size() < static_cast<std::size_t>(position))
        primary_key.resize(static_cast<std::size_t>(position));
      primary_key[static_cast<std::size_t>(position - 1)] = static_cast<int>(i);
    }
  }
  cursor_ = std::make_unique<detail::TSQLiteCursor>(handle, TableName(), std::move(columns), block_size_);
  cursor_->SetRowidAlias(alias);
  if (without_rowid_) cursor_->SetPrimaryKey(std::move(primary_key));
  const TOrder order = ResolveOrder();
  cursor_->SetOrder(OrderFields(order), order.descending);
}

void TSQLiteCustomTable::BeginRead() {
  // Reads are counted only while open, so InternalClose can end every read it began. EndRead with
  // no read pending does nothing.
  if (!Active()) return;
  Db().BeginRead();
  ++reads_;
}

void TSQLiteCustomTable::EndRead() {
  if (reads_ == 0) return;
  --reads_;
  Db().EndRead();
}

void TSQLiteCustomTable::InternalClose() {
  while (reads_ > 0) EndRead();
  cursor_.reset();
  lock_.reset();
  TieToConnection(nullptr);
}

bool TSQLiteCustomTable::InternalFirst() { return Cursor().First(); }
bool TSQLiteCustomTable::InternalLast() { return Cursor().Last(); }
bool TSQLiteCustomTable::InternalNext() { return Cursor().Next(); }
bool TSQLiteCustomTable::InternalPrior() { return Cursor().Prior(); }
const TValue* TSQLiteCustomTable::InternalRow() const { return cursor_ ? cursor_->Row() : nullptr; }

TBookmark TSQLiteCustomTable::InternalGetBookmark() { return Cursor().Bookmark(); }
bool TSQLiteCustomTable::InternalGotoBookmark(const TBookmark& bookmark) { return Cursor().GotoBookmark(bookmark); }
bool TSQLiteCustomTable::InternalBookmarkValid(const TBookmark& bookmark) {
  return Cursor().BookmarkExists(bookmark);
}

bool TSQLiteCustomTable::InternalLocate(const std::vector<int>& fields, const std::vector<TValue>& values,
                                  TLocateOptions options) {
  return Cursor().Locate(fields, values, options, Db().SnapshotRun());
}

const TField* TSQLiteCustomTable::AheadField(const std::string& key_field) {
  // Reading ahead applies only during a snapshot run, and only for a field that is the cursor's
  // integer row key.
  if (!Active() || Db().SnapshotRun() == 0) return nullptr;
  const TField* field = FindField(key_field);
  return field != nullptr && Cursor().IsIntegerRowKey(field->Index()) ? field : nullptr;
}

bool TSQLiteCustomTable::LocatesAhead(const std::string& key_field) { return AheadField(key_field) != nullptr; }

void TSQLiteCustomTable::LocateAhead(const std::string& key_field, const std::vector<TValue>& values) {
  const TField* field = AheadField(key_field);
  if (field == nullptr) return;
  std::vector<TValue> stored;
  // Below kFewestAhead values the cursor gets an empty list.
  if (values.size() >= kFewestAhead) {
    stored.reserve(values.size());
    for (const TValue& value : values) stored.push_back(field->ToStored(value));
  }
  // Also with nothing to read: what was read ahead for an earlier window goes.
  Cursor().LocateAhead(field->Index(), stored, Db().SnapshotRun());
}

void TSQLiteCustomTable::InternalInsert(std::vector<TValue>& row, const std::vector<bool>& assigned) {
  Cursor().Insert(row, assigned);
}

void TSQLiteCustomTable::InternalUpdate(std::vector<TValue>& row, const std::vector<bool>& modified) {
  Cursor().Update(row, modified);
}

bool TSQLiteCustomTable::InternalDelete() { return Cursor().Delete(); }
void TSQLiteCustomTable::InternalRefresh() { Cursor().Refresh(); }

void TSQLiteCustomTable::DoOrderChanged() {
  detail::TSQLiteCursor& cursor = Cursor();
  // The current record is remembered before the order changes, so the cursor can return to it, or
  // to the first record if it is gone.
  const TBookmark current = cursor.Row() != nullptr ? cursor.Bookmark() : TBookmark();
  IndexDefs().Update();
  const TOrder order = ResolveOrder();
  cursor.SetOrder(OrderFields(order), order.descending);
  if (current.empty() || !cursor.GotoBookmark(current)) cursor.First();
  CursorPositioned(cursor.Row() != nullptr);
}

bool TSQLiteCustomTable::DoGotoKey(const std::vector<TValue>& key, int count, bool nearest) {
  (void)count;
  return Cursor().Seek(key, nearest);
}

bool TSQLiteCustomTable::DoGotoPrefix(const TValue& key) { return Cursor().SeekPrefix(key); }

namespace {
std::string IndexColumns(const TIndexDef& def) {
  std::string cols;
  for (const std::string& f : SplitFieldNames(def.Fields)) {
    cols += (cols.empty() ? "" : ",") + QuoteIdentifier(f);
    if (def.Options.Contains(TIndexOption::ixCaseInsensitive)) cols += " COLLATE NOCASE";
    // Collation and direction apply to every column of the index.
    if (def.Options.Contains(TIndexOption::ixDescending)) cols += " DESC";
  }
  return cols;
}
}  // namespace

void TSQLiteCustomTable::DoCreateTable() {
  std::string rowid_field;
  // A single-field, ascending, primary index on an integer field becomes the rowid column; if
  // several qualify, the last one wins. An autoincrement field below overrides this choice.
  for (const TIndexDef& def : IndexDefs().List()) {
    const std::vector<std::string> fields = SplitFieldNames(def.Fields);
    const TFieldDef* f = fields.size() == 1 ? FieldDefs().Find(fields[0]) : nullptr;
    if (def.Options.Contains(TIndexOption::ixPrimary) && !def.Options.Contains(TIndexOption::ixDescending) &&
        f != nullptr && (IsIntegerType(f->DataType)))
      rowid_field = f->Name;
  }
  std::string sql = "CREATE TABLE " + QuoteIdentifier(TableName()) + " (";
  for (int i = 0; i < FieldDefs().Count(); ++i) {
    const TFieldDef& f = FieldDefs()[i];
    sql += (i ? ", " : "") + QuoteIdentifier(f.Name) + " ";
    if (f.DataType == TFieldType::ftAutoInc) {
      sql += "INTEGER PRIMARY KEY AUTOINCREMENT";
      rowid_field = f.Name;
      continue;
    }
    sql += SameText(f.Name, rowid_field) ? std::string("INTEGER PRIMARY KEY")
                                         : detail::SqliteDeclaredType(f.DataType, f.Size);
    // A rowid column also gets NOT NULL when it is required.
    if (f.Required) sql += " NOT NULL";
  }
  sql += ")";
  TSQLiteDatabase& db = Db();
  // The table and its indexes are created in one savepoint, so a failed index leaves no table
  // behind.
  Atomically(db, [&] {
    db.ExecuteDirect(sql);
    for (const TIndexDef& def : IndexDefs().List()) {
      const std::vector<std::string> fields = SplitFieldNames(def.Fields);
      // A primary index on the rowid column is skipped, because that column is already the table's
      // key.
      if (fields.size() == 1 && SameText(fields[0], rowid_field) && def.Options.Contains(TIndexOption::ixPrimary))
        continue;
      DoAddIndex(def);
    }
  });
}

void TSQLiteCustomTable::DoDeleteTable() {
  // Not under a dataset of this program that has the table open.
  detail::TTableLock hold(LockName(), true);
  Db().ExecuteDirect("DROP TABLE " + QuoteIdentifier(TableName()));
}

bool TSQLiteCustomTable::DoExists() {
  bool found = false;
  // The name is matched regardless of case, like the table lookup in ReadColumns.
  Query(Db().Handle(), "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE",
        {TableName()}, [&](sqlite3_stmt*) { found = true; });
  return found;
}

void TSQLiteCustomTable::DoAddIndex(const TIndexDef& def) {
  if (def.Options.Contains(TIndexOption::ixExpression)) DatabaseError("Expression indexes are not supported");
  if (def.Name.empty() && !def.Options.Contains(TIndexOption::ixPrimary)) DatabaseError("Index name missing");
  // A primary index becomes a unique index whose physical name is the table prefix plus "PRIMARY".
  const bool unique = def.Options.Contains(TIndexOption::ixUnique) || def.Options.Contains(TIndexOption::ixPrimary);
  const std::string name = def.Name.empty() ? std::string("PRIMARY") : def.Name;
  Db().ExecuteDirect(std::string(unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") +
                     QuoteIdentifier(PhysicalIndexName(name)) + " ON " + QuoteIdentifier(TableName()) + " (" +
                     IndexColumns(def) + ")");
}

void TSQLiteCustomTable::DoDeleteIndex(const std::string& name) {
  bool prefixed = false;
  // The prefixed name is compared exactly. If it is absent, the name is dropped as given, which
  // reaches indexes this class did not make.
  Query(Db().Handle(), "SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?1", {PhysicalIndexName(name)},
        [&](sqlite3_stmt*) { prefixed = true; });
  Db().ExecuteDirect("DROP INDEX " + QuoteIdentifier(prefixed ? PhysicalIndexName(name) : name));
}

void TSQLiteCustomTable::DoEmptyTable() { Db().ExecuteDirect("DELETE FROM " + QuoteIdentifier(TableName())); }

void TSQLiteCustomTable::ScanIntegers(int index, const std::function<void(std::int64_t)>& each) {
  // The scan runs on its own statement over the whole table. NULLs are skipped, and other values
  // are read as 64-bit integers by SQLite's conversion.
  CheckBrowseMode();
  detail::TSqliteStmt scan(Db().Handle(), "SELECT " + QuoteIdentifier(Fields(index)->FieldName()) + " FROM " +
                                              QuoteIdentifier(TableName()));
  while (scan.Step()) {
    if (sqlite3_column_type(scan.get(), 0) != SQLITE_NULL) each(sqlite3_column_int64(scan.get(), 0));
  }
}

}  // namespace lexhound
