#include "data/odbc/Connection.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cctype>
#include <limits>
#include <vector>

#include "data/DBError.h"
#include "platform/Cleanup.h"

namespace lexhound {

namespace detail {

// The environment and connection handles of one connection; freeing them disconnects.
struct TODBCHandles {
  SQLHENV env = SQL_NULL_HENV;
  SQLHDBC dbc = SQL_NULL_HDBC;
  bool connected = false;

  TODBCHandles() = default;
  TODBCHandles(const TODBCHandles&) = delete;
  TODBCHandles& operator=(const TODBCHandles&) = delete;
  ~TODBCHandles() {
    // A driver refuses to disconnect within a transaction, which a lost link can leave behind.
    if (connected && !SQL_SUCCEEDED(SQLDisconnect(dbc))) {
      SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_ROLLBACK);
      SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
      SQLDisconnect(dbc);
    }
    if (dbc != SQL_NULL_HDBC) SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    if (env != SQL_NULL_HENV) SQLFreeHandle(SQL_HANDLE_ENV, env);
  }
};

namespace {

// The failure that the diagnostics of `handle` describe: every record's message, the first
// record's native error and SQLSTATE.
[[noreturn]] void RaiseDiagnostics(SQLSMALLINT type, SQLHANDLE handle) {
  std::string message;
  std::string state;
  int native = 0;
  for (SQLSMALLINT record = 1;; ++record) {
    SQLCHAR record_state[6] = {};
    SQLINTEGER record_native = 0;
    SQLCHAR text[4096] = {};  // a server message may be longer than SQL_MAX_MESSAGE_LENGTH
    SQLSMALLINT length = 0;
    const SQLRETURN rc =
        SQLGetDiagRec(type, handle, record, record_state, &record_native, text, sizeof text, &length);
    if (!SQL_SUCCEEDED(rc)) break;
    if (record == 1) {
      state = reinterpret_cast<const char*>(record_state);
      native = static_cast<int>(record_native);
    }
    if (!message.empty()) message += '\n';
    message += reinterpret_cast<const char*>(text);
  }
  if (message.empty()) message = "The ODBC driver reported a failure without a message";
  // Messages end in a line break on some drivers.
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
  throw EDatabaseError(message, native, state);
}

void Check(SQLRETURN rc, SQLSMALLINT type, SQLHANDLE handle) {
  if (rc == SQL_INVALID_HANDLE) throw EDatabaseError("Invalid ODBC handle");
  if (!SQL_SUCCEEDED(rc)) RaiseDiagnostics(type, handle);
}

// TDateTime counts days from 30 December 1899.
TDateTime ToDateTime(int year, int month, int day, int hour, int minute, int second, SQLUINTEGER fraction) {
  // Days from 1 March of year 0 (proleptic Gregorian), then moved to the TDateTime origin.
  const int y = month <= 2 ? year - 1 : year;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int year_of_era = y - era * 400;
  const int day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  const std::int64_t days = std::int64_t{era} * 146097 + day_of_era - 719468 + 25569;
  const double time = (hour * 3600.0 + minute * 60.0 + second + fraction / 1e9) / 86400.0;
  return days >= 0 ? static_cast<double>(days) + time : static_cast<double>(days) - time;
}

// How a column is read: the C type asked of the driver. Text comes as characters (which a driver
// converts from wide ones), bytes as bytes: asked for bytes, a driver may decode a text value that
// looks like a binary literal of its own (SQLite's reads X'41' as one byte).
enum class TRead : std::uint8_t { rdInteger, rdFloat, rdBoolean, rdDateTime, rdText, rdBytes };

struct TColumn {
  TFieldDef def;
  TRead read;
};

// The column's type as the database names it, in capitals ("" when the driver cannot tell).
std::string TypeName(SQLHSTMT stmt, SQLUSMALLINT number) {
  char name[128] = {};
  SQLSMALLINT length = 0;
  if (!SQL_SUCCEEDED(SQLColAttribute(stmt, number, SQL_DESC_TYPE_NAME, name, sizeof name, &length, nullptr)))
    return "";
  std::string upper(name);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

// The type names of bytes in the SQL dialects of the common servers: BLOB, BINARY, VARBINARY,
// LONGBINARY (Jet), IMAGE (SQL Server), RAW and LONG RAW (Oracle), BYTEA (PostgreSQL).
bool IsBinaryTypeName(const std::string& name) {
  for (const char* binary : {"BLOB", "BINARY", "IMAGE", "RAW", "BYTEA"})
    if (name.find(binary) != std::string::npos) return true;
  return false;
}

TColumn DescribeColumn(SQLHSTMT stmt, SQLUSMALLINT number) {
  SQLCHAR name[256] = {};
  SQLSMALLINT name_length = 0;
  SQLSMALLINT type = 0;
  SQLULEN size = 0;
  SQLSMALLINT digits = 0;
  SQLSMALLINT nullable = 0;
  Check(SQLDescribeCol(stmt, number, name, sizeof name, &name_length, &type, &size, &digits, &nullable),
        SQL_HANDLE_STMT, stmt);
  TColumn column{{reinterpret_cast<const char*>(name), TFieldType::ftString, 0, false}, TRead::rdText};
  const auto text_size = static_cast<int>(std::min<SQLULEN>(size, std::numeric_limits<int>::max()));
  switch (type) {
    case SQL_TINYINT:
    case SQL_SMALLINT:
      column = {{column.def.Name, TFieldType::ftSmallint, 0, false}, TRead::rdInteger};
      break;
    case SQL_INTEGER:
      column = {{column.def.Name, TFieldType::ftInteger, 0, false}, TRead::rdInteger};
      break;
    case SQL_BIGINT:
      column = {{column.def.Name, TFieldType::ftLargeint, 0, false}, TRead::rdInteger};
      break;
    case SQL_NUMERIC:
    case SQL_DECIMAL:
      column = digits > 0 ? TColumn{{column.def.Name, TFieldType::ftBCD, 0, false}, TRead::rdFloat}
                          : TColumn{{column.def.Name, TFieldType::ftLargeint, 0, false}, TRead::rdInteger};
      break;
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
      column = {{column.def.Name, TFieldType::ftFloat, 0, false}, TRead::rdFloat};
      break;
    case SQL_BIT:
      column = {{column.def.Name, TFieldType::ftBoolean, 0, false}, TRead::rdBoolean};
      break;
    case SQL_TYPE_DATE:
    case SQL_DATE:
      column = {{column.def.Name, TFieldType::ftDate, 0, false}, TRead::rdDateTime};
      break;
    case SQL_TYPE_TIME:
    case SQL_TIME:
      column = {{column.def.Name, TFieldType::ftTime, 0, false}, TRead::rdDateTime};
      break;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
      column = {{column.def.Name, TFieldType::ftDateTime, 0, false}, TRead::rdDateTime};
      break;
    case SQL_CHAR:
    case SQL_WCHAR:
      column = {{column.def.Name, TFieldType::ftFixedChar, text_size, false}, TRead::rdText};
      break;
    case SQL_VARCHAR:
    case SQL_WVARCHAR:
      column = {{column.def.Name, TFieldType::ftString, text_size, false}, TRead::rdText};
      break;
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR:
      // TEXT(n) of Jet's dialect, which some drivers report as long text, is a short text: at most
      // 255 characters.
      column = size > 0 && size <= 255
                   ? TColumn{{column.def.Name, TFieldType::ftString, text_size, false}, TRead::rdText}
                   : TColumn{{column.def.Name, TFieldType::ftMemo, 0, false}, TRead::rdText};
      break;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
      column = {{column.def.Name, TFieldType::ftBlob, 0, false}, TRead::rdBytes};
      break;
    default:
      break;  // read as text
  }
  if (column.def.DataType == TFieldType::ftString || column.def.DataType == TFieldType::ftFixedChar ||
      column.def.DataType == TFieldType::ftMemo) {
    // A driver reports a type it does not know as text (SQLite's takes any declared type); the
    // type's name tells bytes.
    if (IsBinaryTypeName(TypeName(stmt, number)))
      column = {{column.def.Name, TFieldType::ftBlob, 0, false}, TRead::rdBytes};
  }
  return column;
}

// Reads a text or binary column in pieces: drivers hand over at most a buffer at a time.
void ReadLong(SQLHSTMT stmt, SQLUSMALLINT number, bool text, TValue& out) {
  const SQLSMALLINT c_type = text ? SQL_C_CHAR : SQL_C_BINARY;
  char buffer[16384];
  // A text piece ends in a terminating NUL that is not part of the value.
  const SQLLEN room = static_cast<SQLLEN>(sizeof buffer) - (text ? 1 : 0);
  std::string bytes;
  for (bool first = true;; first = false) {
    SQLLEN indicator = 0;
    const SQLRETURN rc = SQLGetData(stmt, number, c_type, buffer, sizeof buffer, &indicator);
    if (rc == SQL_NO_DATA && !first) break;
    Check(rc, SQL_HANDLE_STMT, stmt);
    if (indicator == SQL_NULL_DATA) return out.Clear();
    const bool more = indicator == SQL_NO_TOTAL || indicator > room;
    bytes.append(buffer, static_cast<std::size_t>(more ? room : indicator));
    if (!more) break;
  }
  out.SetBytes(bytes.data(), bytes.size());
}

void ReadValue(SQLHSTMT stmt, SQLUSMALLINT number, const TColumn& column, TValue& out) {
  SQLLEN indicator = 0;
  switch (column.read) {
    case TRead::rdInteger: {
      SQLBIGINT n = 0;
      Check(SQLGetData(stmt, number, SQL_C_SBIGINT, &n, sizeof n, &indicator), SQL_HANDLE_STMT, stmt);
      return indicator == SQL_NULL_DATA ? out.Clear() : out.SetInteger(n);
    }
    case TRead::rdFloat: {
      SQLDOUBLE d = 0;
      Check(SQLGetData(stmt, number, SQL_C_DOUBLE, &d, sizeof d, &indicator), SQL_HANDLE_STMT, stmt);
      return indicator == SQL_NULL_DATA ? out.Clear() : out.SetFloat(d);
    }
    case TRead::rdBoolean: {
      SQLCHAR bit = 0;
      Check(SQLGetData(stmt, number, SQL_C_BIT, &bit, sizeof bit, &indicator), SQL_HANDLE_STMT, stmt);
      return indicator == SQL_NULL_DATA ? out.Clear() : out.SetBoolean(bit != 0);
    }
    case TRead::rdDateTime: {
      SQL_TIMESTAMP_STRUCT t{};
      Check(SQLGetData(stmt, number, SQL_C_TYPE_TIMESTAMP, &t, sizeof t, &indicator), SQL_HANDLE_STMT, stmt);
      if (indicator == SQL_NULL_DATA) return out.Clear();
      // A time of day alone comes on the current date, which is not part of the value.
      if (column.def.DataType == TFieldType::ftTime)
        return out.SetFloat(ToDateTime(1899, 12, 30, t.hour, t.minute, t.second, t.fraction));
      return out.SetFloat(ToDateTime(t.year, t.month, t.day, t.hour, t.minute, t.second, t.fraction));
    }
    case TRead::rdText:
    case TRead::rdBytes:
      return ReadLong(stmt, number, column.read == TRead::rdText, out);
  }
}

// A result read whole when it opened.
class TODBCRows : public TRowSource {
 public:
  TODBCRows(std::vector<TFieldDef> columns, std::vector<TValue> cells)
      : columns_(std::move(columns)), cells_(std::move(cells)) {}
  const std::vector<TFieldDef>& Columns() const override { return columns_; }
  int Fetch(std::int64_t first, int count, std::vector<TValue>& cells) override {
    const auto width = static_cast<std::int64_t>(std::max<std::size_t>(columns_.size(), 1));
    const std::int64_t rows = static_cast<std::int64_t>(cells_.size()) / width;
    const auto got = static_cast<int>(std::clamp<std::int64_t>(rows - first, 0, count));
    const auto begin = cells_.begin() + static_cast<std::ptrdiff_t>(std::min(first, rows) * width);
    cells.assign(begin, begin + static_cast<std::ptrdiff_t>(got * width));
    return got;
  }

 private:
  std::vector<TFieldDef> columns_;
  std::vector<TValue> cells_;
};

// One parameter's value as the driver reads it when the statement runs.
struct TParamBuffer {
  SQLSMALLINT c_type = SQL_C_CHAR;
  SQLSMALLINT sql_type = SQL_VARCHAR;
  SQLULEN size = 1;
  SQLBIGINT integer = 0;
  SQLINTEGER small = 0;
  SQLDOUBLE real = 0;
  SQLCHAR bit = 0;
  std::string bytes;
  SQLLEN indicator = 0;

  void* Data() {
    switch (c_type) {
      case SQL_C_SBIGINT:
        return &integer;
      case SQL_C_SLONG:
        return &small;
      case SQL_C_DOUBLE:
        return &real;
      case SQL_C_BIT:
        return &bit;
      default:
        return bytes.data();
    }
  }
};

SQLSMALLINT TextSQLType(TFieldType type) {
  switch (type) {
    case TFieldType::ftDate:
      return SQL_TYPE_DATE;
    case TFieldType::ftTime:
      return SQL_TYPE_TIME;
    case TFieldType::ftDateTime:
      return SQL_TYPE_TIMESTAMP;
    default:
      return IsIntegerType(type) ? SQL_INTEGER : SQL_VARCHAR;
  }
}

void FillParam(const TValue& value, TFieldType type, TParamBuffer& p) {
  p = TParamBuffer{};
  if (value.IsNull()) {
    // A null still has a type: the server must find it fit for the column it goes to.
    p.indicator = SQL_NULL_DATA;
    p.sql_type = IsBinaryType(type) ? SQL_VARBINARY : TextSQLType(type);
    p.c_type = IsBinaryType(type) ? SQL_C_BINARY : SQL_C_CHAR;
    return;
  }
  if (value.IsInteger() && !IsTextType(type)) {
    const std::int64_t n = value.ToInteger();
    if (n >= std::numeric_limits<SQLINTEGER>::min() && n <= std::numeric_limits<SQLINTEGER>::max()) {
      p.c_type = SQL_C_SLONG;
      p.sql_type = SQL_INTEGER;
      p.small = static_cast<SQLINTEGER>(n);
    } else {
      p.c_type = SQL_C_SBIGINT;
      p.sql_type = SQL_BIGINT;
      p.integer = n;
    }
    return;
  }
  if (value.IsFloat() && !IsDateTimeType(type)) {
    p.c_type = SQL_C_DOUBLE;
    p.sql_type = SQL_DOUBLE;
    p.real = value.ToFloat();
    return;
  }
  if (value.IsBoolean()) {
    p.c_type = SQL_C_BIT;
    p.sql_type = SQL_BIT;
    p.bit = value.ToBoolean() ? 1 : 0;
    return;
  }
  if (IsBinaryType(type)) {
    p.c_type = SQL_C_BINARY;
    // Not SQL_LONGVARBINARY: the PostgreSQL driver would store that as a large object.
    p.sql_type = SQL_VARBINARY;
    p.bytes = value.ToString();
  } else {
    p.sql_type = TextSQLType(type);
    if (p.sql_type == SQL_INTEGER) p.sql_type = SQL_VARCHAR;
    p.bytes =
        IsDateTimeType(type) && !value.IsBytes() ? DateTimeToText(type, value.ToFloat()) : value.ToString();
  }
  p.indicator = static_cast<SQLLEN>(p.bytes.size());
  p.size = std::max<SQLULEN>(p.bytes.size(), 1);
}

}  // namespace

// A prepared statement. It lets go of its handle when freed, unless the connection that made it
// has closed meanwhile, which freed it already.
class TODBCStatement : public TStatement {
 public:
  TODBCStatement(TODBCConnection& owner, const std::string& sql, int param_count) {
    auto* dbc = static_cast<SQLHDBC>(owner.Handle());
    handles_ = owner.handles_;
    Check(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt_), SQL_HANDLE_DBC, dbc);
    const SQLRETURN rc = SQLPrepare(stmt_, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())),
                                    static_cast<SQLINTEGER>(sql.size()));
    if (!SQL_SUCCEEDED(rc)) {
      TFinally free([this] { SQLFreeHandle(SQL_HANDLE_STMT, stmt_); });
      RaiseDiagnostics(SQL_HANDLE_STMT, stmt_);
    }
    values_.resize(static_cast<std::size_t>(std::max(param_count, 0)));
    types_.resize(values_.size(), TFieldType::ftUnknown);
  }
  ~TODBCStatement() override {
    if (!handles_.expired()) SQLFreeHandle(SQL_HANDLE_STMT, stmt_);
  }
  TODBCStatement(const TODBCStatement&) = delete;
  TODBCStatement& operator=(const TODBCStatement&) = delete;

  void Bind(int index, const TValue& value, TFieldType type) override {
    if (index < 0 || static_cast<std::size_t>(index) >= values_.size())
      DatabaseError("Parameter index out of range");
    values_[static_cast<std::size_t>(index)] = value;
    types_[static_cast<std::size_t>(index)] = type;
  }

  std::int64_t Execute() override {
    Run();
    TFinally close([this] { SQLFreeStmt(stmt_, SQL_CLOSE); });
    SQLLEN changed = 0;
    Check(SQLRowCount(stmt_, &changed), SQL_HANDLE_STMT, stmt_);
    return changed;
  }

  std::unique_ptr<TRowSource> Open(TCursorLocation /*location*/) override {
    Run();
    TFinally close([this] { SQLFreeStmt(stmt_, SQL_CLOSE); });
    SQLSMALLINT count = 0;
    Check(SQLNumResultCols(stmt_, &count), SQL_HANDLE_STMT, stmt_);
    std::vector<TColumn> columns;
    std::vector<TFieldDef> defs;
    for (SQLSMALLINT i = 1; i <= count; ++i) {
      columns.push_back(DescribeColumn(stmt_, static_cast<SQLUSMALLINT>(i)));
      defs.push_back(columns.back().def);
    }
    std::vector<TValue> cells;
    for (;;) {
      const SQLRETURN rc = SQLFetch(stmt_);
      if (rc == SQL_NO_DATA) break;
      Check(rc, SQL_HANDLE_STMT, stmt_);
      cells.resize(cells.size() + columns.size());
      TValue* row = cells.data() + cells.size() - columns.size();
      for (std::size_t c = 0; c < columns.size(); ++c)
        ReadValue(stmt_, static_cast<SQLUSMALLINT>(c + 1), columns[c], row[c]);
    }
    return std::make_unique<TODBCRows>(std::move(defs), std::move(cells));
  }

 private:
  // Binds the values and executes; a statement that changed no rows is no failure.
  void Run() {
    if (handles_.expired()) DatabaseError("The connection of the statement was closed");
    Check(SQLFreeStmt(stmt_, SQL_RESET_PARAMS), SQL_HANDLE_STMT, stmt_);
    buffers_.resize(values_.size());
    for (std::size_t i = 0; i < values_.size(); ++i) {
      TParamBuffer& p = buffers_[i];
      FillParam(values_[i], types_[i], p);
      Check(SQLBindParameter(stmt_, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, p.c_type, p.sql_type,
                             p.size, 0, p.Data(), static_cast<SQLLEN>(p.bytes.size()), &p.indicator),
            SQL_HANDLE_STMT, stmt_);
    }
    const SQLRETURN rc = SQLExecute(stmt_);
    if (rc != SQL_NO_DATA) Check(rc, SQL_HANDLE_STMT, stmt_);
  }

  std::weak_ptr<TODBCHandles> handles_;
  SQLHSTMT stmt_ = SQL_NULL_HSTMT;
  std::vector<TValue> values_;
  std::vector<TFieldType> types_;
  std::vector<TParamBuffer> buffers_;
};

}  // namespace detail

TODBCConnection::TODBCConnection(TComponent* owner) : TCustomConnection(owner) {}

TODBCConnection::~TODBCConnection() {
  try {
    SetConnected(false);
  } catch (...) {  // NOLINT(bugprone-empty-catch): a destructor cannot report; the server rolls back
  }
}

void TODBCConnection::SetConnectionString(const std::string& value) {
  if (value == connection_string_) return;
  SetConnected(false);
  connection_string_ = value;
}

bool TODBCConnection::Connected() const { return handles_ != nullptr; }

void TODBCConnection::SetConnected(bool value) {
  if (value == Connected()) return;
  if (!value) {
    CloseDataSets();
    if (in_transaction_) {
      in_transaction_ = false;
      SQLEndTran(SQL_HANDLE_DBC, handles_->dbc, SQL_ROLLBACK);
    }
    handles_.reset();
    dbms_name_.clear();
    return;
  }
  if (connection_string_.empty()) DatabaseError("Connection string is missing");
  auto handles = std::make_shared<detail::TODBCHandles>();
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &handles->env)))
    DatabaseError("The ODBC driver manager could not start");
  detail::Check(
      SQLSetEnvAttr(handles->env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0),
      SQL_HANDLE_ENV, handles->env);
  detail::Check(SQLAllocHandle(SQL_HANDLE_DBC, handles->env, &handles->dbc), SQL_HANDLE_ENV, handles->env);
  SQLCHAR completed[1024];
  SQLSMALLINT completed_length = 0;
  detail::Check(
      SQLDriverConnect(handles->dbc, nullptr,
                       reinterpret_cast<SQLCHAR*>(const_cast<char*>(connection_string_.c_str())),
                       static_cast<SQLSMALLINT>(std::min<std::size_t>(connection_string_.size(), 32767)),
                       completed, sizeof completed, &completed_length, SQL_DRIVER_NOPROMPT),
      SQL_HANDLE_DBC, handles->dbc);
  handles->connected = true;
  SQLCHAR name[256] = {};
  SQLSMALLINT name_length = 0;
  detail::Check(SQLGetInfo(handles->dbc, SQL_DBMS_NAME, name, sizeof name, &name_length), SQL_HANDLE_DBC,
                handles->dbc);
  dbms_name_ = reinterpret_cast<const char*>(name);
  handles_ = std::move(handles);
}

void* TODBCConnection::Handle() {
  SetConnected(true);
  return handles_->dbc;
}

std::string TODBCConnection::DBMSName() {
  SetConnected(true);
  return dbms_name_;
}

void TODBCConnection::StartTransaction() {
  if (in_transaction_) throw EDatabaseError("A transaction is already active");
  SQLHDBC dbc = Handle();
  detail::Check(
      SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0),
      SQL_HANDLE_DBC, dbc);
  in_transaction_ = true;
}

void TODBCConnection::EndTransaction(short completion) {
  if (!in_transaction_) throw EDatabaseError("No transaction is active");
  in_transaction_ = false;
  SQLHDBC dbc = handles_->dbc;
  const SQLRETURN ended = SQLEndTran(SQL_HANDLE_DBC, dbc, completion);
  if (!SQL_SUCCEEDED(ended)) {
    // Whatever the driver kept of the transaction goes: a later statement must not join it.
    TFinally restore([dbc] {
      SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_ROLLBACK);
      SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    });
    detail::RaiseDiagnostics(SQL_HANDLE_DBC, dbc);
  }
  detail::Check(
      SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0),
      SQL_HANDLE_DBC, dbc);
}

void TODBCConnection::Commit() { EndTransaction(SQL_COMMIT); }

void TODBCConnection::Rollback() { EndTransaction(SQL_ROLLBACK); }

std::int64_t TODBCConnection::ExecuteDirect(const std::string& sql) {
  return PrepareStatement(sql, 0)->Execute();
}

std::string TODBCConnection::Placeholder(int /*index*/) const { return "?"; }

std::unique_ptr<detail::TStatement> TODBCConnection::PrepareStatement(const std::string& sql,
                                                                      int param_count) {
  if (sql.find('\0') != std::string::npos) DatabaseError("An SQL statement cannot hold a NUL character");
  return std::make_unique<detail::TODBCStatement>(*this, sql, param_count);
}

std::string TODBCConnection::CatalogSQL(TCatalogList which) const {
  // The catalog is the engine's: ask the driver which engine it serves (connecting when needed).
  const std::string dbms = const_cast<TODBCConnection*>(this)->DBMSName();
  const bool fields = which == TCatalogList::clFields;
  if (dbms == "SQLite")
    return fields ? "SELECT name FROM pragma_table_info(?) ORDER BY cid"
                  : "SELECT name FROM pragma_index_list(?) ORDER BY name";
  if (dbms == "PostgreSQL") {
    // to_regclass reads the name as the server reads a table name in a statement.
    return fields ? "SELECT attname::text FROM pg_catalog.pg_attribute WHERE attrelid = "
                    "pg_catalog.to_regclass(?) "
                    "AND attnum > 0 AND NOT attisdropped ORDER BY attnum"
                  : "SELECT c.relname::text FROM pg_catalog.pg_index i JOIN pg_catalog.pg_class c ON c.oid = "
                    "i.indexrelid "
                    "WHERE i.indrelid = pg_catalog.to_regclass(?) ORDER BY c.relname";
  }
  if (fields)
    return "SELECT COLUMN_NAME FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = ? ORDER BY "
           "ORDINAL_POSITION";
  throw EDatabaseError("Index names are not available on " + dbms);
}

}  // namespace lexhound
