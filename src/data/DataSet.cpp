/*
 * Runs the dataset state machine shared by the backends: opening and closing, moving, editing,
 * posting, bookmarks and locating, each calling a virtual Internal* method the backend supplies.
 * The position is kept in has_record_, bof_ and eof_, which each public method sets again after
 * its Internal* call before it tells the attached sources through DataEvent. Editing runs from
 * Edit, Insert or Append through StartEditing, which copies or blanks buffer_, then SetFieldValue,
 * then Post, which hands buffer_ and assigned_ to InternalInsert or InternalUpdate, or Cancel,
 * which drops them. Most moves first call CheckBrowseMode, which posts a pending edit.
 */
#include "data/DataSet.h"

#include <strings.h>

#include <algorithm>

#include "data/Connection.h"
#include "data/DataSource.h"
#include "platform/Cleanup.h"

namespace lexhound {

TDataSet::TDataSet(TComponent* owner) : TComponent(owner), field_defs_(this) {}

// Subclasses close the dataset in their own destructors, while their cursor still exists.
TDataSet::~TDataSet() {
  // Sources keep a raw pointer back to this dataset; clearing it keeps them from reaching a freed
  // one.
  for (TDataSource* source : sources_) source->data_set_ = nullptr;
  TieToConnection(nullptr);
}

void TDataSet::TieToConnection(TCustomConnection* connection) {
  // Tying again to the same connection would list the dataset twice.
  if (connection == connection_) return;
  if (connection_ != nullptr) std::erase(connection_->data_sets_, this);
  connection_ = connection;
  if (connection_ != nullptr) connection_->data_sets_.push_back(this);
}

void TDataSet::CheckActive() const {
  if (!Active()) DatabaseError("Cannot perform this operation on a closed dataset");
}

void TDataSet::SetState(TDataSetState state) {
  if (state_ == state) return;
  state_ = state;
  // modified_ starts false in every new state, so it reports only changes made since then.
  modified_ = false;
  DataEvent(TDataEvent::deUpdateState);
}

void TDataSet::DataEvent(TDataEvent event, TField* field) {
  if (sources_.empty()) return;
  // While controls are disabled, events are only noted; the EnableControls that brings the count
  // back to 0 then sends one state event and one change event.
  if (disable_count_ > 0) {
    changed_while_disabled_ = true;
    return;
  }
  // A source may detach itself while it is told.
  const std::vector<TDataSource*> sources = sources_;
  for (TDataSource* source : sources) source->NotifyDataEvent(event, field);
}

void TDataSet::DisableControls() { ++disable_count_; }

void TDataSet::EnableControls() {
  // Calls nest: two DisableControls need two EnableControls, and an extra EnableControls at 0 does
  // nothing.
  if (disable_count_ == 0) return;
  if (--disable_count_ == 0 && changed_while_disabled_) {
    changed_while_disabled_ = false;
    DataEvent(TDataEvent::deUpdateState);
    DataEvent(TDataEvent::deDataSetChange);
  }
}

void TDataSet::CreateFields() {
  fields_.clear();
  for (int i = 0; i < field_defs_.Count(); ++i) {
    const TFieldDef& def = field_defs_[i];
    // Fields come from the defs in order, so field i's Index() is also its slot in buffer_ and in
    // a backend row.
    fields_.push_back(std::make_unique<TField>(this, i, def.Name, def.DataType, def.Size, def.Required));
  }
}

void TDataSet::DestroyFields() { fields_.clear(); }

TField* TDataSet::Fields(int index) const {
  if (index < 0 || index >= FieldCount()) DatabaseError("Field index out of range");
  return fields_[static_cast<std::size_t>(index)].get();
}

TField* TDataSet::FindField(const std::string& name) const {
  for (const auto& f : fields_) {
    const std::string& field_name = f->FieldName();
    // Names compare without regard to case and only at equal length: "id" finds "ID" but not
    // "IDX". The first match wins among duplicates.
    if (field_name.size() == name.size() && strncasecmp(field_name.data(), name.data(), name.size()) == 0)
      return f.get();
  }
  return nullptr;
}

TField* TDataSet::FieldByName(const std::string& name) const {
  TField* f = FindField(name);
  if (f == nullptr) {
    DatabaseError("Field '" + name + "' not found" + (Name().empty() ? std::string() : " in " + Name()));
  }
  return f;
}

std::vector<TField*> TDataSet::GetFieldList(const std::string& names) const {
  std::vector<TField*> list;
  // The first unknown name raises, so the list is never partial.
  for (const std::string& name : SplitFieldNames(names)) list.push_back(FieldByName(name));
  return list;
}

void TDataSet::Open() {
  if (Active()) return;
  DoBeforeOpen();
  try {
    InternalOpen();
    CreateFields();
    // state_ is set directly, not through SetState, so no event goes out before the first row is
    // read; the events follow once opening succeeded.
    state_ = TDataSetState::dsBrowse;
    has_record_ = InternalFirst();
  } catch (...) {
    // On any failure the dataset ends inactive with no fields, and AfterOpen does not run.
    CloseCursor();
    throw;
  }
  bof_ = true;
  eof_ = !has_record_;
  DataEvent(TDataEvent::deUpdateState);
  DataEvent(TDataEvent::deDataSetChange);
  DoAfterOpen();
}

void TDataSet::Close() {
  if (!Active()) return;
  DoBeforeClose();
  // CloseCursor swallows InternalClose's errors, so only a BeforeClose handler can keep the
  // dataset open.
  CloseCursor();
  DataEvent(TDataEvent::deUpdateState);
  DoAfterClose();
}

void TDataSet::CloseCursor() noexcept {
  state_ = TDataSetState::dsInactive;
  buffer_.clear();
  old_buffer_.clear();
  has_record_ = false;
  bof_ = eof_ = true;
  try {
    InternalClose();
  } catch (...) {
  }
  DestroyFields();
}

void TDataSet::CheckBrowseMode() {
  CheckActive();
  if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) {
    Post();
  } else if (state_ == TDataSetState::dsSetKey) {
    SetState(TDataSetState::dsBrowse);
  }
}

void TDataSet::CursorPositioned(bool found) {
  has_record_ = InternalRow() != nullptr;
  bof_ = !has_record_;
  // After the backend repositions, a row that was not found counts as the end even when a row is
  // shown.
  eof_ = !found || !has_record_;
  DataEvent(TDataEvent::deDataSetScroll);
}

void TDataSet::First() {
  CheckBrowseMode();
  has_record_ = InternalFirst();
  bof_ = true;
  eof_ = !has_record_;
  DataEvent(TDataEvent::deDataSetScroll);
}

void TDataSet::Last() {
  CheckBrowseMode();
  has_record_ = InternalLast();
  // Last sets eof_ even with rows, so a following Next returns without moving.
  eof_ = true;
  bof_ = !has_record_;
  DataEvent(TDataEvent::deDataSetScroll);
}

void TDataSet::Next() {
  CheckBrowseMode();
  if (eof_) return;
  if (has_record_ && InternalNext()) {
    bof_ = false;
  } else {
    eof_ = true;
  }
  DataEvent(TDataEvent::deDataSetScroll);
}

void TDataSet::Prior() {
  CheckBrowseMode();
  if (bof_) return;
  if (has_record_ && InternalPrior()) {
    eof_ = false;
  } else {
    bof_ = true;
  }
  DataEvent(TDataEvent::deDataSetScroll);
}

int TDataSet::MoveBy(int distance) {
  int moved = 0;
  // Only moves that land on a row count: on row 2 of 3, MoveBy(5) reaches row 3 (1), then the next
  // Next hits the end and the loop stops, returning 1.
  for (; distance > 0 && !Eof(); --distance) {
    Next();
    if (!Eof()) ++moved;
  }
  for (; distance < 0 && !Bof(); ++distance) {
    Prior();
    if (!Bof()) --moved;
  }
  return moved;
}

bool TDataSet::IsEmpty() const {
  CheckActive();
  // A dataset holding an unposted insert is not empty even with no stored row.
  return !has_record_ && state_ != TDataSetState::dsInsert;
}

const TValue& TDataSet::FieldValue(int index) const {
  static const TValue null_value;
  const auto i = static_cast<std::size_t>(index);
  switch (state_) {
    case TDataSetState::dsEdit:
    // Edit and insert read buffer_, so unposted values are what fields show.
    case TDataSetState::dsInsert: return buffer_[i];
    case TDataSetState::dsSetKey: {
      auto* key = const_cast<TDataSet*>(this)->KeyBuffer();
      // The key buffer may be shorter than the field list until a key value is set; missing slots
      // read as null.
      return key != nullptr && i < key->size() ? (*key)[i] : null_value;
    }
    case TDataSetState::dsBrowse:
      if (has_record_) {
        const TValue* row = InternalRow();
        if (row != nullptr) return row[i];
      }
      return null_value;
    default: return null_value;
  }
}

const TValue& TDataSet::OldFieldValue(int index) const {
  static const TValue null_value;
  const auto i = static_cast<std::size_t>(index);
  // Old values exist only in edit; an insert has none, and other states give the current value.
  if (state_ == TDataSetState::dsEdit && i < old_buffer_.size()) return old_buffer_[i];
  if (state_ == TDataSetState::dsInsert) return null_value;
  return FieldValue(index);
}

void TDataSet::SetFieldValue(int index, TValue value) {
  const auto i = static_cast<std::size_t>(index);
  if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) {
    buffer_[i] = std::move(value);
    assigned_[i] = true;
    modified_ = true;
    DataEvent(TDataEvent::deFieldChange, fields_[i].get());
    return;
  }
  if (state_ == TDataSetState::dsSetKey) {
    auto* key = KeyBuffer();
    if (key != nullptr) {
      key->resize(fields_.size());
      (*key)[i] = std::move(value);
      return;
    }
  }
  CheckActive();
  DatabaseError("Dataset not in edit or insert mode");
}

void TDataSet::StartEditing(TDataSetState state, bool append) {
  (void)append;
  const std::size_t n = fields_.size();
  if (state == TDataSetState::dsEdit) {
    const TValue* row = InternalRow();
    // Both buffers start as the current row; old_buffer_ stays as it was for OldFieldValue while
    // buffer_ takes the changes.
    buffer_.assign(row, row + n);
    old_buffer_.assign(row, row + n);
  } else {
    buffer_.assign(n, TValue());
    old_buffer_.clear();
  }
  assigned_.assign(n, false);
  // The state changes only after the buffers are filled, so handlers of deUpdateState already see
  // the edit values.
  SetState(state);
}

void TDataSet::Insert() {
  CheckBrowseMode();
  CheckCanModify();
  DoBeforeInsert();
  StartEditing(TDataSetState::dsInsert, false);
  DoOnNewRecord();
  // Clearing modified_ again after OnNewRecord keeps the values that handler sets from counting as
  // changes.
  modified_ = false;
  DoAfterInsert();
}

void TDataSet::Append() {
  CheckBrowseMode();
  CheckCanModify();
  DoBeforeInsert();
  StartEditing(TDataSetState::dsInsert, true);
  DoOnNewRecord();
  modified_ = false;
  DoAfterInsert();
}

void TDataSet::Edit() {
  if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert) return;
  CheckBrowseMode();
  // Edit on a dataset with no row starts an insert instead.
  if (!has_record_) return Insert();
  CheckCanModify();
  DoBeforeEdit();
  StartEditing(TDataSetState::dsEdit, false);
  DoAfterEdit();
}

void TDataSet::Post() {
  CheckActive();
  if (state_ == TDataSetState::dsSetKey) return SetState(TDataSetState::dsBrowse);
  if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert)
    DatabaseError("Dataset not in edit or insert mode");
  DoBeforePost();
  for (const auto& f : fields_) {
    // An autoincrement field may stay null, as the engine gives it its value.
    if (f->Required() && f->DataType() != TFieldType::ftAutoInc &&
        buffer_[static_cast<std::size_t>(f->Index())].IsNull())
      DatabaseError("Field '" + f->FieldName() + "' must have a value");
  }
  // A failed write leaves the dataset in its edit state, so the caller can correct or cancel.
  if (state_ == TDataSetState::dsInsert) {
    // assigned_ tells the backend which fields were set, not just which differ.
    InternalInsert(buffer_, assigned_);
  } else {
    InternalUpdate(buffer_, assigned_);
  }
  has_record_ = InternalRow() != nullptr;
  // After a post the record counts as neither the first nor past the last.
  bof_ = eof_ = false;
  buffer_.clear();
  old_buffer_.clear();
  SetState(TDataSetState::dsBrowse);
  DataEvent(TDataEvent::deRecordChange);
  DoAfterPost();
}

void TDataSet::Cancel() {
  if (state_ == TDataSetState::dsSetKey) return SetState(TDataSetState::dsBrowse);
  if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert) return;
  DoBeforeCancel();
  buffer_.clear();
  old_buffer_.clear();
  SetState(TDataSetState::dsBrowse);
  DataEvent(TDataEvent::deRecordChange);
  DoAfterCancel();
}

void TDataSet::Delete() {
  CheckActive();
  // Deleting an unposted insert only cancels it; nothing reaches the backend.
  if (state_ == TDataSetState::dsInsert) return Cancel();
  if (state_ == TDataSetState::dsEdit) Cancel();
  if (state_ == TDataSetState::dsSetKey) SetState(TDataSetState::dsBrowse);
  if (!has_record_) DatabaseError("Cannot perform this operation on an empty dataset");
  CheckCanModify();
  DoBeforeDelete();
  // InternalDelete reports whether a following row took the deleted one's place; with none, the
  // dataset is at its end.
  const bool following = InternalDelete();
  has_record_ = InternalRow() != nullptr;
  eof_ = !following || !has_record_;
  bof_ = !has_record_;
  DataEvent(TDataEvent::deDataSetChange);
  DoAfterDelete();
}

bool TDataSet::Locate(const std::string& key_fields, const std::vector<TValue>& values,
                      TLocateOptions options) {
  CheckBrowseMode();
  const std::vector<TField*> fields = GetFieldList(key_fields);
  if (fields.empty()) DatabaseError("Locate needs at least one field");
  if (fields.size() != values.size())
    DatabaseError("Locate on '" + key_fields + "' needs " + std::to_string(fields.size()) + " values");
  std::vector<int> indexes;
  std::vector<TValue> stored;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    indexes.push_back(fields[i]->Index());
    // Search values are turned into each field's stored form before the backend compares them.
    stored.push_back(fields[i]->ToStored(values[i]));
  }
  // When nothing matches, the position stays where it was and no event goes out.
  if (!InternalLocate(indexes, stored, options)) return false;
  has_record_ = true;
  bof_ = eof_ = false;
  DataEvent(TDataEvent::deDataSetScroll);
  return true;
}

void TDataSet::ScanIntegers(int index, const std::function<void(std::int64_t)>& each) {
  CheckBrowseMode();
  TBookmark mark = GetBookmark();
  DisableControls();
  // The position is restored and controls are enabled again even when `each` raises; with no row
  // at the start the bookmark is empty and the loop's last position stays.
  TFinally restore([&] {
    if (BookmarkValid(mark)) GotoBookmark(mark);
    EnableControls();
  });
  for (First(); !Eof(); Next()) {
    const TValue& value = FieldValue(index);
    if (!value.IsNull()) each(value.ToInteger());
  }
}

TBookmark TDataSet::GetBookmark() {
  CheckActive();
  // With no row, or while inserting, the bookmark is empty, which GotoBookmark refuses.
  if (!has_record_ || state_ == TDataSetState::dsInsert) return {};
  return InternalGetBookmark();
}

void TDataSet::GotoBookmark(const TBookmark& bookmark) {
  CheckBrowseMode();
  if (bookmark.empty()) DatabaseError("Invalid bookmark");
  if (!InternalGotoBookmark(bookmark)) DatabaseError("Record not found");
  has_record_ = true;
  bof_ = eof_ = false;
  DataEvent(TDataEvent::deDataSetScroll);
}

bool TDataSet::BookmarkValid(const TBookmark& bookmark) {
  return Active() && !bookmark.empty() && InternalBookmarkValid(bookmark);
}

void TDataSet::Refresh() {
  CheckBrowseMode();
  try {
    InternalRefresh();
  } catch (...) {
    // The backend may have let go of its cursor before it failed to read again: open without
    // one, the next move would reach into nothing.
    CloseCursor();
    DataEvent(TDataEvent::deUpdateState);
    throw;
  }
  has_record_ = InternalRow() != nullptr;
  // With no row both ends are set; with one, bof_ and eof_ stay as they were.
  if (!has_record_) bof_ = eof_ = true;
  DataEvent(TDataEvent::deDataSetChange);
}

// Each Do* method calls its handler only when one is set.
#define LEXHOUND_DISPATCH(Do, Event) \
  void TDataSet::Do() {              \
    if (Event) Event(*this);         \
  }
LEXHOUND_DISPATCH(DoBeforeOpen, BeforeOpen)
LEXHOUND_DISPATCH(DoAfterOpen, AfterOpen)
LEXHOUND_DISPATCH(DoBeforeClose, BeforeClose)
LEXHOUND_DISPATCH(DoAfterClose, AfterClose)
LEXHOUND_DISPATCH(DoBeforeInsert, BeforeInsert)
LEXHOUND_DISPATCH(DoAfterInsert, AfterInsert)
LEXHOUND_DISPATCH(DoBeforeEdit, BeforeEdit)
LEXHOUND_DISPATCH(DoAfterEdit, AfterEdit)
LEXHOUND_DISPATCH(DoBeforePost, BeforePost)
LEXHOUND_DISPATCH(DoAfterPost, AfterPost)
LEXHOUND_DISPATCH(DoBeforeCancel, BeforeCancel)
LEXHOUND_DISPATCH(DoAfterCancel, AfterCancel)
LEXHOUND_DISPATCH(DoBeforeDelete, BeforeDelete)
LEXHOUND_DISPATCH(DoAfterDelete, AfterDelete)
LEXHOUND_DISPATCH(DoOnNewRecord, OnNewRecord)
#undef LEXHOUND_DISPATCH

}  // namespace lexhound
