#pragma once

// The engine core: the component base of every active piece (TlxBase), the abstract engine with its
// wiring, state protocol and word pipeline (TlxEngine), the read engine that loads an index's own
// settings (TlxReadEngine), and the contracts of the four objects an engine is wired to: text link,
// words link, bit-set holder and word cache.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/lxUtils.h"
#include "platform/Classes.h"
#include "platform/Relaxed.h"
#include "platform/Set.h"
#include "platform/StBits.h"
#include "platform/Strings.h"

namespace lexhound {

class TStream;
class TReader;
class TWriter;
class TlxEngine;
class TlxTextLink;
class TlxWordsLink;
class TlxBaseBits;
class TlxBaseCache;
class TcvBits;

// Phases of an engine's work. Ordinals are the order in which entering and leaving states are
// announced; never reorder.
enum class TEngineState : std::uint8_t {
  esMake = 0,
  esReading = 1,
  esWriting = 2,
  esIndexing = 3,
  esUpdate = 4,
  esSearch = 5,
  esScanning = 6,
  esLocating = 7,
  esRanking = 8,
  esMatching = 9,
  esAbort = 10,
};
using TEngineStates = TSet<TEngineState>;

// Key order of a walk over the words table.
enum class TOrder : std::uint8_t { orNone = 0, orWord = 1, orLike = 2, orReverse = 3 };

// What a words link's storage supports.
enum class TCapability : std::uint8_t { cpBlob = 0, cpBytes = 1, cpChar = 2, cpTrans = 3, cpQuery = 4 };
using TCapabilities = TSet<TCapability>;

// Codes of GetDataSetInfo / SetDataSetInfo on the dataset links. Codes 4 and 5 are read-only and
// known to text links only.
inline constexpr std::int32_t diDatabaseName = 0;
inline constexpr std::int32_t diTableName = 1;
inline constexpr std::int32_t diIndexName = 2;
inline constexpr std::int32_t diIndexFieldNames = 3;
inline constexpr std::int32_t diFirstIndexField = 4;
inline constexpr std::int32_t diIndexDirection = 5;

// Segment size of an index without segments.
inline constexpr std::int32_t kNoSegments = std::numeric_limits<std::int32_t>::max();
// Longest word the tokenizer passes on (before the words table's own width applies).
inline constexpr std::int32_t kMaxTokenLength = 40;

// Written into the properties record in place of Ansi by an index in the Unicode mode. Never change
// it: another value stands for other word rules, which this version refuses to read.
inline constexpr std::int32_t kUnicodeTextForm = 1;

// Upper-cases `length` bytes of `buffer` in place (nothing when length <= 0).
using TUpperCaseProc = void (*)(char* buffer, std::ptrdiff_t length);
// The like key stored beside a word.
using TLikeKeyFunc = std::string (*)(std::string_view word);

using TNotifyHandler = std::function<void(TObject* sender)>;
// Told the new state set after every change of an engine's state.
using TStateChangeEvent = std::function<void(TObject* sender, TEngineStates state)>;
// Answers whether a word is to be indexed or looked up.
using TAcceptWordEvent = std::function<bool(TObject* sender, const std::string& word)>;
// Returns the next word of the characters at `buffer` and advances `buffer` and `length` past
// everything it consumed. A handler that consumes nothing makes the caller loop forever.
using TParseWordEvent =
    std::function<std::string(TObject* sender, char*& buffer, std::uint32_t& length, bool wildcards)>;
// The cache walk: called with a cached word and its block (null for a word known but never indexed);
// may set `del` to make the cache drop the word; returns false to stop the walk.
using TIterateEvent = std::function<bool(const std::string& word, void* block, bool& del)>;

// Base of every engine, link, cache and bit-set holder: a work buffer, tuning parameters, the states
// it wants to hear about, and the cooperative yield of long loops.
class TlxBase : public TComponent {
  LEXHOUND_CLASS(TlxBase, TComponent)

 public:
  explicit TlxBase(TComponent* owner = nullptr);
  ~TlxBase() override;

  // State notices. Only states in StateMask() are announced.
  virtual void AfterState(TlxEngine& engine, TEngineState state) = 0;
  virtual void BeforeState(TlxEngine& engine, TEngineState state) = 0;
  // This object's part of the index properties record; the base writes and reads nothing.
  virtual void ReadStream(TlxEngine& engine, TReader& reader);
  // Back to the freshly configured condition; the base does nothing.
  virtual void Reset();
  virtual void WriteStream(TlxEngine& engine, TWriter& writer);

  // The work buffer: BufferSize() bytes, null when empty. Valid until the next ResizeBuffer.
  std::uint8_t* Buffer() const { return buffer_.get(); }
  std::int32_t BufferSize() const { return buffer_size_; }
  // Rounds a positive size up to a multiple of 16 and reallocates when that differs from the current
  // size; contents are not kept. size <= 0 frees the buffer.
  void ResizeBuffer(std::int32_t size);

  // name=value tuning lines.
  TStringList& Params() { return params_; }
  const TStringList& Params() const { return params_; }
  // Copies `list` into Params; null clears them.
  void SetParams(const TStrings* list);
  // Trimmed and upper-cased value of `name`: empty gives `default_value`; "1", "T", "TRUE" give true;
  // anything else false.
  bool BooleanParam(const std::string& name, bool default_value) const;
  // Empty gives `default_value`; otherwise the decimal value (EConvertError when malformed).
  std::int32_t IntegerParam(const std::string& name, std::int32_t default_value) const;
  std::string StringParam(const std::string& name, const std::string& default_value) const;

  TEngineStates StateMask() const { return state_mask_; }
  void SetStateMask(TEngineStates value) { state_mask_ = value; }

  double Version() const;
  // Accepted and ignored, so stored forms that carry a version load.
  void SetVersion(double) {}

  // On the main thread lets the user interface process pending messages (a Cancel button may call
  // Abort from there); elsewhere does nothing. Long loops call it once per record or row.
  void Busy();

 protected:
  TEngineStates state_mask_;

 private:
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::int32_t buffer_size_ = 0;
  TStringList params_;
};

// The abstract engine: wiring to text link, words link, cache and bit-set holder; locations,
// segments and offsets; the state protocol; the word pipeline; the cache write-back callbacks.
class TlxEngine : public TlxBase {
  LEXHOUND_CLASS(TlxEngine, TlxBase)

 public:
  explicit TlxEngine(TComponent* owner = nullptr);
  ~TlxEngine() override;

  // --- Wiring. None of the four is owned through these references; concrete engines create and own
  // their bit-set holder as a subcomponent. References are cleared when the object goes away.
  TlxBaseBits* Bits() const { return bits_; }
  void SetBits(TlxBaseBits* value);
  TlxBaseCache* Cache() const { return cache_; }
  void SetCache(TlxBaseCache* value);
  TlxTextLink* TextLink() const { return text_link_; }
  void SetTextLink(TlxTextLink* value);
  TlxWordsLink* WordsLink() const { return words_link_; }
  void SetWordsLink(TlxWordsLink* value);

  // --- State protocol. State() and Aborted() may be read from any thread (a build's second thread
  // reads them while the engine's thread aborts); the state changes on the engine's thread only.
  TEngineStates State() const { return state_; }
  // Announces the states entered (BeforeState, ordinal order) and left (AfterState, ordinal order),
  // each filtered by this engine's StateMask, then tells OnStateChange; notice handlers and the
  // event still see the previous State(), so that a progress display can tell which members change.
  // Then State() becomes `value`, also when a notice or the event raised (the error then propagates;
  // a notice that raised skips the event). A notice handler that changes the state itself works from
  // the previous state and is overridden by `value`, except for an Abort: an abort asked for while
  // the change is under way (a Cancel button reached from a handler) is kept in the new state.
  void SetState(TEngineStates value);
  // Adds esAbort to the state.
  virtual void Abort();
  bool Aborted() const { return State().Contains(TEngineState::esAbort); }

  // Passes the notice on to words link, text link, bits, cache (each when assigned and interested),
  // then sizes the work buffer to one compressed image of the largest set.
  void BeforeState(TlxEngine& engine, TEngineState state) override;
  // Passes the notice on to cache, bits, words link, text link.
  void AfterState(TlxEngine& engine, TEngineState state) override;
  // Resets bits, cache, text link and words link, those assigned.
  void Reset() override;

  // --- Locations.
  std::int32_t Location() const { return location_; }
  // Selects segment and offset of location `value` relative to the text link's lowest location.
  // A repeated location changes nothing.
  virtual void SetLocation(std::int32_t value);
  std::int32_t Segment() const { return segment_; }
  virtual void SetSegment(std::int32_t value);
  std::int32_t Offset() const { return offset_; }
  // Raises 30480 for a negative offset (a location below the lowest one).
  virtual void SetOffset(std::int32_t value);
  std::int32_t SegmentSize() const { return segment_size_; }
  // value <= 0 or above 2147483632 means no segments (2147483647); otherwise rounded up to 16.
  void SetSegmentSize(std::int32_t value);

  // --- Settings.
  bool Ansi() const { return ansi_; }
  // Raises 30496 here; the make engine stores the value.
  virtual void SetAnsi(bool value);
  // The Unicode mode, an index setting of this system beyond Ansi: texts and words are UTF-8 and
  // words follow the Unicode word rules (UnicodeWordText); Ansi is false. Widths and minimum
  // lengths count characters, not bytes. Raises 30496 here; the make engine stores the value.
  bool Unicode() const { return unicode_; }
  virtual void SetUnicode(bool value);
  bool WordPairs() const { return word_pairs_; }
  void SetWordPairs(bool value) { word_pairs_ = value; }
  std::int32_t MinWordLen() const { return min_word_len_; }
  // Ignores value <= 0.
  void SetMinWordLen(std::int32_t value);
  TStringList& OmitList() { return omit_list_; }
  const TStringList& OmitList() const { return omit_list_; }
  // Copies `list`; null clears the list.
  virtual void SetOmitList(const TStrings* list);
  TUpperCaseProc UpperCaseProc() const { return upper_case_proc_; }
  // Null is ignored.
  void SetUpperCase(TUpperCaseProc proc);
  TLikeKeyFunc LikeKey() const { return like_key_; }
  void SetLikeKey(TLikeKeyFunc func);

  // --- Word pipeline.
  // The delimiters in decoded form; DelimSet() is the set the tokenizer uses.
  const std::string& WordDelims() const { return word_delims_; }
  const TCharSet& DelimSet() const { return delim_set_; }
  // The encoded form (of the default delimiters when none are set).
  std::string GetWordDelims() const;
  // Takes encoded delimiter text; "" restores the default. "<<<" adds codes 0-31, ">>>" codes 128-255.
  void SetWordDelims(const std::string& text);

  // `text` as the tokenizer reads it: upper-cased through UpperCaseProc, or in the Unicode mode
  // turned into UnicodeWordText (which may change its length).
  void UpperCaseText(std::string& text) const;
  // The international (accent-free) form of `text`: Normalize, or UnicodeWordText without accents.
  void NormalizeText(std::string& text) const;
  // The international form of one word: NormalizeText without the delimiters that the Unicode mode
  // sets around ideographs.
  void NormalizeWord(std::string& word) const;
  // Bytes of the first `max_len` characters of `word` (all of it for max_len < 0); in the Unicode
  // mode a character is a whole UTF-8 sequence, so a cut never splits one.
  std::size_t CutLength(std::string_view word, std::int64_t max_len) const {
    if (max_len < 0 || static_cast<std::size_t>(max_len) >= word.size()) return word.size();
    return unicode_ ? Utf8PrefixLength(word, static_cast<std::size_t>(max_len)) : static_cast<std::size_t>(max_len);
  }
  // Characters of `word`.
  std::int64_t WordLength(std::string_view word) const {
    return static_cast<std::int64_t>(unicode_ ? Utf8CharCount(word) : word.size());
  }

  const std::string& PreviousWord() const { return previous_word_; }
  // Parses a copy of `text`; the caller's string is never changed.
  void ProcessString(const std::string& text);
  // Upper-cases `length` bytes of `buffer` in place, cuts them into words and hands each on.
  void ProcessPChar(char* buffer, std::int32_t length);
  // Each line as text (as_text) or as one word.
  void ProcessList(const TStrings& list, bool as_text);
  // Does nothing when aborted or without a words link. Cuts the word to the words table's width,
  // hands it to HandleWord when long enough and accepted, then, when WordPairs is on, hands on the
  // pair of PreviousWord and this word (pairs skip length and acceptance; the empty word forms no
  // pair) and makes this word PreviousWord.
  virtual void ProcessWord(const std::string& word, bool upper_case);
  virtual bool AcceptWord(const std::string& word);
  // The token of a word pair: "." + first + second + ".", each part shortened to fit MaxWordLen.
  std::string ConcatWords(const std::string& first, const std::string& second) const;
  // Pairs never span fields: the text link calls this before each field.
  virtual void ResetProximity();
  // Whether `text` (upper-cased, as the word cutter reads it) must still be cut into words for this
  // engine, which may take what it needs from the text's bytes at once, or need nothing of it. Yes by
  // default.
  virtual bool NeedsWords(std::string_view text);
  // The concrete engine's use of one accepted word.
  virtual void HandleWord(const std::string& word) = 0;

  // Writes the index properties record (make engine only).
  virtual void WriteProperties() = 0;

  // --- Cache write-back callbacks (TIterateEvent), each returning true to continue the walk.
  // Writes a dirty block into the words row of its word and segment (inserting it when missing).
  bool iUpdate(const std::string& word, void* block, bool& del);
  // Inserts a new words row; during a make the block is given back to the cache afterwards.
  bool iPost(const std::string& word, void* block, bool& del);
  // iUpdate, then gives the block back.
  bool iFlush(const std::string& word, void* block, bool& del);
  // Writes and drops blocks at or below the cache's PurgeMark; keeps younger ones.
  bool iPurge(const std::string& word, void* block, bool& del);

  // Milliseconds since `start` (a tick count), wrap-safe.
  static std::uint32_t ElapsedTime(std::uint32_t start);

  TStateChangeEvent OnStateChange;
  TAcceptWordEvent OnAcceptWord;
  TParseWordEvent OnParseWord;

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  // Stores the block's image as the current row's set, compressing a copy image first.
  void SaveImage(void* block);
  // Inserts a words row for `word` in the current segment with the block's set.
  void InsertRow(const std::string& word, void* block);
  // Inserts a words row for `word` in the current segment; `save_image` stores its set.
  void InsertImage(const std::string& word, const std::function<void()>& save_image);
  // The same with the given like key and segment.
  void InsertImage(const std::string& word, const std::string& like, std::int32_t segment,
                   const std::function<void()>& save_image);
  // The index properties record: items 1 to 11 written through a writer over `stream`, the links'
  // parts included. Raises 30489 / 30490 without a text or words link.
  void WritePropertiesRecord(TStream& stream);
  // Sets the Unicode mode with what depends on it (Ansi, the delimiter set, the default like key).
  void ApplyUnicode(bool value);

  TlxBaseBits* bits_ = nullptr;
  TlxBaseCache* cache_ = nullptr;
  TLikeKeyFunc like_key_ = nullptr;
  std::int32_t location_ = 0;
  std::int32_t min_word_len_ = 1;
  std::int32_t offset_ = 0;
  std::int32_t segment_ = 0;
  std::int32_t segment_size_ = kNoSegments;
  TRelaxed<TEngineStates> state_;
  TlxWordsLink* words_link_ = nullptr;
  TlxTextLink* text_link_ = nullptr;
  TUpperCaseProc upper_case_proc_ = nullptr;
  bool ansi_ = true;
  bool unicode_ = false;
  bool word_pairs_ = false;
  std::string previous_word_;
  TStringList omit_list_;
  std::string word_delims_;
  TCharSet delim_set_;

 private:
  void Attach(TComponent* old_value, TComponent* new_value);
  template <bool kUnicode>
  void ProcessUpperCased(const char* text, std::size_t size);

  // True until the first SetLocation after creation or Reset: then every location selects its
  // segment and offset, even one equal to Location().
  bool location_unset_ = true;
  // Aborts asked for so far: SetState keeps esAbort when this moved during its change.
  std::uint32_t abort_requests_ = 0;
};

// Base of the engines that work on an existing index (updates, append, searches): loads the index's
// own settings from its properties record, reads a word's set, flushes and purges the cache.
class TlxReadEngine : public TlxEngine {
  LEXHOUND_CLASS(TlxReadEngine, TlxEngine)

 public:
  explicit TlxReadEngine(TComponent* owner = nullptr);

  std::int32_t IndexVersion() const { return index_version_; }

  virtual void Initialize() = 0;
  // Loads the set of the words row the words link stands on (of all rows of that word, from the
  // current one, when the table is segmented) into Bits. Leaves the link after the word's rows.
  virtual void ReadBits();
  // Loads the index properties record into this engine's settings, once per attachment.
  virtual void ReadProperties();

  void BeforeState(TlxEngine& engine, TEngineState state) override;
  // FlushCache, then the engine reset.
  void Reset() override;

  // Writes every changed cached word and empties the cache.
  void FlushCache();
  // Writes and drops the cached words at or below the cache's PurgeMark.
  void PurgeCache();

 protected:
  // Reads the record from `stream`'s position into the settings. A record of another layout raises
  // EReadError; what was read before the error stays in force.
  void ReadPropertiesRecord(TStream& stream);

  std::int32_t index_version_ = 0;
};

// Sets bit `offset` of a set of locations when the set can hold it.
inline void MarkLocation(TStBits& locations, std::int64_t offset) {
  if (offset >= 0 && offset <= locations.Max()) locations.SetBit(static_cast<std::int32_t>(offset));
}

// Contract of the text table: walks records in location order and feeds their text to an engine.
class TlxTextLink : public TlxBase {
  LEXHOUND_CLASS(TlxTextLink, TlxBase)

 public:
  explicit TlxTextLink(TComponent* owner = nullptr);

  // Unknown cached location.
  static constexpr std::int32_t kUnknownIndex = std::numeric_limits<std::int32_t>::min();

  virtual std::int32_t GetLocation() = 0;
  virtual std::int32_t GetMaxIndex() = 0;
  // Every bit offset is relative to it: it must not change while an index exists.
  virtual std::int32_t GetMinIndex() = 0;
  virtual bool GetSubset() = 0;
  virtual bool Eof() = 0;
  virtual bool GotoLocation(std::int32_t location) = 0;
  // Whether the link reads records ahead (from a server, several in one exchange): a walk over known
  // locations then tells it, by ExpectLocations, which GotoLocation calls come next, in their order.
  virtual bool ReadsAhead() { return false; }
  virtual void ExpectLocations(const std::vector<std::int32_t>& /*locations*/) {}
  virtual bool GotoNearestLocation(std::int32_t location) = 0;
  // Raises 30476 when deleting (adding false) the lowest location or adding below it; adding above
  // the cached highest location raises it. Returns the previous lowest or highest location.
  virtual std::int32_t CheckLocation(std::int32_t location, bool adding) = 0;
  virtual void Close() = 0;
  virtual void Highest() = 0;
  virtual void Lowest() = 0;
  virtual void Next() = 0;
  virtual void Open() = 0;
  // Remembers the current record; calls nest.
  virtual void PlaceBookmark() = 0;
  // Sets the engine's location, then for each indexed field ResetProximity and its text; counts the
  // record and fires AfterProcess.
  virtual void Process(TlxEngine& engine) = 0;
  virtual void RestoreBookmark() = 0;

  std::int32_t GetIndexRange();
  // Clears `locations` (keeping its capacity), then sets bit L - GetMinIndex() for the location L
  // of every record that it can hold (MarkLocation). Keys have gaps wherever records were deleted:
  // this tells which bits of a location range stand for records.
  virtual void ExistingLocations(TStBits& locations) = 0;
  // Raises when the link cannot serve a build with `engine`'s settings. The make engine asks
  // before it changes anything; the base accepts every build.
  virtual void CheckMake(TlxEngine& engine);
  // Sets both cached locations; kUnknownIndex means not yet determined.
  void SetIndexRange(std::int32_t min, std::int32_t max);
  std::int32_t ProcessedCount() const { return processed_count_; }
  void ResetCounters() { processed_count_ = 0; }
  void Reset() override;

  TNotifyHandler AfterProcess;

 protected:
  std::int32_t max_index_ = kUnknownIndex;
  std::int32_t min_index_ = kUnknownIndex;
  std::int32_t processed_count_ = 0;
};

// Contract of the words table: one row per word (and segment), plus the properties row.
class TlxWordsLink : public TlxBase {
  LEXHOUND_CLASS(TlxWordsLink, TlxBase)

 public:
  explicit TlxWordsLink(TComponent* owner = nullptr);

  virtual bool GetActive() = 0;
  virtual std::string GetLike() = 0;
  // Length of the current row's stored set in bytes.
  virtual std::int32_t GetIndexSize() = 0;
  virtual std::string GetReverse() = 0;
  virtual std::int32_t GetSegment() = 0;
  virtual std::string GetWord() = 0;
  virtual std::int32_t GetWordCount() = 0;
  virtual void SetLike(const std::string& value) = 0;
  virtual void SetSegmented(bool value);
  virtual void SetOrder(TOrder value);
  virtual void SetSegment(std::int32_t value) = 0;
  virtual void SetWord(const std::string& value) = 0;
  virtual void SetWordCount(std::int32_t value) = 0;
  virtual bool Eof() = 0;
  // Positions on the row of `word` and `segment` (segment -1: the first row of the word).
  virtual bool GotoWord(const std::string& word, std::int32_t segment, bool read_only) = 0;
  virtual bool HasReverse() = 0;
  // Width of the word column.
  virtual std::int32_t MaxWordLen() = 0;
  virtual void Close() = 0;
  virtual void Delete() = 0;
  virtual void Edit() = 0;
  virtual void First() = 0;
  virtual void HintList(const std::string& word, std::int32_t before, std::int32_t after, TStrings& list) = 0;
  virtual void Insert() = 0;
  virtual void Next() = 0;
  virtual void Open() = 0;
  virtual void Post() = 0;
  virtual void PrepareScan(const std::string& pattern, char any_char, char one_char) = 0;
  virtual void Prior() = 0;
  // Copies the current row's stored set (the compressed image from its fifth byte) into `buffer` at
  // offset 4. Raises 30470 when the stored set is longer than size - 4.
  virtual void ReadData(void* buffer, std::int32_t size) = 0;
  // Copies the properties record into `stream` and sets PropertiesLoaded; 30495 when there is none.
  virtual void ReadProperties(TStream& stream) = 0;
  virtual void ResetCounters();
  // Stores the compressed image's bytes from the fifth on (absolute Size - 4 bytes) as the current
  // row's set, and its absolute count as the word count.
  virtual void SaveData(const void* image) = 0;
  virtual void SaveProperties(TStream& stream) = 0;

  // The locations of the records a whole build indexed, kept beside the words table where the
  // storage allows, so that a search learns which records exist without reading the text table.
  // Bit i stands for location `lowest` + i; `locations` holds highest - lowest + 1 bits.
  // SaveLocations stores them (compressed); ForgetLocations drops what is stored (an index rebuilt
  // or changed record by record no longer agrees with it); ReadLocations reads what is stored. The
  // base stores nothing.
  struct TStoredLocations {
    std::int32_t lowest = 0;
    std::int32_t highest = 0;
    std::string image;  // the compressed set
  };
  virtual void SaveLocations(std::int32_t lowest, std::int32_t highest, const TcvBits& locations);
  virtual void ForgetLocations();
  // The table of the database where the drivers that store locations keep them, one row per words
  // table (words, lowest, highest, locations: the compressed image of the set).
  static constexpr const char* kLocationsTable = "lexhound_locations";
  virtual std::optional<TStoredLocations> ReadLocations();
  // Loads what is stored into `locations` and returns true only when it was stored for exactly
  // this range (and reads as a set).
  virtual bool LoadLocations(std::int32_t lowest, std::int32_t highest, TcvBits& locations);
  // An updater's news that the records at `locations` now exist or are gone: the stored set's bits
  // are set or cleared (its range grows with a location above it and shrinks to the highest record
  // left when that record goes), or what is stored is forgotten when it cannot follow them.
  virtual void NoteLocations(std::int32_t lowest, const std::vector<std::int32_t>& locations, bool exists);

  // The current row's key in the current order ("" for orNone).
  std::string OrderText();
  // On esMake: ResetCounters. On esUpdate / esSearch with properties not loaded: the engine (a read
  // engine) reads the properties record. Implementations call this after their own preparation.
  void BeforeState(TlxEngine& engine, TEngineState state) override;
  void Reset() override;

  std::int32_t BytesRead() const { return bytes_read_; }
  std::int32_t BytesWritten() const { return bytes_written_; }
  std::int32_t Deletes() const { return deletes_; }
  std::int32_t Edits() const { return edits_; }
  bool PropertiesLoaded() const { return properties_loaded_; }
  void SetPropertiesLoaded(bool value) { properties_loaded_ = value; }
  std::int32_t Inserts() const { return inserts_; }
  TOrder Order() const { return order_; }
  std::int32_t Reads() const { return reads_; }
  bool Segmented() const { return segmented_; }

  TNotifyHandler AfterPost;

 protected:
  std::int32_t bytes_read_ = 0;
  std::int32_t bytes_written_ = 0;
  std::int32_t deletes_ = 0;
  std::int32_t edits_ = 0;
  bool properties_loaded_ = false;
  std::int32_t inserts_ = 0;
  TOrder order_ = TOrder::orNone;
  std::int32_t reads_ = 0;
  bool segmented_ = false;
};

// Whether `block` holds a compressed image rather than a copy image at the capacity of `bits`: its
// count is negative, or it is empty and its size is not that of a copy image (with no `bits`, any
// empty block).
bool HoldsCompressedImage(const void* block, TlxBaseBits* bits);

// Contract of the bit-set holder through which engines and cache handle location sets.
//
// Block images (all integers 32-bit signed little-endian): offset 0 the stamp (the cache's), 4 the
// count (negated in a compressed image, which tells the two images apart), 8 the image's size in
// bytes (also the block's allocated size); then the bit storage (copy image) or the compressed
// fields.
class TlxBaseBits : public TlxBase {
  LEXHOUND_CLASS(TlxBaseBits, TlxBase)

 public:
  explicit TlxBaseBits(TComponent* owner = nullptr);

  // Highest bit + 1.
  virtual std::int32_t GetCapacity() = 0;
  virtual std::int32_t GetCount() = 0;
  // Keeps the bits that fit; n <= 0 keeps the size.
  virtual void SetCapacity(std::int32_t n) = 0;
  virtual bool BitIsSet(std::int32_t n) = 0;
  // Writes the compressed image of `source` (a copy image; null: the holder's own bits) into
  // `target`, copying the stamp; returns the image's size.
  virtual std::int32_t Compress(const void* source, void* target) = 0;
  // Bytes of the largest compressed image at the current capacity.
  virtual std::int32_t CompressBufferSize() = 0;
  // Bytes of a copy image at the current capacity.
  virtual std::int32_t CopyBufferSize() = 0;
  virtual std::int32_t CopyTo(void* image) = 0;
  virtual void Clear() = 0;
  // Loads the set of `source` (null: empty; another size or compressed: converted) into `target`, a
  // copy image of the current size, and sets or clears `bit` in it.
  virtual void ControlBit(const void* source, void* target, bool value, std::int32_t bit) = 0;
  // Loads a compressed image: whole (segment_size < 1) or as segment `segment`.
  virtual void Decompress(const void* image, std::int32_t segment, std::int32_t segment_size) = 0;
  // Loads a copy image of another capacity.
  virtual void ResizeFrom(const void* image) = 0;

  // SetCapacity(0), then the inherited reset.
  void Reset() override;
};

// The hash of a cached word: the ELF hash of its bytes. A build works it out once per word while
// parsing the records and hands it to the cache with the word.
inline std::uint32_t WordHash(std::string_view word) {
  std::uint32_t h = 0;
  for (unsigned char c : word) {
    h = (h << 4) + c;
    // Without a test of g: when g is 0 both steps change nothing, and word lengths vary too much
    // for a branch to be predicted.
    const std::uint32_t g = h & 0xF0000000u;
    h ^= g >> 24;
    h &= ~g;
  }
  return h;
}

// Contract of the word cache: word -> block (a copy or compressed image; null for omit words).
class TlxBaseCache : public TlxBase {
  LEXHOUND_CLASS(TlxBaseCache, TlxBase)

 public:
  explicit TlxBaseCache(TComponent* owner = nullptr);

  virtual std::int32_t GetCount() = 0;
  // Cached words whose block holds unwritten changes.
  virtual std::int32_t GetModifiedCount() = 0;
  // Whether `word` was cached; gives its block (stamped), adding the word with a fresh block when
  // `create` is set and it was missing.
  virtual bool Retrieve(const std::string& word, void*& found, void*& block, std::int32_t limit,
                        bool create) = 0;
  // Caches `word` with block `data` (null: known but never indexed).
  virtual void Add(const std::string& word, void* data) = 0;
  // A build's recording of location `bit` for `word`: nothing for a word without a block or one
  // stamped above `limit` (returns false); otherwise the word, added when missing, gets `bit` in its
  // set and a fresh stamp (returns true). The base retrieves a copy image and sets the bit in it
  // through `bits`. A cache may keep the sets of a build in a form of its own meanwhile; such a block
  // leaves the cache only through TakeBlocks, and `bits`, Retrieve and Iterate see only copy and
  // compressed images. `hash` is WordHash(word).
  virtual bool RecordLocation(const std::string& word, std::uint32_t hash, std::int32_t bit, std::int32_t limit,
                              TlxBaseBits& bits);
  bool RecordLocation(const std::string& word, std::int32_t bit, std::int32_t limit, TlxBaseBits& bits) {
    return RecordLocation(word, WordHash(word), bit, limit, bits);
  }
  // Counts `count` lookups of words already recorded for the current record (a build hands each
  // word of a record over once): the counter and the hit count advance as if each had been looked up.
  void CountRepeats(std::int32_t count);
  // Told of words about to be retrieved or recorded, so that a cache can start loading their
  // entries (`hashes[i]` is WordHash(words[i])); the base does nothing.
  virtual void Prefetch(const std::string* words, const std::uint32_t* hashes, std::size_t count);
  // The memory rule: compress idle blocks; during updates write back and drop old ones.
  virtual void Compress(TlxEngine& engine) = 0;
  // Forgets `word`; the caller frees its block first.
  virtual void Delete(const std::string& word) = 0;
  // Puts `data` in place of cached `word`'s block (the caller frees the old one), with the stamp
  // `data` carries. The base deletes the word and adds it again, counted as those two count.
  virtual void Replace(const std::string& word, void* data);
  virtual void FreeMemory(void* block) = 0;
  // Allocates `size` bytes and writes `size` into the block's size field.
  virtual void GetMemory(void*& block, std::int32_t size) = 0;
  // Calls `event` for every cached word until it returns false; drops words it marks; with
  // `free_all` gives every block back; with `clear_after` empties the cache.
  virtual void Iterate(const TIterateEvent& event, bool free_all, bool clear_after) = 0;

  // Called with a word and its block, which is now the caller's (to give back with FreeMemory).
  using TTakeBlock = std::function<void(const std::string& word, void* block)>;
  // Drops every word that has a block, handing the block to `take` as it is: in a build's own form
  // (see RecordLocation) or as an image. `take` may give blocks back. The base drops them through
  // Iterate.
  virtual void TakeBlocks(const TTakeBlock& take);
  // Writes the compressed image of `block` (one handed over by TakeBlocks) into `target`, which has
  // room for bits.CompressBufferSize() bytes, and returns its Size; returns 0 when the block itself is
  // that image. Changes nothing in the cache: a second thread may call it while the engine's thread
  // gives other blocks back.
  virtual std::int32_t ImageOf(const void* block, void* target, TlxBaseBits& bits) const;

  // While a build works on the cache on a second thread, `wait_idle` waits until that thread is
  // idle. Walks of the cache (statistics, Iterate) call it first, so that an event handler on the
  // engine's thread may read them in the middle of a build; the counters need no wait. Empty: no
  // second thread.
  void SetBackgroundWork(std::function<void()> wait_idle) { background_work_ = std::move(wait_idle); }

  // The memory limit in kilobytes. Values up to 1048575 are kilobytes, larger ones bytes.
  std::int32_t MemoryLimit() const { return memory_limit_ / 1024; }
  void SetMemoryLimit(std::int32_t value);
  std::int32_t MemoryLimitBytes() const { return memory_limit_; }

  // DeleteCount, HitCount, AddCount := 0.
  void ResetCounters();
  void Reset() override;
  // On esMake: Counter := 0 and ResetCounters.
  void BeforeState(TlxEngine& engine, TEngineState state) override;

  std::int32_t BlockSize() const { return block_size_; }
  std::int32_t CompressMark() const { return compress_mark_; }
  std::int32_t Counter() const { return counter_; }
  std::int32_t DeleteCount() const { return delete_count_; }
  std::int32_t HitCount() const { return hit_count_; }
  std::int32_t AddCount() const { return add_count_; }
  std::int32_t PeakMemory() const { return peak_memory_; }
  std::int32_t MemoryUsed() const { return memory_used_; }
  std::int32_t PurgeMark() const { return purge_mark_; }

 protected:
  // Waits until the engine's second thread (if any) has stopped working on the cache; a walk of the
  // cache from the engine's thread calls this first.
  void WaitForBackgroundWork() const {
    if (background_work_) background_work_();
  }

  std::int32_t block_size_ = 0;
  // Counters: written by the thread working on the cache, read by progress displays on another.
  TRelaxed<std::int32_t> compress_mark_ = 0;
  TRelaxed<std::int32_t> counter_ = 0;
  TRelaxed<std::int32_t> delete_count_ = 0;
  TRelaxed<std::int32_t> hit_count_ = 0;
  TRelaxed<std::int32_t> add_count_ = 0;
  TRelaxed<std::int32_t> peak_memory_ = 0;
  TRelaxed<std::int32_t> memory_limit_ = 1000 * 1024;
  TRelaxed<std::int32_t> memory_used_ = 0;
  TRelaxed<std::int32_t> purge_mark_ = 0;

 private:
  std::function<void()> background_work_;
};

}  // namespace lexhound
