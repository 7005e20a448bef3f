/*
 * Maps dbExpress-style connection calls onto Qt SQL. TSQLConnection resolves its driver name to a
 * Qt driver, opens a uniquely named QSqlDatabase through TQtDatabase the first time one is needed,
 * and tracks one transaction at a time. PrepareStatement hands out TQtStatement objects that keep
 * bound values as QVariants until each run. Open wraps a statement in TQtRows, which reads rows
 * forward and reruns the statement to go back. Values enter through ToVariant and leave through
 * ReadValue and ColumnDef, with dates as day counts, and every Qt failure becomes EDatabaseError
 * through RaiseError.
 */
#include "data/dbx/Connection.h"

#include <QByteArray>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QString>
#include <QVariant>
#include <algorithm>
#include <atomic>
#include <cctype>

#include "data/DBError.h"
#include "data/sqlite/Handle.h"

namespace lexhound {

namespace detail {

namespace {

// dbExpress driver names and the Qt SQL drivers that serve them.
struct TDriverEntry {
  const char* dbx_name;
  const char* qt_name;
};
// QtDriver lowercases the requested name and compares it exactly, so every dbx_name here must be
// lowercase; "postgresql" and "pgsql" both reach QPSQL.
constexpr TDriverEntry kDrivers[] = {
    {"sqlite", "QSQLITE"}, {"postgresql", "QPSQL"}, {"pgsql", "QPSQL"}, {"interbase", "QIBASE"},
    {"mysql", "QMYSQL"},   {"mssql", "QODBC"},      {"db2", "QDB2"},    {"oracle", "QOCI"},
};

std::string Lower(std::string text) {
  // The cast to unsigned char keeps bytes above 127 out of the negative range that std::tolower
  // does not accept.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

QString Q(const std::string& text) {
  // The explicit length keeps embedded NUL bytes instead of ending the text at the first one.
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string S(const QString& text) { return text.toUtf8().toStdString(); }

// The engine's failure: its own message, with PostgreSQL's SQLSTATE or SQLite's result code.
[[noreturn]] void RaiseError(const QSqlError& error, const std::string& qt_driver) {
  // The engine's own text is preferred; Qt's generic text is used only when the driver gave none.
  std::string message = S(error.databaseText());
  if (message.empty()) message = S(error.text());
  const std::string code = S(error.nativeErrorCode());
  // PostgreSQL codes are SQLSTATE strings, so they travel as text with a native code of 0.
  if (qt_driver == "QPSQL") throw EDatabaseError(message, 0, code);
  int native = 0;
  // For other drivers only an all-digit code becomes the native number: "19" gives 19, while "" or
  // "HY000" gives 0.
  if (!code.empty() && std::all_of(code.begin(), code.end(),
                                   [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
    native = std::stoi(code);
  throw EDatabaseError(message, native);
}

// Days since 1899-12-30, with the time of day as the fraction.
constexpr qint64 kJulianDay1899 = 2415019;

TDateTime ToDateTime(const QDate& date, const QTime& time) {
  // An invalid date counts as day 0 and an invalid time as fraction 0; 1900-01-01 is Julian day
  // 2415021, which gives 2 days, and 2.25 at 06:00.
  const double days = static_cast<double>(date.isValid() ? date.toJulianDay() - kJulianDay1899 : 0);
  const double fraction = time.isValid() ? time.msecsSinceStartOfDay() / 86400000.0 : 0.0;
  // Before the epoch the fraction is subtracted so that whole days and time share the sign:
  // 1899-12-29 at 06:00 gives -1 - 0.25 = -1.25.
  return days >= 0 ? days + fraction : days - fraction;
}

TFieldDef ColumnDef(const QSqlField& field) {
  // A type not handled below stays ftMemo of size 0 unless the driver reports a length, in which
  // case it becomes ftString of that size.
  TFieldDef def{S(field.name()), TFieldType::ftMemo, 0, false};
  switch (field.metaType().id()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
      def.DataType = TFieldType::ftInteger;
      break;
    // UInt goes with the 64-bit types, not with ftInteger.
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
      def.DataType = TFieldType::ftLargeint;
      break;
    case QMetaType::Float:
    case QMetaType::Double:
      def.DataType = TFieldType::ftFloat;
      break;
    case QMetaType::Bool:
      def.DataType = TFieldType::ftBoolean;
      break;
    case QMetaType::QDate:
      def.DataType = TFieldType::ftDate;
      break;
    case QMetaType::QTime:
      def.DataType = TFieldType::ftTime;
      break;
    case QMetaType::QDateTime:
      def.DataType = TFieldType::ftDateTime;
      break;
    case QMetaType::QByteArray:
      def.DataType = TFieldType::ftBlob;
      break;
    default:
      if (field.length() > 0) {
        def.DataType = TFieldType::ftString;
        def.Size = field.length();
      }
      break;
  }
  return def;
}

void ReadValue(const QVariant& variant, TValue& out) {
  // Clear returns void, so returning its call ends the function with the null case handled.
  if (variant.isNull()) return out.Clear();
  switch (variant.metaType().id()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
      // Every integer width is read through toLongLong into the one integer setter.
      return out.SetInteger(variant.toLongLong());
    case QMetaType::Float:
    case QMetaType::Double:
      return out.SetFloat(variant.toDouble());
    case QMetaType::Bool:
      return out.SetBoolean(variant.toBool());
    case QMetaType::QDate:
      return out.SetFloat(ToDateTime(variant.toDate(), QTime()));
    case QMetaType::QTime:
      return out.SetFloat(ToDateTime(QDate(), variant.toTime()));
    case QMetaType::QDateTime: {
      const QDateTime stamp = variant.toDateTime();
      return out.SetFloat(ToDateTime(stamp.date(), stamp.time()));
    }
    case QMetaType::QByteArray: {
      const QByteArray bytes = variant.toByteArray();
      return out.SetBytes(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }
    // Text and any type not listed above are stored as their UTF-8 bytes.
    default: {
      const QByteArray text = variant.toString().toUtf8();
      return out.SetBytes(text.constData(), static_cast<std::size_t>(text.size()));
    }
  }
}

// A parameter value as Qt SQL binds it: bytes of binary types as a byte array, text as a string,
// null with the type the column expects.
QVariant ToVariant(const TValue& value, TFieldType type) {
  // A null keeps a type that matches the column, so the driver binds a typed null rather than an
  // untyped one.
  if (value.IsNull()) {
    if (IsBinaryType(type)) return QVariant(QMetaType::fromType<QByteArray>());
    if (IsIntegerType(type)) return QVariant(QMetaType::fromType<qlonglong>());
    if (IsFloatType(type)) return QVariant(QMetaType::fromType<double>());
    return QVariant(QMetaType::fromType<QString>());
  }
  // Binary is checked first so byte values reach the engine unchanged, whatever kind of TValue
  // holds them.
  if (IsBinaryType(type)) {
    const std::string bytes = value.ToString();
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
  }
  // A date or time held as a number is sent as text from DateTimeToText; a value already held as
  // bytes passes through as it is.
  if (IsDateTimeType(type) && !value.IsBytes()) return Q(DateTimeToText(type, value.ToFloat()));
  // A number bound to a text column falls through to the string case, so it is sent as its text.
  if (value.IsInteger() && !IsTextType(type)) return QVariant(static_cast<qlonglong>(value.ToInteger()));
  if (value.IsFloat() && !IsTextType(type)) return QVariant(value.ToFloat());
  if (value.IsBoolean() && type == TFieldType::ftBoolean) return QVariant(value.ToBoolean());
  return Q(value.ToString());
}

// Atomic so that connections opened from different threads still get distinct names.
std::atomic<int> connection_counter{0};

// The Qt SQL driver of a dbExpress driver name; raises for a name it does not know.
std::string QtDriver(const std::string& driver_name) {
  // For example, "PostgreSQL" lowercases to "postgresql" and resolves to "QPSQL"; an empty name is
  // rejected before the search.
  const std::string name = Lower(driver_name);
  if (name.empty()) DatabaseError("Missing DriverName");
  const auto entry = std::find_if(std::begin(kDrivers), std::end(kDrivers),
                                  [&name](const TDriverEntry& e) { return name == e.dbx_name; });
  if (entry == std::end(kDrivers)) DatabaseError("Unknown driver: " + driver_name);
  return entry->qt_name;
}

}  // namespace

// The Qt SQL connection behind a TSQLConnection, under a name of its own.
struct TQtDatabase {
  TQtDatabase(const std::string& qt, const TStringList& params)
      : qt_driver(qt), name(QStringLiteral("lexhound-dbx-%1").arg(++connection_counter)) {
    QSqlDatabase db = QSqlDatabase::addDatabase(Q(qt_driver), name);
    if (!db.isValid()) {
      // The local handle is reset before removeDatabase, because Qt expects no QSqlDatabase
      // objects to be in use when a connection is removed.
      db = QSqlDatabase();
      QSqlDatabase::removeDatabase(name);
      throw EDatabaseError("The Qt SQL driver " + qt_driver + " is not installed");
    }
    db.setDatabaseName(Q(params.Values("Database")));
    db.setHostName(Q(params.Values("HostName")));
    // Port is set only when given; text that is not a number makes std::stoi throw
    // std::invalid_argument.
    if (const std::string port = params.Values("Port"); !port.empty()) db.setPort(std::stoi(port));
    db.setUserName(Q(params.Values("User_Name")));
    db.setPassword(Q(params.Values("Password")));
    db.setConnectOptions(Q(params.Values("ConnectOptions")));
    if (!db.open()) {
      // The error is copied out first, because it belongs to the connection that is removed next.
      const QSqlError error = db.lastError();
      db = QSqlDatabase();
      QSqlDatabase::removeDatabase(name);
      RaiseError(error, qt_driver);
    }
  }
  ~TQtDatabase() {
    {
      QSqlDatabase db = QSqlDatabase::database(name, false);
      db.close();
    }
    QSqlDatabase::removeDatabase(name);
  }
  // The false argument fetches the connection without opening it again.
  QSqlDatabase Get() const { return QSqlDatabase::database(name, false); }

  std::string qt_driver;
  QString name;
};

// A prepared statement. An opened result is read forward as it is asked for; a position before the
// last one read runs the statement again from its start. A statement without parameters is sent as
// it is when it runs: servers prepare only statements that read or write rows, not those that
// change the schema (PostgreSQL's PREPARE refuses CREATE TABLE).
//
// Qt's PostgreSQL driver reads a forward-only result row by row from the server, and the connection
// can run nothing else until that result has been read to its end: there a result comes whole when
// it opens, so that statements can run while it is walked (an update edits the rows a scan passes).
class TQtStatement : public TStatement {
 public:
  // The TQtDatabase is held by reference and must outlive the statement.
  TQtStatement(TQtDatabase& db, const std::string& sql, int param_count)
      : db_(db), query_(db.Get()), sql_(Q(sql)), values_(static_cast<std::size_t>(param_count)) {
    query_.setForwardOnly(db_.qt_driver != "QPSQL");
    // Only statements with parameters are prepared; the others run through exec(sql_) in Run.
    if (!values_.empty() && !query_.prepare(sql_)) RaiseError(query_.lastError(), db_.qt_driver);
  }
  ~TQtStatement() override { query_.finish(); }

  // Values are only stored here and are applied in Run, so they stay bound across later runs until
  // replaced.
  void Bind(int index, const TValue& value, TFieldType type) override {
    if (index < 0 || static_cast<std::size_t>(index) >= values_.size())
      DatabaseError("Parameter index out of range");
    values_[static_cast<std::size_t>(index)] = ToVariant(value, type);
  }

  std::int64_t Execute() override {
    Run();
    // Read before finish releases the result; Qt reports -1 when the driver cannot tell the count.
    const std::int64_t changed = query_.numRowsAffected();
    query_.finish();
    return changed;
  }

  std::unique_ptr<TRowSource> Open(TCursorLocation location) override;

 private:
  friend class TQtRows;

  void Run() {
    // Every slot is rebound by position on each run, so a rerun from TQtRows::Fetch sees the same
    // values.
    for (std::size_t i = 0; i < values_.size(); ++i) query_.bindValue(static_cast<int>(i), values_[i]);
    if (!(values_.empty() ? query_.exec(sql_) : query_.exec())) RaiseError(query_.lastError(), db_.qt_driver);
  }

  TQtDatabase& db_;
  QSqlQuery query_;
  QString sql_;
  std::vector<QVariant> values_;
};

// Drives the statement's own query_, so the statement must outlive it, and only one open TQtRows
// per statement can be read at a time.
class TQtRows : public TRowSource {
 public:
  explicit TQtRows(TQtStatement& statement) : statement_(statement) {
    statement_.Run();
    const QSqlRecord record = statement_.query_.record();
    for (int i = 0; i < record.count(); ++i) columns_.push_back(ColumnDef(record.field(i)));
    if (statement_.db_.qt_driver == "QSQLITE") TypeSqliteColumns();
  }
  // Finishing releases the result, so the statement can run again once the rows are dropped.
  ~TQtRows() override { statement_.query_.finish(); }

  const std::vector<TFieldDef>& Columns() const override { return columns_; }

  // Example: with next_ at 0, Fetch(5, 3) steps past rows 0 to 4 and returns rows 5 to 7, leaving
  // next_ at 8; a later Fetch(2, 3) sees 2 < 8, reruns the statement and skips rows 0 and 1.
  int Fetch(std::int64_t first, int count, std::vector<TValue>& cells) override {
    QSqlQuery& query = statement_.query_;
    const std::size_t n = columns_.size();
    if (first < next_) {
      query.finish();
      statement_.Run();
      next_ = 0;
      done_ = false;
    }
    int got = 0;
    // Sized for the full request first and trimmed to the rows actually read at the end.
    cells.resize(static_cast<std::size_t>(count) * n);
    while (got < count && !done_) {
      if (!query.next()) {
        // A false next() is either the end or a failure; only a valid lastError marks a failure.
        if (query.lastError().isValid()) RaiseError(query.lastError(), statement_.db_.qt_driver);
        done_ = true;
        break;
      }
      // next_ counts every row stepped over, the skipped ones included.
      if (next_++ < first) continue;
      TValue* row = &cells[static_cast<std::size_t>(got) * n];
      for (std::size_t i = 0; i < n; ++i) ReadValue(query.value(static_cast<int>(i)), row[i]);
      ++got;
    }
    cells.resize(static_cast<std::size_t>(got) * n);
    return got;
  }

 private:
  // Qt's SQLite driver tells no column sizes: the types are read from the declared types of the
  // columns, as the SQLite backend reads them.
  void TypeSqliteColumns() {
    const QVariant handle = statement_.query_.result()->handle();
    // Only a SQLite statement handle is read; with any other handle, or a null one, the types from
    // ColumnDef stay.
    if (qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0) return;
    sqlite3_stmt* stmt = *static_cast<sqlite3_stmt* const*>(handle.constData());
    if (stmt == nullptr) return;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
      const char* declared = sqlite3_column_decltype(stmt, static_cast<int>(i));
      // An expression column has no declared type and keeps what ColumnDef gave it.
      if (declared == nullptr) continue;
      int size = 0;
      columns_[i].DataType = SqliteFieldType(declared, size);
      columns_[i].Size = size;
    }
  }

  TQtStatement& statement_;
  std::vector<TFieldDef> columns_;
  std::int64_t next_ = 0;  // position of the row the next step gives
  // Set once next() reports the end; only a rerun in Fetch clears it, so later fetches past the
  // end return 0 without stepping.
  bool done_ = false;
};

std::unique_ptr<TRowSource> TQtStatement::Open(TCursorLocation /*location*/) {
  // The cursor location is ignored: every result is read forward as TQtRows does.
  return std::make_unique<TQtRows>(*this);
}

}  // namespace detail

TSQLConnection::TSQLConnection(TComponent* owner) : TCustomConnection(owner) {}

TSQLConnection::~TSQLConnection() {
  try {
    SetConnected(false);
  } catch (...) {  // NOLINT(bugprone-empty-catch): a destructor cannot report; the engine rolls back
  }
}

void TSQLConnection::SetDriverName(const std::string& value) {
  // Setting the same name leaves an open connection alone; any other name closes it first, so db_
  // always belongs to the current name.
  if (value == driver_name_) return;
  SetConnected(false);
  driver_name_ = value;
}

bool TSQLConnection::Connected() const { return db_ != nullptr; }

void TSQLConnection::SetConnected(bool value) {
  if (value == Connected()) return;
  if (!value) {
    // Datasets close before the database goes, so their statements finish first; an open
    // transaction is rolled back without checking the result.
    CloseDataSets();
    if (in_transaction_) db_->Get().rollback();
    in_transaction_ = false;
    transaction_id_ = 0;
    db_.reset();
    return;
  }
  // An unknown driver name raises before anything is opened; Params are read only at this point.
  db_ = std::make_unique<detail::TQtDatabase>(detail::QtDriver(driver_name_), params_);
}

detail::TQtDatabase& TSQLConnection::Database() {
  // Every caller of Database connects on demand, so ExecuteDirect and PrepareStatement open a
  // closed connection.
  SetConnected(true);
  return *db_;
}

void TSQLConnection::StartTransaction(const TTransactionDesc& desc) {
  // Checked before connecting; the flag is set only after Qt has begun the transaction.
  if (in_transaction_) DatabaseError("A transaction is already active");
  detail::TQtDatabase& db = Database();
  QSqlDatabase handle = db.Get();
  if (!handle.transaction()) detail::RaiseError(handle.lastError(), db.qt_driver);
  in_transaction_ = true;
  transaction_id_ = desc.TransactionID;
}

void TSQLConnection::EndTransaction(bool commit) {
  if (!in_transaction_) DatabaseError("No transaction is active");
  // db_ is present here because closing clears in_transaction_ in the same step that resets db_.
  QSqlDatabase handle = db_->Get();
  const bool ended = commit ? handle.commit() : handle.rollback();
  if (!ended) {
    const QSqlError error = handle.lastError();
    // A commit the engine refuses leaves nothing to go on with: the transaction is undone.
    if (commit) handle.rollback();
    // A failed end still clears the state before raising, so a new transaction can begin.
    in_transaction_ = false;
    transaction_id_ = 0;
    detail::RaiseError(error, db_->qt_driver);
  }
  in_transaction_ = false;
  transaction_id_ = 0;
}

void TSQLConnection::Commit(const TTransactionDesc& desc) {
  // The identifier is checked only while a transaction is active; with active transaction 3,
  // Commit with 4 raises and leaves 3 open, and with none active EndTransaction raises.
  if (in_transaction_ && desc.TransactionID != transaction_id_)
    DatabaseError("Transaction " + std::to_string(desc.TransactionID) + " is not active");
  EndTransaction(true);
}

void TSQLConnection::Rollback(const TTransactionDesc& desc) {
  if (in_transaction_ && desc.TransactionID != transaction_id_)
    DatabaseError("Transaction " + std::to_string(desc.TransactionID) + " is not active");
  EndTransaction(false);
}

// Its first field, TransactionID, becomes 1.
void TSQLConnection::StartTransaction() { StartTransaction(TTransactionDesc{1}); }
// No identifier check: the active transaction ends whatever its identifier.
void TSQLConnection::Commit() { EndTransaction(true); }
void TSQLConnection::Rollback() { EndTransaction(false); }

std::int64_t TSQLConnection::ExecuteDirect(const std::string& sql) {
  detail::TQtDatabase& db = Database();
  // No parameters are bound; the query is freed on return.
  QSqlQuery query(db.Get());
  if (!query.exec(detail::Q(sql))) detail::RaiseError(query.lastError(), db.qt_driver);
  return query.numRowsAffected();
}

// Parameters are positional, so each one is "?" whatever its index.
std::string TSQLConnection::Placeholder(int /*index*/) const { return "?"; }

std::unique_ptr<detail::TStatement> TSQLConnection::PrepareStatement(const std::string& sql,
                                                                     int param_count) {
  return std::make_unique<detail::TQtStatement>(Database(), sql, param_count);
}

// Each text takes the table name as its single parameter; the driver name is resolved even when
// the connection is closed, so an unknown one raises here.
std::string TSQLConnection::CatalogSQL(TCatalogList which) const {
  const std::string qt = detail::QtDriver(driver_name_);
  const bool fields = which == TCatalogList::clFields;
  if (qt == "QSQLITE")
    return fields ? "SELECT name FROM pragma_table_info(?) ORDER BY cid"
                  : "SELECT name FROM pragma_index_list(?) ORDER BY name";
  // to_regclass yields NULL for an unknown table, so the lists come back empty rather than
  // failing; attnum > 0 leaves out system columns.
  if (qt == "QPSQL")
    return fields ? "SELECT attname FROM pg_catalog.pg_attribute WHERE attrelid = pg_catalog.to_regclass(?) "
                    "AND attnum > 0 AND NOT attisdropped ORDER BY attnum"
                  : "SELECT c.relname FROM pg_catalog.pg_index i JOIN pg_catalog.pg_class c ON c.oid = "
                    "i.indexrelid "
                    "WHERE i.indrelid = pg_catalog.to_regclass(?) ORDER BY c.relname";
  DatabaseError("The field and index lists are not available for the driver " + driver_name_);
}

}  // namespace lexhound
