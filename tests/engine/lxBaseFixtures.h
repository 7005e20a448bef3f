/*
 * Each test double layers Logging over one engine attachment base and is wired into an engine by a
 * test. The engine drives the doubles through its Before/After state protocol, and each double
 * appends its notices, prefixed with its name, to one shared Log, so a test can assert their order
 * across attachments. Images pass between the doubles as raw blocks whose 32-bit fields are read
 * and written through Field32 and SetField32. CollectingEngine stands in for the engine itself and
 * keeps the words handed to it, and Hex renders byte vectors for readable failures.
 */
#pragma once

// Small in-memory implementations of the engine's four attachments, for engine tests: a text link
// over a vector of records, a words link over a std::map of rows, a bit-set holder that records
// what it is asked to load, and a cache over a std::map of malloc'd blocks. Each keeps a shared
// log of the state notices it hears.

#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/lxBase.h"
#include "engine/lxConst.h"
#include "platform/Filer.h"
#include "platform/Streams.h"

namespace lexhound::test {

using Log = std::vector<std::string>;

// The table is indexed by the enumerator's ordinal, so its order must follow the declaration order
// of TEngineState. It is used only to build log text.
inline const char* StateName(TEngineState s) {
  static const char* const names[] = {"esMake",     "esReading", "esWriting",  "esIndexing",
                                      "esUpdate",   "esSearch",  "esScanning", "esLocating",
                                      "esRanking",  "esMatching", "esAbort"};
  return names[static_cast<int>(s)];
}

// Reads the index-th 32-bit field at byte offset 4 * index in native byte order; for example,
// index 2 reads bytes 8 to 11. memcpy places no alignment demand on the block.
inline std::int32_t Field32(const void* p, int index) {
  std::int32_t v;
  std::memcpy(&v, static_cast<const std::uint8_t*>(p) + 4 * index, 4);
  return v;
}
inline void SetField32(void* p, int index, std::int32_t v) {
  std::memcpy(static_cast<std::uint8_t*>(p) + 4 * index, &v, 4);
}

// Mixin: logs "<name>.Before.<state>" / "<name>.After.<state>".
template <typename Base>
class Logging : public Base {
 public:
  Logging(TComponent* owner, std::string name, Log* log) : Base(owner), name_(std::move(name)), log_(log) {}
  // A null log makes Note do nothing, so a double can be built without a log.
  void Note(const char* what, TEngineState s) {
    if (log_ != nullptr) log_->push_back(name_ + "." + what + "." + StateName(s));
  }

 protected:
  std::string name_;
  Log* log_;
};

// Serves records in vector order, with pos as the cursor. The min and max indexes are filled
// lazily from the first and last record, so records must be pushed in location order before either
// is first asked for.
class MemoryTextLink : public Logging<TlxTextLink> {
 public:
  struct Record {
    std::int32_t location;
    std::vector<std::string> fields;
  };

  MemoryTextLink(TComponent* owner, Log* log = nullptr) : Logging(owner, "text", log) {}

  std::vector<Record> records;  // in location order
  std::vector<std::string> field_names{"TITLE", "BODY"};
  std::string index_field = "ID";
  std::size_t pos = 0;

  // at() throws when pos is past the last record, so callers check Eof first.
  std::int32_t GetLocation() override { return records.at(pos).location; }
  std::int32_t GetMaxIndex() override {
    // Once set, the cached maximum stays fixed as records are added; only CheckLocation moves it.
    if (max_index_ == kUnknownIndex && !records.empty()) max_index_ = records.back().location;
    return max_index_;
  }
  std::int32_t GetMinIndex() override {
    if (min_index_ == kUnknownIndex && !records.empty()) min_index_ = records.front().location;
    return min_index_;
  }
  bool GetSubset() override { return false; }
  bool Eof() override { return pos >= records.size(); }
  bool GotoLocation(std::int32_t location) override {
    for (std::size_t i = 0; i < records.size(); ++i)
      if (records[i].location == location) return pos = i, true;
    return false;
  }
  // Stops at the first record whose location is not below the one requested. With locations 1, 3,
  // 5 and a request for 4, pos becomes 2 (location 5). A request above 5 leaves pos at the end and
  // returns false.
  bool GotoNearestLocation(std::int32_t location) override {
    for (pos = 0; pos < records.size() && records[pos].location < location; ++pos) {
    }
    return pos < records.size();
  }
  // Removing the lowest location, or adding one below it, raises kErrDictionaryInvalidated. Adding
  // above the maximum raises the maximum. When adding, the call returns the maximum as it was
  // before; otherwise it returns the minimum. With min 1 and max 10, adding 12 returns 10 and sets
  // the maximum to 12.
  std::int32_t CheckLocation(std::int32_t location, bool adding) override {
    const std::int32_t min = GetMinIndex();
    if (!adding && location == min) RaiseLexhoundError(kErrDictionaryInvalidated);
    if (adding && location < min) RaiseLexhoundError(kErrDictionaryInvalidated);
    const std::int32_t max = GetMaxIndex();
    if (adding && location > max) max_index_ = location;
    return adding ? max : min;
  }
  void Close() override {}
  // On an empty vector pos stays 0, which Eof already reports as the end.
  void Highest() override { pos = records.empty() ? 0 : records.size() - 1; }
  void Lowest() override { pos = 0; }
  void Next() override { ++pos; }
  void Open() override {}
  void PlaceBookmark() override {}
  // Each field is passed on separately, with proximity reset before it. The counter and the
  // AfterProcess hook run once per record, after all its fields.
  void Process(TlxEngine& engine) override {
    engine.SetLocation(GetLocation());
    for (const std::string& text : records.at(pos).fields) {
      engine.ResetProximity();
      engine.ProcessString(text);
    }
    ++processed_count_;
    if (AfterProcess) AfterProcess(this);
  }
  void RestoreBookmark() override {}
  void ExistingLocations(TStBits& locations) override {
    locations.ClearBits();
    // Bits are offset from the minimum index, so with minimum 1 the location 5 sets bit 4. The
    // 64-bit widening keeps the subtraction from overflowing.
    for (const Record& r : records) MarkLocation(locations, std::int64_t{r.location} - GetMinIndex());
  }

  void WriteStream(TlxEngine&, TWriter& writer) override {
    writer.WriteListBegin();
    for (const std::string& f : field_names) writer.WriteString(f);
    writer.WriteListEnd();
    writer.WriteString(index_field);
  }
  // Reads the field list and index field in the same order that WriteStream writes them. Only a
  // read engine at index version 200 also consumes a "Version200" boolean between the two.
  void ReadStream(TlxEngine& engine, TReader& reader) override {
    field_names.clear();
    reader.ReadListBegin("FieldNames");
    while (!reader.EndOfList()) field_names.push_back(reader.ReadString("FieldNames"));
    reader.ReadListEnd("FieldNames");
    auto* read_engine = dynamic_cast<TlxReadEngine*>(&engine);
    if (read_engine != nullptr && read_engine->IndexVersion() == 200) reader.ReadBoolean("Version200");
    index_field = reader.ReadString("IndexFieldName");
  }

  void BeforeState(TlxEngine&, TEngineState s) override { Note("Before", s); }
  void AfterState(TlxEngine&, TEngineState s) override { Note("After", s); }
};

// Rows are keyed by word and segment, and cur_ walks them in key order. The setters and SaveData
// fill pending_, which reaches the map only on Post, so a write is Insert or Edit, then the
// setters, then Post.
class MemoryWordsLink : public Logging<TlxWordsLink> {
 public:
  struct Row {
    std::string like;
    std::int32_t segment = 0;
    std::string word;
    std::int32_t count = 0;
    std::vector<std::uint8_t> data;  // the stored set: the compressed image from its fifth byte
  };
  using Key = std::pair<std::string, std::int32_t>;

  MemoryWordsLink(TComponent* owner, Log* log = nullptr) : Logging(owner, "words", log) {}

  std::map<Key, Row> rows;
  bool has_properties = true;  // an empty record: the engine keeps its own settings
  std::vector<std::uint8_t> properties;
  std::int32_t max_word_len = 40;
  // Counts every ReadProperties call, including those that raise.
  int property_reads = 0;
  // Called from AfterState, to let a test act in the middle of the protocol.
  std::function<void(TlxEngine&, TEngineState)> on_after;
  // Runs after the notice is logged and before the base BeforeState.
  std::function<void(TlxEngine&, TEngineState)> on_before;

  void AddRow(const std::string& word, std::int32_t segment, std::vector<std::uint8_t> data) {
    Row r;
    r.word = word;
    r.segment = segment;
    // Stored data starts at the image's fifth byte, so its first field is the image's count field,
    // which RecordingBits::Compress stores negated; negating it again recovers the count. Data
    // shorter than 4 bytes gives 0. A row with the same key is replaced.
    r.count = data.size() >= 4 ? -Field32(data.data(), 0) : 0;
    r.data = std::move(data);
    rows[{word, segment}] = r;
  }

  bool GetActive() override { return true; }
  // These getters dereference cur_ and so need a current row (not Eof).
  std::string GetLike() override { return cur_->second.like; }
  std::int32_t GetIndexSize() override { return static_cast<std::int32_t>(cur_->second.data.size()); }
  std::string GetReverse() override { return ReverseStr(cur_->second.word); }
  std::int32_t GetSegment() override { return cur_->second.segment; }
  std::string GetWord() override { return cur_->second.word; }
  std::int32_t GetWordCount() override { return cur_->second.count; }
  void SetLike(const std::string& v) override { pending_.like = v; }
  void SetSegment(std::int32_t v) override { pending_.segment = v; }
  void SetWord(const std::string& v) override { pending_.word = v; }
  void SetWordCount(std::int32_t v) override { pending_.count = v; }
  bool Eof() override { return cur_ == rows.end(); }
  // With a segment given on a segmented link, only that exact row is found. Otherwise lower_bound
  // with the smallest segment lands on the word's lowest-segment row; with rows (FOX,0) and
  // (FOX,1), a request for "FOX" at -1 finds (FOX,0). A row for a different word counts as not
  // found.
  bool GotoWord(const std::string& word, std::int32_t segment, bool) override {
    if (Segmented() && segment >= 0) {
      cur_ = rows.find({word, segment});
    } else {
      cur_ = rows.lower_bound({word, std::numeric_limits<std::int32_t>::min()});
      if (cur_ != rows.end() && cur_->first.first != word) cur_ = rows.end();
    }
    return cur_ != rows.end();
  }
  bool HasReverse() override { return false; }
  std::int32_t MaxWordLen() override { return max_word_len; }
  void Close() override {}
  void Delete() override {
    // erase returns the following row, so the cursor moves on rather than dangling.
    cur_ = rows.erase(cur_);
    ++deletes_;
  }
  void Edit() override {
    // Edit starts pending_ from the current row so unset fields keep their values, while Insert
    // starts from an empty Row.
    pending_ = cur_->second;
    editing_ = true;
  }
  void First() override { cur_ = rows.begin(); }
  void HintList(const std::string&, std::int32_t, std::int32_t, TStrings& list) override { list.Clear(); }
  void Insert() override {
    pending_ = Row{};
    editing_ = false;
  }
  void Next() override { ++cur_; }
  void Open() override { cur_ = rows.begin(); }
  void Post() override {
    if (editing_) {
      ++edits_;
    } else {
      ++inserts_;
    }
    // An unsegmented link keys every row at segment 0, so it holds one row per word.
    // insert_or_assign overwrites a row with the same key, and the cursor moves to the posted row.
    cur_ = rows.insert_or_assign({pending_.word, Segmented() ? pending_.segment : 0}, pending_).first;
    if (AfterPost) AfterPost(this);
  }
  void PrepareScan(const std::string&, char, char) override {}
  void Prior() override { --cur_; }
  // Copies the stored bytes to buffer offset 4, rebuilding the image layout and leaving the first
  // 4 bytes untouched. A 20-byte row needs size of at least 24. The 64-bit arithmetic keeps a size
  // below 4 from wrapping.
  void ReadData(void* buffer, std::int32_t size) override {
    const auto& data = cur_->second.data;
    if (static_cast<std::int64_t>(data.size()) > static_cast<std::int64_t>(size) - 4)
      RaiseLexhoundError(kErrDecompressBufferTooSmall);
    std::memcpy(static_cast<std::uint8_t*>(buffer) + 4, data.data(), data.size());
    ++reads_;
    bytes_read_ += static_cast<std::int32_t>(data.size());
  }
  // With has_properties false the call raises kErrPropertiesNotFound. Otherwise it writes the
  // saved bytes into the stream (nothing when empty) and marks the properties loaded.
  void ReadProperties(TStream& stream) override {
    ++property_reads;
    if (!has_properties) RaiseLexhoundError(kErrPropertiesNotFound);
    if (!properties.empty()) stream.WriteBuffer(properties.data(), static_cast<std::int64_t>(properties.size()));
    properties_loaded_ = true;
  }
  // The inverse of ReadData: the image's field 2 holds its size, and bytes 4 up to that size are
  // kept, so an image of 30 bytes stores 26. The count comes from field 1, with its sign dropped.
  void SaveData(const void* image) override {
    const std::int32_t size = std::abs(Field32(image, 2));
    const auto* bytes = static_cast<const std::uint8_t*>(image);
    pending_.data.assign(bytes + 4, bytes + size);
    pending_.count = std::abs(Field32(image, 1));
    bytes_written_ += size - 4;
  }
  void SaveProperties(TStream& stream) override {
    // The whole stream is copied from position 0, whatever its current position.
    properties.resize(static_cast<std::size_t>(stream.Size()));
    stream.SetPosition(0);
    if (!properties.empty()) stream.ReadBuffer(properties.data(), static_cast<std::int64_t>(properties.size()));
    has_properties = true;
  }

  void BeforeState(TlxEngine& engine, TEngineState s) override {
    Note("Before", s);
    if (on_before) on_before(engine, s);
    TlxWordsLink::BeforeState(engine, s);
  }
  void AfterState(TlxEngine& engine, TEngineState s) override {
    Note("After", s);
    if (on_after) on_after(engine, s);
  }

 private:
  // Starts at the end, so Eof is true until Open, First or GotoWord runs.
  std::map<Key, Row>::iterator cur_ = rows.end();
  Row pending_;
  // Decides whether Post counts an edit or an insert.
  bool editing_ = false;
};

// Records the images it is asked to load; "compresses" a copy image by copying its header with the
// count negated and its storage bytes behind a zero First / Last / Method.
class RecordingBits : public Logging<TlxBaseBits> {
 public:
  struct Load {
    std::int32_t first;  // the image's First field (offset 12)
    std::int32_t segment;
    std::int32_t segment_size;
  };

  RecordingBits(TComponent* owner, Log* log = nullptr) : Logging(owner, "bits", log) {}

  // Capacity is in bits. SetCapacity ignores values that are not positive.
  std::int32_t capacity = 64;
  std::vector<Load> loads;
  int clears = 0;
  int compressions = 0;

  std::int32_t GetCapacity() override { return capacity; }
  // No bits are ever loaded, so the count and every bit test always report empty.
  std::int32_t GetCount() override { return 0; }
  void SetCapacity(std::int32_t n) override {
    if (n > 0) capacity = n;
  }
  bool BitIsSet(std::int32_t) override { return false; }
  // For a copy image with 8 storage bytes (field 2 = 20), bytes is 8 and size is 32. The target
  // keeps field 0, negates field 1, sets field 2 to 32, zeroes fields 3 and 4, sets field 5 to 4,
  // and copies the 8 bytes to offset 24.
  std::int32_t Compress(const void* source, void* target) override {
    ++compressions;
    const std::int32_t bytes = Field32(source, 2) - 12;
    const std::int32_t size = 24 + bytes;
    SetField32(target, 0, Field32(source, 0));
    SetField32(target, 1, -Field32(source, 1));
    SetField32(target, 2, size);
    SetField32(target, 3, 0);
    SetField32(target, 4, 0);
    SetField32(target, 5, 4);
    std::memcpy(static_cast<std::uint8_t*>(target) + 24, static_cast<const std::uint8_t*>(source) + 12,
                static_cast<std::size_t>(bytes));
    return size;
  }
  // One bit per capacity rounded up to whole bytes, plus the header: capacity 64 gives 8 + 24 = 32
  // bytes compressed and 8 + 12 = 20 for a copy.
  std::int32_t CompressBufferSize() override { return (capacity + 7) / 8 + 24; }
  std::int32_t CopyBufferSize() override { return (capacity + 7) / 8 + 12; }
  // Writes nothing and only reports the copy size.
  std::int32_t CopyTo(void*) override { return CopyBufferSize(); }
  void Clear() override { ++clears; }
  void ControlBit(const void*, void*, bool, std::int32_t) override {}
  void Decompress(const void* image, std::int32_t segment, std::int32_t segment_size) override {
    loads.push_back({Field32(image, 3), segment, segment_size});
  }
  void ResizeFrom(const void*) override {}

  void BeforeState(TlxEngine&, TEngineState s) override { Note("Before", s); }
  void AfterState(TlxEngine&, TEngineState s) override { Note("After", s); }
};

// A word cache over a std::map; blocks come from malloc and must be given back through FreeMemory.
class MapCache : public Logging<TlxBaseCache> {
 public:
  MapCache(TComponent* owner, Log* log = nullptr) : Logging(owner, "cache", log) {}
  // Remaining blocks are freed directly, not through FreeMemory, so neither freed nor memory_used_
  // changes here.
  ~MapCache() override {
    for (auto& [word, block] : entries) std::free(block);
  }

  std::map<std::string, void*> entries;
  int freed = 0;

  // A block holding `image` (a copy or compressed image whose size field is right).
  void* MakeBlock(const std::vector<std::uint8_t>& image) {
    void* block = nullptr;
    // GetMemory stamps the allocation size into field 2, and the memcpy then replaces it with the
    // image's own field 2, which is why the image's size field must be right.
    GetMemory(block, static_cast<std::int32_t>(image.size()));
    std::memcpy(block, image.data(), image.size());
    return block;
  }

  std::int32_t GetCount() override { return static_cast<std::int32_t>(entries.size()); }
  // A block counts as modified when its field 0 is negative, the mark an update leaves on a block
  // it changed. Null blocks left by free_all are skipped.
  std::int32_t GetModifiedCount() override {
    std::int32_t n = 0;
    for (auto& [word, block] : entries)
      if (block != nullptr && Field32(block, 0) < 0) ++n;
    return n;
  }
  // found and block both point at the stored block, or are both null. Nothing is ever created, and
  // the limit and last flag are ignored.
  bool Retrieve(const std::string& word, void*& found, void*& block, std::int32_t, bool) override {
    auto it = entries.find(word);
    found = block = it == entries.end() ? nullptr : it->second;
    return it != entries.end();
  }
  // If the word is already present, emplace keeps the old block and the new one is not stored.
  void Add(const std::string& word, void* data) override { entries.emplace(word, data); }
  void Compress(TlxEngine&) override {}
  // The entry is forgotten without freeing its block.
  void Delete(const std::string& word) override {
    entries.erase(word);
    ++delete_count_;
  }
  // Null is ignored. The bytes released are taken from the block's own size field, with its sign
  // dropped.
  void FreeMemory(void* block) override {
    if (block == nullptr) return;
    memory_used_ -= std::abs(Field32(block, 2));
    std::free(block);
    ++freed;
  }
  void GetMemory(void*& block, std::int32_t size) override {
    // calloc returns zeroed memory, so every header field except the size starts at 0.
    block = std::calloc(1, static_cast<std::size_t>(size));
    SetField32(block, 2, size);
    memory_used_ += size;
  }
  // The event can set del to drop the current entry (without freeing it) and return false to stop
  // after it. free_all then frees the remaining blocks and nulls their entries.
  void Iterate(const TIterateEvent& event, bool free_all, bool clear_after) override {
    for (auto it = entries.begin(); it != entries.end();) {
      bool del = false;
      const bool go_on = event(it->first, it->second, del);
      it = del ? entries.erase(it) : std::next(it);
      if (!go_on) break;
    }
    if (free_all) {
      for (auto& [word, block] : entries) FreeMemory(block), block = nullptr;
    }
    // Like the word cache, clearing forgets the entries without freeing their blocks: whoever
    // walked the cache has given them back.
    if (clear_after) entries.clear();
  }

  void BeforeState(TlxEngine& engine, TEngineState s) override {
    Note("Before", s);
    TlxBaseCache::BeforeState(engine, s);
  }
  void AfterState(TlxEngine&, TEngineState s) override { Note("After", s); }

  // Gives tests write access to the inherited purge mark.
  void SetPurgeMark(std::int32_t v) { purge_mark_ = v; }
};

// A read engine that collects the words handed to it.
class CollectingEngine : public TlxReadEngine {
 public:
  explicit CollectingEngine(TComponent* owner = nullptr) : TlxReadEngine(owner) {
    SetStateMask(StateMask() + TEngineState::esReading + TEngineState::esWriting);
  }

  std::vector<std::string> words;
  int segment_calls = 0;

  // Words are kept in arrival order, duplicates included.
  void HandleWord(const std::string& word) override { words.push_back(word); }
  void WriteProperties() override {
    TMemoryStream stream;
    WritePropertiesRecord(stream);
    // Rewound so the words link reads the record from its first byte.
    stream.SetPosition(0);
    WordsLink()->SaveProperties(stream);
  }
  void Initialize() override {}
  // Counts each call before passing it to the read engine, so tests can see how often the segment
  // changes.
  void SetSegment(std::int32_t value) override {
    ++segment_calls;
    TlxReadEngine::SetSegment(value);
  }
  // The make engine's Ansi is writable; the record tests need it.
  void SetAnsi(bool value) override { ansi_ = value; }
  void SetUnicode(bool value) override { ApplyUnicode(value); }
  using TlxEngine::WritePropertiesRecord;
  using TlxReadEngine::ReadPropertiesRecord;
};

// Bytes as "03 98 08 ..." so that a failing comparison shows the first differing byte.
inline std::string Hex(const std::vector<std::uint8_t>& bytes) {
  // Each byte becomes two upper-case hex digits, high nibble first. An empty vector gives an empty
  // string.
  static const char digits[] = "0123456789ABCDEF";
  std::string s;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) s += ' ';
    s += digits[bytes[i] >> 4];
    s += digits[bytes[i] & 15];
  }
  return s;
}

}  // namespace lexhound::test
