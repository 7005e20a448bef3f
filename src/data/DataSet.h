#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/DBError.h"
#include "data/Fields.h"
#include "data/Value.h"
#include "platform/Classes.h"
#include "platform/Set.h"
#include "platform/Streams.h"

namespace lexhound {

class TDataSource;
class TDataLink;
class TCustomConnection;

// dsSetKey: field assignments go to the search key of a keyed table (SetKey / EditKey).
enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsSetKey };

enum class TLocateOption { loCaseInsensitive, loPartialKey };
using TLocateOptions = TSet<TLocateOption>;

// What happened to a dataset, as data sources and data links hear it.
enum class TDataEvent {
  deFieldChange,    // a field of the current record was assigned (the field is passed)
  deRecordChange,   // the current record's values changed (post, cancel, refresh)
  deDataSetChange,  // the dataset changed as a whole (open, refresh, EnableControls)
  deDataSetScroll,  // another record became current
  deUpdateState     // the state changed (browse, edit, insert, inactive)
};

enum class TBlobStreamMode { bmRead, bmWrite, bmReadWrite };

// An opaque position of a record, valid across moves of the dataset until the record is deleted or
// the dataset closes. Empty means no bookmark.
using TBookmark = std::string;

using TDataSetNotifyEvent = std::function<void(TDataSet&)>;

// The generic dataset: a state machine over a current record, written once for every backend.
//
// A backend supplies the cursor through the protected Internal... operations: a current row of
// stored values (one TValue per field, in field order), moves, bookmarks, locate, and the writes
// of Post and Delete, each of which must either complete or leave the stored data unchanged.
//
// Navigation: First/Last/Next/Prior move and set Bof/Eof the usual way: Next on the last record
// stays there and sets Eof; on an empty dataset both are set. After Delete the following record is
// current; deleting the last record makes the new last record current with Eof set.
//
// Events: each BeforeX/AfterX handler is fired through a protected virtual DoBeforeX/DoAfterX, so
// that a subclass can act before or after the application's handler. A Before handler that raises
// cancels the operation.
class TDataSet : public TComponent {
  LEXHOUND_CLASS(TDataSet, TComponent)

 public:
  explicit TDataSet(TComponent* owner = nullptr);
  ~TDataSet() override;

  // Opening and closing. Open on an open dataset does nothing; so does Close on a closed one.
  void Open();
  void Close();
  bool Active() const { return state_ != TDataSetState::dsInactive; }
  void SetActive(bool value) { value ? Open() : Close(); }
  TDataSetState State() const { return state_; }
  // A run of reads of the open dataset in one snapshot of its database (see
  // TCustomConnection::BeginRead): pairs nest, and closing the dataset ends the runs it has begun.
  // Nothing for datasets whose engine needs nothing of it.
  virtual void BeginRead() {}
  virtual void EndRead() {}

  // Fields of the open dataset, in column order.
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  TField* Fields(int index) const;
  // Raises EDatabaseError "Field 'x' not found" for an unknown name; names compare without case.
  TField* FieldByName(const std::string& name) const;
  TField* FindField(const std::string& name) const;
  // Fills `list` with the fields named in `names` (";"-separated); raises for an unknown one.
  std::vector<TField*> GetFieldList(const std::string& names) const;
  TFieldDefs& FieldDefs() { return field_defs_; }
  const TFieldDefs& FieldDefs() const { return field_defs_; }

  void First();
  void Last();
  void Next();
  void Prior();
  // Moves `distance` records forward (negative: back); returns the number of records moved.
  int MoveBy(int distance);
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }
  bool IsEmpty() const;

  void Insert();
  void Append();
  void Edit();
  void Post();
  void Cancel();
  void Delete();
  // Posts a pending edit or insert; does nothing in browse state. Raises on a closed dataset.
  void CheckBrowseMode();
  // True when fields were assigned since Edit or Insert.
  bool Modified() const { return modified_; }

  // Moves to the first record, in the dataset's order, whose fields `key_fields` (";"-separated)
  // equal `values` (one per field, in the fields' application text form, so translated text fields
  // take Windows-1252 text). Returns false and stays put when there is none.
  bool Locate(const std::string& key_fields, const std::vector<TValue>& values, TLocateOptions options = {});
  // Reading ahead: whether Locate on the one field `key_field` (without options) can find records
  // that LocateAhead read before it, and LocateAhead itself, told the values of the Locate calls
  // that come next. A record read ahead is found as it stood when read, and only while nothing can
  // have changed it. Datasets whose engine has no such way read nothing ahead.
  virtual bool LocatesAhead(const std::string& /*key_field*/) { return false; }
  virtual void LocateAhead(const std::string& /*key_field*/, const std::vector<TValue>& /*values*/) {}

  TBookmark GetBookmark();
  // Raises EDatabaseError when the bookmark's record no longer exists.
  void GotoBookmark(const TBookmark& bookmark);
  void FreeBookmark(TBookmark& bookmark) { bookmark.clear(); }
  bool BookmarkValid(const TBookmark& bookmark);

  // A stream over a blob, memo or bytes field of the current record. Read mode needs an open
  // dataset; the write modes need edit or insert state, and bmWrite starts from an empty value.
  // What is written reaches the field when the stream is freed.
  std::unique_ptr<TStream> CreateBlobStream(TField* field, TBlobStreamMode mode);

  // Data-aware controls hear nothing while controls are disabled; EnableControls at the outermost
  // level tells them that the dataset changed. Calls nest.
  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return disable_count_ > 0; }

  // Re-reads the current record and whatever is buffered from the stored data. When the stored
  // data cannot be read again (its table was dropped), the error reaches the caller and the dataset
  // is closed.
  void Refresh();

  // Calls `each` with the integer value of field `index` of every record (null values skipped), in
  // no particular order, leaving the current record where it was. Pending edits are posted first.
  // The base walks the records; a backend may read the one column alone.
  virtual void ScanIntegers(int index, const std::function<void(std::int64_t)>& each);

  TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
  TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit, BeforePost, AfterPost;
  TDataSetNotifyEvent BeforeCancel, AfterCancel, BeforeDelete, AfterDelete, OnNewRecord;

  // Value of field `index` in the buffer that the current state shows (current record, edit
  // buffer or key buffer); a null value when there is no current record.
  const TValue& FieldValue(int index) const;
  // Writes field `index` of the edit or key buffer; raises unless the state is edit, insert or
  // set-key. `value` is already in stored form.
  void SetFieldValue(int index, TValue value);
  // The value the current record had when Edit began (null in insert state).
  const TValue& OldFieldValue(int index) const;

 protected:
  virtual void DoBeforeOpen();
  virtual void DoAfterOpen();
  virtual void DoBeforeClose();
  virtual void DoAfterClose();
  virtual void DoBeforeInsert();
  virtual void DoAfterInsert();
  virtual void DoBeforeEdit();
  virtual void DoAfterEdit();
  virtual void DoBeforePost();
  virtual void DoAfterPost();
  virtual void DoBeforeCancel();
  virtual void DoAfterCancel();
  virtual void DoBeforeDelete();
  virtual void DoAfterDelete();
  virtual void DoOnNewRecord();

  // Backend cursor. InternalOpen fills FieldDefs and opens the cursor before the first record;
  // the moves return whether a record is current afterwards (on failure the position is kept).
  virtual void InternalOpen() = 0;
  virtual void InternalClose() = 0;
  virtual bool InternalFirst() = 0;
  virtual bool InternalLast() = 0;
  virtual bool InternalNext() = 0;
  virtual bool InternalPrior() = 0;
  // Values of the current record, FieldCount of them; valid until the next Internal call.
  virtual const TValue* InternalRow() const = 0;
  virtual TBookmark InternalGetBookmark() = 0;
  virtual bool InternalGotoBookmark(const TBookmark& bookmark) = 0;
  virtual bool InternalBookmarkValid(const TBookmark& bookmark) = 0;
  // `values` are in stored form, one per entry of `fields`.
  virtual bool InternalLocate(const std::vector<int>& fields, const std::vector<TValue>& values,
                              TLocateOptions options) = 0;
  // Writes a new record from `row` (`assigned` tells which fields were set) and makes it current;
  // may complete `row` with values the engine generated.
  virtual void InternalInsert(std::vector<TValue>& row, const std::vector<bool>& assigned) = 0;
  // Writes the fields flagged in `modified` to the current record and keeps it current.
  virtual void InternalUpdate(std::vector<TValue>& row, const std::vector<bool>& modified) = 0;
  // Deletes the current record; returns true with the following record current, or false with the
  // new last record (if any) current.
  virtual bool InternalDelete() = 0;
  virtual void InternalRefresh() = 0;
  // Whether Edit, Insert and Delete are allowed; raising here rejects them with the reason.
  virtual void CheckCanModify() {}
  // Search-key buffer of keyed tables (state dsSetKey); null here.
  virtual std::vector<TValue>* KeyBuffer() { return nullptr; }
  // Refreshes FieldDefs / IndexDefs from the stored table; FieldDefs::Update and IndexDefs::Update
  // call these. The base keeps the definitions as they are.
  virtual void UpdateFieldDefs() {}
  virtual void UpdateIndexDefs() {}

  // Ties the dataset to the connection it holds something of (null: unties it); see
  // TCustomConnection. Freeing the dataset unties it.
  void TieToConnection(TCustomConnection* connection);
  TCustomConnection* TiedConnection() const { return connection_; }
  // The tied connection disconnects: the dataset lets go of everything of it and unties itself.
  // Closes the dataset here.
  virtual void ConnectionClosing() { Close(); }

  void CheckActive() const;
  void SetState(TDataSetState state);
  // Data links of the sources attached to this dataset hear of changes through these.
  void DataEvent(TDataEvent event, TField* field = nullptr);
  // Resets Bof/Eof after the backend moved the cursor on its own (GotoKey, GotoNearest).
  void CursorPositioned(bool found);

 private:
  friend class TFieldDefs;
  friend class TIndexDefs;
  friend class TDataSource;
  friend class TField;
  friend class TCustomConnection;

  void CreateFields();
  void DestroyFields();
  // Leaves the dataset closed, without events, whatever state its cursor is in (also after the
  // cursor failed): InternalClose is not asked to succeed.
  void CloseCursor() noexcept;
  void StartEditing(TDataSetState state, bool append);
  void EndEditing();

  TFieldDefs field_defs_;
  std::vector<std::unique_ptr<TField>> fields_;
  TDataSetState state_ = TDataSetState::dsInactive;
  bool bof_ = true;
  bool eof_ = true;
  bool has_record_ = false;  // the cursor has a current record
  bool modified_ = false;
  std::vector<TValue> buffer_;      // edit / insert buffer
  std::vector<TValue> old_buffer_;  // values at Edit
  std::vector<bool> assigned_;      // fields assigned in the buffer
  int disable_count_ = 0;
  bool changed_while_disabled_ = false;
  std::vector<TDataSource*> sources_;
  TCustomConnection* connection_ = nullptr;
};

}  // namespace lexhound
