/*
 * Implements the concrete parts of the core base classes: the work buffer and name=value parameter
 * parsing every component shares, the words link's bookkeeping of stored record locations, and
 * counter resets tied to state notices. LoadLocations and NoteLocations work only through the
 * virtual ReadLocations, SaveLocations and ForgetLocations, which the base leaves empty, so
 * without a storing driver they return false or do nothing. On esMake the words link and the cache
 * reset their counters; before esUpdate or esSearch the words link has a read engine load the
 * properties record, once until Reset.
 */
#include "engine/lxBase.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "engine/lxBits.h"
#include "engine/lxConst.h"
#include "platform/Clock.h"
#include "platform/Exception.h"

namespace lexhound {

namespace {

// Drops leading and trailing bytes up to the space, control characters included; bytes above 127
// stay because the test is on unsigned char. An all-blank string gives "".
std::string TrimBlanks(const std::string& s) {
  std::size_t first = 0;
  std::size_t last = s.size();
  while (first < last && static_cast<unsigned char>(s[first]) <= ' ') ++first;
  while (last > first && static_cast<unsigned char>(s[last - 1]) <= ' ') --last;
  return s.substr(first, last - first);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TlxBase

TlxBase::TlxBase(TComponent* owner)
    : TComponent(owner),
      state_mask_{TEngineState::esMake, TEngineState::esUpdate, TEngineState::esSearch} {}

TlxBase::~TlxBase() = default;

void TlxBase::ReadStream(TlxEngine&, TReader&) {}
void TlxBase::Reset() {}
void TlxBase::WriteStream(TlxEngine&, TWriter&) {}

void TlxBase::ResizeBuffer(std::int32_t size) {
  const std::int32_t rounded = size > 0 ? RoundUp(size) : 0;
  // RoundUp wraps for sizes within 15 of the maximum: no buffer that large can be meant.
  if (size > 0 && rounded <= 0) RaiseLexhoundError(kErrInvalidParameter);
  // Example: ResizeBuffer(20) allocates 32 bytes; a later ResizeBuffer(30) also rounds to 32 and
  // returns here, keeping the old buffer and its bytes.
  if (rounded == buffer_size_) return;
  buffer_.reset();
  // The size is zeroed before allocating so that a failed allocation leaves a null buffer with
  // size 0, never a stale size.
  buffer_size_ = 0;
  // The bytes are left uninitialized.
  if (rounded > 0) buffer_ = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(rounded));
  buffer_size_ = rounded;
}

void TlxBase::SetParams(const TStrings* list) {
  if (list == nullptr) {
    params_.Clear();
  } else {
    params_.Assign(*list);
  }
}

bool TlxBase::BooleanParam(const std::string& name, bool default_value) const {
  std::string value = TrimBlanks(params_.Values(name));
  if (value.empty()) return default_value;
  // Example: " t " trims to "t" and becomes "T", giving true; "yes" gives false.
  for (char& c : value) c = static_cast<char>(UpCaseTable[static_cast<unsigned char>(c)]);
  return value == "1" || value == "T" || value == "TRUE";
}

std::int32_t TlxBase::IntegerParam(const std::string& name, std::int32_t default_value) const {
  const std::string raw = params_.Values(name);
  // Only a truly empty value gives the default; a blank-only value trims to "" and raises below.
  if (raw.empty()) return default_value;
  const std::string value = TrimBlanks(raw);
  const char* first = value.data();
  const char* last = value.data() + value.size();
  // from_chars accepts no leading '+', so one is skipped here. Example: " +42 " gives 42; "4x" or
  // a value beyond 32 bits raises.
  if (first != last && *first == '+') ++first;
  std::int32_t result = 0;
  auto [end, ec] = std::from_chars(first, last, result);
  if (value.empty() || ec != std::errc() || end != last) {
    throw EConvertError("'" + raw + "' is not a valid integer value");
  }
  return result;
}

std::string TlxBase::StringParam(const std::string& name, const std::string& default_value) const {
  std::string value = params_.Values(name);
  // Unlike the other two readers, the value is not trimmed.
  return value.empty() ? default_value : value;
}

double TlxBase::Version() const { return kLexhoundVersion; }

void TlxBase::Busy() {
  if (IsMainThread()) ProcessMessages();
}

// ---------------------------------------------------------------------------------------------
// TlxTextLink

TlxTextLink::TlxTextLink(TComponent* owner) : TlxBase(owner) {}

std::int32_t TlxTextLink::GetIndexRange() {
  const std::int64_t max = GetMaxIndex();
  const std::int64_t min = GetMinIndex();
  // The difference is taken in 64 bits. Example: lowest 10, highest 25 gives 15.
  return static_cast<std::int32_t>(max - min);
}

void TlxTextLink::CheckMake(TlxEngine& /*engine*/) {}

void TlxTextLink::SetIndexRange(std::int32_t min, std::int32_t max) {
  min_index_ = min;
  max_index_ = max;
}

void TlxTextLink::Reset() {
  ResetCounters();
  TlxBase::Reset();
}

// ---------------------------------------------------------------------------------------------
// TlxWordsLink

TlxWordsLink::TlxWordsLink(TComponent* owner) : TlxBase(owner) {}

void TlxWordsLink::SetSegmented(bool value) { segmented_ = value; }

void TlxWordsLink::SetOrder(TOrder value) { order_ = value; }

void TlxWordsLink::SaveLocations(std::int32_t, std::int32_t, const TcvBits&) {}

void TlxWordsLink::ForgetLocations() {}

std::optional<TlxWordsLink::TStoredLocations> TlxWordsLink::ReadLocations() { return std::nullopt; }

bool TlxWordsLink::LoadLocations(std::int32_t lowest, std::int32_t highest, TcvBits& locations) {
  // The set must already hold exactly highest - lowest + 1 bits; e.g. lowest 100 and highest 199
  // need Max() 99. This check comes before any read of the storage.
  if (static_cast<std::int64_t>(highest) - lowest != locations.Max()) return false;
  const std::optional<TStoredLocations> stored = ReadLocations();
  if (!stored || stored->lowest != lowest || stored->highest != highest) return false;
  try {
    locations.DecompressFrom(stored->image.data(), stored->image.size());
  } catch (const ELexhound&) {
    // A damaged row only costs the reading of the text table.
    return false;
  }
  return true;
}

void TlxWordsLink::NoteLocations(std::int32_t lowest, const std::vector<std::int32_t>& locations,
                                 bool exists) {
  if (locations.empty()) return;
  const std::optional<TStoredLocations> read = ReadLocations();
  if (!read) return;
  std::int32_t highest = read->highest;
  const auto [least, most] = std::minmax_element(locations.begin(), locations.end());
  // What is stored cannot follow when it was kept from another lowest location, a location lies
  // below it, or its range is empty.
  if (read->lowest != lowest || *least < lowest || highest < lowest) {
    ForgetLocations();
    return;
  }
  TcvBits stored(highest - lowest);
  try {
    stored.DecompressFrom(read->image.data(), read->image.size());
  } catch (const ELexhound&) {
    ForgetLocations();
    return;
  }
  // Example: stored 1..10 with location 12 now existing: Max becomes 11, highest 12, and bit 11 is
  // set below.
  if (exists && *most > highest) {
    stored.SetMax(*most - lowest);
    highest = *most;
  }
  for (std::int32_t location : locations) {
    // Locations above the range only matter when they exist; a vanished one there is already
    // absent.
    if (location <= highest) stored.ControlBit(location - lowest, exists);
  }
  if (!exists && !stored.BitIsSet(highest - lowest)) {
    // Searches compare the stored range with the text table's: it ends at the highest record.
    const std::int32_t last = std::max(stored.LastSet(), 0);
    stored.SetMax(last);
    highest = lowest + last;
  }
  SaveLocations(lowest, highest, stored);
}

void TlxWordsLink::ResetCounters() {
  bytes_read_ = 0;
  bytes_written_ = 0;
  deletes_ = 0;
  edits_ = 0;
  inserts_ = 0;
  reads_ = 0;
}

std::string TlxWordsLink::OrderText() {
  switch (order_) {
    case TOrder::orWord:
      return GetWord();
    case TOrder::orLike:
      return GetLike();
    case TOrder::orReverse:
      return GetReverse();
    case TOrder::orNone:
      break;
  }
  return {};
}

void TlxWordsLink::BeforeState(TlxEngine& engine, TEngineState state) {
  switch (state) {
    case TEngineState::esMake:
      ResetCounters();
      break;
    case TEngineState::esUpdate:
    case TEngineState::esSearch:
      // Each attachment reads the record once; an engine that is no read engine reads nothing.
      if (!properties_loaded_) {
        if (auto* reader = dynamic_cast<TlxReadEngine*>(&engine)) reader->ReadProperties();
      }
      break;
    default:
      break;
  }
}

void TlxWordsLink::Reset() {
  ResetCounters();
  order_ = TOrder::orNone;
  // Clearing this makes the next esUpdate or esSearch read the properties record again.
  properties_loaded_ = false;
  TlxBase::Reset();
}

// ---------------------------------------------------------------------------------------------
// TlxBaseBits

TlxBaseBits::TlxBaseBits(TComponent* owner) : TlxBase(owner) {}

void TlxBaseBits::Reset() {
  SetCapacity(0);
  TlxBase::Reset();
}

// ---------------------------------------------------------------------------------------------
// TlxBaseCache

TlxBaseCache::TlxBaseCache(TComponent* owner) : TlxBase(owner) {}

void TlxBaseCache::SetMemoryLimit(std::int32_t value) {
  // Up to 1048575 the value is kilobytes (1048575 * 1024 still fits); above, bytes. A limit <= 0
  // turns compression off.
  if (value > 1048575) {
    memory_limit_ = value;
  } else {
    memory_limit_ = value > 0 ? value * 1024 : 0;
  }
}

void TlxBaseCache::Replace(const std::string& word, void* data) {
  std::int32_t stamp = 0;
  // The stamp is saved before Delete and Add, and written back afterwards, so the block keeps the
  // stamp the caller gave it, whatever those two write into it.
  if (data != nullptr) std::memcpy(&stamp, data, sizeof stamp);
  Delete(word);
  Add(word, data);
  if (data != nullptr) std::memcpy(data, &stamp, sizeof stamp);
}

bool TlxBaseCache::RecordLocation(const std::string& word, std::uint32_t, std::int32_t bit, std::int32_t limit,
                                  TlxBaseBits& bits) {
  void* found = nullptr;
  void* block = nullptr;
  Retrieve(word, found, block, limit, true);
  if (block == nullptr) return false;
  // When Retrieve handed back a block other than the stored one, ControlBit converts its set into
  // `block`, and the old one is given back next. The hash is unused here.
  bits.ControlBit(found, block, true, bit);
  if (found != nullptr && found != block) FreeMemory(found);
  return true;
}

void TlxBaseCache::TakeBlocks(const TTakeBlock& take) {
  Iterate(
      [&take](const std::string& word, void* block, bool& del) {
        // Words without a block (omit words) stay cached; the walk never stops early and frees
        // nothing, since `take` now owns each block.
        if (block != nullptr) {
          take(word, block);
          del = true;
        }
        return true;
      },
      false, false);
}

std::int32_t TlxBaseCache::ImageOf(const void* block, void* target, TlxBaseBits& bits) const {
  // A compressed image needs no work: 0 tells the caller to use the block itself.
  return HoldsCompressedImage(block, &bits) ? 0 : bits.Compress(block, target);
}

void TlxBaseCache::CountRepeats(std::int32_t count) {
  // The addition runs in unsigned arithmetic so that it wraps instead of overflowing a signed
  // value.
  counter_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(counter_) + static_cast<std::uint32_t>(count));
  hit_count_ += count;
}

void TlxBaseCache::Prefetch(const std::string*, const std::uint32_t*, std::size_t) {}

void TlxBaseCache::ResetCounters() {
  delete_count_ = 0;
  hit_count_ = 0;
  add_count_ = 0;
}

void TlxBaseCache::Reset() {
  ResetCounters();
  TlxBase::Reset();
}

void TlxBaseCache::BeforeState(TlxEngine&, TEngineState state) {
  // Only a make restarts the counter; other states keep it and the stamps compared with it.
  if (state == TEngineState::esMake) {
    counter_ = 0;
    ResetCounters();
  }
}

}  // namespace lexhound
