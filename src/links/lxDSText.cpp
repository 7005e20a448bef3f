/*
 * Binds the text engine to a dataset: TlxTextDataSetLink keeps the field names to index, an
 * optional subset of them for searches, and the index field whose integer values are record
 * locations. It moves through records, reads the current one into the engine field by field, and
 * caches the lowest and highest location until SetIndexRange clears them. PlaceBookmark and
 * RestoreBookmark nest by a counter, so only the outermost pair saves and restores the position
 * and turns control updates off and on. TlxTextBaseTableLink adds index switching, so Lowest and
 * Highest follow the index field's order, and places bookmarks around the engine states it takes
 * part in.
 */
#include "links/lxDS.h"

#include <limits>
#include <memory>
#include <string>

#include "data/Fields.h"
#include "engine/lxConst.h"
#include "links/lxDSInt.h"
#include "platform/Filer.h"

namespace lexhound {

namespace {

// The properties record version whose field list is followed by an extra Boolean.
constexpr std::int32_t kVersionWithFieldFlag = 200;

}  // namespace

TlxTextDataSetLink::TlxTextDataSetLink(TComponent* owner) : TlxTextLink(owner) {}

TlxTextDataSetLink::~TlxTextDataSetLink() = default;

// --- Dataset -----------------------------------------------------------------------------------------

void TlxTextDataSetLink::SetDataSet(TDataSet* value) {
  // Setting the same dataset again keeps its runs, bookmark and cached range.
  if (value == data_set_) return;
  // Runs are ended on the old dataset while the link still points at it.
  read_run_.End(data_set_);
  rank_run_.End(data_set_);
  if (data_set_ != nullptr) {
    // Control updates this link turned off must come back on the old dataset, or its controls
    // would stay frozen.
    if (controls_disabled_) data_set_->EnableControls();
    RemoveFreeNotification(data_set_);
  }
  controls_disabled_ = false;
  bookmark_.clear();
  ClearFieldHandles();
  data_set_ = value;
  if (data_set_ != nullptr) FreeNotification(data_set_);
  // Clears the cached range; GetMinIndex and GetMaxIndex compute it again from the new dataset on
  // first use.
  SetIndexRange(kUnknownIndex, kUnknownIndex);
}

void TlxTextDataSetLink::Notification(TComponent* component, TOperation operation) {
  TlxTextLink::Notification(component, operation);
  // The dataset is being freed, so it is not called: runs are forgotten rather than ended, and
  // controls are not re-enabled.
  if (operation == TOperation::opRemove && component == data_set_) {
    data_set_ = nullptr;
    read_run_.Forget();
    rank_run_.Forget();
    controls_disabled_ = false;
    bookmark_.clear();
    ClearFieldHandles();
    SetIndexRange(kUnknownIndex, kUnknownIndex);
  }
}

TDataSet& TlxTextDataSetLink::SafeDataSet() const {
  if (data_set_ == nullptr) RaiseLexhoundError(kErrInvalidTextDataSet);
  return *data_set_;
}

TDataSet& TlxTextDataSetLink::ActiveDataSet() const {
  TDataSet& data_set = SafeDataSet();
  if (!data_set.Active()) RaiseLexhoundError(kErrTextDataSetClosed);
  return data_set;
}

// --- Field lists -------------------------------------------------------------------------------------

void TlxTextDataSetLink::ClearFieldHandles() {
  // Only the field pointers are dropped; the names stay, and InitFields binds them again once the
  // dataset is open.
  index_field_ = nullptr;
  processing_field_ = nullptr;
  for (int i = 0; i < field_names_.Count(); ++i) field_names_.PutObject(i, nullptr);
}

// Names can only be checked on an open dataset; on a closed one all are kept. The walk runs
// backwards so Delete does not shift entries still to be visited.
void TlxTextDataSetLink::DropUnknownFieldNames() {
  if (data_set_ == nullptr || !data_set_->Active()) return;
  for (int i = field_names_.Count() - 1; i >= 0; --i) {
    if (data_set_->FindField(field_names_.Get(i)) == nullptr) field_names_.Delete(i);
  }
}

void TlxTextDataSetLink::SetFieldNames(const TStrings& list) {
  field_names_.Clear();
  for (int i = 0; i < list.Count(); ++i) field_names_.Add(list.Get(i));
  DropUnknownFieldNames();
  // On an open dataset the entries get their fields at once, so Process sees them.
  if (data_set_ != nullptr && data_set_->Active()) {
    for (int i = 0; i < field_names_.Count(); ++i) field_names_.PutObject(i, data_set_->FindField(field_names_.Get(i)));
  }
}

void TlxTextDataSetLink::SetSubFieldNames(const TStrings& list) {
  sub_field_names_.Clear();
  for (int i = 0; i < list.Count(); ++i) sub_field_names_.Add(list.Get(i));
  CheckSubFieldNames();
}

// A sub-field name is kept only if the dataset is closed or has the field, and, when field names
// are set, only if it matches one of them ignoring case. E.g. fields {Title, Body} and subset
// {body, Notes}: Notes is dropped, body stays.
void TlxTextDataSetLink::CheckSubFieldNames() {
  if (sub_field_names_.Count() == 0) return;
  const bool open = data_set_ != nullptr && data_set_->Active();
  for (int i = sub_field_names_.Count() - 1; i >= 0; --i) {
    const std::string name = sub_field_names_.Get(i);
    bool keep = !open || data_set_->FindField(name) != nullptr;
    if (keep && field_names_.Count() > 0) {
      keep = false;
      for (int j = 0; j < field_names_.Count() && !keep; ++j) keep = detail::SameText(field_names_.Get(j), name);
    }
    if (!keep) sub_field_names_.Delete(i);
  }
}

void TlxTextDataSetLink::SetIndexFieldName(const std::string& name) {
  // The name is kept as given when it is empty, equals the current name ignoring case, or the
  // dataset is closed; only an unknown field of an open dataset is cleared.
  std::string value = name;
  if (!value.empty() && !detail::SameText(value, index_field_name_) && data_set_ != nullptr &&
      data_set_->Active() && data_set_->FindField(value) == nullptr) {
    value.clear();
  }
  index_field_name_ = value;
  if (data_set_ != nullptr && data_set_->Active()) {
    index_field_ = index_field_name_.empty() ? nullptr : data_set_->FindField(index_field_name_);
  }
  // Every change of the index field invalidates the cached location range.
  SetIndexRange(kUnknownIndex, kUnknownIndex);
}

void TlxTextDataSetLink::GetFieldNames(TStrings& list) {
  list.Clear();
  if (data_set_ == nullptr) return;
  if (data_set_->Active()) {
    for (int i = 0; i < data_set_->FieldCount(); ++i) list.Add(data_set_->Fields(i)->FieldName());
  } else {
    // On a closed dataset the names come from the field definitions, refreshed first, so the
    // dataset need not be opened.
    data_set_->FieldDefs().Update();
    for (int i = 0; i < data_set_->FieldDefs().Count(); ++i) list.Add(data_set_->FieldDefs()[i].Name);
  }
}

void TlxTextDataSetLink::InitFields() {
  if (data_set_ == nullptr || !data_set_->Active()) return;
  // Binds field pointers; Open drops unknown names before calling this.
  index_field_ = index_field_name_.empty() ? nullptr : data_set_->FindField(index_field_name_);
  for (int i = 0; i < field_names_.Count(); ++i) {
    TField* field = data_set_->FieldByName(field_names_.Get(i));
    field_names_.PutObject(i, field);
    // Outside ANSI mode (ansi_ comes from the engine in BeforeState) text and blob fields are read
    // without transliteration.
    if (!ansi_ && (IsTextType(field->DataType()) || field->IsBlob())) field->SetTransliterate(false);
  }
}

bool TlxTextDataSetLink::GetSubset() { return sub_field_names_.Count() > 0; }

// --- Navigation --------------------------------------------------------------------------------------

void TlxTextDataSetLink::Open() {
  // Order matters: the dataset is opened, unknown names are dropped, fields are bound, and only
  // then are sub-field names checked against the remaining field names.
  TDataSet& data_set = SafeDataSet();
  if (!data_set.Active()) data_set.Open();
  DropUnknownFieldNames();
  InitFields();
  CheckSubFieldNames();
}

void TlxTextDataSetLink::Close() {
  // Closing the dataset ends its runs of reads.
  read_run_.Forget();
  rank_run_.Forget();
  if (data_set_ != nullptr) {
    // The bookmark is freed while the dataset is still open.
    if (!bookmark_.empty()) data_set_->FreeBookmark(bookmark_);
    if (controls_disabled_) {
      controls_disabled_ = false;
      data_set_->EnableControls();
    }
    if (data_set_->Active()) data_set_->Close();
  }
  bookmark_.clear();
  ClearFieldHandles();
}

std::int32_t TlxTextDataSetLink::GetLocation() {
  if (index_field_ == nullptr) RaiseLexhoundError(kErrMissingIndexFieldName);
  // The key is read as 64 bits and range-checked, so e.g. 3000000000 raises EConvertError instead
  // of being truncated.
  const std::int64_t key = index_field_->AsLargeInt();
  if (key < std::numeric_limits<std::int32_t>::min() || key > std::numeric_limits<std::int32_t>::max())
    throw EConvertError("The record with key " + std::to_string(key) + " in field '" + index_field_name_ +
                        "' cannot be indexed: locations are 32-bit integers (-2147483648 to 2147483647)");
  return static_cast<std::int32_t>(key);
}

void TlxTextDataSetLink::ExistingLocations(TStBits& locations) {
  TDataSet& data_set = ActiveDataSet();
  if (index_field_ == nullptr) RaiseLexhoundError(kErrMissingIndexFieldName);
  // Each location is marked at its offset from the lowest location: with a minimum of 100,
  // location 105 sets bit 5.
  locations.ClearBits();
  const std::int64_t min = GetMinIndex();
  data_set.ScanIntegers(index_field_->Index(),
                        [&](std::int64_t location) { MarkLocation(locations, location - min); });
}

bool TlxTextDataSetLink::GotoLocation(std::int32_t location) {
  TDataSet& data_set = ActiveDataSet();
  // Locate looks for the exact value in the named index field.
  if (index_field_name_.empty()) RaiseLexhoundError(kErrMissingIndexFieldName);
  return data_set.Locate(index_field_name_, {TValue(location)});
}

bool TlxTextDataSetLink::ReadsAhead() {
  // Read-ahead needs an open dataset, an index field name and the dataset's own support for
  // locating ahead on that field.
  return data_set_ != nullptr && data_set_->Active() && !index_field_name_.empty() &&
         data_set_->LocatesAhead(index_field_name_);
}

void TlxTextDataSetLink::ExpectLocations(const std::vector<std::int32_t>& locations) {
  // Only a hint: it does nothing for an empty list or a dataset that cannot locate ahead.
  if (locations.empty() || !ReadsAhead()) return;
  std::vector<TValue> values;
  values.reserve(locations.size());
  for (const std::int32_t location : locations) values.emplace_back(location);
  data_set_->LocateAhead(index_field_name_, values);
}

// This link has no nearest-location seek; it always reports failure.
bool TlxTextDataSetLink::GotoNearestLocation(std::int32_t /*location*/) { return false; }

// On a missing or closed dataset this does nothing, while Next and Eof raise.
void TlxTextDataSetLink::Lowest() {
  if (data_set_ != nullptr && data_set_->Active()) data_set_->First();
}

void TlxTextDataSetLink::Highest() {
  if (data_set_ != nullptr && data_set_->Active()) data_set_->Last();
}

void TlxTextDataSetLink::Next() { ActiveDataSet().Next(); }

bool TlxTextDataSetLink::Eof() { return ActiveDataSet().Eof(); }

void TlxTextDataSetLink::PlaceBookmark() {
  // The counter goes up even without an open dataset, so every RestoreBookmark still balances;
  // only the outermost call takes the bookmark and turns off control updates.
  ++bookmark_count_;
  if (bookmark_count_ != 1 || data_set_ == nullptr || !data_set_->Active()) return;
  data_set_->DisableControls();
  controls_disabled_ = true;
  bookmark_ = data_set_->GetBookmark();
}

void TlxTextDataSetLink::RestoreBookmark() {
  // Extra restores are ignored; only the call that brings the count back to zero acts.
  if (bookmark_count_ <= 0) return;
  if (--bookmark_count_ != 0) return;
  if (data_set_ == nullptr) return;
  // Control updates come back and the bookmark is released also when its record has gone.
  TFinally release([this] {
    if (data_set_ == nullptr) return;
    data_set_->FreeBookmark(bookmark_);
    if (controls_disabled_) {
      controls_disabled_ = false;
      data_set_->EnableControls();
    }
  });
  // Runs after the release is set up, so a failing GotoBookmark still frees the bookmark and
  // re-enables controls.
  if (!bookmark_.empty() && data_set_->Active()) data_set_->GotoBookmark(bookmark_);
}

// --- Locations ---------------------------------------------------------------------------------------

std::int32_t TlxTextDataSetLink::GetMinIndex() {
  // Cached until SetIndexRange clears it. An OnMinIndex handler decides the value; otherwise the
  // cursor moves to the lowest record and back under a bookmark.
  if (min_index_ == kUnknownIndex) {
    if (OnMinIndex) {
      min_index_ = OnMinIndex(this);
    } else {
      PlaceBookmark();
      TFinally restore([this] { RestoreBookmark(); });
      Lowest();
      min_index_ = GetLocation();
    }
  }
  return min_index_;
}

std::int32_t TlxTextDataSetLink::GetMaxIndex() {
  if (max_index_ == kUnknownIndex) {
    if (OnMaxIndex) {
      max_index_ = OnMaxIndex(this);
    } else {
      PlaceBookmark();
      TFinally restore([this] { RestoreBookmark(); });
      Highest();
      max_index_ = GetLocation();
    }
  }
  return max_index_;
}

// When not adding, a location equal to the lowest one invalidates the dictionary and the lowest is
// returned. When adding, a location below the lowest invalidates it, and one above the highest
// extends the cached maximum: lowest 10, highest 50, adding 60 sets max_index_ to 60 and returns
// 50.
std::int32_t TlxTextDataSetLink::CheckLocation(std::int32_t location, bool adding) {
  const std::int32_t lowest = GetMinIndex();
  if (!adding) {
    if (location == lowest) RaiseLexhoundError(kErrDictionaryInvalidated);
    return lowest;
  }
  if (location < lowest) RaiseLexhoundError(kErrDictionaryInvalidated);
  const std::int32_t highest = GetMaxIndex();
  if (location > highest) max_index_ = location;
  return highest;
}

// --- Processing --------------------------------------------------------------------------------------

void TlxTextDataSetLink::Process(TlxEngine& engine) {
  // The engine takes the current record's location before any field is read.
  engine.SetLocation(GetLocation());
  const TEngineStates state = engine.State();
  // The subset applies only outside make and update, which always process every field.
  const bool all_fields = sub_field_names_.Count() == 0 || state.Contains(TEngineState::esMake) ||
                          state.Contains(TEngineState::esUpdate);
  // processing_field_ is cleared also when a field throws.
  TFinally done([this] { processing_field_ = nullptr; });
  for (int i = 0; i < field_names_.Count(); ++i) {
    // Proximity is reset at each field, also at those the subset skips.
    engine.ResetProximity();
    auto* field = static_cast<TField*>(field_names_.GetObject(i));
    if (!all_fields && sub_field_names_.IndexOf(field_names_.Get(i)) < 0) continue;
    processing_field_ = field;
    if (OnProcessField) {
      OnProcessField(this, engine, field);
    } else {
      ProcessField(engine, field);
    }
  }
  // Counted once per record, not per field.
  ++processed_count_;
  if (AfterProcess) AfterProcess(this);
}

void TlxTextDataSetLink::ProcessField(TlxEngine& engine, TField* field) {
  // An unbound entry gives no words.
  if (field == nullptr) return;
  switch (field->DataType()) {
    case TFieldType::ftString:
    case TFieldType::ftWideString:
      engine.ProcessString(field->AsString());
      break;
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftBoolean:
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime:
      // A null value has no text form and gives no word.
      if (!field->IsNull()) engine.ProcessWord(field->AsString(), true);
      break;
    case TFieldType::ftBlob:
    case TFieldType::ftMemo: {
      std::unique_ptr<TStream> blob = SafeDataSet().CreateBlobStream(field, TBlobStreamMode::bmRead);
      // Blobs are read whole into the link's buffer; an empty blob gives no words.
      const std::int64_t size = blob->Size();
      if (size <= 0) break;
      // Sizes near the 32-bit limit are refused; the buffer grows only when it is too small.
      if (size > INT32_MAX - 16) RaiseLexhoundError(kErrInvalidParameter);
      const auto length = static_cast<std::int32_t>(size);
      if (BufferSize() < length) ResizeBuffer(length);
      blob->ReadBuffer(Buffer(), length);
      engine.ProcessPChar(reinterpret_cast<char*>(Buffer()), length);
      break;
    }
    // Field types not listed are not indexed.
    default:
      break;
  }
}

// --- Properties record -------------------------------------------------------------------------------

void TlxTextDataSetLink::WriteStream(TlxEngine& /*engine*/, TWriter& writer) {
  // Field names are written as a list and followed by the index field name; ReadStream reads them
  // back in the same order.
  writer.WriteListBegin();
  for (int i = 0; i < field_names_.Count(); ++i) writer.WriteString(field_names_.Get(i));
  writer.WriteListEnd();
  writer.WriteString(index_field_name_);
}

void TlxTextDataSetLink::ReadStream(TlxEngine& engine, TReader& reader) {
  TStringList names;
  reader.ReadListBegin("FieldNames");
  while (!reader.EndOfList()) names.Add(reader.ReadString("FieldNames"));
  reader.ReadListEnd("FieldNames");
  const auto* read_engine = dynamic_cast<const TlxReadEngine*>(&engine);
  // The extra Boolean of that version is read and discarded.
  if (read_engine != nullptr && read_engine->IndexVersion() == kVersionWithFieldFlag) reader.ReadBoolean("FieldFlag");
  const std::string index_field_name = reader.ReadString("IndexFieldName");
  // Applied through the setters, so names are checked against an open dataset.
  SetFieldNames(names);
  SetIndexFieldName(index_field_name);
}

// --- Reset and states --------------------------------------------------------------------------------

void TlxTextDataSetLink::Reset() {
  DropUnknownFieldNames();
  SetIndexRange(kUnknownIndex, kUnknownIndex);
  // Set again from empty, so that the name is validated anew.
  const std::string name = index_field_name_;
  index_field_name_.clear();
  SetIndexFieldName(name);
  // Runs after SetIndexFieldName, which may have bound index_field_ again.
  ClearFieldHandles();
  TlxTextLink::Reset();
}

void TlxTextDataSetLink::BeforeState(TlxEngine& engine, TEngineState state) {
  switch (state) {
    case TEngineState::esMake:
      // A build needs at least one field to index.
      if (field_names_.Count() == 0) RaiseLexhoundError(kErrNoFieldNames);
      SetIndexRange(kUnknownIndex, kUnknownIndex);
      break;
    case TEngineState::esSearch:
      CheckSubFieldNames();
      break;
    default:
      break;
  }
  // Every state refreshes ansi_, which InitFields uses.
  ansi_ = engine.Ansi();
}

void TlxTextDataSetLink::AfterState(TlxEngine& /*engine*/, TEngineState state) {
  // Ends the runs begun for these states by TlxTextBaseTableLink::BeforeState.
  if (state == TEngineState::esSearch) read_run_.End(data_set_);
  if (state == TEngineState::esRanking) rank_run_.End(data_set_);
}

// --- Keyed tables ------------------------------------------------------------------------------------

TlxTextBaseTableLink::TlxTextBaseTableLink(TComponent* owner) : TlxTextDataSetLink(owner) {
  // Table links also take part in locating, ranking and matching.
  state_mask_ += TEngineStates{TEngineState::esLocating, TEngineState::esRanking, TEngineState::esMatching};
}

void TlxTextBaseTableLink::SwitchIndex(TSaveIndex& save) {
  save.Switched = false;
  if (data_set_ == nullptr) return;
  // Nothing changes when the active order already starts with the index field.
  if (detail::SameText(GetDataSetInfo(diFirstIndexField), index_field_name_)) return;
  // The current index is saved by name or, when it has none, by its field names, so RestoreIndex
  // can select it again the same way.
  save.Index = GetDataSetInfo(diIndexName);
  save.FieldNames = save.Index.empty();
  if (save.FieldNames) save.Index = GetDataSetInfo(diIndexFieldNames);
  SetDataSetInfo(diIndexFieldNames, index_field_name_);
  save.Switched = true;
}

void TlxTextBaseTableLink::RestoreIndex(TSaveIndex& save) {
  if (!save.Switched) return;
  save.Switched = false;
  SetDataSetInfo(save.FieldNames ? diIndexFieldNames : diIndexName, save.Index);
}

bool TlxTextBaseTableLink::Descending() { return GetDataSetInfo(diIndexDirection) == "D"; }

void TlxTextBaseTableLink::Highest() {
  if (data_set_ == nullptr || !data_set_->Active()) return;
  TSaveIndex save;
  SwitchIndex(save);
  TFinally restore([this, &save] { RestoreIndex(save); });
  // On a descending index the highest location is the first record.
  if (Descending()) {
    data_set_->First();
  } else {
    data_set_->Last();
  }
}

void TlxTextBaseTableLink::Lowest() {
  if (data_set_ == nullptr || !data_set_->Active()) return;
  TSaveIndex save;
  SwitchIndex(save);
  TFinally restore([this, &save] { RestoreIndex(save); });
  // On a descending index the lowest location is the last record.
  if (Descending()) {
    data_set_->Last();
  } else {
    data_set_->First();
  }
}

void TlxTextBaseTableLink::PlaceBookmark() {
  TlxTextDataSetLink::PlaceBookmark();
  // The index is switched only at the outermost bookmark, after the bookmark is taken under the
  // original order.
  if (bookmark_count_ == 1) SwitchIndex(save_index_);
}

void TlxTextBaseTableLink::RestoreBookmark() {
  // The original index is restored before the base link goes back to the bookmark, in the order
  // the bookmark was taken.
  if (bookmark_count_ == 1) RestoreIndex(save_index_);
  TlxTextDataSetLink::RestoreBookmark();
}

void TlxTextBaseTableLink::BeforeState(TlxEngine& engine, TEngineState state) {
  TlxTextDataSetLink::BeforeState(engine, state);
  switch (state) {
    case TEngineState::esMake:
      Open();
      // This bookmark stays placed for the whole build and is restored in AfterState.
      PlaceBookmark();
      break;
    case TEngineState::esUpdate:
      Open();
      break;
    case TEngineState::esSearch:
      // The range is computed only when unknown, with the position restored around it.
      if (min_index_ == kUnknownIndex || max_index_ == kUnknownIndex) {
        // PlaceBookmark tolerates a missing dataset, so only Open is guarded.
        if (data_set_ != nullptr) Open();
        PlaceBookmark();
        TFinally restore([this] { RestoreBookmark(); });
        GetIndexRange();
      }
      // Ended in TlxTextDataSetLink::AfterState when the search ends.
      read_run_.Begin(data_set_);
      break;
    case TEngineState::esRanking:
      PlaceBookmark();
      // One snapshot and one lock for the whole walk instead of one per ranked record.
      rank_run_.Begin(data_set_);
      break;
    case TEngineState::esLocating:
    case TEngineState::esMatching:
      PlaceBookmark();
      break;
    default:
      break;
  }
}

void TlxTextBaseTableLink::AfterState(TlxEngine& engine, TEngineState state) {
  // Restores the bookmarks placed by BeforeState; search restored its own and update placed none.
  switch (state) {
    case TEngineState::esMake:
    case TEngineState::esLocating:
    case TEngineState::esRanking:
    case TEngineState::esMatching:
      RestoreBookmark();
      break;
    default:
      break;
  }
  // The base ends the runs after the position is back.
  TlxTextDataSetLink::AfterState(engine, state);
}

}  // namespace lexhound
