#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/DataSet.h"
#include "data/sqlite/Handle.h"

namespace lexhound::detail {

// The keyed cursor of an SQLite table: a window of consecutive records of the active order, read
// by keyset paging on (order fields..., row key), which is unique, so that each block continues
// exactly after (or before) the block it follows. The row key tells records apart: the rowid, or
// the primary key of a table without one (WITHOUT ROWID). A block of the window holds, per record,
// the stored values of the fields and, last, the values of the row key.
//
// Statements are prepared on first use and kept, keyed by their shape (kind, and which bound key
// values are null: row-value comparisons never match a null, so keys holding nulls use an
// expanded comparison in which a null is smaller than every value, as SQLite orders them).
class TSQLiteCursor {
 public:
  struct Column {
    std::string name;
    TFieldType type;
    bool has_default;
  };
  TSQLiteCursor(sqlite3* db, std::string table, std::vector<Column> columns, int block_size);

  // The field that is an alias of the rowid (INTEGER PRIMARY KEY), or -1.
  void SetRowidAlias(int field) { rowid_alias_ = field; }
  // The table has no rowid: its primary key `fields` are the row key. Before the first move.
  void SetPrimaryKey(std::vector<int> fields);
  // The active order as field positions; empty for rowid order. Keeps no window.
  void SetOrder(std::vector<int> fields, bool descending);

  bool First();
  bool Last();
  bool Next();
  bool Prior();
  const TValue* Row() const { return pos_ < count_ ? &window_[pos_ * width_] : nullptr; }
  // The row key of the current record, as an opaque bookmark.
  std::string Bookmark() const;
  // Makes the record of a bookmark current; false (position kept) when it no longer exists or the
  // bookmark is not one of this cursor's.
  bool GotoBookmark(const std::string& bookmark);
  bool BookmarkExists(const std::string& bookmark);
  // `run` is the snapshot run the caller reads in (0 for none): a record that LocateAhead read in
  // the same run, with no row changed by the connection since, is found without a statement.
  bool Locate(const std::vector<int>& fields, const std::vector<TValue>& values, TLocateOptions options,
              std::uint64_t run);
  // Whether `field` alone is the row key and holds integers: the rowid's alias, or the integer
  // primary key of one field of a table without a rowid.
  bool IsIntegerRowKey(int field) const;
  // Reads the records whose `field` (an integer row key) holds one of `values`, at most
  // kMostAhead values to a statement, for the Locate calls of snapshot run `run` that follow;
  // what was read ahead before is dropped.
  void LocateAhead(int field, const std::vector<TValue>& values, std::uint64_t run);
  static constexpr std::size_t kMostAhead = 256;
  // First record whose first key.size() order fields equal `key` (or, nearest, follow it).
  bool Seek(const std::vector<TValue>& key, bool nearest);
  // Seek(nearest) on the first order field, bounding the blocks read forward to the records whose
  // first order field begins with `prefix` while the walk stays among them; after them, blocks
  // start again from one record. Without an ascending text first field, a plain nearest seek.
  bool SeekPrefix(const TValue& prefix);
  // Adds `row` (its values move into the cursor's window, which then holds the new record).
  void Insert(std::vector<TValue>& row, const std::vector<bool>& assigned);
  void Update(std::vector<TValue>& row, const std::vector<bool>& modified);
  bool Delete();
  void Refresh();

 private:
  enum class Walk { kForward, kBackward };
  using TStatements = std::map<std::string, TSqliteStmt>;
  // The statement of `key` in `statements` (by default those of the active order), prepared from
  // make_sql() the first time it is asked for.
  template <typename MakeSql>
  TSqliteStmt& Statement(TStatements& statements, const std::string& key, MakeSql make_sql);
  template <typename MakeSql>
  TSqliteStmt& Statement(const std::string& key, MakeSql make_sql);
  std::string SelectList() const;
  std::size_t KeyCount() const { return primary_key_.empty() ? 1 : primary_key_.size(); }
  std::string KeyColumn(std::size_t i) const;
  TFieldType KeyType(std::size_t i) const;
  // The field that holds value i of the row key, or -1 for a rowid that no field shows.
  int KeyField(std::size_t i) const;
  bool IsKeyField(int field) const;
  // Binds the row key `key` to the parameters from `first` on.
  void BindRowKey(TSqliteStmt& stmt, int first, const TValue* key);
  // "k1 = ?first AND k2 = ?first+1 ..." over the row key.
  std::string KeyMatch(int first) const;
  // Reads the row key of `bookmark` into key_; false when it is not one.
  bool DecodeBookmark(const std::string& bookmark);
  // The record whose row key is in key_.
  bool GotoRowKey();
  std::string OrderBy(Walk walk) const;
  // Condition "after `key` in the walk's direction" on the first `count` order columns (the
  // rowid being the last order column); `inclusive` admits equality.
  std::string After(Walk walk, const std::vector<TValue>& key, std::size_t count, bool inclusive) const;
  std::string NullMask(const std::vector<TValue>& key) const;
  // Runs `stmt` (already bound), reading up to `limit` rows into the window (reversed for a
  // backward walk). Returns the rows read; with none the window stays as it was.
  std::size_t Fill(TSqliteStmt& stmt, std::size_t limit, Walk walk);
  // The current row of `stmt` into `row` (width_ values): the fields, then the row key.
  void ReadRow(const TSqliteStmt& stmt, TValue* row) const;
  // Makes the record that was read ahead for the Locate of `values` on `fields` the window; false
  // when there is none to take (and nothing is kept when what was read ahead may be out of date).
  bool TakeAhead(const std::vector<int>& fields, const std::vector<TValue>& values, TLocateOptions options,
                 std::uint64_t run);
  // Reads a block after (or before) the order key of `row`.
  std::size_t FetchFrom(const TValue* row, Walk walk);
  void BindKey(TSqliteStmt& stmt, const std::vector<TValue>& key);
  void ResetGrowth() {
    block_ = 16;
    bound_.Clear();
  }
  // The walk has left the run of a prefix seek: no bound any more, and blocks start from one
  // record (the walk usually stops at the first record after the run).
  void EndRun() {
    bound_.Clear();
    block_ = 1;
  }
  // " AND <first order field> < ?<bound parameter>" while a prefix bound holds, else "".
  std::string BoundCondition() const;
  // Seek of key_ (with the prefix bound, when one holds) from the current block size.
  bool SeekKey(bool nearest);
  std::size_t NextBlock();
  TFieldType OrderType(std::size_t i) const;

  sqlite3* db_;
  std::string table_;
  std::string quoted_;
  std::vector<Column> columns_;
  std::size_t width_;  // columns + row key
  std::size_t max_block_;
  std::size_t block_ = 16;
  std::vector<int> order_;
  bool descending_ = false;
  int rowid_alias_ = -1;
  std::vector<int> primary_key_;  // the row key's fields; empty: the rowid
  TStatements statements_;
  // The statements of LocateAhead, which read in no order: they stay prepared when it changes.
  TStatements ahead_statements_;
  std::string insert_key_;  // Insert's statement key, kept for its buffer

  std::vector<TValue> window_, scratch_;
  std::size_t count_ = 0;  // records in the window
  std::size_t pos_ = 0;    // current record in the window (count_ when none)
  bool at_start_ = false;  // the window begins with the first record of the order
  bool at_end_ = false;    // the window ends with the last record of the order
  std::vector<TValue> key_;  // bound key values; they must outlive the step
  // While a prefix seek's run lasts: the text just after every value that begins with the prefix
  // (the prefix and a 0xFF byte, which no UTF-8 text holds), else null.
  TValue bound_;
  // The records read ahead (width_ values each, kept between windows so that their texts reuse
  // their storage), found by the integer of their key field, with the snapshot run they were read in
  // and the connection's count of changed rows then.
  struct TAhead {
    int field = -1;
    std::uint64_t run = 0;
    std::int64_t changes = 0;
    std::vector<TValue> rows;
    std::unordered_map<std::int64_t, std::size_t> records;  // key -> record in rows
  };
  TAhead ahead_;
};

}  // namespace lexhound::detail
