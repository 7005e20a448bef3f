#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/Table.h"
#include "data/sqlite/Connection.h"

namespace lexhound {

namespace detail {
class TSQLiteCursor;
class TTableLock;

// A table as the locks of exclusive opening know it: the database file's canonical path and the
// table name in lower case.
struct TTableName {
  std::string file;
  std::string table;
};
}

// A keyed table over any table of an SQLite database file, including tables the application
// created itself. Declared column types map to field types (INTEGER to integer, VARCHAR(n) to a
// string of size n, TEXT to memo, BLOB to blob, REAL to float, ...); an INTEGER PRIMARY KEY is the
// table's primary order (rowid order). A table without a rowid (WITHOUT ROWID) is walked by its
// primary key, which then serves wherever the rowid serves: bookmarks, positioning, updates.
//
// Records are read in blocks in the active order (keyset paging over the order's fields and the
// rowid or primary key), through statements prepared once per table; locate, go to key, go to nearest,
// insert, edit and delete each run one prepared statement.
//
// The database is Database when set, otherwise the shared connection of the file DatabaseName.
// Index names are stored with the table name in front ("table:name") because SQLite index names
// are global to the database file; IndexDefs shows them without it.
//
// TSQLiteCustomTable is the whole of it; the keyed-table libraries that run on SQLite files derive
// their table classes from it (not from TSQLiteTable, so that each is a class of its own library).
class TSQLiteCustomTable : public TCustomTable {
  LEXHOUND_CLASS(TSQLiteCustomTable, TCustomTable)

 public:
  explicit TSQLiteCustomTable(TComponent* owner = nullptr);
  ~TSQLiteCustomTable() override;

  TSQLiteDatabase* Database() const { return database_; }
  void SetDatabase(TSQLiteDatabase* value);
  TCustomConnection* Connection() override { return &Db(); }
  void BeginRead() override;
  void EndRead() override;
  // Records read per block.
  int BlockSize() const { return block_size_; }
  void SetBlockSize(int value) { block_size_ = value < 1 ? 1 : value; }
  // Reads the one column in the table's storage order, without moving the cursor.
  void ScanIntegers(int index, const std::function<void(std::int64_t)>& each) override;
  // By the rowid or an integer primary key of one field, while a run of reads holds its snapshot
  // (BeginRead): the records of kFewestAhead or more values are read in one statement, and found by
  // Locate until the run ends or the connection changes a row; fewer are read as fast one by one.
  bool LocatesAhead(const std::string& key_field) override;
  void LocateAhead(const std::string& key_field, const std::vector<TValue>& values) override;
  static constexpr std::size_t kFewestAhead = 8;

 protected:
  // The file of the shared connection used without a Database: by default DatabaseName.
  virtual std::string DatabaseFile() const { return DatabaseName(); }
  void Notification(TComponent* component, TOperation operation) override;
  void InternalOpen() override;
  void InternalClose() override;
  bool InternalFirst() override;
  bool InternalLast() override;
  bool InternalNext() override;
  bool InternalPrior() override;
  const TValue* InternalRow() const override;
  TBookmark InternalGetBookmark() override;
  bool InternalGotoBookmark(const TBookmark& bookmark) override;
  bool InternalBookmarkValid(const TBookmark& bookmark) override;
  bool InternalLocate(const std::vector<int>& fields, const std::vector<TValue>& values,
                      TLocateOptions options) override;
  void InternalInsert(std::vector<TValue>& row, const std::vector<bool>& assigned) override;
  void InternalUpdate(std::vector<TValue>& row, const std::vector<bool>& modified) override;
  bool InternalDelete() override;
  void InternalRefresh() override;
  void UpdateFieldDefs() override;
  void UpdateIndexDefs() override;

  void DoCreateTable() override;
  void DoDeleteTable() override;
  bool DoExists() override;
  void DoAddIndex(const TIndexDef& def) override;
  void DoDeleteIndex(const std::string& name) override;
  void DoEmptyTable() override;
  void DoOrderChanged() override;
  bool DoGotoKey(const std::vector<TValue>& key, int count, bool nearest) override;
  bool DoGotoPrefix(const TValue& key) override;

 private:
  TSQLiteDatabase& Db();
  detail::TSQLiteCursor& Cursor() const;
  // The field `key_field` when records can be read ahead by it, else null (see LocatesAhead).
  const TField* AheadField(const std::string& key_field);
  std::string PhysicalIndexName(const std::string& name) const;
  // The table among the tables open anywhere: its database file and its name.
  detail::TTableName LockName();
  std::vector<int> OrderFields(const TOrder& order) const;

  // Definitions as last read from the schema, with where and at which schema version: read again
  // at the same version they are the same, so an update assigns the copy instead of querying.
  template <class TDef>
  struct TSchemaCopy {
    const TSQLiteDatabase* db = nullptr;
    std::string table;
    std::int64_t version = -1;
    std::vector<TDef> defs;

    bool Matches(const TSQLiteDatabase& d, const std::string& t, std::int64_t v) const {
      return db == &d && version == v && v >= 0 && table == t;
    }
  };

  TSQLiteDatabase* database_ = nullptr;
  std::shared_ptr<TSQLiteDatabase> shared_;
  TSchemaCopy<TFieldDef> field_defs_copy_;
  // What the cursor needs besides the field definitions, one per field of field_defs_copy_.
  struct TColumnTraits {
    bool has_default;
    bool integer_key;  // the INTEGER PRIMARY KEY column, which is the rowid
    int pk_position;   // position in the primary key from 1; 0 outside it
  };
  // Reads the columns into field_defs_copy_ and column_traits_ unless they are current; false when
  // the table does not exist.
  bool ReadColumns();
  std::vector<TColumnTraits> column_traits_;
  bool without_rowid_ = false;  // of the table of field_defs_copy_
  TSchemaCopy<TIndexDef> index_defs_copy_;
  std::unique_ptr<detail::TSQLiteCursor> cursor_;
  std::unique_ptr<detail::TTableLock> lock_;
  int block_size_ = 256;
  int reads_ = 0;  // BeginRead calls not yet ended
};

// The table class of SQLite databases.
class TSQLiteTable : public TSQLiteCustomTable {
  LEXHOUND_CLASS(TSQLiteTable, TSQLiteCustomTable)

 public:
  explicit TSQLiteTable(TComponent* owner = nullptr) : TSQLiteCustomTable(owner) {}
};

}  // namespace lexhound
