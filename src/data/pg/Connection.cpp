/*
 * Implements the PostgreSQL connection over libpq. Statements are prepared lazily and cached per
 * text in a most-recently-used list, then run either by blocking calls or, for ExecuteQueued, in
 * pipeline mode; CollectAnswers reads pipelined answers at each batch or synchronisation.
 * TPGStatement binds parameters into a TPGParams and opens results as TPGClientRows, which hold
 * the whole PGresult, or as TPGServerRows, a held scroll cursor fetched block by block. Handle is
 * the gate for every blocking call: it connects and synchronises first, so no blocking exchange
 * starts while pipelined answers are owed. Server failures become EDatabaseError with message and
 * SQLSTATE; PGFault raises the same shape for injected faults.
 */
#include "data/pg/Connection.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <optional>
#include <utility>

#include "data/pg/Handle.h"

namespace lexhound {

namespace detail {

// Prefers the result's own message and falls back to the connection's last error when the result
// is null or carries none; trailing newlines and spaces are trimmed, and the SQLSTATE is empty
// without a result.
EDatabaseError ServerError(PGconn* conn, const PGresult* result) {
  std::string message = result != nullptr ? PQresultErrorMessage(result) : "";
  if (message.empty()) message = PQerrorMessage(conn);
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  const char* state = result != nullptr ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  return EDatabaseError(message, 0, state != nullptr ? state : "");
}

void PGFault(TFaultKind kind) {
  switch (kind) {
    case TFaultKind::fkDiskFull:
      throw EDatabaseError("ERROR:  could not extend file: No space left on device", 0, "53100");
    case TFaultKind::fkBusy:
      throw EDatabaseError("ERROR:  could not obtain lock", 0, "55P03");
    case TFaultKind::fkIOError:
      break;
  }
  // fkIOError breaks out of the switch to this throw, which also serves any kind the switch does
  // not list.
  throw EDatabaseError("ERROR:  could not write to file: Input/output error", 0, "58030");
}

// Ownership is taken first, so the result is freed on the throw path as well; a null result counts
// as a fatal error and is reported from the connection's message.
TPGResultPtr CheckResult(PGconn* conn, PGresult* result, ExecStatusType ok, ExecStatusType ok2) {
  TPGResultPtr owned(result);
  const ExecStatusType status = result != nullptr ? PQresultStatus(result) : PGRES_FATAL_ERROR;
  if (status == ok || status == ok2) return owned;
  throw ServerError(conn, result);
}

// Every slot starts null, so an unbound parameter goes out as SQL NULL; text owns the buffers that
// values points into.
void TPGParams::Resize(std::size_t n) {
  text.resize(n);
  values.assign(n, nullptr);
  lengths.assign(n, 0);
  formats.assign(n, 0);
}

void TPGParams::Set(std::size_t i, const TValue& v, TFieldType type) {
  if (v.IsNull()) {
    // A null value pointer is how libpq sends NULL; the slot's length and format are then not
    // read.
    values[i] = nullptr;
    return;
  }
  // A date/time value given as bytes skips the float conversion and goes through ToString like
  // other types.
  if (IsDateTimeType(type) && !v.IsBytes()) {
    text[i] = DateTimeToText(type, v.ToFloat());
  } else if (type == TFieldType::ftBoolean) {
    text[i] = v.ToBoolean() ? "true" : "false";
  } else {
    text[i] = v.ToString();
  }
  // Binary slots are sent with their length, so they may hold NUL; libpq ignores the lengths of
  // text-format parameters.
  formats[i] = IsBinaryType(type) ? 1 : 0;
  // libpq reads a text parameter up to its first NUL: the rest would be lost without a word.
  if (formats[i] == 0 && text[i].find('\0') != std::string::npos)
    DatabaseError("A text parameter cannot hold a NUL character");
  lengths[i] = static_cast<int>(text[i].size());
  // values points into text[i], so the slot must not be set again or resized before the send that
  // reads it.
  values[i] = text[i].data();
}

namespace {

// Maps the column's type OID to a field type; any OID not listed stays ftMemo with size 0, so
// unknown types read as text.
TFieldDef ColumnDef(const PGresult* r, int i) {
  const Oid oid = PQftype(r, i);
  const int mod = PQfmod(r, i);
  TFieldDef def{PQfname(r, i), TFieldType::ftMemo, 0, false};
  switch (oid) {
    case 16:
      def.DataType = TFieldType::ftBoolean;
      break;
    case 17:
      def.DataType = TFieldType::ftBlob;
      break;
    case 20:
      def.DataType = TFieldType::ftLargeint;
      break;
    case 21:
      def.DataType = TFieldType::ftSmallint;
      break;
    case 23:
    case 26:
      def.DataType = TFieldType::ftInteger;
      break;
    case 700:
    case 701:
      def.DataType = TFieldType::ftFloat;
      break;
    case 1700:
      def.DataType = TFieldType::ftBCD;
      break;
    case 1082:
      def.DataType = TFieldType::ftDate;
      break;
    case 1083:
      def.DataType = TFieldType::ftTime;
      break;
    case 1114:
    case 1184:
      def.DataType = TFieldType::ftDateTime;
      break;
    case 1042:
    case 1043:
      // PQfmod carries the declared length plus 4: varchar(10) gives 14 and Size 10. Without a
      // declared length it is -1, and the column stays ftMemo.
      if (mod > 4) {
        def.DataType = oid == 1042 ? TFieldType::ftFixedChar : TFieldType::ftString;
        def.Size = mod - 4;
      }
      break;
    default:
      break;
  }
  return def;
}

std::vector<TFieldDef> ColumnDefs(const PGresult* r) {
  std::vector<TFieldDef> defs;
  for (int i = 0; i < PQnfields(r); ++i) defs.push_back(ColumnDef(r, i));
  return defs;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

[[noreturn]] void MalformedBytea() { DatabaseError("Malformed bytea value from the server"); }

// A bytea value in the server's text output: "\x" and two hex digits per byte (bytea_output = hex),
// or the escape form, in which a backslash is written "\\", other bytes as "\ooo" in octal or as
// themselves. Escape output writes every backslash doubled, so "\x" opens only the hex form.
void DecodeBytea(const char* text, std::size_t len, TValue& out) {
  std::string bytes;
  if (len >= 2 && text[0] == '\\' && text[1] == 'x') {
    // Two digits per byte after "\x" make the length even: "\x0a1f" is 6 characters and yields (6
    // - 2) / 2 = 2 bytes.
    if (len % 2 != 0) MalformedBytea();
    bytes.resize((len - 2) / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const int high = HexDigit(text[2 + 2 * i]);
      const int low = HexDigit(text[3 + 2 * i]);
      if (high < 0 || low < 0) MalformedBytea();
      bytes[i] = static_cast<char>(high * 16 + low);
    }
  } else {
    bytes.reserve(len);
    const auto octal = [](char c) { return c >= '0' && c <= '7'; };
    for (std::size_t i = 0; i < len; ++i) {
      if (text[i] != '\\') {
        bytes += text[i];
      } else if (i + 1 < len && text[i + 1] == '\\') {
        bytes += '\\';
        ++i;
      } else if (i + 3 < len && octal(text[i + 1]) && octal(text[i + 2]) && octal(text[i + 3]) &&
                 text[i + 1] <= '3') {
        bytes += static_cast<char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 + (text[i + 3] - '0'));
        i += 3;
      } else {
        MalformedBytea();
      }
    }
  }
  out.SetBytes(bytes.data(), bytes.size());
}

void ReadValue(const PGresult* r, int row, int col, TFieldType type, TValue& out) {
  // A NULL cell clears out, leaving it null.
  if (PQgetisnull(r, row, col)) return out.Clear();
  const char* text = PQgetvalue(r, row, col);
  const auto len = static_cast<std::size_t>(PQgetlength(r, row, col));
  // Blob columns arrive as bytea text and are decoded to raw bytes.
  if (type == TFieldType::ftBlob) return DecodeBytea(text, len, out);
  try {
    // Numbers are parsed without a check: strtoll and strtod stop at the first character they
    // cannot read.
    if (IsIntegerType(type)) return out.SetInteger(std::strtoll(text, nullptr, 10));
    if (IsFloatType(type)) return out.SetFloat(std::strtod(text, nullptr));
    // The server writes a boolean as 't' or 'f', so only the first character is looked at.
    if (type == TFieldType::ftBoolean) return out.SetBoolean(text[0] == 't');
    if (IsDateTimeType(type)) return out.SetFloat(TextToDateTime(text));
  } catch (const EConvertError&) {
    // Values the data layer cannot read as their type (infinity dates, ...) keep their text.
  }
  // Memo, string and other types, and values whose conversion raised, are kept as their text
  // bytes.
  out.SetBytes(text, len);
}

// Copies up to `count` rows from row `first` of `r` into `cells`.
int ReadRows(const PGresult* r, const std::vector<TFieldDef>& columns, int first, int count,
             std::vector<TValue>& cells) {
  // Clamped to the rows left and to zero: with 10 rows, first 8 and count 5, it copies 2. Cells
  // are row-major, n per row.
  const int rows = std::max(0, std::min(count, PQntuples(r) - first));
  const std::size_t n = columns.size();
  cells.resize(static_cast<std::size_t>(rows) * n);
  for (int row = 0; row < rows; ++row)
    for (std::size_t c = 0; c < n; ++c)
      ReadValue(r, first + row, static_cast<int>(c), columns[c].DataType,
                cells[static_cast<std::size_t>(row) * n + c]);
  return rows;
}

// A result that came whole with the statement's answer.
class TPGClientRows : public TRowSource {
 public:
  // Columns are read from the result once; the result is held until the source is destroyed.
  explicit TPGClientRows(TPGResultPtr result)
      : result_(std::move(result)), columns_(ColumnDefs(result_.get())) {}
  const std::vector<TFieldDef>& Columns() const override { return columns_; }
  int Fetch(std::int64_t first, int count, std::vector<TValue>& cells) override {
    // Returning here for first at or past the row count also keeps the int cast below in range.
    if (first >= PQntuples(result_.get())) {
      cells.clear();
      return 0;
    }
    return ReadRows(result_.get(), columns_, static_cast<int>(first), count, cells);
  }

 private:
  TPGResultPtr result_;
  std::vector<TFieldDef> columns_;
};

}  // namespace

// A result kept by the server in a scroll cursor that survives commits (WITH HOLD), read a block at
// a time.
class TPGServerRows : public TRowSource {
 public:
  TPGServerRows(TPGConnection& owner, const TPGPrepared& prepared, const TPGParams& params,
                std::vector<TFieldDef> columns)
      : owner_(owner), columns_(std::move(columns)) {
    // A fresh name per cursor, so several open results on one connection do not clash.
    name_ = owner.NewName("lexhound_cursor_");
    // The cursor is declared over the statement's text with the same parameters, not over the
    // prepared statement. WITH HOLD keeps it alive after a commit, so it must be closed
    // explicitly, as the destructor does.
    const std::string declare = "DECLARE " + name_ + " SCROLL CURSOR WITH HOLD FOR " + prepared.sql;
    // Handle synchronises first, so the DECLARE is never sent while pipelined answers are owed.
    PGconn* conn = owner_.Handle();
    PGFaultPoint(TFaultPoint::fpStep);
    CheckResult(conn, PQexecParams(conn, declare.c_str(), params.Count(), nullptr, params.values.data(),
                                   params.lengths.data(), params.formats.data(), 0));
  }
  ~TPGServerRows() override {
    // Closing the session drops its cursors, so after a disconnect nothing is sent.
    if (owner_.Connected()) owner_.CloseCursor(name_);
  }
  const std::vector<TFieldDef>& Columns() const override { return columns_; }
  int Fetch(std::int64_t first, int count, std::vector<TValue>& cells) override {
    // MOVE ABSOLUTE n leaves the cursor on row n counting from 1, so the FETCH starts at 0-based
    // row first: first 0 and count 100 fetch rows 0 to 99. PQexec returns only the last command's
    // result, the FETCH.
    const std::string sql = "MOVE ABSOLUTE " + std::to_string(first) + " IN " + name_ + "; FETCH FORWARD " +
                            std::to_string(count) + " FROM " + name_;
    PGconn* conn = owner_.Handle();
    PGFaultPoint(TFaultPoint::fpStep);
    TPGResultPtr r = CheckResult(conn, PQexec(conn, sql.c_str()));
    // The fetched block starts at row 0 of its own result.
    return ReadRows(r.get(), columns_, 0, count, cells);
  }

 private:
  TPGConnection& owner_;
  std::string name_;
  std::vector<TFieldDef> columns_;
};

// Sends `prepared`'s preparation where the server does not hold it yet, then the commands that `send`
// sends (`commands` of them, in pipeline mode), and reads the answers in one exchange: the answer to
// each command, checked. A preparation the server refuses is reported, and not taken for done.
std::vector<TPGResultPtr> ExchangePrepared(TPGConnection& owner, TPGPrepared& prepared, std::size_t commands,
                                           const std::function<bool(PGconn*)>& send) {
  PGconn* conn = owner.Handle();
  // Handle has already left any pipeline of queued statements, so this pipeline carries only this
  // exchange.
  if (PQenterPipelineMode(conn) != 1) throw ServerError(conn, nullptr);
  const bool preparing = !prepared.on_server;
  // If the preparation cannot be sent, send is never called, so no command goes out without its
  // statement.
  const bool sent = (!preparing || PQsendPrepare(conn, prepared.name.c_str(), prepared.sql.c_str(),
                                                 prepared.param_count, nullptr) == 1) &&
                    send(conn);
  std::optional<EDatabaseError> send_failure;
  // The failure is kept rather than raised, so that the answers to whatever did go out are still
  // read before the pipeline is left.
  if (!sent) send_failure = ServerError(conn, nullptr);
  // The preparation's answer, then the commands' (none for a command that could not be sent).
  std::vector<TPGResultPtr> answers;
  if (PQpipelineSync(conn) == 1) {
    for (;;) {
      TPGResultPtr r(PQgetResult(conn));
      if (r == nullptr) {
        // A null result separates the answers of two commands; only a broken connection ends the
        // loop without the sync marker.
        if (PQstatus(conn) == CONNECTION_BAD) break;
        continue;
      }
      if (PQresultStatus(r.get()) == PGRES_PIPELINE_SYNC) break;
      answers.push_back(std::move(r));
    }
  }
  PQexitPipelineMode(conn);
  if (preparing) {
    // The preparation's answer comes first. on_server is set only when it succeeded, so a refused
    // preparation is tried again next time.
    prepared.on_server = !answers.empty() && PQresultStatus(answers[0].get()) == PGRES_COMMAND_OK;
    if (!prepared.on_server) throw ServerError(conn, answers.empty() ? nullptr : answers[0].get());
    answers.erase(answers.begin());
  }
  // Fewer answers than commands means a send failed or the connection dropped; the send error is
  // reported first.
  if (answers.size() < commands) throw send_failure.value_or(ServerError(conn, nullptr));
  // Each remaining answer is checked, so an error in any command raises; release hands ownership
  // to CheckResult.
  for (TPGResultPtr& answer : answers) answer = CheckResult(conn, answer.release());
  return answers;
}

// The answer to `run` (a blocking libpq call on `prepared`). A statement the server does not hold yet
// is prepared in the same exchange, the command going out by `send` (its sending form).
TPGResultPtr RunPrepared(TPGConnection& owner, TPGPrepared& prepared, const std::function<PGresult*(PGconn*)>& run,
                         const std::function<int(PGconn*)>& send) {
  // Already prepared: one blocking call and no pipeline.
  if (prepared.on_server) {
    PGconn* conn = owner.Handle();
    return CheckResult(conn, run(conn));
  }
  // With one command, the single answer left after the preparation's is the result.
  return std::move(ExchangePrepared(owner, prepared, 1, [&send](PGconn* conn) { return send(conn) == 1; })[0]);
}

class TPGStatement : public TStatement {
 public:
  // Several statements may share one TPGPrepared; while any of them holds it, the connection's
  // cache keeps it.
  TPGStatement(TPGConnection& owner, std::shared_ptr<TPGPrepared> prepared)
      : owner_(owner), prepared_(std::move(prepared)) {
    params_.Resize(static_cast<std::size_t>(prepared_->param_count));
  }
  void Bind(int index, const TValue& value, TFieldType type) override {
    // index 0 is the first parameter, $1 in the text Placeholder builds.
    params_.Set(static_cast<std::size_t>(index), value, type);
  }
  std::int64_t Execute() override {
    TPGResultPtr r = Run();
    // PQcmdTuples is empty for commands that report no count, and atoll of that gives 0.
    return std::atoll(PQcmdTuples(r.get()));
  }
  std::int64_t ExecuteQueued() override {
    PGFaultPoint(TFaultPoint::fpStep);
    // The answer comes later, so no count is known yet: -1.
    owner_.Queue(prepared_, params_);
    return -1;
  }
  std::unique_ptr<TRowSource> Open(TCursorLocation location) override {
    if (location == TCursorLocation::clUseClient) return std::make_unique<TPGClientRows>(Run());
    // A server cursor needs its columns up front, from Describe, because the DECLARE's answer
    // carries none.
    return std::make_unique<TPGServerRows>(owner_, *prepared_, params_, Describe());
  }
  std::vector<std::unique_ptr<TRowSource>> OpenEach(const std::vector<std::vector<TValue>>& runs,
                                                    const std::vector<TFieldType>& types) override {
    PGFaultPoint(TFaultPoint::fpStep);
    const char* name = prepared_->name.c_str();
    std::vector<TPGResultPtr> answers =
        ExchangePrepared(owner_, *prepared_, runs.size(), [&runs, &types, name](PGconn* conn) {
          TPGParams params;
          // One TPGParams is reused for every run: each send is made before the next Set
          // overwrites the slots.
          params.Resize(types.size());
          for (const std::vector<TValue>& run : runs) {
            for (std::size_t i = 0; i < types.size(); ++i) params.Set(i, run[i], types[i]);
            if (PQsendQueryPrepared(conn, name, params.Count(), params.values.data(), params.lengths.data(),
                                    params.formats.data(), 0) != 1)
              return false;
          }
          return true;
        });
    std::vector<std::unique_ptr<TRowSource>> sources;
    for (TPGResultPtr& answer : answers) sources.push_back(std::make_unique<TPGClientRows>(std::move(answer)));
    return sources;
  }
  std::vector<TFieldDef> Describe() override {
    // The description is cached on the shared prepared statement, so the server is asked once per
    // text.
    if (!prepared_->columns) {
      const char* name = prepared_->name.c_str();
      TPGResultPtr r = RunPrepared(
          owner_, *prepared_, [name](PGconn* conn) { return PQdescribePrepared(conn, name); },
          [name](PGconn* conn) { return PQsendDescribePrepared(conn, name); });
      prepared_->columns = ColumnDefs(r.get());
    }
    return *prepared_->columns;
  }

 private:
  TPGResultPtr Run() {
    PGFaultPoint(TFaultPoint::fpStep);
    const char* name = prepared_->name.c_str();
    return RunPrepared(
        owner_, *prepared_,
        [this, name](PGconn* conn) {
          return PQexecPrepared(conn, name, params_.Count(), params_.values.data(), params_.lengths.data(),
                                params_.formats.data(), 0);
        },
        [this, name](PGconn* conn) {
          return PQsendQueryPrepared(conn, name, params_.Count(), params_.values.data(), params_.lengths.data(),
                                     params_.formats.data(), 0);
        });
  }

  TPGConnection& owner_;
  std::shared_ptr<TPGPrepared> prepared_;
  TPGParams params_;
};

}  // namespace detail

namespace {
void CheckNoNul(const std::string& sql) {
  // libpq reads a statement up to its first NUL: what follows would silently not run.
  if (sql.find('\0') != std::string::npos) DatabaseError("An SQL statement cannot hold a NUL character");
}
}  // namespace

TPGConnection::TPGConnection(TComponent* owner) : TCustomConnection(owner) {}

TPGConnection::~TPGConnection() {
  // Synchronising first keeps SetConnected(false) from raising a queued failure inside the
  // destructor.
  Synchronise(false);
  SetConnected(false);
}

void TPGConnection::SetConnectionString(const std::string& value) {
  if (value == connection_string_) return;
  // Closing first means the next Handle connects with the new string.
  SetConnected(false);
  connection_string_ = value;
}

void TPGConnection::SetConnected(bool value) {
  if (value == Connected()) return;
  if (!value) {
    Synchronise(true);
    CloseDataSets();
    PQfinish(conn_);
    conn_ = nullptr;
    // Server-side prepared statements and cursors end with the session, so the caches that track
    // them are emptied.
    prepared_.clear();
    prepared_by_text_.clear();
    cursors_to_close_.clear();
    return;
  }
  // PQconnectdb blocks until the connection is made or fails; it returns null only when memory
  // runs out, hence the message below.
  PGconn* conn = PQconnectdb(connection_string_.c_str());
  if (PQstatus(conn) != CONNECTION_OK) {
    std::string message = conn != nullptr ? PQerrorMessage(conn) : "out of memory";
    while (!message.empty() && message.back() == '\n') message.pop_back();
    PQfinish(conn);
    throw EDatabaseError(message, 0, "08001");
  }
  // Text literals of statements (QuoteLiteral) double the quote and nothing else: backslashes in
  // them must stay plain characters.
  const char* conforming = PQparameterStatus(conn, "standard_conforming_strings");
  if (conforming == nullptr || std::strcmp(conforming, "on") != 0) {
    PGresult* r = PQexec(conn, "SET standard_conforming_strings = on");
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    // The error is built before PQclear because it reads the result.
    const EDatabaseError error = detail::ServerError(conn, r);
    PQclear(r);
    if (!ok) {
      PQfinish(conn);
      throw error;
    }
  }
  // conn_ is set only once the connection is usable, so Connected stays false after any failure
  // above.
  conn_ = conn;
}

pg_conn* TPGConnection::Handle() {
  SetConnected(true);
  // Every blocking call goes through here: the pipeline is drained first, and a queued failure
  // raises at this point.
  Synchronise(true);
  return conn_;
}

// A per-connection counter, so names such as lexhound_stmt_1 or lexhound_cursor_2 never repeat
// while the object lives.
std::string TPGConnection::NewName(const char* prefix) { return prefix + std::to_string(++names_); }

std::int64_t TPGConnection::ExecuteDirect(const std::string& sql) {
  // Rolling back (also to a savepoint) is how a failure is undone: it does not fail itself.
  if (!sql.starts_with("ROLLBACK")) detail::PGFaultPoint(TFaultPoint::fpStep);
  return Execute(sql);
}

std::int64_t TPGConnection::Execute(const std::string& sql) {
  CheckNoNul(sql);
  PGconn* conn = Handle();
  detail::TPGResultPtr r = detail::CheckResult(conn, PQexec(conn, sql.c_str()));
  return std::atoll(PQcmdTuples(r.get()));
}

// Nothing can be queued without a connection, so this never connects.
void TPGConnection::Flush() {
  if (Connected()) Synchronise(true);
}

void TPGConnection::StartTransaction() {
  // Flushing first makes InTransaction read the server's current state rather than the pipeline's
  // snapshot.
  Flush();
  if (InTransaction()) throw EDatabaseError("A transaction is already active");
  // Indexed in TIsolation's order: ilServerDefault gives a plain BEGIN.
  static constexpr const char* kBegin[] = {"BEGIN", "BEGIN ISOLATION LEVEL READ COMMITTED",
                                           "BEGIN ISOLATION LEVEL REPEATABLE READ", "BEGIN ISOLATION LEVEL SERIALIZABLE"};
  ExecuteDirect(kBegin[static_cast<std::size_t>(isolation_)]);
}

void TPGConnection::Commit() {
  if (!InTransaction()) throw EDatabaseError("No transaction is active");
  PGconn* conn = Handle();
  if (const std::optional<TFaultKind> fault = detail::FaultDue(TFaultPoint::fpCommit)) {
    // A commit that fails on the server ends the transaction: so does an injected one.
    Execute("ROLLBACK");
    detail::PGFault(*fault);
  }
  detail::TPGResultPtr r = detail::CheckResult(conn, PQexec(conn, "COMMIT"));
  // The server answers the commit of a transaction that a failed statement aborted with a rollback.
  if (std::strcmp(PQcmdStatus(r.get()), "ROLLBACK") == 0)
    throw EDatabaseError("The transaction was rolled back: one of its statements had failed", 0, "25P02");
}

void TPGConnection::Rollback() {
  if (!InTransaction()) throw EDatabaseError("No transaction is active");
  // Owed answers are read but their failures are dropped, because the rollback undoes that work
  // anyway.
  Synchronise(false);
  Execute("ROLLBACK");
}

bool TPGConnection::InTransaction() const {
  if (conn_ == nullptr) return false;
  if (pipelining_) return pipeline_in_transaction_;
  // Any status but idle counts as being in a transaction, including a failed one.
  return PQtransactionStatus(conn_) != PQTRANS_IDLE;
}

// Index 0 becomes $1.
std::string TPGConnection::Placeholder(int index) const { return "$" + std::to_string(index + 1); }

std::unique_ptr<detail::TStatement> TPGConnection::PrepareStatement(const std::string& sql, int param_count) {
  return std::make_unique<detail::TPGStatement>(*this, Prepared(sql, param_count));
}

std::shared_ptr<detail::TPGPrepared> TPGConnection::Prepared(const std::string& sql, int param_count) {
  CheckNoNul(sql);
  SetConnected(true);
  // A cached text moves to the front of the list; splice keeps iterators valid, so the map entry
  // still points at it.
  if (auto it = prepared_by_text_.find(sql); it != prepared_by_text_.end()) {
    prepared_.splice(prepared_.begin(), prepared_, it->second);
    return *it->second;
  }
  detail::PGFaultPoint(TFaultPoint::fpPrepare);
  auto prepared = std::make_shared<detail::TPGPrepared>();
  prepared->name = NewName("lexhound_stmt_");
  prepared->sql = sql;
  prepared->param_count = param_count;
  prepared_.push_front(prepared);
  prepared_by_text_[sql] = prepared_.begin();
  // Trimming runs after the new entry is at the front, and the local pointer's extra reference
  // keeps it from being trimmed.
  ForgetUnusedPrepared();
  return prepared;
}

void TPGConnection::ForgetUnusedPrepared() {
  // Walks from the least recently used end; erase returns the next element, and --it steps back to
  // the one before it. Entries still held elsewhere are skipped, so the list can stay over the
  // limit.
  for (auto it = prepared_.end(); prepared_.size() > kPreparedLimit && it != prepared_.begin();) {
    --it;
    if (it->use_count() > 1) continue;
    // Only statements the server actually holds need a DEALLOCATE, and it goes through Handle, so
    // a pipeline is drained first.
    if ((*it)->on_server) ExecuteDirect("DEALLOCATE " + (*it)->name);
    prepared_by_text_.erase((*it)->sql);
    it = prepared_.erase(it);
  }
}

std::string TPGConnection::CatalogSQL(TCatalogList which) const {
  // to_regclass reads the name as the server reads a table name in a statement (unquoted names
  // folded to lower case, an optional schema, the search path) and gives null for an unknown one.
  if (which == TCatalogList::clFields)
    return "SELECT attname FROM pg_catalog.pg_attribute WHERE attrelid = pg_catalog.to_regclass($1) "
           "AND attnum > 0 AND NOT attisdropped ORDER BY attnum";
  return "SELECT c.relname FROM pg_catalog.pg_index i JOIN pg_catalog.pg_class c ON c.oid = i.indexrelid "
         "WHERE i.indrelid = pg_catalog.to_regclass($1) ORDER BY c.relname";
}

void TPGConnection::Queue(const std::shared_ptr<detail::TPGPrepared>& prepared, const detail::TPGParams& params) {
  SetConnected(true);
  if (!pipelining_) {
    // Taken before entering pipeline mode, because InTransaction reports this value while answers
    // are owed.
    pipeline_in_transaction_ = PQtransactionStatus(conn_) != PQTRANS_IDLE;
    if (PQenterPipelineMode(conn_) != 1) throw detail::ServerError(conn_, nullptr);
    pipelining_ = true;
  }
  if (!prepared->on_server) {
    if (PQsendPrepare(conn_, prepared->name.c_str(), prepared->sql.c_str(), prepared->param_count, nullptr) != 1)
      throw detail::ServerError(conn_, nullptr);
    // Taken back if the server does not prepare it (see CollectAnswers).
    prepared->on_server = true;
    sent_.push_back(prepared);
  }
  if (PQsendQueryPrepared(conn_, prepared->name.c_str(), params.Count(), params.values.data(),
                          params.lengths.data(), params.formats.data(), 0) != 1)
    throw detail::ServerError(conn_, nullptr);
  // A null entry marks an execution, whose answer needs no bookkeeping.
  sent_.push_back(nullptr);
  // Owed answers are read each time kPipelineBatch accumulate, so the backlog stays bounded; the
  // pipeline itself stays open.
  if (sent_.size() >= kPipelineBatch) CollectAnswers();
}

void TPGConnection::CollectAnswers() {
  // sent_ is emptied first, so it is clear even when this raises.
  std::deque<std::shared_ptr<detail::TPGPrepared>> sent = std::exchange(sent_, {});
  if (PQpipelineSync(conn_) != 1) throw detail::ServerError(conn_, nullptr);
  std::optional<EDatabaseError> failure;
  for (;;) {
    detail::TPGResultPtr r(PQgetResult(conn_));
    if (r == nullptr) {
      // Between the answers of two statements; a lost connection answers nothing more.
      if (PQstatus(conn_) == CONNECTION_BAD) {
        if (!failure) failure = detail::ServerError(conn_, nullptr);
        break;
      }
      continue;
    }
    const ExecStatusType status = PQresultStatus(r.get());
    if (status == PGRES_PIPELINE_SYNC) break;
    // One answer per statement sent, in order: a preparation that failed, or was not run after an
    // earlier failure, left no statement on the server.
    if (!sent.empty()) {
      if (sent.front() != nullptr && status != PGRES_COMMAND_OK) sent.front()->on_server = false;
      sent.pop_front();
    }
    // Statements after a failure until the sync are not run (PGRES_PIPELINE_ABORTED): the first
    // failure speaks for them.
    if (status == PGRES_FATAL_ERROR && !failure) failure = detail::ServerError(conn_, r.get());
  }
  // Every answer up to the sync has been read, so the connection can take more commands even
  // though this raises.
  if (failure) throw *failure;
}

void TPGConnection::Synchronise(bool report) {
  if (!pipelining_ || conn_ == nullptr) return;
  std::optional<EDatabaseError> failure;
  if (!sent_.empty()) {
    try {
      CollectAnswers();
    } catch (const EDatabaseError& e) {
      failure = e;
    }
  }
  // libpq refuses to leave pipeline mode while results are still pending.
  if (PQexitPipelineMode(conn_) != 1 && !failure) failure = detail::ServerError(conn_, nullptr);
  pipelining_ = false;
  // Cursors are closed only now that blocking calls are allowed again; their errors are dropped.
  for (const std::string& name : std::exchange(cursors_to_close_, {}))
    PQclear(PQexec(conn_, ("CLOSE " + name).c_str()));
  // pipelining_ is already off, so the connection stays usable even when a failure is raised.
  if (failure && report) throw *failure;
}

void TPGConnection::CloseCursor(const std::string& name) {
  // A blocking CLOSE cannot go out in pipeline mode, so it waits for Synchronise.
  if (pipelining_) {
    cursors_to_close_.push_back(name);
    return;
  }
  PQclear(PQexec(conn_, ("CLOSE " + name).c_str()));
}

}  // namespace lexhound
