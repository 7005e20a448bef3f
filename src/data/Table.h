#pragma once

#include <string>
#include <vector>

#include "data/Connection.h"
#include "data/DataSet.h"

namespace lexhound {

// A keyed table: a stored table walked in the order of one of its indexes (IndexName) or of a list
// of its fields (IndexFieldNames), with search keys on that order. Setting one of IndexName and
// IndexFieldNames clears the other; both empty means the table's primary order. Changing the order
// of an open table keeps the current record.
class TCustomTable : public TDataSet {
  LEXHOUND_CLASS(TCustomTable, TDataSet)

 public:
  explicit TCustomTable(TComponent* owner = nullptr);

  // The database: for file-based engines the file, otherwise the name of a connection.
  const std::string& DatabaseName() const { return database_name_; }
  void SetDatabaseName(const std::string& value);
  const std::string& TableName() const { return table_name_; }
  void SetTableName(const std::string& value);
  const std::string& IndexName() const { return index_name_; }
  void SetIndexName(const std::string& value);
  const std::string& IndexFieldNames() const { return index_field_names_; }
  void SetIndexFieldNames(const std::string& value);
  TIndexDefs& IndexDefs() { return index_defs_; }
  const TIndexDefs& IndexDefs() const { return index_defs_; }
  // The fields of the active order, from its first one.
  int IndexFieldCount() const;
  TField* IndexFields(int index) const;
  // Whether the active order descends.
  bool IndexDescending() const;
  // Opening exclusively fails while another dataset has the table open, and keeps others out.
  bool Exclusive() const { return exclusive_; }
  void SetExclusive(bool value);
  // The connection through which the table reaches its database (for transactions).
  virtual TCustomConnection* Connection() = 0;

  // Search keys. SetKey empties the key buffer and EditKey keeps it; both enter dsSetKey, in which
  // assigning the active order's fields fills the key. GotoKey and GotoNearest leave dsSetKey.
  void SetKey();
  void EditKey();
  // Number of leading order fields that GotoKey and GotoNearest compare (0: all of them).
  int KeyFieldCount() const { return key_field_count_; }
  void SetKeyFieldCount(int value) { key_field_count_ = value; }
  // Goes to the first record whose key fields equal the key; false when there is none (the
  // position is then kept).
  bool GotoKey();
  // Goes to the first record whose key fields are at or after the key in the active order; at
  // the end when there is none.
  void GotoNearest();
  // GotoNearest on the first key field alone, for a forward walk over the records whose first order
  // field begins with that key (a text): records are read ahead only up to the end of that run, so
  // that a walk ending just after it reads little more than the run. Walking on beyond the run reads
  // every record, as after GotoNearest.
  void GotoNearestPrefix();

  // Storage. CreateTable builds the table from FieldDefs and IndexDefs (closed table only);
  // DeleteTable drops it; AddIndex adds an index to the stored table.
  void CreateTable();
  void DeleteTable();
  bool Exists();
  void AddIndex(const std::string& name, const std::string& fields, TIndexOptions options);
  void DeleteIndex(const std::string& name);
  void EmptyTable();

 protected:
  std::vector<TValue>* KeyBuffer() override { return &key_buffer_; }
  void CheckCanModify() override;

  // Backend operations.
  virtual void DoCreateTable() = 0;
  virtual void DoDeleteTable() = 0;
  virtual bool DoExists() = 0;
  virtual void DoAddIndex(const TIndexDef& def) = 0;
  virtual void DoDeleteIndex(const std::string& name) = 0;
  virtual void DoEmptyTable() = 0;
  // The order changed on the open table: re-read in the new order, keeping the current record.
  virtual void DoOrderChanged() = 0;
  // Positions on the first record whose first `count` order fields equal (`nearest` false) or
  // are at or after (`nearest` true) `key`; values in stored form. Returns whether one is current.
  virtual bool DoGotoKey(const std::vector<TValue>& key, int count, bool nearest) = 0;
  // GotoNearestPrefix on `key` (the first order field, stored form); by default DoGotoKey nearest.
  virtual bool DoGotoPrefix(const TValue& key) { return DoGotoKey({key}, 1, true); }

  // The resolved active order: fields (names as stored), descending flag. Empty fields: the
  // table's natural order.
  struct TOrder {
    std::vector<std::string> fields;
    bool descending = false;
  };
  // Resolves IndexName / IndexFieldNames against IndexDefs; raises for an unknown index name.
  TOrder ResolveOrder();
  void CheckInactive(const char* what) const;

 private:
  // Selects the order by index name or by index fields (one of them empty), restoring the previous
  // order when the open table cannot switch.
  void ChangeOrder(const std::string& index_name, const std::string& index_field_names);
  enum class TKeySeek { ksExact, ksNearest, ksPrefix };
  bool GotoKeyCommon(TKeySeek seek);

  std::string database_name_;
  std::string table_name_;
  std::string index_name_;
  std::string index_field_names_;
  TIndexDefs index_defs_;
  bool exclusive_ = false;
  int key_field_count_ = 0;
  std::vector<TValue> key_buffer_;
};

}  // namespace lexhound
