#include "data/pg/Connection.h"

#include <cstdlib>
#include <cstring>

#include "data/DBError.h"
#include "data/pg/Handle.h"

namespace lexhound {

namespace detail {

TPGResultPtr CheckResult(PGconn* conn, PGresult* result, ExecStatusType ok, ExecStatusType ok2) {
  TPGResultPtr owned(result);
  const ExecStatusType status = result != nullptr ? PQresultStatus(result) : PGRES_FATAL_ERROR;
  if (status == ok || status == ok2) return owned;
  std::string message = result != nullptr ? PQresultErrorMessage(result) : PQerrorMessage(conn);
  if (message.empty()) message = PQerrorMessage(conn);
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  const char* state = result != nullptr ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  throw EDatabaseError(message, 0, state != nullptr ? state : "");
}

namespace {

// Parameter values in libpq's form: text for everything but blobs, which travel as binary.
struct TPGParams {
  std::vector<std::string> text;
  std::vector<const char*> values;
  std::vector<int> lengths, formats;

  void Resize(std::size_t n) {
    text.resize(n);
    values.assign(n, nullptr);
    lengths.assign(n, 0);
    formats.assign(n, 0);
  }
  void Set(std::size_t i, const TValue& v, TFieldType type) {
    if (v.IsNull()) {
      values[i] = nullptr;
      return;
    }
    if (IsDateTimeType(type) && !v.IsBytes()) {
      text[i] = DateTimeToText(type, v.ToFloat());
    } else if (type == TFieldType::ftBoolean) {
      text[i] = v.ToBoolean() ? "true" : "false";
    } else {
      text[i] = v.ToString();
    }
    formats[i] = IsBinaryType(type) ? 1 : 0;
    lengths[i] = static_cast<int>(text[i].size());
    values[i] = text[i].data();
  }
};

TFieldDef ColumnDef(const PGresult* r, int i) {
  const Oid oid = PQftype(r, i);
  const int mod = PQfmod(r, i);
  TFieldDef def{PQfname(r, i), TFieldType::ftMemo, 0, false};
  switch (oid) {
    case 16: def.DataType = TFieldType::ftBoolean; break;
    case 17: def.DataType = TFieldType::ftBlob; break;
    case 20: def.DataType = TFieldType::ftLargeint; break;
    case 21: def.DataType = TFieldType::ftSmallint; break;
    case 23:
    case 26: def.DataType = TFieldType::ftInteger; break;
    case 700:
    case 701: def.DataType = TFieldType::ftFloat; break;
    case 1700: def.DataType = TFieldType::ftBCD; break;
    case 1082: def.DataType = TFieldType::ftDate; break;
    case 1083: def.DataType = TFieldType::ftTime; break;
    case 1114:
    case 1184: def.DataType = TFieldType::ftDateTime; break;
    case 1042:
    case 1043:
      if (mod > 4) {
        def.DataType = oid == 1042 ? TFieldType::ftFixedChar : TFieldType::ftString;
        def.Size = mod - 4;
      }
      break;
    default: break;
  }
  return def;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void ReadValue(const PGresult* r, int row, int col, TFieldType type, TValue& out) {
  if (PQgetisnull(r, row, col)) return out.Clear();
  const char* text = PQgetvalue(r, row, col);
  const auto len = static_cast<std::size_t>(PQgetlength(r, row, col));
  if (type == TFieldType::ftBlob && len >= 2 && text[0] == '\\' && text[1] == 'x') {
    std::string bytes((len - 2) / 2, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
      bytes[i] = static_cast<char>(HexDigit(text[2 + 2 * i]) * 16 + HexDigit(text[3 + 2 * i]));
    return out.SetBytes(bytes.data(), bytes.size());
  }
  try {
    if (IsIntegerType(type)) return out.SetInteger(std::strtoll(text, nullptr, 10));
    if (IsFloatType(type)) return out.SetFloat(std::strtod(text, nullptr));
    if (type == TFieldType::ftBoolean) return out.SetBoolean(text[0] == 't');
    if (IsDateTimeType(type)) return out.SetFloat(TextToDateTime(text));
  } catch (const EConvertError&) {
    // Values the data layer cannot read as their type (infinity dates, ...) keep their text.
  }
  out.SetBytes(text, len);
}

// An open result as a server-side scroll cursor that survives commits (WITH HOLD).
class TPGRowSource : public TRowSource {
 public:
  TPGRowSource(TPGConnection& owner, const std::string& sql, TPGParams& params) : owner_(owner) {
    conn_ = owner.Handle();
    name_ = owner.NewName("lexhound_cursor_");
    const std::string declare = "DECLARE " + name_ + " SCROLL CURSOR WITH HOLD FOR " + sql;
    CheckResult(conn_, PQexecParams(conn_, declare.c_str(), static_cast<int>(params.values.size()), nullptr,
                                    params.values.data(), params.lengths.data(), params.formats.data(), 0));
    TPGResultPtr desc = CheckResult(conn_, PQdescribePortal(conn_, name_.c_str()));
    for (int i = 0; i < PQnfields(desc.get()); ++i) columns_.push_back(ColumnDef(desc.get(), i));
  }
  ~TPGRowSource() override {
    if (owner_.Connected()) PQclear(PQexec(conn_, ("CLOSE " + name_).c_str()));
  }
  const std::vector<TFieldDef>& Columns() const override { return columns_; }
  int Fetch(std::int64_t first, int count, std::vector<TValue>& cells) override {
    const std::string sql = "MOVE ABSOLUTE " + std::to_string(first) + " IN " + name_ + "; FETCH FORWARD " +
                            std::to_string(count) + " FROM " + name_;
    TPGResultPtr r = CheckResult(conn_, PQexec(conn_, sql.c_str()));
    const int rows = PQntuples(r.get());
    const std::size_t n = columns_.size();
    cells.resize(static_cast<std::size_t>(rows) * n);
    for (int row = 0; row < rows; ++row)
      for (std::size_t c = 0; c < n; ++c)
        ReadValue(r.get(), row, static_cast<int>(c), columns_[c].DataType,
                  cells[static_cast<std::size_t>(row) * n + c]);
    return rows;
  }

 private:
  TPGConnection& owner_;
  PGconn* conn_;
  std::string name_;
  std::vector<TFieldDef> columns_;
};

class TPGStatement : public TStatement {
 public:
  TPGStatement(TPGConnection& owner, std::string sql, int param_count) : owner_(owner), sql_(std::move(sql)) {
    params_.Resize(static_cast<std::size_t>(param_count));
    PGconn* conn = owner_.Handle();
    name_ = owner_.NewName("lexhound_stmt_");
    CheckResult(conn, PQprepare(conn, name_.c_str(), sql_.c_str(), param_count, nullptr));
  }
  ~TPGStatement() override {
    if (owner_.Connected()) PQclear(PQexec(owner_.Handle(), ("DEALLOCATE " + name_).c_str()));
  }
  void Bind(int index, const TValue& value, TFieldType type) override {
    params_.Set(static_cast<std::size_t>(index), value, type);
  }
  std::int64_t Execute() override {
    PGconn* conn = owner_.Handle();
    TPGResultPtr r = CheckResult(conn, PQexecPrepared(conn, name_.c_str(), static_cast<int>(params_.values.size()),
                                                      params_.values.data(), params_.lengths.data(),
                                                      params_.formats.data(), 0));
    return std::atoll(PQcmdTuples(r.get()));
  }
  std::unique_ptr<TRowSource> Open() override { return std::make_unique<TPGRowSource>(owner_, sql_, params_); }

 private:
  TPGConnection& owner_;
  std::string sql_;
  std::string name_;
  TPGParams params_;
};

}  // namespace
}  // namespace detail

TPGConnection::TPGConnection(TComponent* owner) : TCustomConnection(owner) {}

TPGConnection::~TPGConnection() { SetConnected(false); }

void TPGConnection::SetConnectionString(const std::string& value) {
  if (value == connection_string_) return;
  SetConnected(false);
  connection_string_ = value;
}

void TPGConnection::SetConnected(bool value) {
  if (value == Connected()) return;
  if (!value) {
    CloseDataSets();
    PQfinish(conn_);
    conn_ = nullptr;
    return;
  }
  PGconn* conn = PQconnectdb(connection_string_.c_str());
  if (PQstatus(conn) != CONNECTION_OK) {
    std::string message = conn != nullptr ? PQerrorMessage(conn) : "out of memory";
    while (!message.empty() && message.back() == '\n') message.pop_back();
    PQfinish(conn);
    throw EDatabaseError(message, 0, "08001");
  }
  conn_ = conn;
}

pg_conn* TPGConnection::Handle() {
  SetConnected(true);
  return conn_;
}

std::string TPGConnection::NewName(const char* prefix) { return prefix + std::to_string(++names_); }

std::int64_t TPGConnection::ExecuteDirect(const std::string& sql) {
  PGconn* conn = Handle();
  detail::TPGResultPtr r = detail::CheckResult(conn, PQexec(conn, sql.c_str()));
  return std::atoll(PQcmdTuples(r.get()));
}

void TPGConnection::StartTransaction() {
  if (InTransaction()) throw EDatabaseError("A transaction is already active");
  ExecuteDirect("BEGIN");
}

void TPGConnection::Commit() {
  if (!InTransaction()) throw EDatabaseError("No transaction is active");
  ExecuteDirect("COMMIT");
}

void TPGConnection::Rollback() {
  if (!InTransaction()) throw EDatabaseError("No transaction is active");
  ExecuteDirect("ROLLBACK");
}

bool TPGConnection::InTransaction() const {
  return conn_ != nullptr && PQtransactionStatus(conn_) != PQTRANS_IDLE;
}

std::string TPGConnection::Placeholder(int index) const { return "$" + std::to_string(index + 1); }

std::unique_ptr<detail::TStatement> TPGConnection::PrepareStatement(const std::string& sql, int param_count) {
  return std::make_unique<detail::TPGStatement>(*this, sql, param_count);
}

}  // namespace lexhound
