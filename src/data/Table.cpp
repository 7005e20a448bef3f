/*
 * Implements the keyed-table base. Its property setters refuse to change an open table's
 * structure, its order logic switches between ordering by index name and ordering by a field list,
 * and its storage operations check their preconditions before calling the backend's Do hooks.
 * ResolveOrder turns IndexName or IndexFieldNames, together with IndexDefs, into the concrete
 * field list that IndexFields, IndexDescending and the key searches use. A key search runs in this
 * order: SetKey or EditKey, then field assignments into the key buffer, then GotoKey, GotoNearest
 * or GotoNearestPrefix.
 */
#include "data/Table.h"

#include <strings.h>

namespace lexhound {

TCustomTable::TCustomTable(TComponent* owner) : TDataSet(owner), index_defs_(this) {}

void TCustomTable::CheckInactive(const char* what) const {
  // DatabaseError throws, so every setter that calls this leaves an open table unchanged.
  if (Active()) DatabaseError(std::string("Cannot change ") + what + " of an open table");
}

void TCustomTable::SetDatabaseName(const std::string& value) {
  if (value == database_name_) return;
  CheckInactive("the database");
  database_name_ = value;
}

void TCustomTable::SetTableName(const std::string& value) {
  if (value == table_name_) return;
  CheckInactive("the table name");
  table_name_ = value;
  // The field and index definitions describe the old table, so they are dropped along with the
  // name.
  FieldDefs().Clear();
  index_defs_.Clear();
}

void TCustomTable::SetExclusive(bool value) {
  if (value == exclusive_) return;
  CheckInactive("exclusive use");
  exclusive_ = value;
}

void TCustomTable::SetIndexName(const std::string& value) {
  // Setting the same name returns early only when no field list is active; otherwise ChangeOrder
  // still runs so the field list is cleared.
  if (value == index_name_ && index_field_names_.empty()) return;
  ChangeOrder(value, "");
}

void TCustomTable::SetIndexFieldNames(const std::string& value) {
  if (value == index_field_names_ && index_name_.empty()) return;
  ChangeOrder("", value);
}

void TCustomTable::ChangeOrder(const std::string& index_name, const std::string& index_field_names) {
  // The old order is saved so that, if an open table fails to switch, both properties are restored
  // before the exception is rethrown.
  const std::string old_name = index_name_, old_fields = index_field_names_;
  index_name_ = index_name;
  index_field_names_ = index_field_names;
  if (!Active()) return;
  try {
    CheckBrowseMode();
    DoOrderChanged();
  } catch (...) {
    index_name_ = old_name;
    index_field_names_ = old_fields;
    throw;
  }
}

TCustomTable::TOrder TCustomTable::ResolveOrder() {
  TOrder order;
  // A field list takes priority over an index name. That order descends only when IndexDefs finds
  // an index for those fields and that index is marked descending.
  if (!index_field_names_.empty()) {
    order.fields = SplitFieldNames(index_field_names_);
    const TIndexDef* def = index_defs_.GetIndexForFields(index_field_names_);
    order.descending = def != nullptr && def->Options.Contains(TIndexOption::ixDescending);
    return order;
  }
  const TIndexDef* def = nullptr;
  if (!index_name_.empty()) {
    def = index_defs_.Find(index_name_);
    if (def == nullptr) DatabaseError("Index '" + index_name_ + "' not found in table '" + table_name_ + "'");
  } else {
    // With neither property set, the primary index gives the order; if several are flagged
    // primary, the loop keeps the last one.
    for (const TIndexDef& d : index_defs_.List())
      if (d.Options.Contains(TIndexOption::ixPrimary)) def = &d;
  }
  // No index at all leaves fields empty, which means the table's natural order.
  if (def != nullptr) {
    if (def->Options.Contains(TIndexOption::ixExpression))
      DatabaseError("Index '" + def->Name + "' is an expression index and cannot order the table");
    order.fields = SplitFieldNames(def->Fields);
    order.descending = def->Options.Contains(TIndexOption::ixDescending);
  }
  return order;
}

int TCustomTable::IndexFieldCount() const {
  // ResolveOrder is non-const, hence the casts; the order is worked out again on every call.
  const_cast<TCustomTable*>(this)->CheckActive();
  return static_cast<int>(const_cast<TCustomTable*>(this)->ResolveOrder().fields.size());
}

TField* TCustomTable::IndexFields(int index) const {
  const TOrder order = const_cast<TCustomTable*>(this)->ResolveOrder();
  if (index < 0 || index >= static_cast<int>(order.fields.size())) DatabaseError("Index field out of range");
  return FieldByName(order.fields[static_cast<std::size_t>(index)]);
}

bool TCustomTable::IndexDescending() const { return const_cast<TCustomTable*>(this)->ResolveOrder().descending; }

void TCustomTable::SetKey() {
  CheckBrowseMode();
  // assign sets every slot, one per field, to null, while EditKey's resize keeps earlier key
  // values and only adds or drops slots to match FieldCount.
  key_buffer_.assign(static_cast<std::size_t>(FieldCount()), TValue());
  SetState(TDataSetState::dsSetKey);
}

void TCustomTable::EditKey() {
  CheckBrowseMode();
  key_buffer_.resize(static_cast<std::size_t>(FieldCount()));
  SetState(TDataSetState::dsSetKey);
}

bool TCustomTable::GotoKeyCommon(TKeySeek seek) {
  CheckActive();
  const TOrder order = ResolveOrder();
  if (order.fields.empty()) DatabaseError("Table '" + table_name_ + "' has no index to search a key on");
  int count = static_cast<int>(order.fields.size());
  // KeyFieldCount narrows the comparison only when it lies between 1 and the order's length. With
  // order (Last, First, Id), a value of 2 compares Last and First, while 0 or 5 compares all
  // three. A prefix search always uses only the first field.
  if (key_field_count_ > 0 && key_field_count_ < count) count = key_field_count_;
  if (seek == TKeySeek::ksPrefix) count = 1;
  // Resizing keeps the indexing below in range when SetKey was never called or the field count
  // changed; slots never set are null.
  key_buffer_.resize(static_cast<std::size_t>(FieldCount()));
  // Each key value is read from the buffer at the field's own index, so the buffer is laid out by
  // field position, not by order position.
  std::vector<TValue> key;
  for (int i = 0; i < count; ++i)
    key.push_back(key_buffer_[static_cast<std::size_t>(FieldByName(order.fields[static_cast<std::size_t>(i)])->Index())]);
  // The state returns to browse before the backend search, so dsSetKey is left even when nothing
  // is found.
  SetState(TDataSetState::dsBrowse);
  const bool nearest = seek != TKeySeek::ksExact;
  const bool found = seek == TKeySeek::ksPrefix ? DoGotoPrefix(key[0]) : DoGotoKey(key, count, nearest);
  // An exact miss leaves the cursor where it was; a nearest or prefix search always reports its
  // new position, found or not.
  if (found || nearest) CursorPositioned(found);
  return found;
}

bool TCustomTable::GotoKey() { return GotoKeyCommon(TKeySeek::ksExact); }
void TCustomTable::GotoNearest() { GotoKeyCommon(TKeySeek::ksNearest); }
void TCustomTable::GotoNearestPrefix() { GotoKeyCommon(TKeySeek::ksPrefix); }

void TCustomTable::CheckCanModify() {}

void TCustomTable::CreateTable() {
  CheckInactive("the structure");
  if (table_name_.empty()) DatabaseError("Missing TableName");
  if (FieldDefs().Count() == 0) DatabaseError("Table '" + table_name_ + "' has no field definitions");
  DoCreateTable();
}

void TCustomTable::DeleteTable() {
  CheckInactive("the structure");
  if (table_name_.empty()) DatabaseError("Missing TableName");
  DoDeleteTable();
}

bool TCustomTable::Exists() {
  // Without a table name there is nothing to look for, and the backend is not asked.
  if (table_name_.empty()) return false;
  return DoExists();
}

void TCustomTable::AddIndex(const std::string& name, const std::string& fields, TIndexOptions options) {
  if (table_name_.empty()) DatabaseError("Missing TableName");
  // A field list that splits into no names, such as an empty string, is refused before the backend
  // sees it.
  if (SplitFieldNames(fields).empty()) DatabaseError("Index '" + name + "' has no fields");
  TIndexDef def{name, fields, options, {}};
  DoAddIndex(def);
  // IndexDefs is updated only after the backend call returns; if that call throws, the definitions
  // stay as they were.
  index_defs_.Update();
}

void TCustomTable::DeleteIndex(const std::string& name) {
  if (table_name_.empty()) DatabaseError("Missing TableName");
  // Only the index chosen by name is protected, compared without regard to case; an order set
  // through IndexFieldNames does not block dropping the index that serves it.
  if (Active() && strcasecmp(name.c_str(), index_name_.c_str()) == 0)
    DatabaseError("Cannot delete the active index '" + name + "'");
  DoDeleteIndex(name);
  index_defs_.Update();
}

void TCustomTable::EmptyTable() {
  // Pending edits are checked only on an open table, and an open table is refreshed afterwards so
  // it shows no records.
  if (Active()) CheckBrowseMode();
  DoEmptyTable();
  if (Active()) Refresh();
}

}  // namespace lexhound

