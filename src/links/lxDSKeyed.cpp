/*
 * Implements table-backed words and text links whose index handling, own transactions and
 * like-index check are chosen by TKeyedTableTraits. The words link defines its word, like and
 * reverse indexes, seeks a pattern's prefix before a scan and keeps its properties in a row found
 * by a reserved word. The text link reports and sets table and index information and positions by
 * location through its index field. The keyed_table procedures clear, create, lock and run
 * transactions on any TCustomTable and raise kErrDataSetNotSupported for other data sets.
 */
#include "links/lxDSKeyed.h"

#include <exception>
#include <utility>
#include <vector>

#include "engine/lxConst.h"
#include "links/lxDSInt.h"
#include "platform/Cleanup.h"
#include "platform/Streams.h"

namespace lexhound {

using keyed_table::AsTable;

namespace {

// Codes are treated as a contiguous range from diDatabaseName up to last inclusive.
bool IsInfoCode(std::int32_t code, std::int32_t last) { return code >= diDatabaseName && code <= last; }

std::string GetTableInfo(const TCustomTable& table, std::int32_t code) {
  switch (code) {
    case diDatabaseName:
      return table.DatabaseName();
    case diTableName:
      return table.TableName();
    case diIndexName:
      return table.IndexName();
    default:
      // Every other code reaching here is read as the index field names; callers filter codes
      // before calling.
      return table.IndexFieldNames();
  }
}

void SetTableInfo(TCustomTable& table, std::int32_t code, const std::string& value) {
  switch (code) {
    case diDatabaseName:
      table.SetDatabaseName(value);
      break;
    case diTableName:
      table.SetTableName(value);
      break;
    case diIndexName:
      table.SetIndexName(value);
      break;
    default:
      table.SetIndexFieldNames(value);
      break;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Words link

TlxWordsKeyedTableLink::TlxWordsKeyedTableLink(TComponent* owner, const TKeyedTableTraits& traits)
    : TlxWordsBaseTableLink(owner), traits_(traits) {
  // cpTrans is offered only when the traits allow the link to run transactions.
  if (traits_.transactions) capabilities_.Include(TCapability::cpTrans);
  use_index_names_ = traits_.use_index_names;
}

TCustomTable* TlxWordsKeyedTableLink::Table() const { return dynamic_cast<TCustomTable*>(data_set_); }

TCustomTable& TlxWordsKeyedTableLink::SafeTable() const { return AsTable(SafeDataSet()); }

std::string TlxWordsKeyedTableLink::GetDataSetInfo(std::int32_t code) {
  if (!IsInfoCode(code, diIndexFieldNames)) RaiseLexhoundError(kErrInvalidParameter);
  // The code is checked first, so a bad code raises even when no data set is attached, while a
  // good one just yields an empty string.
  if (data_set_ == nullptr) return {};
  return GetTableInfo(SafeTable(), code);
}

void TlxWordsKeyedTableLink::SetDataSetInfo(std::int32_t code, const std::string& value) {
  if (!IsInfoCode(code, diIndexFieldNames)) RaiseLexhoundError(kErrInvalidParameter);
  if (data_set_ == nullptr) return;
  SetTableInfo(SafeTable(), code, value);
}

void TlxWordsKeyedTableLink::AddFields() {
  TlxWordsDataSetLink::AddFields();
  // Only in primary-at-create mode is the word index declared among the definitions, so the table
  // is created with it as its primary index.
  if (traits_.word_index != TKeyedTableTraits::TWordIndex::wiPrimaryAtCreate) return;
  TIndexDefs& defs = SafeTable().IndexDefs();
  std::vector<TIndexDef> list = defs.List();
  // Any existing definition with the same name, compared case-insensitively, is dropped first so
  // the primary index is not defined twice.
  std::erase_if(list, [this](const TIndexDef& def) { return detail::SameText(def.Name, word_index_name_); });
  defs.Assign(list);
  defs.Add(word_index_name_, word_index_fields_, {TIndexOption::ixPrimary});
}

void TlxWordsKeyedTableLink::AddWordIndex() {
  switch (traits_.word_index) {
    case TKeyedTableTraits::TWordIndex::wiPrimaryAtCreate:
      // AddFields has already defined the index for this mode.
      return;
    case TKeyedTableTraits::TWordIndex::wiCloseAndAdd:
      SafeTable().Close();
      break;
    case TKeyedTableTraits::TWordIndex::wiAdd:
      break;
  }
  // The word index is added as unique in both remaining modes.
  SafeTable().AddIndex(word_index_name_, word_index_fields_, {TIndexOption::ixUnique});
}

void TlxWordsKeyedTableLink::AddLikeIndex() {
  // Nothing is built when there is no like field size or no index name, as after ReadProperties
  // clears an absent like index.
  if (like_field_size_ <= 0 || like_index_name_.empty()) return;
  AddSideIndex(like_index_name_, like_index_fields_);
}

void TlxWordsKeyedTableLink::AddReverseIndex() {
  if (reverse_field_size_ <= 0 || reverse_index_name_.empty()) return;
  AddSideIndex(reverse_index_name_, reverse_index_fields_);
}

void TlxWordsKeyedTableLink::AddSideIndex(const std::string& name, const std::string& fields) {
  TCustomTable& table = SafeTable();
  switch (traits_.side_index) {
    case TKeyedTableTraits::TSideIndex::siAddOrDefine:
      // A closed table only gets the definition, to be built when the table is created; an open
      // one falls through to AddIndex.
      if (!table.Active()) {
        table.IndexDefs().Add(name, fields, {});
        return;
      }
      break;
    case TKeyedTableTraits::TSideIndex::siCloseAndAdd:
      table.Close();
      break;
    case TKeyedTableTraits::TSideIndex::siAdd:
      break;
  }
  table.AddIndex(name, fields, {});
}

void TlxWordsKeyedTableLink::PrepareScan(const std::string& pattern, char any_char, char one_char) {
  const std::string wildcards{any_char, one_char};
  // The prefix ends at the first wildcard: with '*' and '?', "cat*s" gives "cat", while "*cat"
  // gives an empty prefix and the scan starts at the first row.
  const std::string prefix = pattern.substr(0, pattern.find_first_of(wildcards));
  if (prefix.empty()) {
    First();
    return;
  }
  // Without a key field the position is left unchanged.
  if (key_field_ == nullptr) return;
  TCustomTable& table = AsTable(ActiveDataSet());
  table.SetKey();
  key_field_->SetAsString(prefix);
  table.SetKeyFieldCount(1);
  // The scan walks the words that begin with the prefix and stops soon after them.
  table.GotoNearestPrefix();
  // A row whose size is 0, as the properties row is written, is stepped over once so the scan does
  // not start on it.
  if (!table.Eof() && size_field_ != nullptr && !size_field_->IsNull() && size_field_->AsInteger() == 0) {
    table.Next();
  }
}

// ---------------------------------------------------------------------------------------------
// Properties row

void TlxWordsKeyedTableLink::Properties(TStream& stream, TPropertiesMode mode) {
  // Without a word or blob field nothing is read or written, and no error is raised.
  if (word_field_ == nullptr || blob_field_ == nullptr) return;
  TCustomTable& table = AsTable(ActiveDataSet());
  table.DisableControls();
  TBookmark bookmark = table.GetBookmark();
  // On any exit, even by exception, pending insert, edit or key edits are cancelled before
  // returning to the saved bookmark, and controls are re-enabled last.
  TFinally restore([&table, &bookmark] {
    if (table.State() == TDataSetState::dsInsert || table.State() == TDataSetState::dsEdit ||
        table.State() == TDataSetState::dsSetKey) {
      table.Cancel();
    }
    if (!bookmark.empty() && table.BookmarkValid(bookmark)) table.GotoBookmark(bookmark);
    table.FreeBookmark(bookmark);
    table.EnableControls();
  });

  // A key search needs an active index; writing without one always appends a new row.
  const bool index_active = !table.IndexFieldNames().empty() || !table.IndexName().empty();
  bool found = false;
  if (mode == TPropertiesMode::pmRead || index_active) {
    table.EditKey();
    word_field_->SetAsString(PropertiesWord());
    table.SetKeyFieldCount(1);
    found = table.GotoKey();
  }
  if (mode == TPropertiesMode::pmRead) {
    // A missing row and a row with an empty blob both raise kErrPropertiesNotFound.
    if (!found || blob_field_->IsNull()) RaiseLexhoundError(kErrPropertiesNotFound);
    TlxWordsDataSetLink::ReadProperties(stream);
    return;
  }
  // An existing row is rewritten in place; otherwise a new row is keyed by the reserved word with
  // size 0 and segment 0.
  if (index_active && found) {
    table.Edit();
  } else {
    table.Append();
    SetWord(PropertiesWord());
    if (size_field_ != nullptr) size_field_->SetAsInteger(0);
    SetSegment(0);
  }
  // The hook gets the full stream size before the blob is written; this class does nothing with
  // it.
  BeforeBlobWrite(stream.Size());
  TlxWordsDataSetLink::SaveProperties(stream);
  table.Post();
  // Transactions are checked only after the row is posted.
  CheckTransactions();
}

void TlxWordsKeyedTableLink::ReadProperties(TStream& stream) {
  Open();
  // Word order is set before the read so the key search runs on the word index.
  SetOrder(TOrder::orWord);
  Properties(stream, TPropertiesMode::pmRead);
  // When the like index is absent its name and fields are cleared, which makes AddLikeIndex a
  // no-op later.
  if (!LikeIndexPresent()) {
    like_index_fields_.clear();
    like_index_name_.clear();
  }
}

void TlxWordsKeyedTableLink::SaveProperties(TStream& stream) {
  // The "SaveProperties" parameter defaults to true, so properties are written unless it is turned
  // off.
  if (BooleanParam("SaveProperties", true)) Properties(stream, TPropertiesMode::pmWrite);
}

bool TlxWordsKeyedTableLink::LikeIndexPresent() {
  using TLikeCheck = TKeyedTableTraits::TLikeCheck;
  const bool like_field = like_field_ != nullptr;
  // With lcFieldsWhenNoLikeField a like field means present and its absence leads to the index
  // check; any other check mode reverses this.
  if (traits_.like_check == TLikeCheck::lcFieldsWhenNoLikeField ? like_field : !like_field) return true;
  TIndexDefs& defs = SafeTable().IndexDefs();
  defs.Update();
  // Definitions are refreshed first; lcNameWhenLikeField looks the index up by name, the other
  // modes by its fields, and empty fields count as absent.
  if (traits_.like_check == TLikeCheck::lcNameWhenLikeField) return defs.IndexOf(like_index_name_) >= 0;
  return !like_index_fields_.empty() && defs.GetIndexForFields(like_index_fields_) != nullptr;
}

// ---------------------------------------------------------------------------------------------
// Transactions

void TlxWordsKeyedTableLink::StartTransactions() {
  TCustomTable* table = Table();
  // The link begins its own transaction only when the traits allow it, transactions_ is positive,
  // the table is open and the connection is not already in one.
  if (traits_.transactions && transactions_ > 0 && table != nullptr && table->Active() &&
      !table->Connection()->InTransaction()) {
    table->Connection()->StartTransaction();
    owns_transaction_ = true;
  }
  TlxWordsBaseTableLink::StartTransactions();
}

void TlxWordsKeyedTableLink::CommitTransactions() {
  TCustomTable* table = Table();
  // A transaction the application (or an updater-aware table) began is theirs to end.
  if (owns_transaction_ && table != nullptr && table->Active() && table->Connection()->InTransaction()) {
    CommitDatabase(*table);
  }
  // The flag is reset even when nothing was committed, so a later commit cannot end a transaction
  // begun elsewhere.
  owns_transaction_ = false;
  TlxWordsBaseTableLink::CommitTransactions();
}

void TlxWordsKeyedTableLink::CommitDatabase(TCustomTable& table) { table.Connection()->Commit(); }

void TlxWordsKeyedTableLink::BeforeBlobWrite(std::int64_t /*length*/) {}

// ---------------------------------------------------------------------------------------------
// Text link

TlxTextKeyedTableLink::TlxTextKeyedTableLink(TComponent* owner) : TlxTextBaseTableLink(owner) {}

TCustomTable* TlxTextKeyedTableLink::Table() const { return dynamic_cast<TCustomTable*>(data_set_); }

TCustomTable& TlxTextKeyedTableLink::SafeTable() const { return AsTable(SafeDataSet()); }

std::string TlxTextKeyedTableLink::GetDataSetInfo(std::int32_t code) {
  // Reading accepts codes up to diIndexDirection, writing only up to diIndexFieldNames.
  if (!IsInfoCode(code, diIndexDirection)) RaiseLexhoundError(kErrInvalidParameter);
  if (data_set_ == nullptr) return {};
  if (code == diFirstIndexField) return FirstIndexField();
  if (code == diIndexDirection) return IndexDirection();
  return GetTableInfo(SafeTable(), code);
}

void TlxTextKeyedTableLink::SetDataSetInfo(std::int32_t code, const std::string& value) {
  if (!IsInfoCode(code, diIndexFieldNames)) RaiseLexhoundError(kErrInvalidParameter);
  if (data_set_ == nullptr) return;
  SetTableInfo(SafeTable(), code, value);
}

std::string TlxTextKeyedTableLink::FirstIndexField() {
  TCustomTable& table = SafeTable();
  // An open table answers from its active index fields; a closed one uses IndexFieldNames, or else
  // the fields of the named index definition, and returns the first name.
  if (table.Active()) return table.IndexFieldCount() > 0 ? table.IndexFields(0)->FieldName() : std::string();
  std::string fields = table.IndexFieldNames();
  if (fields.empty() && !table.IndexName().empty()) {
    const TIndexDef* def = table.IndexDefs().Find(table.IndexName());
    if (def != nullptr) fields = def->Fields;
  }
  const std::vector<std::string> names = SplitFieldNames(fields);
  return names.empty() ? std::string() : names.front();
}

std::string TlxTextKeyedTableLink::IndexDirection() {
  TCustomTable& table = SafeTable();
  table.IndexDefs().Update();
  const TIndexDef* def = table.IndexDefs().GetIndexForFields(index_field_name_);
  // "D" only when an index over index_field_name_ is descending; any other case, including no such
  // index, gives "A".
  return def != nullptr && def->Options.Contains(TIndexOption::ixDescending) ? "D" : "A";
}

bool TlxTextKeyedTableLink::GotoNearestLocation(std::int32_t location) {
  // Returns false without moving when no index field is set; otherwise it positions on the nearest
  // key and reports true.
  if (index_field_ == nullptr) return false;
  TCustomTable& table = AsTable(ActiveDataSet());
  table.SetKey();
  index_field_->SetAsInteger(location);
  table.SetKeyFieldCount(1);
  table.GotoNearest();
  return true;
}

void TlxTextKeyedTableLink::SetIndexFieldName(const std::string& name) {
  std::string checked = name;
  TCustomTable* table = Table();
  // A new name is checked only on a closed table that has a table name; once the field definitions
  // refresh, a name not among them becomes empty.
  if (!checked.empty() && !detail::SameText(checked, index_field_name_) && table != nullptr && !table->Active() &&
      !table->TableName().empty()) {
    bool refreshed = false;
    try {
      table->FieldDefs().Update();
      refreshed = true;
    } catch (const std::exception&) {  // NOLINT(bugprone-empty-catch): a table not created yet
    }
    // Without definitions (a table not created yet) the name is kept.
    if (refreshed && table->FieldDefs().IndexOf(checked) < 0) checked.clear();
  }
  TlxTextBaseTableLink::SetIndexFieldName(checked);
}

void TlxTextKeyedTableLink::GetIndexNames(TStrings& list, bool all) {
  list.Clear();
  TCustomTable& table = SafeTable();
  try {
    table.IndexDefs().Update();
  } catch (const std::exception&) {
    // Any failure to update the index definitions is reported as one generic error.
    throw Exception("Could not update index names");
  }
  // The definitions of a closed table may be older than its indexes.
  if (!table.Active()) table.FieldDefs().Update();
  // Types come from the open fields, or from field definitions when closed; an unknown name gives
  // ftUnknown, which ListIndexNames lists only when all is set.
  auto field_type = [&table](const std::string& name) {
    if (table.Active()) {
      const TField* field = table.FindField(name);
      return field != nullptr ? field->DataType() : TFieldType::ftUnknown;
    }
    const TFieldDef* def = table.FieldDefs().Find(name);
    return def != nullptr ? def->DataType : TFieldType::ftUnknown;
  };
  ListIndexNames(table.IndexDefs(), field_type, all, list);
}

// ---------------------------------------------------------------------------------------------
// Registry procedures

namespace keyed_table {

TCustomTable& AsTable(TDataSet& data_set) {
  auto* table = dynamic_cast<TCustomTable*>(&data_set);
  if (table == nullptr) RaiseLexhoundError(kErrDataSetNotSupported);
  return *table;
}

// Any error while checking is taken to mean the table does not exist.
bool ExistsOrNo(TCustomTable& table) {
  try {
    return table.Exists();
  } catch (const std::exception&) {
    return false;
  }
}

void DeleteIgnoringFailure(TCustomTable& table) {
  try {
    table.DeleteTable();
  } catch (const std::exception&) {  // NOLINT(bugprone-empty-catch): the library's drop reports nothing
  }
}

void Clear(TDataSet& data_set, bool delete_table) {
  ClearWith(data_set, delete_table, [](TCustomTable& table) {
    // The default drop deletes the table only when it exists and lets a failed delete raise.
    if (ExistsOrNo(table)) table.DeleteTable();
  });
}

void ClearWith(TDataSet& data_set, bool delete_table, const std::function<void(TCustomTable&)>& drop) {
  TCustomTable& table = AsTable(data_set);
  // The table is closed before the drop, and the field and index definitions and index selection
  // are cleared whether or not it was dropped.
  table.Close();
  if (delete_table) drop(table);
  table.FieldDefs().Clear();
  table.IndexDefs().Clear();
  table.SetIndexFieldNames("");
  table.SetIndexName("");
}

void Create(TDataSet& data_set) { AsTable(data_set).CreateTable(); }

void Exclusive(TDataSet& data_set, bool exclusive) { AsTable(data_set).SetExclusive(exclusive); }

void Transaction(TDataSet& data_set, std::int32_t action) {
  TCustomConnection& connection = *AsTable(data_set).Connection();
  switch (action) {
    case kTransactionStart:
      connection.StartTransaction();
      break;
    case kTransactionCommit:
      connection.Commit();
      break;
    case kTransactionRollback:
      connection.Rollback();
      break;
    default:
      // An unknown action raises kErrInvalidParameter without touching the connection.
      RaiseLexhoundError(kErrInvalidParameter);
  }
}

}  // namespace keyed_table

}  // namespace lexhound
