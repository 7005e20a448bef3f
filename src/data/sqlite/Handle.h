#pragma once

#include <sqlite3.h>

#include <string>
#include <utility>

#include "data/DBError.h"
#include "data/Faults.h"
#include "data/Value.h"

namespace lexhound::detail {

// Raises EDatabaseError with SQLite's message for `rc` on `db` and its extended result code.
[[noreturn]] void SqliteError(sqlite3* db, int rc, const std::string& context = {});
// Raises the error SQLite gives for an injected fault of `kind`, as SqliteError would.
[[noreturn]] void SqliteFault(TFaultKind kind);
// Raises an injected fault when one is due at `point`.
inline void SqliteFaultPoint(TFaultPoint point) {
  if (const std::optional<TFaultKind> fault = FaultDue(point)) [[unlikely]]
    SqliteFault(*fault);
}

// An owned prepared statement; finalized on destruction.
class TSqliteStmt {
 public:
  TSqliteStmt() = default;
  // Prepares `sql` on `db` (persistent: it is kept and run many times); raises on failure.
  TSqliteStmt(sqlite3* db, const std::string& sql);
  TSqliteStmt(TSqliteStmt&& other) noexcept
      : db_(other.db_), stmt_(other.stmt_), table_(std::move(other.table_)) {
    other.stmt_ = nullptr;
  }
  TSqliteStmt& operator=(TSqliteStmt&& other) noexcept;
  TSqliteStmt(const TSqliteStmt&) = delete;
  TSqliteStmt& operator=(const TSqliteStmt&) = delete;
  ~TSqliteStmt() { sqlite3_finalize(stmt_); }

  sqlite3_stmt* get() const { return stmt_; }
  explicit operator bool() const { return stmt_ != nullptr; }
  sqlite3* db() const { return db_; }
  // The table the statement works on, named by the error of a step that finds the file damaged
  // (without one, the error quotes the statement).
  void SetTable(std::string table) { table_ = std::move(table); }

  // Binds parameter `index` (1-based) from a stored value; `type` picks the storage class (bytes
  // of binary types as a blob, dates as text, booleans as 0/1).
  void Bind(int index, const TValue& value, TFieldType type);
  // Steps once: true for a row, false when done; raises on an error (and resets).
  bool Step();
  // Resets after a run and clears the bindings' effect on the next run.
  void Reset() { sqlite3_reset(stmt_); }
  // Reads column `col` into `out` in the storage form of `type`.
  void Column(int col, TFieldType type, TValue& out) const;

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
  std::string table_;
};

// Resets the statement when the scope ends, also on failure, so that it releases its read lock.
class TStmtReset {
 public:
  explicit TStmtReset(TSqliteStmt& stmt) : stmt_(stmt) {}
  ~TStmtReset() { stmt_.Reset(); }
  TStmtReset(const TStmtReset&) = delete;
  TStmtReset& operator=(const TStmtReset&) = delete;

 private:
  TSqliteStmt& stmt_;
};

// The field type of a declared SQLite column type and the size it declares, e.g. "VARCHAR(20)"
// gives ftString of 20; `primary_integer` marks an INTEGER PRIMARY KEY column.
TFieldType SqliteFieldType(const std::string& declared, int& size);
// The declared type CreateTable writes for a field definition; maps back to the same type.
std::string SqliteDeclaredType(TFieldType type, int size);

}  // namespace lexhound::detail
