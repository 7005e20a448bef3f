/*
 * Wraps SQLite's C interface for the data layer. It raises every failure as EDatabaseError
 * carrying an SQLite result code, whether SQLite reports the failure or a fault is injected before
 * prepare or step. It owns prepared statements that bind TValues, step, and read columns,
 * converting between SQLite storage classes and field types. It also maps declared column type
 * text to a TFieldType and back. A statement is used in cycles: bind, then Step until it returns
 * false, then Reset. Column is valid only while the last Step returned true.
 */
#include "data/sqlite/Handle.h"

#include <strings.h>

#include <cctype>
#include <cstdlib>

namespace lexhound::detail {

// With a connection, the message and the extended code come from that connection's latest error,
// so this must be called before anything else runs on it. Without a connection, the static text
// for rc is used. Any context is appended in parentheses, e.g. "no such table: t (SELECT * FROM
// t)".
void SqliteError(sqlite3* db, int rc, const std::string& context) {
  std::string message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  if (!context.empty()) message += " (" + context + ")";
  throw EDatabaseError(message, db != nullptr ? sqlite3_extended_errcode(db) : rc);
}

// Fault kinds map to result codes: disk-full gives SQLITE_FULL, busy gives SQLITE_BUSY, and any
// other kind gives a write I/O error.
void SqliteFault(TFaultKind kind) {
  int rc = SQLITE_IOERR_WRITE;
  if (kind == TFaultKind::fkDiskFull) rc = SQLITE_FULL;
  if (kind == TFaultKind::fkBusy) rc = SQLITE_BUSY;
  throw EDatabaseError(sqlite3_errstr(rc), rc);
}

TSqliteStmt::TSqliteStmt(sqlite3* db, const std::string& sql) : db_(db) {
  // The fault check comes before preparing, so an injected failure leaves no statement to release.
  SqliteFaultPoint(TFaultPoint::fpPrepare);
  const int rc = sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                    &stmt_, nullptr);
  if (rc != SQLITE_OK) {
    // Any handle left by the failed prepare is finalized and cleared before raising. The throw
    // leaves the constructor, so the destructor does not run for this object.
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    SqliteError(db, rc, sql);
  }
  // SQL holding only whitespace or comments prepares successfully but yields no statement. Raising
  // here means a statement built by this constructor always holds a handle.
  if (stmt_ == nullptr) throw EDatabaseError("Empty SQL statement");
}

TSqliteStmt& TSqliteStmt::operator=(TSqliteStmt&& other) noexcept {
  // The self-check keeps a self-move from finalizing the statement it would then keep. The
  // moved-from object ends with a null handle, which its destructor finalizes as a no-op.
  if (this != &other) {
    sqlite3_finalize(stmt_);
    db_ = other.db_;
    stmt_ = other.stmt_;
    table_ = std::move(other.table_);
    other.stmt_ = nullptr;
  }
  return *this;
}

void TSqliteStmt::Bind(int index, const TValue& value, TFieldType type) {
  int rc;
  // Null wins over the declared type. A date-time field holding a number is stored as text, and
  // one already holding bytes is bound as those bytes.
  if (value.IsNull()) {
    rc = sqlite3_bind_null(stmt_, index);
  } else if (IsDateTimeType(type) && !value.IsBytes()) {
    const std::string text = DateTimeToText(type, value.ToFloat());
    // The text is local to this branch, so SQLITE_TRANSIENT makes SQLite copy it.
    rc = sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  } else if (value.IsBytes()) {
    const std::string& b = value.Bytes();
    // SQLITE_STATIC means SQLite does not copy the bytes, so `value` must stay alive and unchanged
    // until the statement has run or is rebound.
    rc = IsBinaryType(type) ? sqlite3_bind_blob(stmt_, index, b.data(), static_cast<int>(b.size()), SQLITE_STATIC)
                            : sqlite3_bind_text(stmt_, index, b.data(), static_cast<int>(b.size()), SQLITE_STATIC);
  } else if (value.IsFloat()) {
    rc = sqlite3_bind_double(stmt_, index, value.ToFloat());
  } else {
    // Every remaining non-float value goes through ToInteger as a 64-bit integer.
    rc = sqlite3_bind_int64(stmt_, index, value.ToInteger());
  }
  if (rc != SQLITE_OK) SqliteError(db_, rc);
}

bool TSqliteStmt::Step() {
  SqliteFaultPoint(TFaultPoint::fpStep);
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // Resetting on failure leaves the statement reusable for the next run before the error
  // propagates.
  sqlite3_reset(stmt_);
  // A damaged file is named by what was read in it: the table, or the statement that names it.
  const int primary = rc & 0xFF;
  if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
    SqliteError(db_, rc, table_.empty() ? std::string(sqlite3_sql(stmt_)) : "table " + table_);
  SqliteError(db_, rc);
}

void TSqliteStmt::Column(int col, TFieldType type, TValue& out) const {
  const int storage = sqlite3_column_type(stmt_, col);
  // A stored NULL clears `out` whatever the declared type.
  if (storage == SQLITE_NULL) return out.Clear();
  if (IsIntegerType(type) || type == TFieldType::ftBoolean) {
    if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) {
      // A float stored in an integer or boolean column is truncated, e.g. 2.7 reads as 2. For
      // booleans, any nonzero value reads as true.
      const std::int64_t v = sqlite3_column_int64(stmt_, col);
      return type == TFieldType::ftBoolean ? out.SetBoolean(v != 0) : out.SetInteger(v);
    }
  } else if (IsFloatType(type)) {
    if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) return out.SetFloat(sqlite3_column_double(stmt_, col));
  } else if (IsDateTimeType(type)) {
    // Dates stored as numbers are taken as they are; dates stored as text are parsed. Text that
    // fails to parse falls through to the text read below.
    if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) return out.SetFloat(sqlite3_column_double(stmt_, col));
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    try {
      return out.SetFloat(TextToDateTime(text != nullptr ? text : ""));
    } catch (const EConvertError&) {
      // Text that is no date is shown as it is stored.
    }
  } else if (IsBinaryType(type)) {
    // The blob pointer is fetched before the byte count, so the count matches the form SQLite
    // converted the value to. A value of any storage class is read as its bytes.
    const void* p = sqlite3_column_blob(stmt_, col);
    return out.SetBytes(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col)));
  }
  // Text fields, and values whose storage class does not fit the declared type (SQLite lets any
  // column hold any value): their text form.
  const unsigned char* p = sqlite3_column_text(stmt_, col);
  // As with blobs, the text pointer is fetched first and its byte count after.
  out.SetBytes(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col)));
}

namespace {
std::string Upper(const std::string& s) {
  std::string u = s;
  // The cast to unsigned char keeps bytes above 127 valid input for toupper.
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}
}  // namespace

// Example: "varchar (20)" becomes "VARCHAR (20)"; the parenthesis is at 8, so size becomes 20 and
// the trimmed name "VARCHAR" gives ftString. "DECIMAL(10,2)" gives ftBCD with size reset to 0. A
// bare "VARCHAR" gives ftMemo.
TFieldType SqliteFieldType(const std::string& declared, int& size) {
  size = 0;
  std::string t = Upper(declared);
  const std::size_t paren = t.find('(');
  if (paren != std::string::npos) {
    // atoi stops at the first non-digit, so "(10,2)" yields 10 and a non-numeric size yields 0.
    size = std::atoi(t.c_str() + paren + 1);
    t.resize(paren);
  }
  while (!t.empty() && t.back() == ' ') t.pop_back();
  struct Entry {
    const char* name;
    TFieldType type;
  };
  static const Entry exact[] = {
      {"VARCHAR", TFieldType::ftString},      {"CHARACTER VARYING", TFieldType::ftString},
      {"NVARCHAR", TFieldType::ftWideString}, {"CHAR", TFieldType::ftFixedChar},
      {"CHARACTER", TFieldType::ftFixedChar}, {"TEXT", TFieldType::ftMemo},
      {"CLOB", TFieldType::ftMemo},           {"MEMO", TFieldType::ftMemo},
      {"FMTMEMO", TFieldType::ftFmtMemo},     {"SMALLINT", TFieldType::ftSmallint},
      {"INT2", TFieldType::ftSmallint},       {"INTEGER", TFieldType::ftInteger},
      {"INT", TFieldType::ftInteger},         {"INT4", TFieldType::ftInteger},
      {"MEDIUMINT", TFieldType::ftInteger},   {"WORD", TFieldType::ftWord},
      {"BIGINT", TFieldType::ftLargeint},     {"INT8", TFieldType::ftLargeint},
      {"AUTOINC", TFieldType::ftAutoInc},     {"BOOLEAN", TFieldType::ftBoolean},
      {"BOOL", TFieldType::ftBoolean},        {"REAL", TFieldType::ftFloat},
      {"FLOAT", TFieldType::ftFloat},         {"DOUBLE", TFieldType::ftFloat},
      {"DOUBLE PRECISION", TFieldType::ftFloat}, {"CURRENCY", TFieldType::ftCurrency},
      {"MONEY", TFieldType::ftCurrency},      {"DECIMAL", TFieldType::ftBCD},
      {"NUMERIC", TFieldType::ftBCD},         {"DATE", TFieldType::ftDate},
      {"TIME", TFieldType::ftTime},           {"DATETIME", TFieldType::ftDateTime},
      {"TIMESTAMP", TFieldType::ftDateTime},  {"BLOB", TFieldType::ftBlob},
      {"BYTES", TFieldType::ftBytes},         {"BINARY", TFieldType::ftBytes},
      {"VARBINARY", TFieldType::ftBytes},
      // Oracle's long types, which SQLite's own rules would read as numbers.
      {"LONG RAW", TFieldType::ftBlob},       {"LONG", TFieldType::ftMemo},
  };
  for (const Entry& e : exact) {
    if (t == e.name) {
      const TFieldType type = e.type;
      // A decimal's precision is not kept as its size.
      if (type == TFieldType::ftBCD) size = 0;
      // Sized text types with no positive size are read as memos.
      if ((type == TFieldType::ftString || type == TFieldType::ftFixedChar ||
           type == TFieldType::ftWideString) && size <= 0)
        return TFieldType::ftMemo;
      return type;
    }
  }
  // Anything else by SQLite's affinity rules.
  if (t.find("INT") != std::string::npos) return TFieldType::ftLargeint;
  if (t.find("CHAR") != std::string::npos || t.find("CLOB") != std::string::npos ||
      t.find("TEXT") != std::string::npos)
    return size > 0 ? TFieldType::ftString : TFieldType::ftMemo;
  // An empty declared type has no affinity and is read as a blob.
  if (t.empty() || t.find("BLOB") != std::string::npos) return TFieldType::ftBlob;
  if (t.find("REAL") != std::string::npos || t.find("FLOA") != std::string::npos ||
      t.find("DOUB") != std::string::npos)
    return TFieldType::ftFloat;
  // Whatever remains, e.g. "NUMBER", has numeric affinity.
  return TFieldType::ftBCD;
}

std::string SqliteDeclaredType(TFieldType type, int size) {
  // Sized types get at least 1, e.g. ftString of size 0 is written as "VARCHAR(1)", which reads
  // back as ftString of 1 rather than a memo.
  const std::string n = std::to_string(size > 0 ? size : 1);
  switch (type) {
    case TFieldType::ftString: return "VARCHAR(" + n + ")";
    case TFieldType::ftWideString: return "NVARCHAR(" + n + ")";
    case TFieldType::ftFixedChar: return "CHAR(" + n + ")";
    case TFieldType::ftSmallint: return "SMALLINT";
    case TFieldType::ftInteger: return "INTEGER";
    case TFieldType::ftWord: return "WORD";
    case TFieldType::ftLargeint: return "BIGINT";
    case TFieldType::ftAutoInc: return "INTEGER";
    case TFieldType::ftBoolean: return "BOOLEAN";
    case TFieldType::ftFloat: return "DOUBLE";
    case TFieldType::ftCurrency: return "CURRENCY";
    case TFieldType::ftBCD: return "DECIMAL";
    case TFieldType::ftDate: return "DATE";
    case TFieldType::ftTime: return "TIME";
    case TFieldType::ftDateTime: return "DATETIME";
    case TFieldType::ftBytes: return "BYTES(" + n + ")";
    case TFieldType::ftBlob: return size > 0 ? "BLOB(" + n + ")" : "BLOB";
    case TFieldType::ftMemo: return "TEXT";
    case TFieldType::ftFmtMemo: return "FMTMEMO";
    // Types with no declared form, ftAutoInc excepted, raise here.
    default: throw EDatabaseError(std::string("Data type not supported: ") + FieldTypeName(type));
  }
}

}  // namespace lexhound::detail
