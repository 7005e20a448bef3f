/*
 * Connects to a Firebird database through the engine's C client API and runs prepared statements
 * on it. TFBConnection holds the attachment and at most one open transaction. Each TFBStatement
 * borrows that transaction, or starts one of its own and ends it once it has run. A statement
 * binds TValues into input buffers built anew on every run. An opened result is fetched whole into
 * TFBRows, blobs included, before the statement's own transaction ends. Engine failures and
 * injected faults both surface as EDatabaseError carrying the message, SQLCODE and SQLSTATE.
 */
#include "data/fb/Connection.h"

#include <ibase.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <optional>
#include <vector>

#include "data/DBError.h"
#include "data/Faults.h"
#include "platform/Cleanup.h"

namespace lexhound {

namespace detail {

namespace {

using TStatusVector = ISC_STATUS[ISC_STATUS_LENGTH];

// The failure that `status` holds: every line of the engine's message, its SQLCODE and SQLSTATE.
[[noreturn]] void RaiseStatus(const ISC_STATUS* status) {
  std::string message;
  char line[1024];
  const ISC_STATUS* cursor = status;
  // fb_interpret advances `cursor` through the status vector and yields one message per call, so
  // the loop collects every line until it returns 0.
  while (fb_interpret(line, sizeof line, &cursor) > 0) {
    if (!message.empty()) message += '\n';
    message += line;
  }
  char state[FB_SQLSTATE_SIZE] = {};
  fb_sqlstate(state, status);
  throw EDatabaseError(message, static_cast<int>(isc_sqlcode(status)), state);
}

// The engine's error for an injected fault of `kind`, with the SQLSTATE it gives for such a failure.
[[noreturn]] void FBFault(TFaultKind kind) {
  // fkIOError breaks out of the switch to the I/O error below, which also serves any kind the
  // switch does not name.
  switch (kind) {
    case TFaultKind::fkDiskFull:
      throw EDatabaseError("I/O error during \"write\" operation\nNo space left on device", -902, "53100");
    case TFaultKind::fkBusy:
      throw EDatabaseError("lock conflict on no wait transaction", -913, "40001");
    case TFaultKind::fkIOError:
      break;
  }
  throw EDatabaseError("I/O error during \"write\" operation\nInput/output error", -902, "58030");
}

void FBFaultPoint(TFaultPoint point) {
  // FaultDue returns a kind only when a fault is due at `point`; otherwise the call costs one
  // check.
  if (const std::optional<TFaultKind> fault = FaultDue(point)) [[unlikely]]
    FBFault(*fault);
}

// The engine signals an error with 1 in the first element and a nonzero code in the second; any
// other vector passes.
void Check(const ISC_STATUS* status) {
  if (status[0] == 1 && status[1] != 0) RaiseStatus(status);
}

constexpr unsigned short kDialect = SQL_DIALECT_V6;
constexpr short kBytesPerUTF8Char = 4;
constexpr short kUTF8CharSet = 4;
// isc_dsql_fetch returns this code once the cursor has no more rows.
constexpr ISC_STATUS kEndOfCursor = 100;
constexpr std::size_t kBlobSegment = 32768;
// Dates count days from 17 November 1858, times ten-thousandths of a second from midnight;
// TDateTime counts days from 30 December 1899, with the time of day as the fraction.
constexpr int kDaysTo1899 = 15018;
constexpr double kTimeUnitsPerDay = 86400.0 * ISC_TIME_SECONDS_PRECISION;

double ToDateTime(ISC_DATE date, ISC_TIME time) {
  // For example, date 15019 with time 432000000 (half a day in ten-thousandths of a second) gives
  // 1 + 0.5 = 1.5.
  const double days = static_cast<double>(date - kDaysTo1899);
  const double fraction = static_cast<double>(time) / kTimeUnitsPerDay;
  // Before 1899 the day counts down while the time of day still counts up.
  return days >= 0 ? days + fraction : days - fraction;
}

// An XSQLDA of `n` variables, owned.
struct TSQLDA {
  std::vector<char> memory;
  explicit TSQLDA(short n) { Resize(n); }
  XSQLDA* get() { return reinterpret_cast<XSQLDA*>(memory.data()); }
  void Resize(short n) {
    // At least one variable is always allocated, so a statement with no parameters or columns
    // still has a valid XSQLDA to describe into.
    memory.assign(XSQLDA_LENGTH(std::max<short>(n, 1)), 0);
    get()->version = SQLDA_VERSION1;
    get()->sqln = std::max<short>(n, 1);
  }
};

TFieldDef ColumnDef(const XSQLVAR& var) {
  // Clearing the low bit drops the nullable flag, leaving the base SQL type.
  const short type = static_cast<short>(var.sqltype & ~1);
  TFieldDef def{std::string(var.aliasname, static_cast<std::size_t>(var.aliasname_length)),
                TFieldType::ftMemo, 0, false};
  switch (type) {
    case SQL_SHORT:
      // A negative scale marks a NUMERIC or DECIMAL stored as an integer, so each integer width
      // reports ftBCD when scaled.
      def.DataType = var.sqlscale < 0 ? TFieldType::ftBCD : TFieldType::ftSmallint;
      break;
    case SQL_LONG:
      def.DataType = var.sqlscale < 0 ? TFieldType::ftBCD : TFieldType::ftInteger;
      break;
    case SQL_INT64:
      def.DataType = var.sqlscale < 0 ? TFieldType::ftBCD : TFieldType::ftLargeint;
      break;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
      def.DataType = TFieldType::ftFloat;
      break;
    case SQL_TYPE_DATE:
      def.DataType = TFieldType::ftDate;
      break;
    case SQL_TYPE_TIME:
      def.DataType = TFieldType::ftTime;
      break;
    case SQL_TIMESTAMP:
      def.DataType = TFieldType::ftDateTime;
      break;
    case SQL_BOOLEAN:
      def.DataType = TFieldType::ftBoolean;
      break;
    case SQL_BLOB:
      def.DataType = var.sqlsubtype == 1 ? TFieldType::ftMemo : TFieldType::ftBlob;
      break;
    case SQL_TEXT:
    case SQL_VARYING: {
      def.DataType = type == SQL_TEXT ? TFieldType::ftFixedChar : TFieldType::ftString;
      // The low byte of the subtype is the character set; UTF8 text reports its length in bytes at
      // four per character, so VARCHAR(10) with sqllen 40 gives Size 10.
      const short per_char = (var.sqlsubtype & 0xFF) == kUTF8CharSet ? kBytesPerUTF8Char : 1;
      def.Size = var.sqllen / per_char;
      break;
    }
    default:
      def.DataType = TFieldType::ftUnknown;
      break;
  }
  return def;
}

// A buffer for every variable of `da`, in the form the client reads: integers of any size as 64
// bits, floats as doubles, text as VARCHAR, everything else as the engine keeps it.
void AllocateBuffers(XSQLDA* da, std::vector<std::vector<char>>& buffers, std::vector<short>& nulls) {
  buffers.resize(static_cast<std::size_t>(da->sqld));
  nulls.assign(static_cast<std::size_t>(da->sqld), 0);
  for (short i = 0; i < da->sqld; ++i) {
    XSQLVAR& var = da->sqlvar[i];
    // Rewriting sqltype and sqllen asks the engine to convert on fetch, so ReadValue handles only
    // 64-bit integers, doubles and VARYING text besides the native types.
    switch (var.sqltype & ~1) {
      case SQL_SHORT:
      case SQL_LONG:
      case SQL_INT64:
        var.sqltype = var.sqlscale < 0 ? SQL_DOUBLE : SQL_INT64;
        // A scaled integer arrives as a double with scale 0, so NUMERIC(10,2) holding 12.34 reads
        // as 12.34 rather than the integer 1234.
        if (var.sqlscale < 0) var.sqlscale = 0;
        var.sqllen = 8;
        break;
      case SQL_FLOAT:
      case SQL_D_FLOAT:
      case SQL_DOUBLE:
        var.sqltype = SQL_DOUBLE;
        var.sqllen = 8;
        break;
      case SQL_TEXT:
        var.sqltype = SQL_VARYING;
        break;
      default:
        var.sqltype = static_cast<short>(var.sqltype & ~1);
        break;
    }
    // Every variable is marked nullable so that the engine always fills its indicator in `nulls`,
    // which ReadValue tests before the data.
    var.sqltype = static_cast<short>(var.sqltype | 1);
    std::vector<char>& buffer = buffers[static_cast<std::size_t>(i)];
    // VARYING data is preceded by a 2-byte length, hence the two extra bytes.
    buffer.assign(static_cast<std::size_t>(var.sqllen) + (((var.sqltype & ~1) == SQL_VARYING) ? 2 : 0), 0);
    var.sqldata = buffer.data();
    var.sqlind = &nulls[static_cast<std::size_t>(i)];
  }
}

}  // namespace

// A prepared statement with its input and output descriptions. Values are bound into the input
// buffers; blobs are written when the statement runs, in its transaction.
class TFBStatement : public TStatement {
 public:
  // Each description starts with room for one variable; the constructor resizes it and describes
  // again once the engine reports how many there are.
  TFBStatement(TFBConnection& owner, const std::string& sql) : owner_(owner), in_(1), out_(1) {
    TStatusVector status;
    isc_db_handle* db = owner_.Handle();
    bool own = false;
    isc_tr_handle* tr = owner_.Transaction(own);
    // The own transaction used for preparing is ended with commit whether or not the prepare
    // succeeds.
    TFinally end([&] { owner_.EndOwnTransaction(own, true); });
    FBFaultPoint(TFaultPoint::fpPrepare);
    Check((isc_dsql_allocate_statement(status, db, &stmt_), status));
    // On a failed prepare the allocated handle is dropped before raising, so the destructor finds
    // nothing to free.
    if (isc_dsql_prepare(status, tr, &stmt_, 0, sql.c_str(), kDialect, out_.get()) != 0) {
      TStatusVector ignored;
      isc_dsql_free_statement(ignored, &stmt_, DSQL_drop);
      RaiseStatus(status);
    }
    // Parameters can be described only after the statement is prepared.
    Check((isc_dsql_describe_bind(status, &stmt_, kDialect, in_.get()), status));
    if (in_.get()->sqld > in_.get()->sqln) {
      in_.Resize(in_.get()->sqld);
      Check((isc_dsql_describe_bind(status, &stmt_, kDialect, in_.get()), status));
    }
    if (out_.get()->sqld > out_.get()->sqln) {
      out_.Resize(out_.get()->sqld);
      Check((isc_dsql_describe(status, &stmt_, kDialect, out_.get()), status));
    }
    for (short i = 0; i < out_.get()->sqld; ++i) columns_.push_back(ColumnDef(out_.get()->sqlvar[i]));
    values_.resize(static_cast<std::size_t>(in_.get()->sqld));
    types_.resize(values_.size(), TFieldType::ftUnknown);
    // Output buffers are allocated once here and reused for every row Open fetches.
    AllocateBuffers(out_.get(), out_buffers_, out_nulls_);
  }
  ~TFBStatement() override {
    // Freeing is skipped once the connection has closed.
    if (stmt_ != 0 && owner_.Connected()) {
      TStatusVector status;
      isc_dsql_free_statement(status, &stmt_, DSQL_drop);
    }
  }

  // `index` is zero-based; bound values persist across runs until bound again.
  void Bind(int index, const TValue& value, TFieldType type) override {
    if (index < 0 || static_cast<std::size_t>(index) >= values_.size())
      DatabaseError("Parameter index out of range");
    values_[static_cast<std::size_t>(index)] = value;
    types_[static_cast<std::size_t>(index)] = type;
  }

  std::int64_t Execute() override {
    bool own = false;
    isc_tr_handle* tr = owner_.Transaction(own);
    bool ok = false;
    // The own transaction commits only when `ok` has been set after a complete run; an exception
    // leaves `ok` false and rolls it back.
    TFinally end([&] { owner_.EndOwnTransaction(own, ok); });
    Run(tr);
    TStatusVector status;
    // The counts are read before DSQL_close closes the statement.
    const std::int64_t changed = RowsChanged();
    isc_dsql_free_statement(status, &stmt_, DSQL_close);
    ok = true;
    return changed;
  }

  std::unique_ptr<TRowSource> Open(TCursorLocation /*location*/) override;
  std::vector<TFieldDef> Describe() override { return columns_; }

 private:
  friend class TFBRows;

  // Executes the statement in `tr` with the bound values (a select then has its cursor open).
  void Run(isc_tr_handle* tr) {
    FBFaultPoint(TFaultPoint::fpStep);
    TStatusVector status;
    XSQLDA* in = in_.get();
    // The buffers are local: the variables point into them only until isc_dsql_execute returns at
    // the end of this method.
    std::vector<std::vector<char>> buffers(values_.size());
    std::vector<short> nulls(values_.size(), 0);
    for (std::size_t i = 0; i < values_.size(); ++i) {
      XSQLVAR& var = in->sqlvar[i];
      const TValue& value = values_[i];
      std::vector<char>& buffer = buffers[i];
      var.sqlind = &nulls[i];
      // This test still holds on a later run because only the blob branch sets SQL_BLOB and the
      // null branch keeps the base type.
      const bool blob = (var.sqltype & ~1) == SQL_BLOB;
      if (value.IsNull()) {
        nulls[i] = -1;
        var.sqltype = static_cast<short>(var.sqltype | 1);
        // A null still gets a buffer so that sqldata is never left pointing into a previous run's
        // released buffers.
        buffer.assign(16, 0);
        var.sqldata = buffer.data();
        continue;
      }
      if (blob) {
        buffer.assign(sizeof(ISC_QUAD), 0);
        // The blob is created in `tr` before the statement runs, and only its id goes into the
        // parameter.
        WriteBlob(tr, value.ToString(), *reinterpret_cast<ISC_QUAD*>(buffer.data()));
        var.sqltype = SQL_BLOB + 1;
      } else if (value.IsInteger() && types_[i] != TFieldType::ftString) {
        const std::int64_t n = value.ToInteger();
        buffer.resize(sizeof n);
        std::memcpy(buffer.data(), &n, sizeof n);
        var.sqltype = SQL_INT64 + 1;
        var.sqlscale = 0;
        var.sqllen = sizeof n;
      } else if (value.IsFloat() && !IsDateTimeType(types_[i])) {
        const double d = value.ToFloat();
        buffer.resize(sizeof d);
        std::memcpy(buffer.data(), &d, sizeof d);
        var.sqltype = SQL_DOUBLE + 1;
        var.sqlscale = 0;
        var.sqllen = sizeof d;
      } else {
        std::string text;
        if (IsDateTimeType(types_[i]) && !value.IsBytes()) {
          text = DateTimeToText(types_[i], value.ToFloat());
        } else if (value.IsBoolean()) {
          text = value.ToBoolean() ? "true" : "false";
        } else {
          text = value.ToString();
        }
        if (text.size() > 32765) DatabaseError("A text parameter is too long for the server");
        const auto length = static_cast<unsigned short>(text.size());
        buffer.resize(2 + text.size());
        std::memcpy(buffer.data(), &length, 2);
        std::memcpy(buffer.data() + 2, text.data(), text.size());
        var.sqltype = SQL_VARYING + 1;
        var.sqlsubtype = IsBinaryType(types_[i]) ? 1 : 0;  // octets for bytes, else the connection's set
        // Each input variable is retyped to what its value holds, and the engine converts it to
        // the parameter's declared type.
        var.sqllen = static_cast<short>(length);
      }
      var.sqldata = buffer.data();
    }
    // With no parameters no input description is passed.
    Check((isc_dsql_execute(status, tr, &stmt_, kDialect, in->sqld > 0 ? in : nullptr), status));
  }

  void WriteBlob(isc_tr_handle* tr, const std::string& bytes, ISC_QUAD& id) {
    TStatusVector status;
    isc_blob_handle blob = 0;
    Check((isc_create_blob2(status, owner_.Handle(), tr, &blob, &id, 0, nullptr), status));
    TFinally close([&] {
      if (blob != 0) {
        TStatusVector ignored;
        isc_cancel_blob(ignored, &blob);
      }
    });
    // The bytes go in segments of at most kBlobSegment; 70000 bytes become 32768, 32768 and 4464.
    // An empty string leaves an empty blob.
    for (std::size_t at = 0; at < bytes.size(); at += kBlobSegment) {
      const auto n = static_cast<unsigned short>(std::min(kBlobSegment, bytes.size() - at));
      Check((isc_put_segment(status, &blob, n, bytes.data() + at), status));
    }
    Check((isc_close_blob(status, &blob), status));
    // Clearing the handle after a successful close stops the cleanup from cancelling the blob; on
    // any earlier failure it is cancelled.
    blob = 0;
  }

  void ReadBlob(isc_tr_handle* tr, ISC_QUAD id, TValue& out) {
    TStatusVector status;
    isc_blob_handle blob = 0;
    Check((isc_open_blob2(status, owner_.Handle(), tr, &blob, &id, 0, nullptr), status));
    TFinally close([&] {
      TStatusVector ignored;
      isc_close_blob(ignored, &blob);
    });
    std::string bytes;
    char segment[kBlobSegment];
    for (;;) {
      unsigned short got = 0;
      const ISC_STATUS result = isc_get_segment(status, &blob, &got, sizeof segment, segment);
      // isc_segment means the segment did not fit in the buffer; what was read is kept and the
      // loop reads on. isc_segstr_eof ends the blob.
      if (result != 0 && result != isc_segment) {
        if (result == isc_segstr_eof) break;
        RaiseStatus(status);
      }
      bytes.append(segment, got);
    }
    // Both text and binary blobs come back as bytes.
    out.SetBytes(bytes.data(), bytes.size());
  }

  void ReadValue(isc_tr_handle* tr, std::size_t column, TValue& out) {
    const XSQLVAR& var = out_.get()->sqlvar[column];
    // A negative indicator marks a null column.
    if (out_nulls_[column] < 0) return out.Clear();
    const char* data = var.sqldata;
    switch (var.sqltype & ~1) {
      case SQL_INT64: {
        std::int64_t n = 0;
        std::memcpy(&n, data, sizeof n);
        return out.SetInteger(n);
      }
      case SQL_DOUBLE: {
        double d = 0;
        std::memcpy(&d, data, sizeof d);
        return out.SetFloat(d);
      }
      case SQL_BOOLEAN:
        return out.SetBoolean(data[0] != 0);
      case SQL_TYPE_DATE: {
        ISC_DATE date = 0;
        std::memcpy(&date, data, sizeof date);
        return out.SetFloat(ToDateTime(date, 0));
      }
      case SQL_TYPE_TIME: {
        ISC_TIME time = 0;
        std::memcpy(&time, data, sizeof time);
        // A time alone is placed on day 0 of TDateTime, leaving only the fraction.
        return out.SetFloat(ToDateTime(kDaysTo1899, time));
      }
      case SQL_TIMESTAMP: {
        ISC_TIMESTAMP stamp{};
        std::memcpy(&stamp, data, sizeof stamp);
        return out.SetFloat(ToDateTime(stamp.timestamp_date, stamp.timestamp_time));
      }
      case SQL_BLOB:
        return ReadBlob(tr, *reinterpret_cast<const ISC_QUAD*>(data), out);
      case SQL_VARYING: {
        unsigned short length = 0;
        std::memcpy(&length, data, 2);
        // Text comes back as bytes of the given length, whatever its character set.
        return out.SetBytes(data + 2, length);
      }
      default:
        DatabaseError("Unsupported column type in column " + columns_[column].Name);
    }
  }

  // Sums the inserted, updated and deleted rows the last execution reported; a select's count is
  // skipped.
  std::int64_t RowsChanged() {
    TStatusVector status;
    const char items[] = {isc_info_sql_records};
    char answer[64] = {};
    Check((isc_dsql_sql_info(status, &stmt_, sizeof items, items, sizeof answer, answer), status));
    // The answer starts with the item and its 2-byte length, so the sub-items begin at byte 3.
    if (answer[0] != isc_info_sql_records) return 0;
    std::int64_t changed = 0;
    for (const char* p = answer + 3; *p != isc_info_end;) {
      const char item = *p++;
      // Each sub-item is one byte of kind, a 2-byte little-endian length, and a value of that
      // length, until isc_info_end.
      const auto length = static_cast<short>(isc_vax_integer(p, 2));
      p += 2;
      const std::int64_t count = isc_vax_integer(p, length);
      p += length;
      if (item == isc_info_req_insert_count || item == isc_info_req_update_count ||
          item == isc_info_req_delete_count)
        changed += count;
    }
    return changed;
  }

  TFBConnection& owner_;
  isc_stmt_handle stmt_ = 0;
  // Input and output descriptions of the prepared statement.
  TSQLDA in_, out_;
  std::vector<TFieldDef> columns_;
  std::vector<TValue> values_;
  std::vector<TFieldType> types_;
  // Buffers and indicators that out_'s variables point into; they must stay in place while out_ is
  // used.
  std::vector<std::vector<char>> out_buffers_;
  std::vector<short> out_nulls_;
};

namespace {

// A result read whole when it opens (blobs included, which are readable only in the transaction
// that read them). Released rows are dropped from the front.
class TFBRows : public TRowSource {
 public:
  TFBRows(std::vector<TFieldDef> columns, std::deque<TValue> cells)
      : columns_(std::move(columns)), width_(std::max<std::size_t>(columns_.size(), 1)), cells_(std::move(cells)) {}
  const std::vector<TFieldDef>& Columns() const override { return columns_; }
  int Fetch(std::int64_t first, int count, std::vector<TValue>& cells) override {
    // `first` counts rows from the start of the result; rows before `released_` are gone. With
    // released_ 10, width 3, four rows held, Fetch(12, 5) gets two rows starting at cell 6.
    const std::int64_t from = first - released_;
    const int got = from < 0 ? 0 : static_cast<int>(std::max<std::int64_t>(0, std::min<std::int64_t>(count, RowsHeld() - from)));
    if (got == 0) {
      cells.clear();
      return 0;
    }
    const auto width = static_cast<std::ptrdiff_t>(width_);
    const auto begin = cells_.begin() + static_cast<std::ptrdiff_t>(from) * width;
    cells.assign(begin, begin + static_cast<std::ptrdiff_t>(got) * width);
    return got;
  }
  void Release(std::int64_t first) override {
    const std::int64_t rows = std::min(first - released_, RowsHeld());
    // Release(13) after releasing 10 drops 3 rows (9 cells at width 3) and leaves released_ at 13;
    // a `first` at or below released_ does nothing.
    if (rows <= 0) return;
    cells_.erase(cells_.begin(), cells_.begin() + static_cast<std::ptrdiff_t>(rows) * static_cast<std::ptrdiff_t>(width_));
    cells_.shrink_to_fit();
    released_ += rows;
  }
  std::int64_t RowsHeld() const override { return static_cast<std::int64_t>(cells_.size() / width_); }

 private:
  std::vector<TFieldDef> columns_;
  std::size_t width_;
  std::deque<TValue> cells_;
  std::int64_t released_ = 0;
};

}  // namespace

std::unique_ptr<TRowSource> TFBStatement::Open(TCursorLocation /*location*/) {
  bool own = false;
  isc_tr_handle* tr = owner_.Transaction(own);
  bool ok = false;
  // The own transaction stays open until every row and blob has been read, and commits only after
  // the loop ends.
  TFinally end([&] { owner_.EndOwnTransaction(own, ok); });
  Run(tr);
  TStatusVector status;
  // The cursor is closed on every path, before the transaction ends.
  TFinally close([&] {
    TStatusVector ignored;
    isc_dsql_free_statement(ignored, &stmt_, DSQL_close);
  });
  std::deque<TValue> cells;
  const std::size_t n = columns_.size();
  for (;;) {
    const ISC_STATUS fetched = isc_dsql_fetch(status, &stmt_, kDialect, out_.get());
    if (fetched == kEndOfCursor) break;
    if (fetched != 0) RaiseStatus(status);
    cells.resize(cells.size() + n);
    // The deque's existing cells stay in place as it grows, so each row is read straight into its
    // new cells.
    for (std::size_t c = 0; c < n; ++c) ReadValue(tr, c, cells[cells.size() - n + c]);
  }
  ok = true;
  return std::make_unique<TFBRows>(columns_, std::move(cells));
}

}  // namespace detail

TFBConnection::TFBConnection(TComponent* owner) : TCustomConnection(owner) {}

TFBConnection::~TFBConnection() {
  try {
    // Disconnecting rolls back any open transaction; an error here is dropped.
    SetConnected(false);
  } catch (...) {  // NOLINT(bugprone-empty-catch): a destructor cannot report; the engine rolls back
  }
}

void TFBConnection::SetDatabaseName(const std::string& value) {
  if (value == database_name_) return;
  // The open attachment belongs to the old name, so it is closed first.
  SetConnected(false);
  database_name_ = value;
}

std::string TFBConnection::ParameterBlock() const {
  // The block is a version byte followed by items, each an item code, one length byte and the
  // value; user "sys" adds the code, 3 and "sys".
  std::string dpb(1, static_cast<char>(isc_dpb_version1));
  const auto add = [&dpb](char item, const std::string& value) {
    // The length travels in one byte, so a value may hold at most 255 bytes.
    if (value.size() > 255) DatabaseError("A connection parameter is too long");
    dpb += item;
    dpb += static_cast<char>(value.size());
    dpb += value;
  };
  if (const std::string user = params_.Values("user_name"); !user.empty()) add(isc_dpb_user_name, user);
  if (const std::string password = params_.Values("password"); !password.empty())
    add(isc_dpb_password, password);
  const std::string charset = params_.Values("lc_ctype");
  // Without lc_ctype the connection asks for UTF8.
  add(isc_dpb_lc_ctype, charset.empty() ? "UTF8" : charset);
  return dpb;
}

void TFBConnection::SetConnected(bool value) {
  if (value == Connected()) return;
  detail::TStatusVector status;
  if (!value) {
    // Open datasets are closed before their transaction and attachment go; errors from rollback
    // and detach are ignored.
    CloseDataSets();
    if (tr_ != 0) isc_rollback_transaction(status, &tr_);
    tr_ = 0;
    isc_detach_database(status, &db_);
    db_ = 0;
    return;
  }
  if (database_name_.empty()) DatabaseError("Database name is missing");
  const std::string dpb = ParameterBlock();
  isc_db_handle db = 0;
  // The handle goes into a local first, so `db_`, and Connected, stays unchanged when the attach
  // fails.
  if (isc_attach_database(status, 0, database_name_.c_str(), &db, static_cast<short>(dpb.size()),
                          dpb.data()) != 0)
    detail::RaiseStatus(status);
  db_ = db;
}

void TFBConnection::CreateDatabase() {
  SetConnected(false);
  std::string sql = "CREATE DATABASE " + QuoteLiteral(database_name_);
  if (const std::string user = params_.Values("user_name"); !user.empty())
    sql += " USER " + QuoteLiteral(user);
  if (const std::string password = params_.Values("password"); !password.empty())
    sql += " PASSWORD " + QuoteLiteral(password);
  sql += " DEFAULT CHARACTER SET UTF8";
  detail::TStatusVector status;
  isc_db_handle db = 0;
  isc_tr_handle tr = 0;
  // Null database and transaction handles let the engine create the database file and attach to it
  // in `db`.
  if (isc_dsql_execute_immediate(status, &db, &tr, 0, sql.c_str(), detail::kDialect, nullptr) != 0)
    detail::RaiseStatus(status);
  // The new database is attached without the connection's character set: attach again.
  isc_detach_database(status, &db);
  SetConnected(true);
}

isc_db_handle* TFBConnection::Handle() {
  // Any use of the handle connects on demand, which raises when the database name is missing.
  SetConnected(true);
  return &db_;
}

isc_tr_handle* TFBConnection::Transaction(bool& own) {
  // `own` is true only when no transaction was active, and then a new one is started.
  own = tr_ == 0;
  if (own) StartTransaction();
  return &tr_;
}

void TFBConnection::EndOwnTransaction(bool own, bool commit) {
  // A borrowed transaction is left to its owner; one already ended has nothing left to end.
  if (!own || tr_ == 0) return;
  if (commit) {
    // Commit rolls back and raises when the commit fails, so the transaction always ends here.
    Commit();
  } else {
    detail::TStatusVector status;
    isc_rollback_transaction(status, &tr_);
    tr_ = 0;
  }
}

void TFBConnection::StartTransaction() {
  if (tr_ != 0) throw EDatabaseError("A transaction is already active");
  detail::TStatusVector status;
  // A read-write snapshot transaction that waits on lock conflicts instead of failing at once.
  static const char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_concurrency, isc_tpb_wait};
  isc_tr_handle tr = 0;
  // Handle connects first if the connection is closed.
  if (isc_start_transaction(status, &tr, 1, Handle(), static_cast<unsigned short>(sizeof tpb), tpb) != 0)
    detail::RaiseStatus(status);
  tr_ = tr;
}

void TFBConnection::Commit() {
  if (tr_ == 0) throw EDatabaseError("No transaction is active");
  detail::TStatusVector status;
  if (const std::optional<TFaultKind> fault = detail::FaultDue(TFaultPoint::fpCommit)) {
    // A commit that fails on the server ends the transaction: so does an injected one.
    isc_rollback_transaction(status, &tr_);
    tr_ = 0;
    detail::FBFault(*fault);
  }
  // On either failure path `tr_` is cleared, so InTransaction is false after any Commit call.
  if (isc_commit_transaction(status, &tr_) != 0) {
    // A failed commit leaves the transaction to be rolled back.
    detail::TStatusVector ignored;
    isc_rollback_transaction(ignored, &tr_);
    tr_ = 0;
    detail::RaiseStatus(status);
  }
  tr_ = 0;
}

void TFBConnection::CommitRetaining() {
  if (tr_ == 0) throw EDatabaseError("No transaction is active");
  detail::TStatusVector status;
  // isc_commit_retaining keeps the same handle, so `tr_` stays set.
  detail::Check((isc_commit_retaining(status, &tr_), status));
}

void TFBConnection::Rollback() {
  if (tr_ == 0) throw EDatabaseError("No transaction is active");
  detail::TStatusVector status;
  const ISC_STATUS result = isc_rollback_transaction(status, &tr_);
  // The handle is cleared even when the rollback fails, so another transaction can start.
  tr_ = 0;
  if (result != 0) detail::RaiseStatus(status);
}

std::int64_t TFBConnection::ExecuteDirect(const std::string& sql) {
  // The statement is prepared, run in the active or its own transaction, and freed when it goes
  // out of scope.
  return PrepareStatement(sql, 0)->Execute();
}

// Parameters are positional question marks, whatever the index.
std::string TFBConnection::Placeholder(int /*index*/) const { return "?"; }

std::unique_ptr<detail::TStatement> TFBConnection::PrepareStatement(const std::string& sql,
                                                                    int /*param_count*/) {
  // The text is passed as a C string, so a NUL would cut the statement short.
  if (sql.find('\0') != std::string::npos) DatabaseError("An SQL statement cannot hold a NUL character");
  return std::make_unique<detail::TFBStatement>(*this, sql);
}

std::string TFBConnection::CatalogSQL(TCatalogList which) const {
  // Unquoted names are stored in upper case, as the engine folds them in statements.
  if (which == TCatalogList::clFields)
    return "SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = UPPER(?) "
           "ORDER BY RDB$FIELD_POSITION";
  return "SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE RDB$RELATION_NAME = UPPER(?) ORDER BY 1";
}

}  // namespace lexhound
