#pragma once

// Table links over datasets: the words link that owns the words table's schema and stores the
// compressed location sets, the text link that walks the application's text table, their keyed-table
// refinements, and the registry through which generic code reaches the per-library operations a
// dataset interface lacks (dropping and creating tables, exclusive use, transactions).

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "data/DataSet.h"
#include "engine/lxBase.h"
#include "platform/Strings.h"

namespace lexhound {

// ---------------------------------------------------------------------------------------------
// Driver registry

// Closes the dataset; with `delete_table` drops the physical table, ignoring failures; clears the
// field and index definitions and the active index selection.
using TDriverClearProc = std::function<void(TDataSet& data_set, bool delete_table)>;
// Creates the physical table from the dataset's field and index definitions.
using TDriverCreateProc = std::function<void(TDataSet& data_set)>;
// Switches exclusive opening on or off.
using TDriverExclusiveProc = std::function<void(TDataSet& data_set, bool exclusive)>;
// Runs `action` (kTransactionStart, kTransactionCommit or kTransactionRollback) on the database of
// the dataset.
using TDriverTransactionProc = std::function<void(TDataSet& data_set, std::int32_t action)>;

inline constexpr std::int32_t kTransactionStart = 1;
inline constexpr std::int32_t kTransactionCommit = 2;
inline constexpr std::int32_t kTransactionRollback = 3;

// Longest driver name kept by the registry.
inline constexpr std::size_t kDriverNameLength = 35;

// One keyed-table driver: the dataset class it serves, its link classes and its procedures. The
// registry itself uses only Name, DataSetClass and the procedures; the link classes are there for
// any code that walks the registry.
struct TDriverInfo {
  std::string Name;
  const TClass* DataSetClass = nullptr;
  const TClass* MakeTextLinkClass = nullptr;
  const TClass* MakeWordsLinkClass = nullptr;
  const TClass* TextLinkClass = nullptr;
  const TClass* WordsLinkClass = nullptr;
  TDriverClearProc ClearProc;
  TDriverCreateProc CreateProc;
  TDriverExclusiveProc ExclusiveProc;        // may be empty
  TDriverTransactionProc TransactionProc;    // may be empty
};

// The registered drivers in registration order. Entries are appended when a driver library loads
// and never removed; references to them stay valid for the life of the program.
const std::deque<TDriverInfo>& lxDrivers();
// Appends `info` (its name cut to kDriverNameLength characters) and returns the stored entry.
const TDriverInfo& RegisterDriver(TDriverInfo info);
// The first entry whose DataSetClass is the dataset's class or one of its ancestors, or null.
const TDriverInfo* FindDriver(const TDataSet& data_set);

// Clears `list` and adds each entry's name, in registration order.
void DriversList(TStrings& list);
// The matching entry's ClearProc / CreateProc; "Dataset not supported" (30474) when no entry
// matches or it has no such procedure.
void DriverClear(TDataSet& data_set, bool delete_table);
void DriverCreate(TDataSet& data_set);
// The matching entry's ExclusiveProc when it has one; 30474 when no entry matches.
void DriverExclusive(TDataSet& data_set, bool exclusive);
// The matching entry's TransactionProc when there is an entry and it has one; otherwise nothing
// (datasets of SQL libraries have no entry).
void DriverTransaction(TDataSet& data_set, std::int32_t action);
// Closes the dataset, clears its field definitions, then FreeFields.
void ClearDataSet(TDataSet& data_set);
// Frees, from the last to the first, the fields that the dataset owns as components.
void FreeFields(TDataSet& data_set);
// Raises message `message_id` unless `data_set` is set and its open state equals `active`.
void CheckDataSet(const TDataSet* data_set, bool active, std::int32_t message_id);

// Adds to `list` the field list of each index of `defs`, with its position in `defs` as the line's
// integer object; unless `all`, only the indexes over one field whose type (`field_type` of its
// name) is small integer, integer, word or auto-increment, and none over an expression. This is
// the list a text link offers for its location field.
void ListIndexNames(const TIndexDefs& defs, const std::function<TFieldType(const std::string&)>& field_type,
                    bool all, TStrings& list);

namespace detail {

// A link's run of reads on its dataset (TDataSet::BeginRead) while the engine searches: one
// snapshot, and one lock for all the statements of a search instead of one each. Begun at most
// once, ended once; forgotten when the dataset itself ends it by closing or going away.
class TLinkReadRun {
 public:
  void Begin(TDataSet* data_set) {
    if (active_ || data_set == nullptr || !data_set->Active()) return;
    data_set->BeginRead();
    active_ = true;
  }
  void End(TDataSet* data_set) {
    if (!active_) return;
    active_ = false;
    if (data_set != nullptr) data_set->EndRead();
  }
  void Forget() { active_ = false; }

 private:
  bool active_ = false;
};

}  // namespace detail

// ---------------------------------------------------------------------------------------------
// Words link over a dataset
//
// The words table (created by AddFields / CreateDataSet), in column order:
//
//   field      type           size            required  present when
//   lxWord     string         WordFieldSize   yes       always
//   lxSegment  small integer  -               yes       the index is segmented
//   lxReverse  string         WordFieldSize   no        ReverseFieldSize > 0
//   lxCount    integer        -               no        always
//   lxLike     string         LikeFieldSize   no        LikeFieldSize > 0
//   lxSize     integer        -               no        always; 0 marks the properties row
//   lxBytes    bytes          BytesFieldSize  no        BytesFieldSize > 0
//   lxChar     string         CharFieldSize   no        CharFieldSize > 0
//   lxBlob     blob           BlobFieldSize   no        always
//
// A row stores the compressed image of its word's set from the image's fifth byte on (lxSize
// bytes): the first min(BytesFieldSize, lxSize) bytes in lxBytes when that field exists, otherwise
// the first min(CharDataSize, lxSize) bytes uuencoded in lxChar when that field exists, and the rest
// in lxBlob. lxCount is the set's element count.
//
// The properties row holds the index properties record in lxBlob; its word is PropertiesMarker()
// cut to the word field's width, its segment 0 and its lxSize 0. First, Next and Prior step over it.
class TlxWordsDataSetLink : public TlxWordsLink {
  LEXHOUND_CLASS(TlxWordsDataSetLink, TlxWordsLink)

 public:
  explicit TlxWordsDataSetLink(TComponent* owner = nullptr);
  ~TlxWordsDataSetLink() override;

  // Two characters 127, "Properties", two characters 127: the word of the properties row.
  static const std::string& PropertiesMarker();

  // --- Operations this class adds, in slot order.
  // One text setting of the dataset: diDatabaseName, diTableName, diIndexName, diIndexFieldNames.
  virtual std::string GetDataSetInfo(std::int32_t code) = 0;
  // Closes the dataset and replaces its field definitions by the words table's columns.
  virtual void AddFields();
  // Each does nothing when the field it indexes is absent.
  virtual void AddLikeIndex() = 0;
  virtual void AddReverseIndex() = 0;
  virtual void AddWordIndex() = 0;
  virtual void CommitTransactions();
  // Forgets every field handle.
  virtual void ClearFields();
  // Drops and re-creates the words table through the driver registry.
  virtual void CreateDataSet();
  // A different dataset is stored, PropertiesLoaded cleared and the field handles forgotten.
  virtual void SetDataSet(TDataSet* value);
  // Recomputes the six index names from FieldSeparator and Segmented.
  virtual void SetIndexNames();
  virtual void StartTransactions();
  virtual void SetDataSetInfo(std::int32_t code, const std::string& value) = 0;
  // Resolves the fields of the open dataset and takes their declared sizes as the settings.
  // "Invalid Words DataSet" without a dataset or when lxWord, lxCount, lxSize or lxBlob is missing.
  virtual void CheckDataSet();

  // --- Words link contract.
  bool GetActive() override;
  std::string GetLike() override;
  std::int32_t GetIndexSize() override;
  std::string GetReverse() override;
  std::int32_t GetSegment() override;
  std::string GetWord() override;
  std::int32_t GetWordCount() override;
  void SetLike(const std::string& value) override;
  // Recomputes the index names when the value changes.
  void SetSegmented(bool value) override;
  void SetSegment(std::int32_t value) override;
  // Also writes the reversed word to lxReverse when that field exists.
  void SetWord(const std::string& value) override;
  void SetWordCount(std::int32_t value) override;
  bool Eof() override;
  bool HasReverse() override;
  std::int32_t MaxWordLen() override;
  void Close() override;
  void Delete() override;
  void Edit() override;
  void First() override;
  void Insert() override;
  void Next() override;
  void Open() override;
  void Post() override;
  void Prior() override;
  // "Decompress buffer too small" when lxSize exceeds size - 4; "Inconsistent Blob size" when the
  // stored parts do not add up to lxSize or the image's own size field disagrees with it. Reading
  // changes nothing stored.
  void ReadData(void* buffer, std::int32_t size) override;
  // Copies lxBlob of the current row into `stream` (rewound first) and sets PropertiesLoaded.
  void ReadProperties(TStream& stream) override;
  void SaveData(const void* image) override;
  // Replaces lxBlob of the current row (in edit or insert state) by the whole of `stream`.
  void SaveProperties(TStream& stream) override;

  void BeforeState(TlxEngine& engine, TEngineState state) override;
  void AfterState(TlxEngine& engine, TEngineState state) override;
  // ClearFields, then the inherited reset.
  void Reset() override;

  // --- Dataset access.
  TDataSet* DataSet() const { return data_set_; }
  // The dataset, or "Invalid Words DataSet".
  TDataSet& SafeDataSet() const;
  // The open dataset, or "Invalid Words DataSet" / "Words dataset is closed".
  TDataSet& ActiveDataSet() const;

  // Counts a posted or deleted row; every Transactions() rows, commits and starts a new batch.
  void CheckTransactions();
  // True, or "Capability not supported".
  bool IsCapable(TCapability capability) const;
  // True, or "ReadOnly property".
  bool IsMake() const;

  // "Properties" for the properties row, else the header fields of the stored image, or "Corrupt".
  std::string HeaderText();
  // "Properties", "Index" (limit < 1 or more than `limit` elements), the elements separated by
  // commas, or "Corrupt".
  std::string IndexText(std::int32_t limit);

  // --- Settings. Setters ignore values outside the accepted range and the current value; the size
  // setters raise "ReadOnly property" on a link that is not a make link and "Capability not
  // supported" without the capability they name.
  std::int32_t WordFieldSize() const { return word_field_size_; }
  void SetWordFieldSize(std::int32_t value);     // 5..40
  std::int32_t LikeFieldSize() const { return like_field_size_; }
  void SetLikeFieldSize(std::int32_t value);     // 0..40
  bool ReverseField() const { return reverse_field_; }
  void SetReverseField(bool value) { reverse_field_ = value; }
  std::int32_t ReverseFieldSize() const { return reverse_field_size_; }
  // Each of the three storage sizes clears the other two.
  std::int32_t BlobFieldSize() const { return blob_field_size_; }
  void SetBlobFieldSize(std::int32_t value);     // 0 or 24..1024, cpBlob
  std::int32_t BytesFieldSize() const { return bytes_field_size_; }
  void SetBytesFieldSize(std::int32_t value);    // 0 or 24..1024, cpBytes
  std::int32_t CharFieldSize() const { return char_field_size_; }
  void SetCharFieldSize(std::int32_t value);     // 0 or 32..252, rounded down to 4, cpChar
  // Bytes that lxChar holds: CharFieldSize * 3 / 4.
  std::int32_t CharDataSize() const { return char_data_size_; }
  std::int32_t Transactions() const { return transactions_; }
  void SetTransactions(std::int32_t value);      // >= 0, cpTrans

  TCapabilities Capabilities() const { return capabilities_; }
  bool MakeLink() const { return make_link_; }
  std::int32_t TransactionCount() const { return transaction_count_; }
  bool InTransaction() const { return in_transaction_; }
  bool Ansi() const { return ansi_; }

  const std::string& FieldSeparator() const { return field_separator_; }
  const std::string& WordIndexName() const { return word_index_name_; }
  const std::string& WordIndexFields() const { return word_index_fields_; }
  const std::string& LikeIndexName() const { return like_index_name_; }
  const std::string& LikeIndexFields() const { return like_index_fields_; }
  const std::string& ReverseIndexName() const { return reverse_index_name_; }
  const std::string& ReverseIndexFields() const { return reverse_index_fields_; }

  // Field handles of the open table; null when the field is absent or the table not checked.
  TField* WordField() const { return word_field_; }
  TField* SegmentField() const { return segment_field_; }
  TField* ReverseFieldHandle() const { return reverse_field_handle_; }
  TField* CountField() const { return count_field_; }
  TField* LikeField() const { return like_field_; }
  TField* SizeField() const { return size_field_; }
  TField* BytesField() const { return bytes_field_; }
  TField* CharField() const { return char_field_; }
  TField* BlobField() const { return blob_field_; }

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  // The properties row's word for the current word width.
  std::string PropertiesWord() const;
  // What a row stores of a compressed image: its bytes from the fifth on, their number and the
  // set's element count. "Invalid parameter" for a buffer too short to be an image.
  struct TStoredSet {
    const std::uint8_t* bytes;
    std::int32_t length;
    std::int32_t count;
  };
  static TStoredSet StoredSet(const void* image);
  // Disables / re-enables control updates of the dataset; only what this link disabled is enabled.
  void DisableDataSetControls();
  void EnableDataSetControls();
  TDataSet* data_set_ = nullptr;
  detail::TLinkReadRun read_run_;
  TField* word_field_ = nullptr;
  TField* segment_field_ = nullptr;
  TField* reverse_field_handle_ = nullptr;
  TField* count_field_ = nullptr;
  TField* like_field_ = nullptr;
  TField* size_field_ = nullptr;
  TField* bytes_field_ = nullptr;
  TField* char_field_ = nullptr;
  TField* blob_field_ = nullptr;

  std::int32_t word_field_size_ = 20;
  std::int32_t like_field_size_ = 5;
  bool reverse_field_ = false;
  std::int32_t reverse_field_size_ = 0;
  std::int32_t blob_field_size_ = 0;
  std::int32_t bytes_field_size_ = 0;
  std::int32_t char_field_size_ = 0;
  std::int32_t char_data_size_ = 0;
  std::int32_t transactions_ = 0;
  // Empty here; the driver constructors fill it.
  TCapabilities capabilities_;
  // Set by the constructors of the make links.
  bool make_link_ = false;
  std::int32_t transaction_count_ = 0;
  bool in_transaction_ = false;
  bool ansi_ = true;
  // The engine's Unicode mode: words are UTF-8, and their reverse keys reverse whole characters.
  bool unicode_ = false;

  // The reverse key of `word`.
  std::string ReverseKey(const std::string& word) const { return unicode_ ? ReverseUtf8(word) : ReverseStr(word); }

  // ";" for dataset links, "," for SQL links; SetIndexNames uses it.
  std::string field_separator_ = ";";
  std::string word_index_name_;
  std::string word_index_fields_;
  std::string like_index_name_;
  std::string like_index_fields_;
  std::string reverse_index_name_;
  std::string reverse_index_fields_;

 private:
  // The word field's transliteration follows the engine's Ansi setting.
  void ApplyAnsi();

  std::int32_t controls_disabled_ = 0;
};

// The words link over a keyed table: orders by index, locates words, scans and lists hints.
class TlxWordsBaseTableLink : public TlxWordsDataSetLink {
  LEXHOUND_CLASS(TlxWordsBaseTableLink, TlxWordsDataSetLink)

 public:
  explicit TlxWordsBaseTableLink(TComponent* owner = nullptr);

  // Selects the index of `value` through SetDataSetInfo (index names when UseIndexNames, else
  // index field names) and the key field PrepareScan uses. "Like not available" / "Reverse not
  // available" when the field or its index name is missing. The same order again does nothing.
  void SetOrder(TOrder value) override;
  // Without lxSegment or with segment < 0: the first row of `word` in the table's order; otherwise
  // the row of (word, segment). `read_only` is not used by keyed tables.
  bool GotoWord(const std::string& word, std::int32_t segment, bool read_only) override;
  // Fills `list` with up to `before` distinct words before the position PrepareScan(word) reaches
  // and up to `after` from there on, ascending, each with the sum of its rows' lxCount as the
  // line's integer object. The starting row is kept.
  void HintList(const std::string& word, std::int32_t before, std::int32_t after, TStrings& list) override;
  // Positions before the first row that can match `pattern`: the part before the first any_char or
  // one_char is the key on KeyField (go to nearest, then one step over the properties row); an
  // empty prefix goes to First; without KeyField nothing moves.
  void PrepareScan(const std::string& pattern, char any_char, char one_char) override = 0;

  void ClearFields() override;
  // The inherited close; then PropertiesLoaded false and no order, so the next SetOrder selects.
  void Close() override;
  void BeforeState(TlxEngine& engine, TEngineState state) override;
  void AfterState(TlxEngine& engine, TEngineState state) override;

  TField* KeyField() const { return key_field_; }
  bool UseIndexNames() const { return use_index_names_; }

 protected:
  TField* key_field_ = nullptr;
  bool use_index_names_ = false;
};

// ---------------------------------------------------------------------------------------------
// Text link over a dataset

// Hands one field's text to the engine instead of ProcessField.
using TProcessFieldEvent = std::function<void(TObject* sender, TlxEngine& engine, TField* field)>;
// Supplies the lowest or highest location.
using TIndexValueEvent = std::function<std::int32_t(TObject* sender)>;

class TlxTextDataSetLink : public TlxTextLink {
  LEXHOUND_CLASS(TlxTextDataSetLink, TlxTextLink)

 public:
  explicit TlxTextDataSetLink(TComponent* owner = nullptr);
  ~TlxTextDataSetLink() override;

  // --- Operations this class adds, in slot order.
  // Codes diDatabaseName .. diIndexFieldNames, and for Get diFirstIndexField ("" when the active
  // index has no fields) and diIndexDirection ("D" for a descending index over IndexFieldName,
  // else "A").
  virtual std::string GetDataSetInfo(std::int32_t code) = 0;
  virtual void SetDataSetInfo(std::int32_t code, const std::string& value) = 0;
  // A name that the open dataset lacks becomes ""; the location range is forgotten.
  virtual void SetIndexFieldName(const std::string& name);
  // The names of all fields (of the open dataset, or of the refreshed definitions when closed).
  virtual void GetFieldNames(TStrings& list);
  // The field lists of the table's indexes with their index number as object; unless `all`, only
  // indexes over one integer-like field.
  virtual void GetIndexNames(TStrings& list, bool all) = 0;
  // Built-in handing of one field's text to the engine, by field type.
  virtual void ProcessField(TlxEngine& engine, TField* field);

  // --- Text link contract.
  // "Missing IndexFieldName" without an index field.
  // Raises EConvertError, naming the key, for a key outside the 32-bit location range.
  std::int32_t GetLocation() override;
  // Reads the location field alone through the dataset.
  void ExistingLocations(TStBits& locations) override;
  std::int32_t GetMaxIndex() override;
  std::int32_t GetMinIndex() override;
  bool GetSubset() override;
  bool Eof() override;
  bool GotoLocation(std::int32_t location) override;
  // Through the dataset's reading ahead by the index field (TDataSet::LocatesAhead).
  bool ReadsAhead() override;
  void ExpectLocations(const std::vector<std::int32_t>& locations) override;
  // Does not move and returns false; keyed-table drivers go to the first location >= `location`.
  bool GotoNearestLocation(std::int32_t location) override;
  std::int32_t CheckLocation(std::int32_t location, bool adding) override;
  void Close() override;
  void Highest() override;
  void Lowest() override;
  void Next() override;
  void Open() override;
  void PlaceBookmark() override;
  void Process(TlxEngine& engine) override;
  void RestoreBookmark() override;
  // FieldNames and IndexFieldName: items 3, 3a (version 200 only) and 4 of the properties record.
  void ReadStream(TlxEngine& engine, TReader& reader) override;
  void WriteStream(TlxEngine& engine, TWriter& writer) override;
  void Reset() override;
  void BeforeState(TlxEngine& engine, TEngineState state) override;
  void AfterState(TlxEngine& engine, TEngineState state) override;

  // --- Settings.
  TDataSet* DataSet() const { return data_set_; }
  // A different dataset is stored and the location range forgotten.
  void SetDataSet(TDataSet* value);
  // The dataset, or "Invalid Text DataSet".
  TDataSet& SafeDataSet() const;
  // The open dataset, or "Invalid Text DataSet" / "Text dataset is closed".
  TDataSet& ActiveDataSet() const;

  // The indexed fields in processing order; each line's object is its field while open.
  const TStringList& FieldNames() const { return field_names_; }
  // Copies `list`; with the dataset open, drops names that are not its fields.
  void SetFieldNames(const TStrings& list);
  const TStringList& SubFieldNames() const { return sub_field_names_; }
  // Copies `list`, then CheckSubFieldNames.
  void SetSubFieldNames(const TStrings& list);
  // Drops sub-field names that the open dataset lacks and, when FieldNames is not empty, those not
  // in FieldNames.
  void CheckSubFieldNames();
  const std::string& IndexFieldName() const { return index_field_name_; }
  TField* IndexField() const { return index_field_; }
  // The field Process is handing to the engine (null outside Process).
  TField* ProcessingField() const { return processing_field_; }
  bool Ansi() const { return ansi_; }
  std::int32_t BookmarkCount() const { return bookmark_count_; }

  TProcessFieldEvent OnProcessField;
  TIndexValueEvent OnMinIndex;
  TIndexValueEvent OnMaxIndex;

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  // Resolves the index field and the fields of FieldNames on the open dataset (an unknown name
  // raises the data layer's error); with Ansi off, switches off transliteration of their text and
  // blob fields.
  void InitFields();
  // Drops FieldNames entries that the open dataset lacks.
  void DropUnknownFieldNames();
  // Forgets the index field and the field of every FieldNames entry.
  void ClearFieldHandles();
  TDataSet* data_set_ = nullptr;
  detail::TLinkReadRun read_run_;
  // The ranking walk's own run: it reads every ranked hit's record after the search's run ended.
  detail::TLinkReadRun rank_run_;
  TStringList field_names_;
  TStringList sub_field_names_;
  std::string index_field_name_;
  TField* index_field_ = nullptr;
  TField* processing_field_ = nullptr;
  bool ansi_ = true;
  std::int32_t bookmark_count_ = 0;
  TBookmark bookmark_;
  bool controls_disabled_ = false;
};

// An index selection saved while a keyed text table is switched to the index over the location
// field.
struct TSaveIndex {
  bool Switched = false;
  // An index name, or index field names when FieldNames is set.
  std::string Index;
  bool FieldNames = false;
};

// The text link over a keyed table: the index over IndexFieldName is active while the engine
// works, and the application's index and record come back afterwards.
class TlxTextBaseTableLink : public TlxTextDataSetLink {
  LEXHOUND_CLASS(TlxTextBaseTableLink, TlxTextDataSetLink)

 public:
  explicit TlxTextBaseTableLink(TComponent* owner = nullptr);

  // Makes the index over IndexFieldName active unless the active index already starts with it,
  // saving the previous selection in `save`.
  void SwitchIndex(TSaveIndex& save);
  // Puts back what SwitchIndex saved.
  void RestoreIndex(TSaveIndex& save);

  // On a descending index over the location field, Highest goes to the first record and Lowest to
  // the last.
  void Highest() override;
  void Lowest() override;
  void PlaceBookmark() override;
  void RestoreBookmark() override;
  void BeforeState(TlxEngine& engine, TEngineState state) override;
  void AfterState(TlxEngine& engine, TEngineState state) override;

 protected:
  TSaveIndex save_index_;

 private:
  // Whether the index over IndexFieldName descends (direction code "D"), with that index active.
  bool Descending();
};

}  // namespace lexhound
