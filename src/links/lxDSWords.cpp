/*
 * Maps a words index onto a dataset table that holds one row per word (and segment). Each row has
 * lxWord, an optional lxSegment, lxReverse and lxLike, the count lxCount, the stored length
 * lxSize, and the stored image split between lxBytes or lxChar and lxBlob. Size settings made for
 * a make choose the fields; CheckDataSet, run by Open, reads the actual fields back and overrides
 * those settings. SaveData and ReadData move an image between a buffer and those fields.
 * BeforeState and AfterState bracket engine phases with table creation, transaction batches,
 * disabled controls and index building. A row whose lxSize is 0 is stepped over by First, Next and
 * Prior; IndexText shows it as Properties.
 */
#include "links/lxDS.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>

#include "data/Fields.h"
#include "engine/lxBits.h"
#include "engine/lxConst.h"
#include "engine/lxUtils.h"
#include "links/lxDSInt.h"

namespace lexhound {

namespace {

// Longest index name or index field list the links keep.
constexpr std::size_t kIndexNameLength = 32;

// Cuts to kIndexNameLength bytes; for example, a 40-character field list keeps its first 32.
std::string ShortName(std::string s) {
  if (s.size() > kIndexNameLength) s.resize(kIndexNameLength);
  return s;
}

TField* FieldOf(TDataSet& data_set, const char* name) { return data_set.FindField(name); }

// A missing field gives size 0, which the size settings and HasReverse read as "no such field".
std::int32_t SizeOf(const TField* field) { return field != nullptr ? field->Size() : 0; }

}  // namespace

TlxWordsDataSetLink::TlxWordsDataSetLink(TComponent* owner) : TlxWordsLink(owner) {
  state_mask_.Include(TEngineState::esWriting);
  // The qualified call builds the index names from the default segmented_ and field_separator_
  // before any setting changes them.
  TlxWordsDataSetLink::SetIndexNames();
}

TlxWordsDataSetLink::~TlxWordsDataSetLink() = default;

const std::string& TlxWordsDataSetLink::PropertiesMarker() {
  static const std::string marker = "\x7F\x7FProperties\x7F\x7F";
  return marker;
}

std::string TlxWordsDataSetLink::PropertiesWord() const {
  const std::string& marker = PropertiesMarker();
  // The marker is cut to the lxWord width so that it fits the field. With an unknown width (0 or
  // less) or a wide enough one, the whole marker is used. For example, a width of 5 keeps its
  // first 5 bytes.
  if (word_field_size_ <= 0 || static_cast<std::size_t>(word_field_size_) >= marker.size()) return marker;
  return marker.substr(0, static_cast<std::size_t>(word_field_size_));
}

// --- Dataset and fields --------------------------------------------------------------------------

void TlxWordsDataSetLink::SetDataSet(TDataSet* value) {
  if (value == data_set_) return;
  // The old dataset's read run is ended and one level of its disabled controls is restored. The
  // counter is then zeroed because it counted disables on the old dataset.
  read_run_.End(data_set_);
  EnableDataSetControls();
  controls_disabled_ = 0;
  if (data_set_ != nullptr) RemoveFreeNotification(data_set_);
  data_set_ = value;
  if (data_set_ != nullptr) FreeNotification(data_set_);
  properties_loaded_ = false;
  ClearFields();
}

void TlxWordsDataSetLink::Notification(TComponent* component, TOperation operation) {
  TlxWordsLink::Notification(component, operation);
  if (operation == TOperation::opRemove && component == data_set_) {
    data_set_ = nullptr;
    // The dataset is already going away, so its read run is forgotten rather than ended on it, and
    // none of its controls are re-enabled.
    read_run_.Forget();
    controls_disabled_ = 0;
    properties_loaded_ = false;
    ClearFields();
  }
}

TDataSet& TlxWordsDataSetLink::SafeDataSet() const {
  if (data_set_ == nullptr) RaiseLexhoundError(kErrInvalidWordsDataSet);
  return *data_set_;
}

TDataSet& TlxWordsDataSetLink::ActiveDataSet() const {
  TDataSet& data_set = SafeDataSet();
  if (!data_set.Active()) RaiseLexhoundError(kErrWordsDataSetClosed);
  return data_set;
}

void TlxWordsDataSetLink::ClearFields() {
  word_field_ = segment_field_ = reverse_field_handle_ = count_field_ = like_field_ = nullptr;
  size_field_ = bytes_field_ = char_field_ = blob_field_ = nullptr;
}

void TlxWordsDataSetLink::SetIndexNames() {
  const std::string& sep = field_separator_;
  word_index_name_ = ShortName("lxWord");
  // When segmented, the word index covers lxWord then lxSegment, joined by field_separator_.
  // GotoWord passes this same list to Locate.
  word_index_fields_ = ShortName(segmented_ ? "lxWord" + sep + "lxSegment" : std::string("lxWord"));
  like_index_name_ = ShortName("lxLike");
  like_index_fields_ = ShortName("lxLike" + sep + "lxWord");
  reverse_index_name_ = ShortName("lxReverse");
  reverse_index_fields_ = ShortName("lxReverse");
}

void TlxWordsDataSetLink::SetSegmented(bool value) {
  if (value == segmented_) return;
  TlxWordsLink::SetSegmented(value);
  segmented_ = value;
  // The index field lists depend on segmented_, so they are rebuilt whenever it changes.
  SetIndexNames();
}

void TlxWordsDataSetLink::AddFields() {
  TDataSet& data_set = SafeDataSet();
  // Rebuilds the field definitions from the current size settings. Each optional field is added
  // only when its size is above 0.
  data_set.Close();
  TFieldDefs& defs = data_set.FieldDefs();
  defs.Clear();
  defs.Add("lxWord", TFieldType::ftString, word_field_size_, true);
  if (segmented_) defs.Add("lxSegment", TFieldType::ftSmallint, 0, true);
  // reverse_field_size_ only switches lxReverse on. The field takes the word width because it
  // holds the same text.
  if (reverse_field_size_ > 0) defs.Add("lxReverse", TFieldType::ftString, word_field_size_, false);
  defs.Add("lxCount", TFieldType::ftInteger, 0, false);
  if (like_field_size_ > 0) defs.Add("lxLike", TFieldType::ftString, like_field_size_, false);
  defs.Add("lxSize", TFieldType::ftInteger, 0, false);
  if (bytes_field_size_ > 0) defs.Add("lxBytes", TFieldType::ftBytes, bytes_field_size_, false);
  if (char_field_size_ > 0) defs.Add("lxChar", TFieldType::ftString, char_field_size_, false);
  defs.Add("lxBlob", TFieldType::ftBlob, blob_field_size_, false);
}

void TlxWordsDataSetLink::CreateDataSet() {
  TDataSet& data_set = SafeDataSet();
  ClearFields();
  // Field pointers are cleared before the driver rebuilds the table, so none of them refers to a
  // field of the old one.
  DriverClear(data_set, true);
  AddFields();
  DriverCreate(data_set);
}

void TlxWordsDataSetLink::CheckDataSet() {
  TDataSet& data_set = SafeDataSet();
  word_field_ = FieldOf(data_set, "lxWord");
  segment_field_ = FieldOf(data_set, "lxSegment");
  reverse_field_handle_ = FieldOf(data_set, "lxReverse");
  count_field_ = FieldOf(data_set, "lxCount");
  like_field_ = FieldOf(data_set, "lxLike");
  size_field_ = FieldOf(data_set, "lxSize");
  bytes_field_ = FieldOf(data_set, "lxBytes");
  char_field_ = FieldOf(data_set, "lxChar");
  blob_field_ = FieldOf(data_set, "lxBlob");

  // An opened table overrides the settings.
  word_field_size_ = SizeOf(word_field_);
  like_field_size_ = SizeOf(like_field_);
  bytes_field_size_ = SizeOf(bytes_field_);
  char_field_size_ = SizeOf(char_field_);
  blob_field_size_ = SizeOf(blob_field_);
  reverse_field_size_ = SizeOf(reverse_field_handle_);
  // Four characters of lxChar carry three bytes. For example, a 252-character field holds 189
  // stored bytes.
  char_data_size_ = char_field_size_ * 3 / 4;
  // Segmentation follows the table: a table that has lxSegment makes the link segmented and
  // rebuilds its index names.
  SetSegmented(segment_field_ != nullptr);

  // lxWord, lxCount, lxSize and lxBlob are required. The pointers are dropped before raising, so
  // the accessors never see a half-found set of fields.
  if (word_field_ == nullptr || count_field_ == nullptr || size_field_ == nullptr || blob_field_ == nullptr) {
    ClearFields();
    RaiseLexhoundError(kErrInvalidWordsDataSet);
  }
  ApplyAnsi();
}

void TlxWordsDataSetLink::ApplyAnsi() {
  // The reverse key is the same text as the word, so it is translated the same way.
  for (TField* field : {word_field_, like_field_, reverse_field_handle_}) {
    if (field != nullptr) field->SetTransliterate(ansi_);
  }
}

// --- Field access ---------------------------------------------------------------------------------

bool TlxWordsDataSetLink::GetActive() { return data_set_ != nullptr && data_set_->Active(); }

std::string TlxWordsDataSetLink::GetWord() { return word_field_ != nullptr ? word_field_->AsString() : std::string(); }

void TlxWordsDataSetLink::SetWord(const std::string& value) {
  if (word_field_ == nullptr) return;
  word_field_->SetAsString(value);
  // Every word written also rewrites lxReverse from the same value, so the reverse key stays in
  // step with lxWord.
  if (reverse_field_handle_ != nullptr) reverse_field_handle_->SetAsString(ReverseKey(value));
}

std::string TlxWordsDataSetLink::GetLike() { return like_field_ != nullptr ? like_field_->AsString() : std::string(); }

void TlxWordsDataSetLink::SetLike(const std::string& value) {
  if (like_field_ != nullptr) like_field_->SetAsString(value);
}

std::string TlxWordsDataSetLink::GetReverse() {
  return reverse_field_handle_ != nullptr ? reverse_field_handle_->AsString() : std::string();
}

// -1 means the table has no lxSegment, and GotoWord treats that as no segment.
std::int32_t TlxWordsDataSetLink::GetSegment() { return segment_field_ != nullptr ? segment_field_->AsInteger() : -1; }

void TlxWordsDataSetLink::SetSegment(std::int32_t value) {
  if (segment_field_ != nullptr) segment_field_->SetAsInteger(value);
}

std::int32_t TlxWordsDataSetLink::GetWordCount() { return count_field_ != nullptr ? count_field_->AsInteger() : 0; }

void TlxWordsDataSetLink::SetWordCount(std::int32_t value) {
  if (count_field_ != nullptr) count_field_->SetAsInteger(value);
}

// -1 without lxSize. ReadData raises on a negative size, and navigation skips a size of 0.
std::int32_t TlxWordsDataSetLink::GetIndexSize() { return size_field_ != nullptr ? size_field_->AsInteger() : -1; }

bool TlxWordsDataSetLink::HasReverse() { return reverse_field_size_ > 0; }

std::int32_t TlxWordsDataSetLink::MaxWordLen() { return word_field_size_; }

// --- Navigation and editing -----------------------------------------------------------------------

void TlxWordsDataSetLink::Open() {
  SafeDataSet().Open();
  // Run after opening, so the sizes and segmentation follow the table as it actually is.
  CheckDataSet();
}

void TlxWordsDataSetLink::Close() {
  // Closing the dataset ends its runs of reads.
  read_run_.Forget();
  if (data_set_ != nullptr) data_set_->Close();
  ClearFields();
}

bool TlxWordsDataSetLink::Eof() { return ActiveDataSet().Eof(); }

void TlxWordsDataSetLink::First() {
  TDataSet& data_set = ActiveDataSet();
  data_set.First();
  // Only one row of size 0 is stepped over. A second such row in a row would stay current.
  if (!data_set.Eof() && GetIndexSize() == 0) data_set.Next();
}

void TlxWordsDataSetLink::Next() {
  TDataSet& data_set = ActiveDataSet();
  data_set.Next();
  if (!data_set.Eof() && GetIndexSize() == 0) data_set.Next();
}

void TlxWordsDataSetLink::Prior() {
  TDataSet& data_set = ActiveDataSet();
  data_set.Prior();
  // Prior checks Bof rather than Eof, since it moves toward the start.
  if (!data_set.Bof() && GetIndexSize() == 0) data_set.Prior();
}

void TlxWordsDataSetLink::Insert() {
  ActiveDataSet().Insert();
  ++inserts_;
}

void TlxWordsDataSetLink::Edit() {
  ActiveDataSet().Edit();
  ++edits_;
}

void TlxWordsDataSetLink::Post() {
  ActiveDataSet().Post();
  // Each post and each delete counts toward the current transaction batch.
  CheckTransactions();
  if (AfterPost) AfterPost(this);
}

void TlxWordsDataSetLink::Delete() {
  ActiveDataSet().Delete();
  ++deletes_;
  CheckTransactions();
}

// --- Stored sets ------------------------------------------------------------------------------------

TlxWordsDataSetLink::TStoredSet TlxWordsDataSetLink::StoredSet(const void* image) {
  const auto* bytes = static_cast<const std::uint8_t*>(image);
  // The header's size and count may be negative, and their absolute values are used. The size is
  // widened to 64 bits so that negating the lowest int32 cannot overflow.
  const std::int32_t image_size = image::ReadInt(bytes, image::kSize);
  const std::int32_t count = image::ReadInt(bytes, image::kCount);
  const std::int64_t size64 = image_size < 0 ? -static_cast<std::int64_t>(image_size) : image_size;
  // The smallest image is its 24-byte header; anything shorter is not an image.
  if (size64 < image::kCompressedHeader) RaiseLexhoundError(kErrInvalidParameter);
  // The stored bytes start 4 bytes into the image. For example, an image of size 100 yields 96
  // stored bytes.
  return {bytes + 4, static_cast<std::int32_t>(size64 - 4), count < 0 ? -count : count};
}

void TlxWordsDataSetLink::SaveData(const void* image) {
  TDataSet& data_set = ActiveDataSet();
  if (blob_field_ == nullptr) RaiseLexhoundError(kErrInvalidWordsDataSet);
  const TStoredSet set = StoredSet(image);
  const std::int32_t length = set.length;
  const std::uint8_t* stored = set.bytes;

  if (count_field_ != nullptr) count_field_->SetAsInteger(set.count);
  // lxSize records the stored length, which ReadData later uses to decide how much to read and
  // from where.
  size_field_->SetAsInteger(length);

  std::int32_t done = 0;
  if (bytes_field_ != nullptr) {
    // For example, with lxBytes of 64 and a length of 40, 40 bytes are copied and 24 zeros follow.
    done = std::min(bytes_field_size_, length);
    // The field always receives a full BytesFieldSize-byte value.
    std::string value(static_cast<std::size_t>(std::max(bytes_field_size_, 0)), '\0');
    std::memcpy(value.data(), stored, static_cast<std::size_t>(done));
    bytes_field_->SetAsBytes(value);
  } else if (char_field_ != nullptr) {
    // lxChar takes at most char_data_size_ bytes, encoded as text.
    done = std::min(char_data_size_, length);
    std::string text;
    UUEncodeEx(stored, done, text);
    char_field_->SetAsString(text);
  }
  // Only what the fixed field could not hold goes to lxBlob. For example, 300 stored bytes with a
  // 256-byte lxBytes leave 44 for the blob. When everything fits, no blob stream is opened.
  if (done < length) {
    std::unique_ptr<TStream> blob = data_set.CreateBlobStream(blob_field_, TBlobStreamMode::bmWrite);
    blob->WriteBuffer(stored + done, length - done);
  }
  bytes_written_ += length;
}

void TlxWordsDataSetLink::ReadData(void* buffer, std::int32_t size) {
  TDataSet& data_set = ActiveDataSet();
  const std::int32_t stored = GetIndexSize();
  // The buffer must hold the 4 leading bytes that StoredSet skipped plus the stored bytes. Data
  // lands at offset 4, so the image sits at its original offsets.
  if (static_cast<std::int64_t>(size) - 4 < stored) RaiseLexhoundError(kErrDecompressBufferTooSmall);
  if (stored < 0 || blob_field_ == nullptr) RaiseLexhoundError(kErrInconsistentBlobSize);
  std::uint8_t* out = static_cast<std::uint8_t*>(buffer) + 4;

  std::int32_t filled = 0;
  if (bytes_field_ != nullptr) {
    filled = std::min(bytes_field_size_, stored);
    if (filled > 0) {
      const std::string value = bytes_field_->AsBytes();
      // A value shorter than its expected share means lxSize and lxBytes disagree.
      if (value.size() < static_cast<std::size_t>(filled)) RaiseLexhoundError(kErrInconsistentBlobSize);
      std::memcpy(out, value.data(), static_cast<std::size_t>(filled));
    }
  } else if (char_field_ != nullptr) {
    filled = std::min(char_data_size_, stored);
    if (filled > 0) {
      const std::string text = char_field_->AsString();
      // (filled + 2) / 3 * 4 is the encoded length of filled bytes. For example, 189 bytes need
      // 252 characters.
      if (text.size() < static_cast<std::size_t>((filled + 2) / 3 * 4)) RaiseLexhoundError(kErrInconsistentBlobSize);
      UUDecodeEx(text, out, filled);
    }
  }
  if (filled < stored) {
    std::unique_ptr<TStream> blob = data_set.CreateBlobStream(blob_field_, TBlobStreamMode::bmRead);
    // The blob must hold exactly the remainder. Any other size means the row contradicts its
    // lxSize.
    if (blob->Size() != stored - filled) RaiseLexhoundError(kErrInconsistentBlobSize);
    blob->ReadBuffer(out + filled, stored - filled);
  }
  // The stored image carries its own size (at stored offset 4): a row whose lxSize disagrees with
  // it, which the padded lxBytes value cannot show by its length, is caught here.
  if (stored > 0 && (stored < image::kCompressedHeader - 4 ||
                     image::ReadInt(buffer, image::kSize) != stored + 4)) {
    RaiseLexhoundError(kErrInconsistentBlobSize);
  }
  ++reads_;
  bytes_read_ += stored;
}

void TlxWordsDataSetLink::ReadProperties(TStream& stream) {
  TDataSet& data_set = ActiveDataSet();
  if (blob_field_ == nullptr) RaiseLexhoundError(kErrInvalidWordsDataSet);
  // The target is emptied first, so none of its earlier content remains after the copy.
  stream.SetPosition(0);
  stream.SetSize(0);
  std::unique_ptr<TStream> blob = data_set.CreateBlobStream(blob_field_, TBlobStreamMode::bmRead);
  stream.CopyFrom(*blob, 0);
  properties_loaded_ = true;
}

void TlxWordsDataSetLink::SaveProperties(TStream& stream) {
  TDataSet& data_set = ActiveDataSet();
  if (blob_field_ == nullptr) RaiseLexhoundError(kErrInvalidWordsDataSet);
  // Rewound so that the stream is copied from its start, whatever its position was.
  stream.SetPosition(0);
  std::unique_ptr<TStream> blob = data_set.CreateBlobStream(blob_field_, TBlobStreamMode::bmWrite);
  blob->CopyFrom(stream, 0);
}

// --- Display texts ----------------------------------------------------------------------------------

std::string TlxWordsDataSetLink::HeaderText() {
  try {
    const std::string word = GetWord();
    // A word that is a prefix of the marker, as PropertiesWord may cut it, marks the properties
    // row.
    if (PropertiesMarker().compare(0, word.size(), word) == 0 && word.size() <= PropertiesMarker().size())
      return "Properties";
    const std::int32_t stored = GetIndexSize();
    // The five header fields take the first 20 stored bytes.
    if (stored < image::kCompressedHeader - 4) return "Corrupt";
    // The buffer grows to the stored size plus the 4 skipped bytes before ReadData fills it.
    if (BufferSize() < stored + 4) ResizeBuffer(stored + 4);
    ReadData(Buffer(), BufferSize());
    const std::uint8_t* image = Buffer();
    char text[128];
    std::snprintf(text, sizeof text, "Count %d Size %d Method %d First %d Last %d",
                  image::ReadInt(image, image::kCount), image::ReadInt(image, image::kSize),
                  image::ReadInt(image, image::kMethod), image::ReadInt(image, image::kFirst),
                  image::ReadInt(image, image::kLast));
    return text;
  } catch (const std::exception&) {
    // Any read or format failure is shown as Corrupt, so building a display text never throws.
    return "Corrupt";
  }
}

std::string TlxWordsDataSetLink::IndexText(std::int32_t limit) {
  try {
    const std::int32_t stored = GetIndexSize();
    if (stored == 0) return "Properties";
    if (stored < image::kCompressedHeader - 4) return "Corrupt";
    if (BufferSize() < stored + 4) ResizeBuffer(stored + 4);
    ReadData(Buffer(), BufferSize());
    image::WriteInt(Buffer(), image::kStamp, 0);
    TcvBits bits;
    bits.DecompressFromEx(Buffer(), static_cast<std::size_t>(stored) + 4);
    // A limit below 1, or a set with more members than the limit, gives Index instead of the list.
    if (limit < 1 || bits.Count() > limit) return "Index";
    return bits.CommaText();
  } catch (const std::exception&) {
    return "Corrupt";
  }
}

// --- Settings ---------------------------------------------------------------------------------------

bool TlxWordsDataSetLink::IsCapable(TCapability capability) const {
  // Raises instead of returning false, so a true result only means that the check passed.
  if (!capabilities_.Contains(capability)) RaiseLexhoundError(kErrCapabilityNotSupported);
  return true;
}

bool TlxWordsDataSetLink::IsMake() const {
  // Field sizes can be set only on a making link; on any other link the call raises.
  if (!make_link_) RaiseLexhoundError(kErrReadOnlyProperty);
  return true;
}

void TlxWordsDataSetLink::SetWordFieldSize(std::int32_t value) {
  IsMake();
  // Values outside 5..40 are ignored without an error.
  if (value < 5 || value > 40 || value == word_field_size_) return;
  word_field_size_ = value;
}

void TlxWordsDataSetLink::SetLikeFieldSize(std::int32_t value) {
  IsMake();
  if (value < 0 || value > 40 || value == like_field_size_) return;
  like_field_size_ = value;
}

void TlxWordsDataSetLink::SetBlobFieldSize(std::int32_t value) {
  IsMake();
  IsCapable(TCapability::cpBlob);
  // The three storage sizes exclude each other: setting one zeroes the other two. A nonzero value
  // must lie within 24..1024.
  if ((value != 0 && (value < 24 || value > 1024)) || value == blob_field_size_) return;
  blob_field_size_ = value;
  bytes_field_size_ = 0;
  char_field_size_ = 0;
  char_data_size_ = 0;
}

void TlxWordsDataSetLink::SetBytesFieldSize(std::int32_t value) {
  IsMake();
  IsCapable(TCapability::cpBytes);
  if ((value != 0 && (value < 24 || value > 1024)) || value == bytes_field_size_) return;
  bytes_field_size_ = value;
  blob_field_size_ = 0;
  char_field_size_ = 0;
  char_data_size_ = 0;
}

void TlxWordsDataSetLink::SetCharFieldSize(std::int32_t value) {
  IsMake();
  IsCapable(TCapability::cpChar);
  if (value != 0 && (value < 32 || value > 252)) return;
  // Rounded down to a multiple of 4 so that the field holds whole encoded groups. For example, 250
  // becomes 248, which holds 186 bytes. The equality check therefore uses the rounded value.
  value &= ~3;
  if (value == char_field_size_) return;
  char_field_size_ = value;
  char_data_size_ = value * 3 / 4;
  blob_field_size_ = 0;
  bytes_field_size_ = 0;
}

void TlxWordsDataSetLink::SetTransactions(std::int32_t value) {
  IsCapable(TCapability::cpTrans);
  if (value < 0 || value == transactions_) return;
  transactions_ = value;
}

// --- Transactions -----------------------------------------------------------------------------------

void TlxWordsDataSetLink::StartTransactions() {
  transaction_count_ = 0;
  in_transaction_ = true;
}

void TlxWordsDataSetLink::CommitTransactions() {
  transaction_count_ = 0;
  in_transaction_ = false;
}

void TlxWordsDataSetLink::CheckTransactions() {
  // For example, with Transactions at 100, the 100th post or delete of a phase commits the batch,
  // starts a new one and resets the count to 0.
  ++transaction_count_;
  // Batches run only inside a writing phase: cycling outside one would leave a transaction open
  // that no phase end commits.
  if (transactions_ > 0 && in_transaction_ && transaction_count_ >= transactions_) {
    CommitTransactions();
    StartTransactions();
  }
}

// --- States -----------------------------------------------------------------------------------------

void TlxWordsDataSetLink::DisableDataSetControls() {
  if (data_set_ == nullptr) return;
  // Each disable is counted, so EnableDataSetControls restores no more levels than were disabled
  // here.
  data_set_->DisableControls();
  ++controls_disabled_;
}

void TlxWordsDataSetLink::EnableDataSetControls() {
  if (controls_disabled_ <= 0 || data_set_ == nullptr) return;
  --controls_disabled_;
  data_set_->EnableControls();
}

void TlxWordsDataSetLink::BeforeState(TlxEngine& engine, TEngineState state) {
  switch (state) {
    case TEngineState::esMake:
      // A link without ReverseField makes a table without lxReverse, whatever an earlier table had.
      reverse_field_size_ = reverse_field_ ? word_field_size_ : 0;
      // CreateDataSet rebuilds the table from the settings, so the make writes into an empty table
      // with the fields chosen here.
      if (BooleanParam("CreateDataSet", true)) CreateDataSet();
      if (BooleanParam("AddWordIndexAtStart", false)) AddWordIndex();
      DisableDataSetControls();
      break;
    case TEngineState::esWriting:
      StartTransactions();
      break;
    case TEngineState::esUpdate:
      // An updater's record step writes several rows: with Transactions they commit together.
      StartTransactions();
      break;
    case TEngineState::esSearch:
      if (GetActive()) {
        DisableDataSetControls();
        // The read run is started only on an open dataset; AfterState ends it when the search
        // phase ends.
        read_run_.Begin(data_set_);
      }
      break;
    default:
      break;
  }
  // The engine's Ansi setting is applied to the text fields before the base step reads any row.
  ansi_ = engine.Ansi();
  ApplyAnsi();
  TlxWordsLink::BeforeState(engine, state);
  // Reading the properties record may have changed the engine's Ansi to the index's own.
  if (ansi_ != engine.Ansi()) {
    ansi_ = engine.Ansi();
    ApplyAnsi();
  }
  unicode_ = engine.Unicode();
}

void TlxWordsDataSetLink::AfterState(TlxEngine& engine, TEngineState state) {
  switch (state) {
    case TEngineState::esMake: {
      // Rows written so far are committed and controls come back also when indexing fails.
      TFinally finish([this] {
        CommitTransactions();
        EnableDataSetControls();
      });
      if (!engine.Aborted()) {
        // The indexing state is added while the indexes are built, and leave takes it away again
        // even when building fails.
        engine.SetState(engine.State() + TEngineState::esIndexing);
        TFinally leave([&engine] { engine.SetState(engine.State() - TEngineState::esIndexing); });
        // The word index is built here unless it was already added when the make started.
        if (BooleanParam("AddWordIndex", true) && !BooleanParam("AddWordIndexAtStart", false)) AddWordIndex();
        if (BooleanParam("AddLikeIndex", true)) AddLikeIndex();
        if (BooleanParam("AddReverseIndex", true)) AddReverseIndex();
      }
      break;
    }
    case TEngineState::esWriting:
    case TEngineState::esUpdate:
      CommitTransactions();
      break;
    case TEngineState::esSearch:
      // Ends the search run and restores the controls that BeforeState disabled.
      read_run_.End(data_set_);
      EnableDataSetControls();
      break;
    default:
      break;
  }
}

void TlxWordsDataSetLink::Reset() {
  // Field pointers are dropped before the base reset, so none outlives the state it was found in.
  ClearFields();
  TlxWordsLink::Reset();
}

}  // namespace lexhound
