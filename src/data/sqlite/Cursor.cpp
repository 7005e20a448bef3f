/*
 * Reads an SQLite table through a window of consecutive records in the active order, refilled
 * block by block by keyset paging on the order fields followed by the row key. First and Last fill
 * the window from either end of the order. Next and Prior move inside the window and call
 * FetchFrom to read the block beyond the current record. Seek, SeekPrefix, Locate, GotoBookmark
 * and the writes replace the window at a chosen record. Prepared statements are cached by shape in
 * statements_, which SetOrder and SetPrimaryKey clear when the SQL would change, and NextBlock
 * doubles the block size from ResetGrowth's 16 up to max_block_.
 */
#include "data/sqlite/Cursor.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <string_view>

#include "data/Connection.h"

namespace lexhound::detail {

namespace {
// Every statement that reads a block takes its row limit in this parameter, and the prefix bound,
// when it has one, in the one before; order keys take the parameters from 1.
constexpr int kLimitParam = 100;
// SetOrder keeps the order and row key parameters (?1..?n) below this number, so the bound and the
// limit never collide with them.
constexpr int kBoundParam = 99;
const std::string kLimit = " LIMIT ?100";
}  // namespace

// The row key starts as the single rowid column, so width_ is columns plus one; a block size below
// 1 is raised to 1.
TSQLiteCursor::TSQLiteCursor(sqlite3* db, std::string table, std::vector<Column> columns, int block_size)
    : db_(db),
      table_(std::move(table)),
      quoted_(QuoteIdentifier(table_)),
      columns_(std::move(columns)),
      width_(columns_.size() + 1),
      max_block_(static_cast<std::size_t>(std::max(block_size, 1))) {}

// The row key columns appear in every SELECT list and key match, so both statement maps are
// dropped and the window is emptied.
void TSQLiteCursor::SetPrimaryKey(std::vector<int> fields) {
  primary_key_ = std::move(fields);
  width_ = columns_.size() + KeyCount();
  statements_.clear();
  ahead_statements_.clear();
  count_ = pos_ = 0;
}

void TSQLiteCursor::SetOrder(std::vector<int> fields, bool descending) {
  // Order values and row key values bind to ?1 onward; for example, 3 order fields plus the rowid
  // use ?1..?4, and any count reaching 99 is refused.
  if (fields.size() + KeyCount() >= kBoundParam) throw EDatabaseError("Too many fields in the index");
  // The statements read in the order: they stay prepared when the same order is chosen again.
  if (fields != order_ || descending != descending_) statements_.clear();
  order_ = std::move(fields);
  descending_ = descending;
  bound_.Clear();
  count_ = pos_ = 0;
  at_start_ = at_end_ = false;
}

// make_sql runs only on a cache miss, so each key must encode everything that changes the SQL
// text, such as null masks and field lists.
template <typename MakeSql>
TSqliteStmt& TSQLiteCursor::Statement(TStatements& statements, const std::string& key, MakeSql make_sql) {
  auto it = statements.find(key);
  if (it == statements.end()) {
    it = statements.emplace(key, TSqliteStmt(db_, make_sql())).first;
    it->second.SetTable(table_);
  }
  return it->second;
}

template <typename MakeSql>
TSqliteStmt& TSQLiteCursor::Statement(const std::string& key, MakeSql make_sql) {
  return Statement(statements_, key, make_sql);
}

std::string TSQLiteCursor::KeyColumn(std::size_t i) const {
  // Without a declared primary key the row key is the rowid column; otherwise it is the quoted
  // name of primary key field i.
  return primary_key_.empty() ? std::string("rowid")
                              : QuoteIdentifier(columns_[static_cast<std::size_t>(primary_key_[i])].name);
}

TFieldType TSQLiteCursor::KeyType(std::size_t i) const {
  return primary_key_.empty() ? TFieldType::ftLargeint
                              : columns_[static_cast<std::size_t>(primary_key_[i])].type;
}

int TSQLiteCursor::KeyField(std::size_t i) const {
  return primary_key_.empty() ? rowid_alias_ : primary_key_[i];
}

bool TSQLiteCursor::IsKeyField(int field) const {
  for (std::size_t i = 0; i < KeyCount(); ++i)
    if (KeyField(i) == field) return true;
  return false;
}

// For example, two key columns a and b with first = 3 give "a = ?3 AND b = ?4".
std::string TSQLiteCursor::KeyMatch(int first) const {
  std::string sql;
  for (std::size_t i = 0; i < KeyCount(); ++i)
    sql += (i ? " AND " : "") + KeyColumn(i) + " = ?" + std::to_string(first + static_cast<int>(i));
  return sql;
}

std::string TSQLiteCursor::SelectList() const {
  std::string list = "SELECT ";
  for (const Column& c : columns_) list += QuoteIdentifier(c.name) + ",";
  // The row key columns come after all fields, matching ReadRow's layout in which key value i sits
  // at index columns_.size() + i.
  for (std::size_t i = 0; i < KeyCount(); ++i) list += (i ? "," : "") + KeyColumn(i);
  return list + " FROM " + quoted_;
}

std::string TSQLiteCursor::OrderBy(Walk walk) const {
  // Walking backward or ordering descending each flip the direction, and both together give ASC
  // again; backward blocks arrive reversed and Fill restores them.
  const char* dir = (walk == Walk::kForward) != descending_ ? " ASC" : " DESC";
  std::string sql = " ORDER BY ";
  for (int f : order_) sql += QuoteIdentifier(columns_[static_cast<std::size_t>(f)].name) + dir + ",";
  // The row key is appended as a tie-breaker, which makes the order total, so a block can continue
  // exactly after the last key read.
  for (std::size_t i = 0; i < KeyCount(); ++i) sql += (i ? "," : "") + KeyColumn(i) + dir;
  return sql;
}

TFieldType TSQLiteCursor::OrderType(std::size_t i) const {
  // Positions past the order fields map into the row key: with two order fields, i = 2 gives
  // KeyType(0).
  return i < order_.size() ? columns_[static_cast<std::size_t>(order_[i])].type : KeyType(i - order_.size());
}

std::string TSQLiteCursor::BoundCondition() const {
  // The bound is applied only to the first order field and only as an upper limit.
  if (bound_.IsNull()) return {};
  return " AND " + QuoteIdentifier(columns_[static_cast<std::size_t>(order_[0])].name) + " < ?" +
         std::to_string(kBoundParam);
}

std::string TSQLiteCursor::NullMask(const std::vector<TValue>& key) const {
  std::string mask;
  // For example, the key {5, null, "x"} gives "vnv"; statement keys include it because a null
  // changes the SQL.
  for (const TValue& v : key) mask += v.IsNull() ? 'n' : 'v';
  return mask;
}

std::string TSQLiteCursor::After(Walk walk, const std::vector<TValue>& key, std::size_t count,
                                 bool inclusive) const {
  // True when walking forward in an ascending order or backward in a descending one.
  const bool greater = (walk == Walk::kForward) != descending_;
  const auto col = [&](std::size_t i) {
    return i < order_.size() ? QuoteIdentifier(columns_[static_cast<std::size_t>(order_[i])].name)
                             : KeyColumn(i - order_.size());
  };
  const auto param = [](std::size_t i) { return "?" + std::to_string(i + 1); };
  bool nulls = false;
  for (std::size_t i = 0; i < count; ++i) nulls |= key[i].IsNull();
  if (!nulls) {
    const std::string op = std::string(greater ? ">" : "<") + (inclusive ? "=" : "");
    // With one column this is a plain comparison; for example, forward ascending exclusive on (a,
    // rowid) gives "(a,rowid) > (?1,?2)".
    if (count == 1) return col(0) + " " + op + " " + param(0);
    std::string lhs = "(", rhs = "(";
    for (std::size_t i = 0; i < count; ++i) {
      lhs += (i ? "," : "") + col(i);
      rhs += (i ? "," : "") + param(i);
    }
    return lhs + ") " + op + " " + rhs + ")";
  }
  // NULL sorts before every value: "beyond v" walking up is "IS NOT NULL" for a null v and "> v"
  // otherwise; walking down nothing is beyond a null, and a null is beyond every value.
  const auto beyond = [&](std::size_t i) {
    // "0" is a condition that never holds.
    if (key[i].IsNull()) return greater ? col(i) + " IS NOT NULL" : std::string("0");
    return greater ? col(i) + " > " + param(i) : "(" + col(i) + " < " + param(i) + " OR " + col(i) + " IS NULL)";
  };
  const auto equal = [&](std::size_t i) {
    return key[i].IsNull() ? col(i) + " IS NULL" : col(i) + " = " + param(i);
  };
  // For example, forward ascending exclusive on the key (null, 7) over (a, rowid) gives "(a IS NOT
  // NULL OR (a IS NULL AND rowid > ?2))"; ?1 stays unreferenced but is still bound by BindKey.
  std::string expr = inclusive ? "(" + beyond(count - 1) + " OR " + equal(count - 1) + ")" : beyond(count - 1);
  for (std::size_t i = count - 1; i-- > 0;) expr = "(" + beyond(i) + " OR (" + equal(i) + " AND " + expr + "))";
  return expr;
}

void TSQLiteCursor::BindKey(TSqliteStmt& stmt, const std::vector<TValue>& key) {
  // Parameter i+1 takes key value i, typed like the order column or, past the order fields, like
  // the row key.
  for (std::size_t i = 0; i < key.size(); ++i) stmt.Bind(static_cast<int>(i + 1), key[i], OrderType(i));
}

// Returns the current size and then doubles it. With max_block_ 100 the calls give 16, 32, 64,
// 100, 100. The outer min also caps block_ itself, so with max 10 the first call gives 10.
std::size_t TSQLiteCursor::NextBlock() {
  const std::size_t block = block_;
  block_ = std::min(block_ * 2, max_block_);
  return std::min(block, max_block_);
}

void TSQLiteCursor::ReadRow(const TSqliteStmt& stmt, TValue* row) const {
  for (std::size_t i = 0; i < columns_.size(); ++i) stmt.Column(static_cast<int>(i), columns_[i].type, row[i]);
  for (std::size_t i = 0; i < KeyCount(); ++i)
    stmt.Column(static_cast<int>(columns_.size() + i), KeyType(i), row[columns_.size() + i]);
}

// Rows go into scratch_ and are swapped into window_ only when at least one was read, so a read
// that finds nothing leaves the window and its row pointers in place.
std::size_t TSQLiteCursor::Fill(TSqliteStmt& stmt, std::size_t limit, Walk walk) {
  TStmtReset reset(stmt);
  stmt.Bind(kLimitParam, TValue(static_cast<std::int64_t>(limit)), TFieldType::ftLargeint);
  // scratch_ only grows; stale values past got records remain there, but count_ keeps them out of
  // reach.
  if (scratch_.size() < limit * width_) scratch_.resize(limit * width_);
  std::size_t got = 0;
  while (got < limit && stmt.Step()) {
    ReadRow(stmt, &scratch_[got * width_]);
    ++got;
  }
  if (got == 0) return 0;
  if (walk == Walk::kBackward) {
    // Swaps records pairwise from both ends: with 5 rows, 0 swaps with 4 and 1 with 3.
    for (std::size_t a = 0, b = got - 1; a < b; ++a, --b)
      std::swap_ranges(scratch_.begin() + static_cast<std::ptrdiff_t>(a * width_),
                       scratch_.begin() + static_cast<std::ptrdiff_t>((a + 1) * width_),
                       scratch_.begin() + static_cast<std::ptrdiff_t>(b * width_));
  }
  // Swapping rather than copying keeps both buffers' storage for the next fill.
  std::swap(window_, scratch_);
  count_ = got;
  return got;
}

bool TSQLiteCursor::First() {
  ResetGrowth();
  const std::size_t limit = NextBlock();
  TSqliteStmt& stmt = Statement("first", [&] { return SelectList() + OrderBy(Walk::kForward) + kLimit; });
  const std::size_t got = Fill(stmt, limit, Walk::kForward);
  pos_ = 0;
  // Fill leaves count_ alone when nothing is read, so the window is emptied here for an empty
  // table.
  if (got == 0) count_ = 0;
  at_start_ = true;
  // A short block means the order ended; for example, a limit of 16 with 10 rows read sets
  // at_end_.
  at_end_ = got < limit;
  return got > 0;
}

bool TSQLiteCursor::Last() {
  ResetGrowth();
  const std::size_t limit = NextBlock();
  TSqliteStmt& stmt = Statement("last", [&] { return SelectList() + OrderBy(Walk::kBackward) + kLimit; });
  const std::size_t got = Fill(stmt, limit, Walk::kBackward);
  if (got == 0) count_ = 0;
  // The current record is the last of the window, which is the last of the order.
  pos_ = got > 0 ? got - 1 : 0;
  at_end_ = true;
  at_start_ = got < limit;
  return got > 0;
}

std::size_t TSQLiteCursor::FetchFrom(const TValue* row, Walk walk) {
  key_.clear();
  // The key is built in key_ before the statement, since make_sql reads its null mask, and the
  // bound values must stay alive through the step.
  for (int f : order_) key_.push_back(row[f]);
  key_.insert(key_.end(), row + columns_.size(), row + width_);
  // The prefix bound limits only forward reads.
  const bool bounded = walk == Walk::kForward && !bound_.IsNull();
  const std::string kind = walk == Walk::kBackward ? "prior:" : bounded ? "bounded next:" : "next:";
  TSqliteStmt& stmt = Statement(kind + NullMask(key_), [&] {
    return SelectList() + " WHERE " + After(walk, key_, key_.size(), false) + (bounded ? BoundCondition() : "") +
           OrderBy(walk) + kLimit;
  });
  BindKey(stmt, key_);
  if (bounded) stmt.Bind(kBoundParam, bound_, OrderType(0));
  const std::size_t limit = NextBlock();
  const std::size_t got = Fill(stmt, limit, walk);
  // Reading fewer rows than asked under a bound means the prefix run ended inside this block. At
  // that point more records may still follow past the bound, so at_end_ stays false.
  if (bounded && got < limit) {
    EndRun();
    // The window is untouched when nothing was read, and `row` still in it.
    if (got == 0) return FetchFrom(row, walk);
    pos_ = 0;
    at_start_ = at_end_ = false;
    return got;
  }
  if (got == 0) return 0;
  if (walk == Walk::kForward) {
    pos_ = 0;
    at_start_ = false;
    at_end_ = got < limit;
  } else {
    pos_ = got - 1;
    at_end_ = false;
    at_start_ = got < limit;
  }
  return got;
}

bool TSQLiteCursor::Next() {
  // Moving inside the window needs no statement.
  if (pos_ + 1 < count_) {
    ++pos_;
    return true;
  }
  // count_ 0 means there is no current record to continue from.
  if (count_ == 0 || at_end_) return false;
  // Row() is the last record of the window; FetchFrom replaces the window with the following block
  // and sets pos_ to 0.
  if (FetchFrom(Row(), Walk::kForward) > 0) return true;
  // Nothing follows, so the window is kept with its last record current.
  at_end_ = true;
  return false;
}

bool TSQLiteCursor::Prior() {
  // The pos_ < count_ check refuses moving back when there is no current record.
  if (pos_ > 0 && pos_ < count_) {
    --pos_;
    return true;
  }
  if (count_ == 0 || at_start_) return false;
  if (FetchFrom(Row(), Walk::kBackward) > 0) return true;
  at_start_ = true;
  return false;
}

void TSQLiteCursor::BindRowKey(TSqliteStmt& stmt, int first, const TValue* key) {
  for (std::size_t i = 0; i < KeyCount(); ++i) stmt.Bind(first + static_cast<int>(i), key[i], KeyType(i));
}

bool TSQLiteCursor::GotoRowKey() {
  // The window becomes the single matching record, with neither end flag set, so Next and Prior
  // fetch around it.
  TSqliteStmt& stmt = Statement("row", [&] { return SelectList() + " WHERE " + KeyMatch(1) + kLimit; });
  BindRowKey(stmt, 1, key_.data());
  if (Fill(stmt, 1, Walk::kForward) == 0) return false;
  pos_ = 0;
  at_start_ = at_end_ = false;
  ResetGrowth();
  return true;
}

// A bookmark holds the values of the row key, each as a tag and its bytes: 'n' (null), 'i' and 'f'
// (8 bytes of an integer or a double), 'b' (1 byte), 's' (4 bytes of length, then the bytes). It
// lives only as long as the process, so the bytes are in the machine's order.
std::string TSQLiteCursor::Bookmark() const {
  std::string bookmark;
  const auto put = [&](const void* p, std::size_t n) { bookmark.append(static_cast<const char*>(p), n); };
  // Encodes the row key part of the current record; a rowid key gives 'i' plus 8 bytes, 9 bytes in
  // all.
  for (const TValue* v = Row() + columns_.size(); v != Row() + width_; ++v) {
    if (v->IsInteger()) {
      const std::int64_t i = v->ToInteger();
      bookmark += 'i';
      put(&i, sizeof i);
    } else if (v->IsFloat()) {
      const double f = v->ToFloat();
      bookmark += 'f';
      put(&f, sizeof f);
    } else if (v->IsBoolean()) {
      bookmark += 'b';
      bookmark += v->ToBoolean() ? '\1' : '\0';
    } else if (v->IsBytes()) {
      const auto n = static_cast<std::uint32_t>(v->Bytes().size());
      bookmark += 's';
      put(&n, sizeof n);
      bookmark += v->Bytes();
    } else {
      bookmark += 'n';
    }
  }
  return bookmark;
}

bool TSQLiteCursor::DecodeBookmark(const std::string& bookmark) {
  key_.clear();
  std::size_t at = 0;
  const auto take = [&](void* p, std::size_t n) {
    // Compares the remaining length rather than at + n, so a large n cannot overflow the sum.
    if (bookmark.size() - at < n) return false;
    std::memcpy(p, bookmark.data() + at, n);
    at += n;
    return true;
  };
  // Stops after KeyCount values. The check below rejects both trailing bytes and too few values.
  while (at < bookmark.size() && key_.size() < KeyCount()) {
    const char tag = bookmark[at++];
    if (tag == 'i' || tag == 'f') {
      std::int64_t i;
      double f;
      if (!(tag == 'i' ? take(&i, sizeof i) : take(&f, sizeof f))) return false;
      key_.push_back(tag == 'i' ? TValue(i) : TValue(f));
    } else if (tag == 'b') {
      char b;
      if (!take(&b, 1)) return false;
      key_.push_back(TValue(b != 0));
    } else if (tag == 's') {
      std::uint32_t n;
      if (!take(&n, sizeof n) || bookmark.size() - at < n) return false;
      // The string value is built from a view into the bookmark's bytes.
      key_.push_back(TValue(std::string_view(bookmark.data() + at, n)));
      at += n;
    } else if (tag == 'n') {
      key_.emplace_back();
    } else {
      return false;
    }
  }
  return at == bookmark.size() && key_.size() == KeyCount();
}

bool TSQLiteCursor::GotoBookmark(const std::string& bookmark) {
  return DecodeBookmark(bookmark) && GotoRowKey();
}

// The statement has no LIMIT; true when a first matching row steps.
bool TSQLiteCursor::BookmarkExists(const std::string& bookmark) {
  if (!DecodeBookmark(bookmark)) return false;
  TSqliteStmt& stmt =
      Statement("exists", [&] { return "SELECT 1 FROM " + quoted_ + " WHERE " + KeyMatch(1); });
  TStmtReset reset(stmt);
  BindRowKey(stmt, 1, key_.data());
  return stmt.Step();
}

bool TSQLiteCursor::IsIntegerRowKey(int field) const {
  // Fields outside the columns are refused; in a rowid table only the alias qualifies.
  if (field < 0 || static_cast<std::size_t>(field) >= columns_.size()) return false;
  if (primary_key_.empty()) return field == rowid_alias_;
  return primary_key_.size() == 1 && primary_key_[0] == field &&
         IsIntegerType(columns_[static_cast<std::size_t>(field)].type);
}

void TSQLiteCursor::LocateAhead(int field, const std::vector<TValue>& values, std::uint64_t run) {
  ahead_.records.clear();
  // The records were cleared first, so a run of 0 or an unsuitable field leaves nothing to take.
  if (run == 0 || !IsIntegerRowKey(field)) return;
  ahead_.field = field;
  ahead_.run = run;
  // The change count is remembered so that TakeAhead can detect any write made since.
  ahead_.changes = sqlite3_total_changes64(db_);
  std::vector<TValue> keys;
  // Only integer values can match an integer row key; the others are skipped.
  for (const TValue& value : values)
    if (value.IsInteger()) keys.push_back(value);
  const Column& column = columns_[static_cast<std::size_t>(field)];
  if (ahead_.rows.size() < keys.size() * width_) ahead_.rows.resize(keys.size() * width_);
  std::size_t read = 0;
  for (std::size_t from = 0; from < keys.size(); from += kMostAhead) {
    const std::size_t count = std::min(kMostAhead, keys.size() - from);
    // Lists of a power of two values, the last one repeated: a few statements serve every window.
    const std::size_t width = std::bit_ceil(count);
    TSqliteStmt& stmt = Statement(ahead_statements_, std::to_string(field) + ":" + std::to_string(width), [&] {
      std::string list;
      for (std::size_t i = 1; i <= width; ++i) list += (i > 1 ? ",?" : "?") + std::to_string(i);
      return SelectList() + " WHERE " + QuoteIdentifier(column.name) + " IN (" + list + ")";
    });
    TStmtReset reset(stmt);
    for (std::size_t i = 0; i < width; ++i)
      stmt.Bind(static_cast<int>(i + 1), keys[from + std::min(i, count - 1)], column.type);
    // The cap on read keeps writes inside rows' size.
    while (read < keys.size() && stmt.Step()) {
      TValue* row = &ahead_.rows[read * width_];
      ReadRow(stmt, row);
      const TValue& key = row[field];
      // A row whose key was already recorded does not advance read, so the next row overwrites its
      // slot.
      if (key.IsInteger() && ahead_.records.emplace(key.ToInteger(), read).second) ++read;
    }
  }
}

bool TSQLiteCursor::TakeAhead(const std::vector<int>& fields, const std::vector<TValue>& values,
                              TLocateOptions options, std::uint64_t run) {
  if (ahead_.records.empty()) return false;
  // A different run, or any row changed on the connection, makes the read-ahead stale, and all of
  // it is dropped.
  if (run != ahead_.run || sqlite3_total_changes64(db_) != ahead_.changes) {
    ahead_.records.clear();
    return false;
  }
  // Only an exact, single-field lookup on the read-ahead field with an integer value can be
  // served.
  if (fields.size() != 1 || fields[0] != ahead_.field || !options.Empty() || !values[0].IsInteger()) return false;
  const auto found = ahead_.records.find(values[0].ToInteger());
  if (found == ahead_.records.end()) return false;
  if (window_.size() < width_) window_.resize(width_);
  // Swapping gives the window the record and leaves the old window values in the slot, reusing
  // their storage.
  std::swap_ranges(window_.begin(), window_.begin() + static_cast<std::ptrdiff_t>(width_),
                   ahead_.rows.begin() + static_cast<std::ptrdiff_t>(found->second * width_));
  // The slot now holds swapped values, so each read-ahead record can be taken only once.
  ahead_.records.erase(found);
  count_ = 1;
  pos_ = 0;
  at_start_ = at_end_ = false;
  key_ = values;
  ResetGrowth();
  return true;
}

bool TSQLiteCursor::Locate(const std::vector<int>& fields, const std::vector<TValue>& values,
                           TLocateOptions options, std::uint64_t run) {
  if (TakeAhead(fields, values, options, run)) return true;
  const bool nocase = options.Contains(TLocateOption::loCaseInsensitive);
  const bool partial = options.Contains(TLocateOption::loPartialKey);
  // The key covers case mode, partial mode, null mask and field list; calls differing only in
  // values share one statement.
  std::string key = "locate:" + std::to_string(nocase) + std::to_string(partial) + NullMask(values);
  for (int f : fields) key += "," + std::to_string(f);
  TSqliteStmt& stmt = Statement(key, [&] {
    std::string where;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const Column& c = columns_[static_cast<std::size_t>(fields[i])];
      const std::string col = QuoteIdentifier(c.name);
      const std::string p = "?" + std::to_string(i + 1);
      const bool text = IsTextType(c.type);
      std::string term;
      if (values[i].IsNull()) {
        term = col + " IS NULL";
      } else if (partial && text) {
        // For a partial text match, the column's prefix the length of the value must equal the
        // value.
        term = "substr(" + col + ",1,length(" + p + ")) = " + p + (nocase ? " COLLATE NOCASE" : "");
      } else {
        term = col + " = " + p + (nocase && text ? " COLLATE NOCASE" : "");
      }
      where += (i ? " AND " : " WHERE ") + term;
    }
    // Fill reads one row; ORDER BY makes it the first match in the active order.
    return SelectList() + where + OrderBy(Walk::kForward) + kLimit;
  });
  // key_ holds the values so that the bound data outlives the step.
  key_ = values;
  for (std::size_t i = 0; i < key_.size(); ++i)
    stmt.Bind(static_cast<int>(i + 1), key_[i], columns_[static_cast<std::size_t>(fields[i])].type);
  if (Fill(stmt, 1, Walk::kForward) == 0) return false;
  pos_ = 0;
  at_start_ = at_end_ = false;
  ResetGrowth();
  return true;
}

bool TSQLiteCursor::Seek(const std::vector<TValue>& key, bool nearest) {
  // A key may cover 1 up to order_.size() leading order fields.
  if (key.empty() || key.size() > order_.size()) throw EDatabaseError("Invalid key field count");
  key_ = key;
  ResetGrowth();
  return SeekKey(nearest);
}

bool TSQLiteCursor::SeekPrefix(const TValue& prefix) {
  // Without an ascending text first order field and a non-empty byte prefix, a plain nearest seek
  // is done.
  if (order_.empty() || descending_ || !IsTextType(OrderType(0)) || !prefix.IsBytes() || prefix.Bytes().empty())
    return Seek({prefix}, true);
  key_.assign(1, prefix);
  ResetGrowth();
  // For example, the prefix "ab" gives the bound "ab" followed by byte 0xFF.
  const std::string bound = prefix.Bytes() + '\xFF';
  bound_.SetBytes(bound.data(), bound.size());
  return SeekKey(true);
}

bool TSQLiteCursor::SeekKey(bool nearest) {
  const bool bounded = !bound_.IsNull();
  const std::string kind = std::string(bounded ? "bounded " : "") + (nearest ? "nearest:" : "key:");
  TSqliteStmt& stmt = Statement(kind + NullMask(key_), [&] {
    std::string where;
    if (nearest) {
      where = After(Walk::kForward, key_, key_.size(), true);
    } else {
      for (std::size_t i = 0; i < key_.size(); ++i) {
        const std::string col = QuoteIdentifier(columns_[static_cast<std::size_t>(order_[i])].name);
        where += (i ? " AND " : "") + (key_[i].IsNull() ? col + " IS NULL" : col + " = ?" + std::to_string(i + 1));
      }
    }
    return SelectList() + " WHERE " + where + BoundCondition() + OrderBy(Walk::kForward) + kLimit;
  });
  BindKey(stmt, key_);
  if (bounded) stmt.Bind(kBoundParam, bound_, OrderType(0));
  // An exact seek reads one record, and a nearest seek reads a growing block.
  const std::size_t limit = nearest ? NextBlock() : 1;
  const std::size_t got = Fill(stmt, limit, Walk::kForward);
  if (bounded && got < limit) {
    // The run of the prefix ends within this block: later blocks start small again.
    EndRun();
    // The bound is cleared and the block is 1, so the retry is an unbounded seek that reads one
    // record.
    if (got == 0) return SeekKey(nearest);
    pos_ = 0;
    at_start_ = at_end_ = false;
    return true;
  }
  if (got == 0) {
    // With nothing at or after the key, the cursor still moves to the last record, but the seek
    // reports false.
    if (nearest) Last();
    return false;
  }
  pos_ = 0;
  at_start_ = false;
  // An exact seek's one-record window never sets at_end_, so Next reads on from it.
  at_end_ = nearest && got < limit;
  return true;
}

void TSQLiteCursor::Insert(std::vector<TValue>& row, const std::vector<bool>& assigned) {
  // The columns left to their defaults (or to the rowid) pick the statement.
  constexpr std::string_view kPrefix = "insert:";
  // The member buffer is reused so that building the key does not allocate on every insert.
  std::string& key = insert_key_;
  key.assign(kPrefix);
  bool defaults = false;
  // A primary key that stands for the rowid is always written: its default could not be found again.
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const bool written = !primary_key_.empty() && IsKeyField(static_cast<int>(i));
    // A null is left out when it is an unassigned field with a default that is not a key field, or
    // when it is the rowid alias, which SQLite then assigns.
    const bool omit = row[i].IsNull() && ((!assigned[i] && columns_[i].has_default && !written) ||
                                          static_cast<int>(i) == rowid_alias_);
    key += omit ? '-' : '+';
    // When a default fills a field, its value is known only by reading the record back.
    defaults |= omit && columns_[i].has_default;
  }
  // mask points at the +/- flags after the prefix; both the SQL and the binding walk it.
  const char* mask = key.c_str() + kPrefix.size();
  TSqliteStmt& stmt = Statement(key, [&] {
    std::string names, values;
    int n = 0;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
      if (mask[i] != '+') continue;
      names += (n ? "," : "") + QuoteIdentifier(columns_[i].name);
      values += (n ? ",?" : "?") + std::to_string(n + 1);
      ++n;
    }
    // When every column is left out, the row is inserted with DEFAULT VALUES.
    return n == 0 ? "INSERT INTO " + quoted_ + " DEFAULT VALUES"
                  : "INSERT INTO " + quoted_ + "(" + names + ") VALUES(" + values + ")";
  });
  {
    TStmtReset reset(stmt);
    // Parameters are numbered over the written columns only, in column order.
    for (std::size_t i = 0, p = 1; i < columns_.size(); ++i)
      if (mask[i] == '+') stmt.Bind(static_cast<int>(p++), row[i], columns_[i].type);
    stmt.Step();
  }
  key_.clear();
  if (primary_key_.empty()) {
    // In a rowid table the new row is found by its rowid, which is also stored in the alias field
    // when one exists.
    const std::int64_t rowid = sqlite3_last_insert_rowid(db_);
    if (rowid_alias_ >= 0) row[static_cast<std::size_t>(rowid_alias_)] = TValue(rowid);
    key_.emplace_back(rowid);
  } else {
    for (int f : primary_key_) key_.push_back(row[static_cast<std::size_t>(f)]);
  }
  ResetGrowth();
  // When defaults applied, the stored record is reread and its field values are copied back into
  // row.
  if (defaults && GotoRowKey()) {
    for (std::size_t i = 0; i < columns_.size(); ++i) row[i] = window_[i];
    return;
  }
  window_.resize(std::max(window_.size(), width_));
  // Otherwise row's values move into a one-record window, leaving row's entries moved-from.
  for (std::size_t i = 0; i < columns_.size(); ++i) window_[i] = std::move(row[i]);
  std::move(key_.begin(), key_.end(), window_.begin() + static_cast<std::ptrdiff_t>(columns_.size()));
  count_ = 1;
  pos_ = 0;
  at_start_ = at_end_ = false;
}

void TSQLiteCursor::Update(std::vector<TValue>& row, const std::vector<bool>& modified) {
  if (Row() == nullptr) throw EDatabaseError("No current record");
  std::string mask, sets;
  int n = 0;
  bool moved = false;
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    mask += modified[i] ? '+' : '-';
    if (!modified[i]) continue;
    // The modified values bind to ?1..?n, and KeyMatch puts the row key after them at ?n+1.
    sets += (n ? "," : "") + QuoteIdentifier(columns_[i].name) + " = ?" + std::to_string(n + 1);
    ++n;
    // A change to a key field or an order field may move the record in the order.
    moved |= IsKeyField(static_cast<int>(i)) ||
             std::find(order_.begin(), order_.end(), static_cast<int>(i)) != order_.end();
  }
  TValue* current = &window_[pos_ * width_];
  if (n > 0) {
    TSqliteStmt& stmt = Statement(
        "update:" + mask, [&] { return "UPDATE " + quoted_ + " SET " + sets + " WHERE " + KeyMatch(n + 1); });
    TStmtReset reset(stmt);
    for (std::size_t i = 0, p = 1; i < columns_.size(); ++i)
      if (modified[i]) stmt.Bind(static_cast<int>(p++), row[i], columns_[i].type);
    BindRowKey(stmt, n + 1, current + columns_.size());
    stmt.Step();
    // sqlite3_changes64 counts the rows this UPDATE changed; none means the key no longer matches.
    if (sqlite3_changes64(db_) == 0) throw EDatabaseError("Record not found or changed by another user");
  }
  // The window copies every field from row, not only the modified ones.
  for (std::size_t i = 0; i < columns_.size(); ++i) current[i] = row[i];
  for (std::size_t i = 0; i < KeyCount(); ++i) {
    const int f = KeyField(i);
    // Row key values follow modified key fields; a rowid shown by no field has f of -1 and stays
    // as it was.
    if (f >= 0 && modified[static_cast<std::size_t>(f)])
      current[columns_.size() + i] = row[static_cast<std::size_t>(f)];
  }
  if (moved) {
    // The record may have moved in the order: keep it alone in the window.
    if (pos_ != 0) std::swap_ranges(current, current + width_, window_.begin());
    count_ = 1;
    pos_ = 0;
    at_start_ = at_end_ = false;
    ResetGrowth();
  }
}

bool TSQLiteCursor::Delete() {
  if (Row() == nullptr) throw EDatabaseError("No current record");
  TSqliteStmt& stmt = Statement("delete", [&] { return "DELETE FROM " + quoted_ + " WHERE " + KeyMatch(1); });
  {
    TStmtReset reset(stmt);
    BindRowKey(stmt, 1, Row() + columns_.size());
    stmt.Step();
    if (sqlite3_changes64(db_) == 0) throw EDatabaseError("Record not found or changed by another user");
  }
  // Copied before the shift because FetchFrom needs the deleted record's order key after its slot
  // is overwritten.
  const std::vector<TValue> deleted(Row(), Row() + width_);
  const auto first = window_.begin() + static_cast<std::ptrdiff_t>(pos_ * width_);
  // Shifts the later records down by one, so pos_ now names the record that followed.
  std::move(first + static_cast<std::ptrdiff_t>(width_),
            window_.begin() + static_cast<std::ptrdiff_t>(count_ * width_), first);
  --count_;
  if (pos_ < count_) return true;
  // At the window's end with more records beyond, the block after the deleted key is read, and its
  // first record becomes current.
  if (!at_end_ && FetchFrom(deleted.data(), Walk::kForward) > 0) return true;
  at_end_ = true;
  // The last record of the window becomes current, and false tells the caller the cursor moved
  // back.
  if (count_ > 0) {
    pos_ = count_ - 1;
    return false;
  }
  // The window is empty, so the block before is read; backward FetchFrom leaves its last record
  // current, and nothing lies after it.
  if (!at_start_ && FetchFrom(deleted.data(), Walk::kBackward) > 0) {
    at_end_ = true;
    return false;
  }
  // No record remains on either side.
  count_ = pos_ = 0;
  return false;
}

void TSQLiteCursor::Refresh() {
  // The current record is reread by its row key; when there is none or it is gone, the cursor goes
  // to First.
  if (Row() != nullptr) {
    key_.assign(Row() + columns_.size(), Row() + width_);
    if (GotoRowKey()) return;
  }
  First();
}

}  // namespace lexhound::detail
