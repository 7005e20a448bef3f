/*
 * Runs a query's prepared statement and serves its result as a two-way cursor over rows fetched in
 * blocks, with edits applied through an update object kept in memory beside the fetched rows.
 * SQLChanged keeps Params in step with the text, Prepare and Statement keep one statement tied to
 * the current connection, and BindParams fills its placeholders from Params in placeholder order
 * before ExecSQL or InternalOpen runs it. OpenAhead runs the statement early for lists of
 * parameter values, and TakeReadAhead hands the matching result to the next Open. The navigation,
 * bookmark, locate and edit overrides all work on the Cursor's integer positions.
 */
#include "data/Query.h"

#include <strings.h>

#include <cstring>
#include <map>
#include <optional>

namespace lexhound {

// The open result: a window of consecutive rows of the row source, and the changes applied
// through the update object, shown over it. Positions below kInserted are rows of the source;
// kInserted + k is the k-th row inserted since the query opened.
struct TCustomQuery::Cursor {
  // 2^60 stays above any real source row number, so a single int64 can hold either kind of
  // position and inserted rows always sort after source rows.
  static constexpr std::int64_t kInserted = std::int64_t{1} << 60;
  static constexpr std::int64_t kNone = -1;

  std::unique_ptr<detail::TRowSource> source;
  std::size_t width = 0;
  // Overwritten from the query's BlockSize when the query opens.
  std::size_t block = 256;
  // Row-major storage of `count` rows of `width` values each, with row window_first first.
  std::vector<TValue> window;
  std::int64_t window_first = 0;
  std::size_t count = 0;
  // Stays -1 until a Fetch returns fewer rows than asked for, and is then fixed.
  std::int64_t end = -1;  // number of source rows, once the end was seen
  std::int64_t cur = kNone;
  // Source rows before this one were released and cannot be read again.
  std::int64_t floor = 0;
  // Posted edits of source rows by position; they hide the fetched values without changing the
  // window.
  std::map<std::int64_t, std::vector<TValue>> edited;
  std::map<std::int64_t, bool> deleted;
  // A deleted inserted row keeps its slot but becomes empty, so the positions of later inserted
  // rows and their bookmarks stay the same.
  std::vector<std::optional<std::vector<TValue>>> inserted;

  // Makes source row p available in the window; false when the source has no row p.
  bool Load(std::int64_t p) {
    // Rows released below floor and rows past a known end are refused without a fetch.
    if (p < floor || (end >= 0 && p >= end)) return false;
    if (p >= window_first && p < window_first + static_cast<std::int64_t>(count)) return true;
    // Walking back reads the block that ends at p, walking forward the one that starts there.
    std::int64_t first = p;
    // With block 256, window 512..767 and p = 300, the fetch starts at max(floor, 45) and so ends
    // on row 300. The first load, or any forward load, starts at p itself.
    if (count > 0 && p < window_first) first = std::max<std::int64_t>(floor, p - static_cast<std::int64_t>(block) + 1);
    const int got = source->Fetch(first, static_cast<int>(block), window);
    window_first = first;
    count = static_cast<std::size_t>(got);
    // A short block marks the end, so the end is only learned by reading up to it.
    if (got < static_cast<int>(block)) end = first + got;
    return p < first + got;
  }
  bool Exists(std::int64_t p) {
    if (p >= kInserted) {
      const auto k = static_cast<std::size_t>(p - kInserted);
      return k < inserted.size() && inserted[k].has_value();
    }
    // A source row is checked against deletions first, so a deleted row costs no fetch.
    return !deleted.count(p) && Load(p);
  }
  std::int64_t NextFrom(std::int64_t p) {
    if (p < kInserted) {
      // Starting at floor lets NextFrom(-1) find the first readable row even after rows were
      // released; the first row that fails to load ends the source part.
      for (std::int64_t q = std::max(p + 1, floor);; ++q) {
        if (deleted.count(q)) continue;
        if (Load(q)) return q;
        break;
      }
      // Once source rows run out, the scan continues with inserted row 0.
      p = kInserted - 1;
    }
    for (std::int64_t q = p + 1; q - kInserted < static_cast<std::int64_t>(inserted.size()); ++q)
      if (Exists(q)) return q;
    return kNone;
  }
  std::int64_t PriorFrom(std::int64_t p) {
    if (p >= kInserted) {
      for (std::int64_t q = p - 1; q >= kInserted; --q)
        if (Exists(q)) return q;
      // The source's length has to be known before the scan can step back from inserted rows into
      // source rows.
      if (end < 0) LastSource();
      p = end;
    }
    for (std::int64_t q = p - 1; q >= floor; --q)
      if (Exists(q)) return q;
    return kNone;
  }
  // Reads forward to the end of the source (a block at a time) to learn its length.
  void LastSource() {
    // Reading starts just after the current window, so rows that are already held are not fetched
    // again.
    std::int64_t p = window_first + static_cast<std::int64_t>(count);
    while (end < 0) {
      Load(p);
      p = window_first + static_cast<std::int64_t>(count);
    }
  }
  std::int64_t Last() {
    LastSource();
    // kInserted + inserted.size() is one past the last inserted row, so scanning back finds the
    // last row that exists, whether it was inserted or came from the source.
    return PriorFrom(kInserted + static_cast<std::int64_t>(inserted.size()));
  }
  const TValue* Row() {
    if (cur == kNone) return nullptr;
    // Assumes cur names an inserted row that still exists; deleting it moves cur elsewhere.
    if (cur >= kInserted) return inserted[static_cast<std::size_t>(cur - kInserted)]->data();
    auto it = edited.find(cur);
    if (it != edited.end()) return it->second.data();
    // Load can replace the window, which is why the offset is worked out only after it. For
    // example, with width 3, window_first 45 and cur 47, the row starts at value 6.
    Load(cur);
    return &window[static_cast<std::size_t>(cur - window_first) * width];
  }
};

TCustomQuery::TCustomQuery(TComponent* owner) : TDataSet(owner) {
  // Every change to the text, line by line or in one go, goes through SQLChanged.
  sql_.OnChange = [this](TStrings&) { SQLChanged(); };
}

TCustomQuery::~TCustomQuery() = default;

void TCustomQuery::SQLChanged() {
  Close();
  UnPrepare();
  parsed_valid_ = false;
  // The names are read now so that parameters can be set before the query is prepared; a
  // malformed text is reported when the query is prepared.
  try {
    // "?" only stands in for the placeholders here; only the names are used, and the real
    // placeholders come from the connection in Prepare.
    const detail::TParsedSQL parsed = detail::ParseSQL(sql_.Text(), [](int) { return std::string("?"); });
    TParams fresh;
    for (const std::string& name : parsed.names) {
      TParam& p = fresh.Items(fresh.Add(name));
      // A name that stays in the new text keeps its declared type and its value; a name that left
      // the text is dropped.
      if (TParam* old = params_.FindParam(name)) {
        p.SetDataType(old->DataType());
        p.SetValue(old->Value());
      }
    }
    params_ = std::move(fresh);
  } catch (const EDatabaseError&) {
  }
}

void TCustomQuery::SetUpdateObject(TUpdateSQL* value) {
  if (value == update_object_) return;
  // Free notification lets Notification clear the pointer when the update object is destroyed
  // first.
  if (update_object_ != nullptr) RemoveFreeNotification(update_object_);
  update_object_ = value;
  if (update_object_ != nullptr) FreeNotification(update_object_);
}

void TCustomQuery::SetPipelined(bool value) {
  if (value == pipelined_) return;
  pipelined_ = value;
  TCustomConnection* conn = QueryConnection();
  // Switching pipelining off is a synchronisation point, so answers still queued on a live
  // connection are checked now.
  if (!value && conn != nullptr && conn->Connected()) conn->Flush();
}

// Values below 1 become 1, for example 0 or -5, so that Load always asks for at least one row.
void TCustomQuery::SetBlockSize(int value) { block_size_ = value < 1 ? 1 : value; }

void TCustomQuery::Notification(TComponent* component, TOperation operation) {
  TDataSet::Notification(component, operation);
  if (operation == TOperation::opRemove && component == update_object_) update_object_ = nullptr;
}

void TCustomQuery::Prepare() {
  // Already prepared: the statement is kept even if the text was not changed, since SQLChanged
  // unprepares on every change.
  if (statement_ != nullptr) return;
  TCustomConnection* conn = QueryConnection();
  if (conn == nullptr) DatabaseError("Query has no database connection");
  const std::string text = sql_.Text();
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) DatabaseError("No SQL statement available");
  parsed_ = detail::ParseSQL(text, [conn](int i) { return conn->Placeholder(i); });
  parsed_valid_ = true;
  statement_ = conn->PrepareStatement(parsed_.text, static_cast<int>(parsed_.names.size()));
  // Records the connection the statement belongs to; Statement compares it with QueryConnection to
  // notice a switch.
  TieToConnection(conn);
}

void TCustomQuery::UnPrepare() {
  // An open result reads from this statement, so it has to close before the statement goes.
  if (cursor_) Close();
  read_ahead_.clear();
  statement_.reset();
  TieToConnection(nullptr);
}

// The statement was prepared on the connection's handle and dies with it.
void TCustomQuery::ConnectionClosing() {
  Close();
  UnPrepare();
}

detail::TStatement& TCustomQuery::Statement() {
  // A statement made on another connection is thrown away and the statement is prepared again on
  // the current one.
  if (statement_ != nullptr && TiedConnection() != QueryConnection()) UnPrepare();
  Prepare();
  return *statement_;
}

namespace {
// The type a parameter is bound with: text when none was declared or taken from a value.
TFieldType BindType(const TParam& param) {
  return param.DataType() == TFieldType::ftUnknown ? TFieldType::ftString : param.DataType();
}
}  // namespace

void TCustomQuery::BindParams() {
  detail::TStatement& stmt = Statement();
  // Placeholder i gets the parameter named by the i-th distinct name, so a name used twice in the
  // text is bound only once.
  for (std::size_t i = 0; i < parsed_.names.size(); ++i) {
    const TParam& p = params_.ParamByName(parsed_.names[i]);
    stmt.Bind(static_cast<int>(i), p.Value(), BindType(p));
  }
}

bool TCustomQuery::OpenAhead(const std::vector<std::vector<TValue>>& runs) {
  read_ahead_.clear();
  if (runs.empty() || !OpensAhead()) return false;
  detail::TStatement& stmt = Statement();
  // Each placeholder's parameter, by its index in Params.
  std::vector<int> param_of;
  std::vector<TFieldType> types;
  for (const std::string& name : parsed_.names) {
    const TParam& param = params_.ParamByName(name);
    // param_of[i] is the Params index of placeholder i's name; it reorders each run, which is
    // given in Params order, into placeholder order.
    param_of.push_back(params_.IndexOf(name));
    types.push_back(BindType(param));
  }
  std::vector<std::vector<TValue>> bound;
  bound.reserve(runs.size());
  for (const std::vector<TValue>& run : runs) {
    // Each run must hold exactly one value per parameter; any other count rejects the whole call
    // before anything is run.
    if (static_cast<int>(run.size()) != params_.Count()) DatabaseError("OpenAhead: one value per parameter expected");
    std::vector<TValue>& values = bound.emplace_back();
    for (const int index : param_of) values.push_back(run[static_cast<std::size_t>(index)]);
  }
  std::vector<std::unique_ptr<detail::TRowSource>> sources = stmt.OpenEach(bound, types);
  // Each result is stored with its bound values, which TakeReadAhead compares against the values
  // current at Open.
  for (std::size_t i = 0; i < sources.size(); ++i) read_ahead_.emplace_back(std::move(bound[i]), std::move(sources[i]));
  return !read_ahead_.empty();
}

bool TCustomQuery::OpensAhead() const {
  const TCustomConnection* conn = QueryConnection();
  return conn != nullptr && conn->OpensAhead() && cursor_location_ == TCursorLocation::clUseClient;
}

std::unique_ptr<detail::TRowSource> TCustomQuery::TakeReadAhead() {
  // A switch to clUseServer after reading ahead drops the client-side results, so the query runs
  // on the server instead.
  if (cursor_location_ != TCursorLocation::clUseClient) read_ahead_.clear();
  if (read_ahead_.empty()) return nullptr;
  std::vector<TValue> values;
  for (const std::string& name : parsed_.names) values.push_back(params_.ParamByName(name).Value());
  for (auto it = read_ahead_.begin(); it != read_ahead_.end(); ++it) {
    if (it->first != values) continue;
    std::unique_ptr<detail::TRowSource> source = std::move(it->second);
    // With results read for A, B and C, an Open with B's values takes B and drops A, and C remains
    // for later.
    read_ahead_.erase(read_ahead_.begin(), it + 1);
    return source;
  }
  // The caller went elsewhere: what it read ahead would only grow older.
  read_ahead_.clear();
  return nullptr;
}

std::int64_t TCustomQuery::ExecSQL() {
  Close();
  read_ahead_.clear();
  StartingExecution();
  BindParams();
  // Statement() was called by BindParams, so statement_ is set here.
  rows_affected_ = pipelined_ ? statement_->ExecuteQueued() : statement_->Execute();
  return rows_affected_;
}

void TCustomQuery::UpdateFieldDefs() {
  if (Active()) return;
  // While open, the field definitions are the result's columns, assigned in InternalOpen; when
  // closed they come from the statement's description, which prepares it.
  FieldDefs().Assign(Statement().Describe());
}

void TCustomQuery::InternalOpen() {
  BindParams();
  auto cursor = std::make_unique<Cursor>();
  cursor->source = TakeReadAhead();
  // BindParams has prepared the statement, so statement_ is not null here.
  if (!cursor->source) cursor->source = statement_->Open(cursor_location_);
  cursor->width = cursor->source->Columns().size();
  cursor->block = static_cast<std::size_t>(block_size_);
  FieldDefs().Assign(cursor->source->Columns());
  cursor_ = std::move(cursor);
}

void TCustomQuery::InternalClose() { cursor_.reset(); }

void TCustomQuery::ReleaseRowsBehind() {
  if (!cursor_ || cursor_->cur == Cursor::kNone || cursor_->cur >= Cursor::kInserted) return;
  Cursor& cursor = *cursor_;
  // From now on Load refuses rows below the current one, and NextFrom and PriorFrom stop at it.
  cursor.floor = cursor.cur;
  // Edits and deletions of released rows can no longer be reached, so they are dropped.
  cursor.edited.erase(cursor.edited.begin(), cursor.edited.lower_bound(cursor.floor));
  cursor.deleted.erase(cursor.deleted.begin(), cursor.deleted.lower_bound(cursor.floor));
  cursor.source->Release(cursor.floor);
}

std::int64_t TCustomQuery::RowsInMemory() const { return cursor_ ? cursor_->source->RowsHeld() : 0; }

bool TCustomQuery::InternalFirst() {
  const std::int64_t p = cursor_->NextFrom(-1);
  // When the result has no rows, cur is left as it was and false is returned.
  if (p != Cursor::kNone) cursor_->cur = p;
  return p != Cursor::kNone;
}

bool TCustomQuery::InternalLast() {
  const std::int64_t p = cursor_->Last();
  if (p != Cursor::kNone) cursor_->cur = p;
  return p != Cursor::kNone;
}

bool TCustomQuery::InternalNext() {
  if (cursor_->cur == Cursor::kNone) return false;
  const std::int64_t p = cursor_->NextFrom(cursor_->cur);
  if (p == Cursor::kNone) return false;
  cursor_->cur = p;
  return true;
}

bool TCustomQuery::InternalPrior() {
  if (cursor_->cur == Cursor::kNone) return false;
  const std::int64_t p = cursor_->PriorFrom(cursor_->cur);
  if (p == Cursor::kNone) return false;
  cursor_->cur = p;
  return true;
}

const TValue* TCustomQuery::InternalRow() const { return cursor_ ? cursor_->Row() : nullptr; }

TBookmark TCustomQuery::InternalGetBookmark() {
  // The bookmark holds the raw bytes of the position, which are valid only for this open result.
  return TBookmark(reinterpret_cast<const char*>(&cursor_->cur), sizeof cursor_->cur);
}

namespace {
bool BookmarkPosition(const TBookmark& bookmark, std::int64_t& p) {
  if (bookmark.size() != sizeof p) return false;
  std::memcpy(&p, bookmark.data(), sizeof p);
  return true;
}
}  // namespace

bool TCustomQuery::InternalGotoBookmark(const TBookmark& bookmark) {
  std::int64_t p;
  // A bookmark of the wrong size, or one for a deleted or released row, fails without moving.
  if (!BookmarkPosition(bookmark, p) || !cursor_->Exists(p)) return false;
  cursor_->cur = p;
  return true;
}

bool TCustomQuery::InternalBookmarkValid(const TBookmark& bookmark) {
  std::int64_t p;
  return BookmarkPosition(bookmark, p) && cursor_->Exists(p);
}

bool TCustomQuery::InternalLocate(const std::vector<int>& fields, const std::vector<TValue>& values,
                                  TLocateOptions options) {
  const bool nocase = options.Contains(TLocateOption::loCaseInsensitive);
  const bool partial = options.Contains(TLocateOption::loPartialKey);
  const auto matches = [&](const TValue* row) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const TValue& have = row[fields[i]];
      const TValue& want = values[i];
      if (have.IsNull() || want.IsNull()) {
        if (have.IsNull() != want.IsNull()) return false;
        continue;
      }
      if (have.IsBytes() && want.IsBytes()) {
        const std::string& a = have.Bytes();
        const std::string& b = want.Bytes();
        // In partial mode only the wanted length is compared: "Smithson" matches "Smith", whereas
        // a full match needs equal lengths.
        const std::size_t n = partial ? b.size() : std::max(a.size(), b.size());
        if (a.size() < b.size() || (!partial && a.size() != b.size())) return false;
        if ((nocase ? strncasecmp(a.data(), b.data(), n) : std::memcmp(a.data(), b.data(), n)) != 0) return false;
      } else if (!(have == want) && have.ToFloat() != want.ToFloat()) {
        return false;
      }
    }
    return true;
  };
  for (std::int64_t p = cursor_->NextFrom(-1); p != Cursor::kNone; p = cursor_->NextFrom(p)) {
    const std::int64_t saved = cursor_->cur;
    // Row reads whatever cur points at, so cur is moved to each candidate and put back when the
    // candidate does not match.
    cursor_->cur = p;
    if (matches(cursor_->Row())) return true;
    cursor_->cur = saved;
  }
  return false;
}

void TCustomQuery::CheckCanModify() {
  if (read_only_) DatabaseError("Cannot modify a read-only dataset");
  if (update_object_ == nullptr) DatabaseError("Cannot modify a read-only dataset: the query has no update object");
}

void TCustomQuery::ApplyUpdate(const TStringList& sql, const std::vector<TValue>& row,
                               const std::vector<TValue>& old) {
  TCustomConnection* conn = QueryConnection();
  if (conn == nullptr) DatabaseError("Query has no database connection");
  if (sql.Text().find_first_not_of(" \t\r\n") == std::string::npos)
    DatabaseError("The update object has no statement for this change");
  const detail::TParsedSQL parsed = detail::ParseSQL(sql.Text(), [conn](int i) { return conn->Placeholder(i); });
  auto stmt = conn->PrepareStatement(parsed.text, static_cast<int>(parsed.names.size()));
  for (std::size_t i = 0; i < parsed.names.size(); ++i) {
    std::string name = parsed.names[i];
    // The name must be longer than "OLD_" itself; "OLD_x" is bound from the old values of field x.
    const bool is_old = name.size() > 4 && strncasecmp(name.c_str(), "OLD_", 4) == 0;
    if (is_old) name = name.substr(4);
    TField* field = FindField(name);
    if (field == nullptr) DatabaseError("Parameter '" + parsed.names[i] + "' names no field of the query");
    const auto index = static_cast<std::size_t>(field->Index());
    // Inserts pass no old values, so their OLD_ parameters are bound as null.
    const TValue& value = is_old ? (index < old.size() ? old[index] : TValue()) : row[index];
    stmt->Bind(static_cast<int>(i), value, field->DataType());
  }
  // A statement that touches no row is treated as a conflict, and the cursor is left unchanged.
  if (stmt->Execute() == 0) DatabaseError("Record not found or changed by another user");
}

void TCustomQuery::InternalInsert(std::vector<TValue>& row, const std::vector<bool>&) {
  // The database is changed first; the row appears in the cursor only if the statement succeeded.
  ApplyUpdate(update_object_->InsertSQL(), row, {});
  cursor_->inserted.emplace_back(row);
  cursor_->cur = Cursor::kInserted + static_cast<std::int64_t>(cursor_->inserted.size()) - 1;
}

void TCustomQuery::InternalUpdate(std::vector<TValue>& row, const std::vector<bool>&) {
  const TValue* current = cursor_->Row();
  // The old values are copied before anything changes, because Row points into storage that the
  // update replaces.
  const std::vector<TValue> old(current, current + cursor_->width);
  ApplyUpdate(update_object_->ModifySQL(), row, old);
  if (cursor_->cur >= Cursor::kInserted) {
    cursor_->inserted[static_cast<std::size_t>(cursor_->cur - Cursor::kInserted)] = row;
  } else {
    cursor_->edited[cursor_->cur] = row;
  }
}

bool TCustomQuery::InternalDelete() {
  const TValue* current = cursor_->Row();
  const std::vector<TValue> old(current, current + cursor_->width);
  // The delete statement gets the current values for both its plain and its OLD_ parameters.
  ApplyUpdate(update_object_->DeleteSQL(), old, old);
  const std::int64_t p = cursor_->cur;
  if (p >= Cursor::kInserted) {
    cursor_->inserted[static_cast<std::size_t>(p - Cursor::kInserted)].reset();
  } else {
    cursor_->deleted[p] = true;
    cursor_->edited.erase(p);
  }
  const std::int64_t next = cursor_->NextFrom(p);
  if (next != Cursor::kNone) {
    cursor_->cur = next;
    return true;
  }
  // With nothing after it, the cursor moves back, or to kNone when the result is empty, and false
  // is returned.
  cursor_->cur = cursor_->PriorFrom(p);
  return false;
}

void TCustomQuery::InternalRefresh() {
  const std::int64_t position = cursor_->cur;
  // A fresh cursor runs the query again and drops the edits and inserts shown in memory.
  cursor_.reset();
  InternalOpen();
  // Only a source row position that still exists is kept; any other position falls back to the
  // first row.
  if (position != Cursor::kNone && position < Cursor::kInserted && cursor_->Exists(position)) {
    cursor_->cur = position;
  } else {
    InternalFirst();
  }
}

}  // namespace lexhound
