/*
 * Maps words to memory blocks that hold their location sets, and manages those blocks' memory.
 * TcvDictionary adds a fast path on top of the base dictionary: the bucket and node of the last
 * lookup are remembered, so a following add or update need not hash again, and batches of lookups
 * can be prefetched. TlxCustomCache keeps one block per word, as a copy image, a compressed image
 * or, during a build, a growing location list. Retrieve and RecordLocation stamp blocks with an
 * advancing counter and queue them in stamp order, and the memory rule in Compress compresses
 * queued copies at or below a moving mark. All blocks pass through GetMemory and FreeMemory, which
 * keep rounded-size pools and counters, and ReleasePools may hand pooled blocks to a thread that
 * FinishRelease joins.
 */
#include "engine/lxCache.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <locale>
#include <new>
#include <system_error>

#include "engine/lxBits.h"

namespace lexhound {

namespace {

// Field offsets of a block image.
constexpr std::size_t kStampAt = 0;
// Each header field is a 32-bit value, so the count follows the stamp at 4 and the size sits at 8;
// a pooled block's free-list link overlays the stamp and count.
constexpr std::size_t kCountAt = 4;
constexpr std::size_t kSizeAt = 8;

// Reads through memcpy, so offsets need no alignment and no aliasing rule is crossed.
std::int32_t LoadInt(const void* block, std::size_t at) {
  std::int32_t v;
  std::memcpy(&v, static_cast<const std::uint8_t*>(block) + at, sizeof v);
  return v;
}

void StoreInt(void* block, std::size_t at, std::int32_t v) {
  std::memcpy(static_cast<std::uint8_t*>(block) + at, &v, sizeof v);
}

std::int32_t Stamp(const void* block) { return LoadInt(block, kStampAt); }
// The negation is done in 64 bits, so negating the smallest int32 stamp is not a signed overflow.
std::int32_t AbsStamp(const void* block) {
  const std::int64_t s = Stamp(block);
  return static_cast<std::int32_t>(s < 0 ? -s : s);
}
// A copy image holding bits. Compressed images have a negative count; an image with count 0 holds
// nothing worth compressing either way.
bool IsFilledCopy(const void* block) { return LoadInt(block, kCountAt) > 0; }

// Rounded allocation size of a block of `size` bytes: a multiple of 16, at least 16 (room for the
// header and for the free-list link).
std::int32_t RoundedSize(std::int64_t size) {
  if (size < 16) size = 16;
  // Example: 5 becomes 16 first and stays 16, 17 rounds to 32, and 32 stays 32.
  const std::int64_t rounded = (size + 15) & ~std::int64_t{15};
  // The size field and the memory counters are 32-bit, so a larger block fails as new would.
  if (rounded > std::numeric_limits<std::int32_t>::max()) throw std::bad_alloc();
  return static_cast<std::int32_t>(rounded);
}

// Keeps the low 32 bits, so counters wrap past INT32_MAX instead of overflowing: 2147483647 + 1
// gives -2147483648.
std::int32_t Wrapped(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

void* SystemAlloc(std::int32_t rounded) { return ::operator new(static_cast<std::size_t>(rounded)); }
void SystemFree(void* block) { ::operator delete(block); }

// A pooled block's first bytes hold the pointer to the next free block of the same pool.
void* NextFree(void* block) {
  void* next;
  std::memcpy(&next, block, sizeof next);
  return next;
}
void SetNextFree(void* block, void* next) { std::memcpy(block, &next, sizeof next); }

// Rounds value / 100 to the nearest integer, ties to even.
std::int64_t RoundPercentHalfEven(std::int64_t value) {
  std::int64_t q = value / 100;
  std::int64_t r = value % 100;
  // Division truncates towards zero, so a negative remainder is moved into 0..99 with the quotient
  // floored: -150 gives q = -2 and r = 50, which rounds to even, -2.
  if (r < 0) {
    r += 100;
    --q;
  }
  // Example: 250 gives 2 (a tie, and 2 is even), 350 gives 4 (a tie, and 3 is odd), and 351 gives
  // 4.
  if (r > 50 || (r == 50 && (q & 1) != 0)) ++q;
  return q;
}

}  // namespace

// --- TcvDictionary

TcvDictionary::TcvDictionary(int hash_size) : TStDictionary(hash_size) {}

bool TcvDictionary::Equal(std::string_view a, std::string_view b) const {
  // With ansi_ on, the global locale's collate facet decides, so strings that collate as equal
  // match even when their bytes differ.
  if (!ansi_) return a == b;
  const auto& collate = std::use_facet<std::collate<char>>(std::locale());
  return collate.compare(a.data(), a.data() + a.size(), b.data(), b.data() + b.size()) == 0;
}

void TcvDictionary::NodesChanged() {
  // Advancing the epoch tells the cache not to trust queued node pointers; clearing the remembered
  // state makes LastNode return null and FastAdd compute the bucket again.
  ++epoch_;
  last_node_ = nullptr;
  last_prev_ = nullptr;
  last_valid_ = false;
}

void TcvDictionary::Prefetch(const std::uint32_t* all_hashes, std::size_t count) const {
  constexpr std::size_t kBatch = 64;
  std::array<const TStDictNode*, kBatch> nodes;
  // Words go in batches of 64, so that the node array stays a fixed stack array.
  for (std::size_t from = 0; from < count; from += kBatch) {
    const std::size_t n = std::min(kBatch, count - from);
    const std::uint32_t* hashes = all_hashes + from;
    // The first pass only requests the bucket slots, so all of their loads are in flight before
    // the second pass reads any of them.
    for (std::size_t i = 0; i < n; ++i) __builtin_prefetch(&buckets_[BucketOf(hashes[i])]);
    for (std::size_t i = 0; i < n; ++i) {
      nodes[i] = buckets_[BucketOf(hashes[i])];
      if (nodes[i] != nullptr) __builtin_prefetch(nodes[i]);
    }
    // The chains are walked side by side, one step per word and round, so that the loads of
    // different words overlap; a word's walk ends at the first node with its hash, whose data is
    // loaded next.
    bool walking = true;
    // Each chain is prefetched for at most eight steps; longer chains are left to the lookup
    // itself.
    for (int round = 0; walking && round < 8; ++round) {
      walking = false;
      for (std::size_t i = 0; i < n; ++i) {
        const TStDictNode* node = nodes[i];
        if (node == nullptr) continue;
        // Only the hash is compared here, not the name: prefetching a wrong node's data only costs
        // a load.
        if (node->HashValue() == hashes[i]) {
          // The second argument asks for write access, because the cache writes the block's stamp
          // next.
          __builtin_prefetch(node->Data(), 1);
          nodes[i] = nullptr;
        } else if ((nodes[i] = node->Next()) != nullptr) {
          __builtin_prefetch(nodes[i]);
          walking = true;
        }
      }
    }
  }
}

void TcvDictionary::FastAdd(std::string_view word, void* data) {
  const std::uint32_t hash = ElfHash(word);
  // The bucket of the last FastExists is reused only when its hash is this word's, which saves the
  // modulo.
  const std::size_t bucket = (last_valid_ && last_hash_ == hash) ? last_bucket_ : BucketOf(hash);
  TStDictNode* prev;
  // The bucket is searched even after a remembered miss, so a FastAdd with no FastExists before it
  // still rejects a present word.
  if (FindIn(bucket, hash, word, prev) != nullptr) RaiseDuplicate(word);
  last_node_ = LinkNew(bucket, hash, word, data);
  last_prev_ = nullptr;
  last_bucket_ = bucket;
  last_hash_ = hash;
  last_valid_ = true;
  // Growth comes last; if it relinks nodes, the remembered node is cleared, which is why LastNode
  // can be null right after an add.
  GrowIfNeeded();
}

void TcvDictionary::FastUpdate(std::string_view word, void* data) {
  // The remembered node is checked by name, so after another word's lookup this falls back to
  // Update.
  if (last_valid_ && last_node_ != nullptr && Matches(last_node_->Name(), word))
    last_node_->SetData(data);
  else
    Update(word, data);
}

void TcvDictionary::AddCheck(std::string_view word, void* data) {
  // Growth is checked before the add, against the count without the new word.
  GrowIfNeeded();
  Add(word, data);
}

void TcvDictionary::GrowIfNeeded() {
  if (grow_load_ <= 0) return;
  const std::int64_t size = HashSize();
  // Example with the defaults: 1000 slots hold up to 3000 entries; at 3001 the size becomes 2000,
  // and then 1999 because 2000 is even.
  if (std::int64_t{grow_load_} * size / 100 >= count_) return;
  std::int64_t grown = std::min(size * grow_percent_ / 100, std::int64_t{max_hash_size_});
  // An odd number of slots: the low bits of an ELF hash come from the last bytes alone, so with an
  // even number words of the same ending crowd into a fraction of the slots (word pairs, which all
  // end in the same marker, used one slot in sixteen). Never at the cost of growing.
  if (grown % 2 == 0 && grown - 1 > size) --grown;
  // When grown equals the current size nothing is relinked; the max with 1 keeps a size of zero or
  // less from being set.
  if (grown != size) SetHashSize(static_cast<int>(std::max<std::int64_t>(grown, 1)));
}

// --- TlxCustomCache

TlxCustomCache::TlxCustomCache(TComponent* owner) : TlxBaseCache(owner), dictionary_(1000) {
  // The alternate manager starts on, so esReading is in the state mask and AfterState releases the
  // pools after each reading phase.
  state_mask_.Include(TEngineState::esReading);
}

TlxCustomCache::~TlxCustomCache() {
  // Blocks go straight to the system, bypassing the pools and the memory counters.
  dictionary_.Iterate([](TStDictNode& node, bool&) {
    if (node.Data() != nullptr) SystemFree(node.Data());
    node.SetData(nullptr);
    return true;
  });
  // ReleasePools may start a release thread; FinishRelease joins it before the members it drains
  // are destroyed.
  ReleasePools(false);
  FinishRelease();
}

std::int32_t TlxCustomCache::GetCount() { return dictionary_.Count(); }

std::int32_t TlxCustomCache::GetModifiedCount() {
  WaitForBackgroundWork();
  std::int32_t modified = 0;
  dictionary_.Iterate([&](TStDictNode& node, bool&) {
    // A negative stamp marks a block that holds unwritten changes.
    if (node.Data() != nullptr && Stamp(node.Data()) < 0) ++modified;
    return true;
  });
  return modified;
}

bool TlxCustomCache::Retrieve(const std::string& word, void*& found, void*& block, std::int32_t limit,
                              bool create) {
  void* data = nullptr;
  const bool present = dictionary_.FastExists(word, data);
  if (present) {
    found = data;
    TStDictNode* node = dictionary_.LastNode();
    // No stamp exceeds the largest limit: the block is not read for it.
    if (found == nullptr) {
      block = nullptr;
    } else if (limit < std::numeric_limits<std::int32_t>::max() && Stamp(found) > limit) {
      found = nullptr;
      block = nullptr;
    } else {
      // The node's tag holds the block's size, so the common case reads nothing from the block; a
      // zero tag falls back to the size field, and a positive size is remembered.
      std::int32_t size = static_cast<std::int32_t>(node->Tag());
      if (size <= 0) {
        size = LoadInt(found, kSizeAt);
        if (size > 0) node->SetTag(static_cast<std::uint32_t>(size));
      }
      // Only a block of exactly BlockSize is handed out as it is; a list, a compressed image, or a
      // copy of another BlockSize gets a fresh block.
      if (size == block_size_) {
        block = found;
      } else {
        GetMemory(block, block_size_);
        // The caller's bit-set code never sees lists, so a list is expanded here and found then
        // points at the copy image.
        if (image::IsList(found)) {
          ExpandList(found, block);
          FreeMemory(found);
          found = block;
        }
        // FastUpdate finds the node remembered by FastExists, so there is no second lookup.
        dictionary_.FastUpdate(word, block);
        node->SetTag(static_cast<std::uint32_t>(block_size_));
      }
    }
    ++hit_count_;
  } else {
    found = nullptr;
    if (create) {
      GetMemory(block, block_size_);
      // If the insert throws (a duplicate, or allocation), the fresh block is freed and cleared
      // before the rethrow.
      try {
        dictionary_.FastAdd(word, block);
      } catch (...) {
        FreeMemory(block);
        block = nullptr;
        throw;
      }
      // (No node when the table grew: the size is then read at the next retrieval.)
      if (TStDictNode* added = dictionary_.LastNode()) added->SetTag(static_cast<std::uint32_t>(block_size_));
      ++add_count_;
    } else {
      block = nullptr;
    }
  }
  // Hits and misses alike advance the counter, so each call's stamp is larger than the last until
  // the counter wraps.
  counter_ = Wrapped(std::int64_t{counter_} + 1);
  if (block != nullptr) {
    StoreInt(block, kStampAt, counter_);
    // The stamp is queued for the memory rule only when the block is the remembered node's data.
    QueueStamp(block);
  }
  return present;
}

bool TlxCustomCache::RecordLocation(const std::string& word, std::uint32_t hash, std::int32_t bit,
                                    std::int32_t limit, TlxBaseBits& bits) {
  void* data = nullptr;
  void* block = nullptr;
  if (dictionary_.FastExists(word, hash, data)) {
    ++hit_count_;
    // Nothing is recorded for a null block or a too-new block, but the counter still advances as
    // it does in Retrieve.
    if (data == nullptr || (limit < std::numeric_limits<std::int32_t>::max() && Stamp(data) > limit)) {
      counter_ = Wrapped(std::int64_t{counter_} + 1);
      return false;
    }
    TStDictNode& node = *dictionary_.LastNode();
    block = image::IsList(data) ? AppendToList(node, data, bit, bits) : SetInCopy(node, data, bit, bits);
  } else {
    // A new word starts as a two-element list only when that list is smaller than a copy image and
    // the bit is in range; otherwise it starts as a copy image with the bit set.
    const bool list = kFirstListSize < block_size_ && ListCanHold(bit);
    GetMemory(block, list ? kFirstListSize : block_size_);
    if (list) {
      // A list's element count is stored negated: -1 is one element, as AppendToList reads it.
      StoreInt(block, kCountAt, -1);
      StoreInt(block, image::kFirst, bit);
      StoreInt(block, image::kLast, bit);
      StoreInt(block, image::kMethod, image::kListMethod);
      StoreInt(block, image::kListElements, bit);
    }
    try {
      if (!list) bits.ControlBit(nullptr, block, true, bit);
      dictionary_.FastAdd(word, block);
    } catch (...) {
      FreeMemory(block);
      throw;
    }
    // The tag comes from the size field, which is 32 for a new list and BlockSize for a copy.
    if (TStDictNode* added = dictionary_.LastNode()) added->SetTag(static_cast<std::uint32_t>(LoadInt(block, kSizeAt)));
    ++add_count_;
  }
  counter_ = Wrapped(std::int64_t{counter_} + 1);
  StoreInt(block, kStampAt, counter_);
  // Lists are not queued, since the memory rule leaves them alone.
  if (!image::IsList(block)) QueueStamp(block);
  return true;
}

void* TlxCustomCache::AppendToList(TStDictNode& node, void* list, std::int32_t bit, TlxBaseBits& bits) {
  const std::int32_t last = LoadInt(list, image::kLast);
  // A repeat of the last location changes nothing; a location below it cannot be appended in
  // order, so the set moves to a copy image.
  if (bit == last) return list;
  if (bit < last || !ListCanHold(bit)) return SetInCopy(node, list, bit, bits);
  const std::int32_t n = -LoadInt(list, kCountAt);
  // Elements follow the list header at 4 bytes each, so the next one goes at offset used.
  const std::int64_t used = static_cast<std::int64_t>(image::kListElements) + 4 * std::int64_t{n};
  const std::int32_t size = LoadInt(list, kSizeAt);
  if (used + 4 > size) {
    // Doubling rounds up: 32 becomes 64, and 64 becomes 128.
    const std::int32_t grown = RoundedSize(2 * std::int64_t{size});
    // From here a copy image is no larger, and it is what the memory rule knows how to shrink.
    if (grown >= block_size_) return SetInCopy(node, list, bit, bits);
    void* larger;
    GetMemory(larger, grown);
    // Everything but the stamp is copied; RecordLocation writes the stamp after this returns.
    std::memcpy(static_cast<std::uint8_t*>(larger) + kCountAt, static_cast<const std::uint8_t*>(list) + kCountAt,
                static_cast<std::size_t>(used) - kCountAt);
    StoreInt(larger, kSizeAt, grown);
    FreeMemory(list);
    // The node takes the new block and its size tag, so that later retrievals see the right size.
    node.SetData(larger);
    node.SetTag(static_cast<std::uint32_t>(grown));
    list = larger;
  }
  StoreInt(list, static_cast<std::size_t>(used), bit);
  StoreInt(list, kCountAt, -(n + 1));
  StoreInt(list, image::kLast, bit);
  return list;
}

void* TlxCustomCache::SetInCopy(TStDictNode& node, void* found, std::int32_t bit, TlxBaseBits& bits) {
  // A copy image of BlockSize is updated in place.
  if (LoadInt(found, kSizeAt) == block_size_) {
    bits.ControlBit(found, found, true, bit);
    return found;
  }
  void* block;
  GetMemory(block, block_size_);
  try {
    if (image::IsList(found)) {
      ExpandList(found, block);
      bits.ControlBit(block, block, true, bit);
    } else {
      // ControlBit gets the old image as its source and the fresh block as its target.
      bits.ControlBit(found, block, true, bit);
    }
  } catch (...) {
    FreeMemory(block);
    throw;
  }
  // The old block is freed only after the new one holds the set; if ControlBit throws, the node
  // keeps its old block.
  FreeMemory(found);
  node.SetData(block);
  node.SetTag(static_cast<std::uint32_t>(block_size_));
  return block;
}

bool TlxCustomCache::ListCanHold(std::int32_t bit) const {
  // A bit qualifies only if it lies within the bit area after the copy header (8 bits per byte),
  // so ExpandList never writes past that area.
  return bit >= 0 && std::int64_t{bit} < 8 * (std::int64_t{block_size_} - image::kCopyHeader);
}

void TlxCustomCache::ExpandList(const void* list, void* copy) const {
  auto* bytes = static_cast<std::uint8_t*>(copy);
  // The whole bit area is cleared first, because GetMemory writes only the header fields.
  std::memset(bytes + image::kCopyBits, 0, static_cast<std::size_t>(block_size_ - image::kCopyHeader));
  const std::int32_t n = -LoadInt(list, kCountAt);
  for (std::int32_t k = 0; k < n; ++k) {
    const std::int32_t bit = LoadInt(list, image::kListElements + 4 * static_cast<std::size_t>(k));
    // Example: bit 19 sets mask 1 << 3 in byte 2 of the area.
    bytes[image::kCopyBits + static_cast<std::size_t>(bit / 8)] |= static_cast<std::uint8_t>(1u << (bit % 8));
  }
  // The list's stamp carries over, sign included; the count becomes the element count, positive as
  // in a copy image.
  StoreInt(copy, kStampAt, Stamp(list));
  StoreInt(copy, kCountAt, n);
  StoreInt(copy, kSizeAt, block_size_);
}

std::int32_t TlxCustomCache::CompressListTo(const void* list, void* target) const {
  const auto* elements =
      reinterpret_cast<const std::int32_t*>(static_cast<const std::uint8_t*>(list) + image::kListElements);
  // The ascending elements are compressed directly, with the copy image's bit capacity as their
  // range.
  const std::int32_t size =
      TcvBits::CompressList(elements, -LoadInt(list, kCountAt), block_size_ - image::kCopyHeader, target);
  StoreInt(target, kStampAt, Stamp(list));
  return size;
}

std::int32_t TlxCustomCache::ImageOf(const void* block, void* target, TlxBaseBits& bits) const {
  return image::IsList(block) ? CompressListTo(block, target) : TlxBaseCache::ImageOf(block, target, bits);
}

void TlxCustomCache::PackList(TStDictNode& node) {
  void* list = node.Data();
  // Sized for a full copy's bit area plus the compressed header, and reused across calls.
  scratch_.resize(static_cast<std::size_t>(block_size_ - image::kCopyHeader + image::kCompressedHeader));
  const std::int32_t size = CompressListTo(list, scratch_.data());
  void* packed;
  // The packed block gets exactly the compressed size, and FreeMemory later rounds that size the
  // same way.
  GetMemory(packed, size);
  std::memcpy(packed, scratch_.data(), static_cast<std::size_t>(size));
  FreeMemory(list);
  node.SetData(packed);
}

void TlxCustomCache::Add(const std::string& word, void* data) {
  if (data != nullptr) {
    // A direct add bypasses QueueStamp, so the queue is marked untrusted and the next memory rule
    // rebuilds it.
    InvalidateQueue();
    counter_ = Wrapped(std::int64_t{counter_} + 1);
    StoreInt(data, kStampAt, counter_);
  }
  dictionary_.AddCheck(word, data);
}

void TlxCustomCache::Delete(const std::string& word) {
  dictionary_.Delete(word);
  ++delete_count_;
}

void TlxCustomCache::Replace(const std::string& word, void* data) {
  // The node of a Retrieve just before is remembered; replacing its data clears its size tag.
  dictionary_.FastUpdate(word, data);
}

void TlxCustomCache::GetMemory(void*& block, std::int32_t size) {
  // Pools are keyed by rounded size: 16 to 128 go to small pool rounded/16 - 1 (48 gives pool 2),
  // and larger sizes to large pool rounded/16 - 9 (144 gives 0).
  const std::int32_t rounded = RoundedSize(size);
  block = nullptr;
  if (alt_mem_mgr_) {
    TPool* pool = nullptr;
    if (rounded <= kSmallLimit) {
      pool = &small_pools_[static_cast<std::size_t>(rounded / 16 - 1)];
    } else if (const std::size_t at = LargePoolAt(rounded); at < large_pools_.size()) {
      pool = &large_pools_[at];
    }
    if (pool != nullptr && pool->head != nullptr) {
      block = pool->head;
      pool->head = NextFree(block);
      --pool->count;
      pooled_memory_ -= rounded;
    }
  }
  if (block == nullptr) block = SystemAlloc(rounded);
  // The header is always written: stamp and count 0, and size as requested (unrounded), which
  // FreeMemory rounds again.
  StoreInt(block, kStampAt, 0);
  StoreInt(block, kCountAt, 0);
  StoreInt(block, kSizeAt, size);
  memory_used_ = Wrapped(std::int64_t{memory_used_} + rounded);
  // The peak includes pooled bytes, since those are still allocated, and is capped at INT32_MAX.
  peak_memory_ = static_cast<std::int32_t>(std::min<std::int64_t>(
      std::max<std::int64_t>(peak_memory_, std::int64_t{memory_used_} + pooled_memory_),
      std::numeric_limits<std::int32_t>::max()));
}

void TlxCustomCache::FreeMemory(void* block) {
  if (block == nullptr) return;
  const std::int64_t size = LoadInt(block, kSizeAt);
  // A negative size field is treated by its magnitude.
  const std::int32_t rounded = RoundedSize(size < 0 ? -size : size);
  if (alt_mem_mgr_) {
    TPool* large = nullptr;
    if (rounded > kSmallLimit) {
      const std::size_t at = LargePoolAt(rounded);
      // The large-pool table grows here, to one slot past this size's index.
      if (at >= large_pools_.size()) large_pools_.resize(at + 1);
      large = &large_pools_[at];
    }
    TPool& pool = large != nullptr ? *large : small_pools_[static_cast<std::size_t>(rounded / 16 - 1)];
    // The block is pushed at the pool's head; its link overwrites the stamp and count.
    SetNextFree(block, pool.head);
    pool.head = block;
    ++pool.count;
    pooled_memory_ = Wrapped(std::int64_t{pooled_memory_} + rounded);
  } else {
    SystemFree(block);
  }
  memory_used_ = Wrapped(std::int64_t{memory_used_} - rounded);
}

void TlxCustomCache::ReleasePools(bool yield) {
  // Below this many blocks a thread costs more than it saves.
  constexpr std::int64_t kReleaseThreadBlocks = 16384;
  // Any earlier release thread is joined first, so this call owns released_lists_ again.
  FinishRelease();
  std::int64_t blocks = 0;
  auto take = [&](TPool& pool) {
    released_lists_.push_back(pool.head);
    // blocks counts the pooled blocks for the choice of thread below.
    blocks += pool.count;
    pool = TPool{};
  };
  for (TPool& pool : small_pools_) {
    if (pool.head != nullptr) take(pool);
    if (yield) Busy();
  }
  for (TPool& pool : large_pools_) {
    if (pool.head == nullptr) continue;  // an emptied pool counts as gone
    take(pool);
    if (yield) Busy();
  }
  // The large table is freed entirely; FreeMemory builds it again as sizes come back.
  large_pools_.clear();
  large_pools_.shrink_to_fit();
  // pooled_memory_ is zeroed at once, even when the thread frees the blocks later.
  pooled_memory_ = 0;
  auto drain = [this] {
    for (void* block : released_lists_) {
      while (block != nullptr) {
        void* next = NextFree(block);
        SystemFree(block);
        block = next;
      }
    }
  };
  // Example: 20000 pooled blocks on a machine with more than one core go to releasing_, and
  // released_lists_ stays untouched until FinishRelease joins it.
  if (blocks >= kReleaseThreadBlocks && std::thread::hardware_concurrency() > 1) {
    try {
      releasing_ = std::thread(drain);
      return;
    } catch (const std::system_error&) {
      // No thread to be had: the blocks are returned here.
    }
  }
  drain();
  released_lists_.clear();
}

void TlxCustomCache::FinishRelease() {
  if (releasing_.joinable()) releasing_.join();
  released_lists_.clear();
}

void TlxCustomCache::QueueStamp(void* block) {
  if (!queue_valid_) return;
  TStDictNode* node = dictionary_.LastNode();
  // A wrapped counter would break the stamp order; nodes relinked or removed may have dangled.
  if (queue_epoch_ != dictionary_.Epoch() || node == nullptr || node->Data() != block || counter_ <= 0) {
    InvalidateQueue();
    return;
  }
  queue_.push_back(TStampEntry{node, counter_});
  // Example: with 10000 words the queue is compacted once it exceeds 24096 entries.
  if (queue_.size() > 2 * static_cast<std::size_t>(dictionary_.Count()) + 4096) CompactQueue();
}

bool TlxCustomCache::EntryLive(const TStampEntry& entry) {
  const void* data = entry.node->Data();
  // The magnitudes are compared, so an entry stays live when its block was later marked unwritten.
  return data != nullptr && !image::IsCompressed(data) && AbsStamp(data) == entry.stamp;
}

void TlxCustomCache::CompactQueue() {
  std::size_t kept = 0;
  for (std::size_t i = queue_head_; i < queue_.size(); ++i) {
    // Live entries keep their order, so the queue stays sorted by stamp.
    if (EntryLive(queue_[i])) queue_[kept++] = queue_[i];
  }
  queue_.resize(kept);
  queue_head_ = 0;
}

void TlxCustomCache::CompressNode(TStDictNode& node, TlxBaseBits& bits, std::uint8_t* buffer) {
  void* copy = node.Data();
  // The copy is compressed into the engine's buffer first, so it can be freed before the smaller
  // block is allocated.
  const std::int32_t size = bits.Compress(copy, buffer);
  FreeMemory(copy);
  void* packed;
  GetMemory(packed, size);
  std::memcpy(packed, buffer, static_cast<std::size_t>(size));
  node.SetData(packed);
}

void TlxCustomCache::Compress(TlxEngine& engine) {
  if (memory_limit_ <= 0 || memory_used_ <= memory_limit_) return;
  const std::int64_t before = memory_used_;
  // Example: mark 100 and counter 500 move the mark to 300; the sum is taken in 64 bits and then
  // wrapped.
  compress_mark_ = Wrapped(compress_mark_ + (std::int64_t{counter_} - compress_mark_) / 2);

  TlxBaseBits* bits = engine.Bits();
  std::uint8_t* buffer = engine.Buffer();
  if (bits != nullptr && buffer != nullptr) {
    const std::int64_t room = engine.BufferSize();
    // A compressed image can be 12 bytes longer than its copy image; never overrun the buffer.
    auto fits = [&](const void* copy) { return std::int64_t{LoadInt(copy, kSizeAt)} + 12 <= room; };
    if (queue_valid_ && queue_epoch_ == dictionary_.Epoch()) {
      // Entries at or below the mark are taken from the front; the loop stops at the first newer
      // one.
      while (queue_head_ < queue_.size() && queue_[queue_head_].stamp <= compress_mark_) {
        const TStampEntry entry = queue_[queue_head_++];
        // Stale entries, and copies whose count is zero or less, are dropped without compressing.
        if (!EntryLive(entry) || !IsFilledCopy(entry.node->Data())) continue;
        if (!fits(entry.node->Data())) {
          InvalidateQueue();  // left as it is; the next rule walks everything again
          continue;
        }
        CompressNode(*entry.node, *bits, buffer);
      }
      if (queue_head_ == queue_.size()) {
        queue_.clear();
        queue_head_ = 0;
      }
    } else {
      // Walk every entry, then queue the copy images left, in stamp order.
      bool skipped = false;
      queue_.clear();
      queue_head_ = 0;
      dictionary_.Iterate([&](TStDictNode& node, bool&) {
        void* copy = node.Data();
        if (copy == nullptr || image::IsCompressed(copy)) return true;
        if (IsFilledCopy(copy) && AbsStamp(copy) <= compress_mark_) {
          if (fits(copy)) {
            CompressNode(node, *bits, buffer);
            return true;
          }
          skipped = true;
        }
        // Each block that is not compressed here is queued with the magnitude of its stamp.
        queue_.push_back(TStampEntry{&node, AbsStamp(copy)});
        return true;
      });
      // stable_sort keeps hash order among equal stamps.
      std::stable_sort(queue_.begin(), queue_.end(),
                       [](const TStampEntry& a, const TStampEntry& b) { return a.stamp < b.stamp; });
      queue_epoch_ = dictionary_.Epoch();
      // The rebuilt queue is trusted only when nothing was skipped for size and the counter is
      // positive.
      queue_valid_ = !skipped && counter_ > 0;
    }
  }

  if (engine.State().Contains(TEngineState::esReading)) {
    // Example: a pass that frees 400000 bytes while reading raises a limit of 5000000 to 6000000.
    if (before - memory_used_ < 1000000)
      memory_limit_ = static_cast<std::int32_t>(std::min<std::int64_t>(
          std::int64_t{memory_limit_} + 1000000, std::numeric_limits<std::int32_t>::max()));
    return;
  }
  const std::int64_t since_purge = std::int64_t{counter_} - purge_mark_;
  const std::int64_t compressed_span = std::int64_t{compress_mark_} - purge_mark_;
  // Example with CompressPercent 75: purge mark 0, counter 1000 and compress mark 800 give 80000 >
  // 75000, so the purge mark moves to 25 × 1000 / 100 = 250.
  if (100 * compressed_span > since_purge * compress_percent_) {
    auto* reader = dynamic_cast<TlxReadEngine*>(&engine);
    // Only a read engine can purge; with other engines the purge mark stays where it is.
    if (reader == nullptr) return;
    purge_mark_ = Wrapped(RoundPercentHalfEven((100 - compress_percent_) * since_purge) + purge_mark_);
    reader->PurgeCache();
  }
}

void TlxCustomCache::Iterate(const TIterateEvent& event, bool free_all, bool clear_after) {
  WaitForBackgroundWork();
  InvalidateQueue();  // the event may give blocks back
  std::string word;  // one buffer for the whole walk
  dictionary_.Iterate([&](TStDictNode& node, bool& remove) {
    if (node.Data() != nullptr && image::IsList(node.Data())) PackList(node);
    word.assign(node.Name());
    bool del = false;
    // The event's deletion flag becomes the walk's removal flag, and returning false stops the
    // walk.
    const bool go_on = event(word, node.Data(), del);
    remove = del;
    return go_on;
  });
  if (free_all) FreeBlocks();
  if (clear_after) {
    // With the manager on, the pools are returned to the system before the dictionary is cleared.
    if (alt_mem_mgr_) ReleasePools(true);
    Clear();
  }
}

void TlxCustomCache::TakeBlocks(const TTakeBlock& take) {
  WaitForBackgroundWork();
  InvalidateQueue();
  std::string word;
  dictionary_.Iterate([&](TStDictNode& node, bool& remove) {
    if (node.Data() == nullptr) return true;
    word.assign(node.Name());
    // The block is handed to take and not freed here; its entry is removed, while entries without
    // a block stay.
    take(word, node.Data());
    remove = true;
    return true;
  });
}

void TlxCustomCache::FreeBlocks() {
  dictionary_.Iterate([&](TStDictNode& node, bool&) {
    // Through FreeMemory, so with the manager on the blocks go to the pools and the counters drop.
    FreeMemory(node.Data());
    node.SetData(nullptr);
    return true;
  });
}

void TlxCustomCache::Clear() {
  dictionary_.Clear();
  queue_.clear();
  queue_.shrink_to_fit();
  queue_head_ = 0;
  // The empty queue is trusted again at the current epoch; the next stamp after counter 0 is 1,
  // which QueueStamp accepts.
  queue_epoch_ = dictionary_.Epoch();
  queue_valid_ = true;
  counter_ = 0;
  compress_mark_ = 0;
  purge_mark_ = 0;
}

void TlxCustomCache::GetCacheStats(TCacheStats& stats) {
  WaitForBackgroundWork();
  stats = TCacheStats{};
  dictionary_.Iterate([&](TStDictNode& node, bool&) {
    const void* block = node.Data();
    if (block == nullptr) {
      ++stats.Empty;
      return true;
    }
    // A location list is neither image (see GetListCount).
    if (!image::IsList(block)) ++(image::IsCompressed(block) ? stats.Compressed : stats.Normal);
    if (Stamp(block) < 0) ++stats.Unwritten;
    return true;
  });
  stats.CompressMark = compress_mark_;
  stats.MemoryUsed = memory_used_;
  stats.Current = counter_;
  stats.PooledMemory = pooled_memory_;
  stats.PurgeMark = purge_mark_;
}

std::int32_t TlxCustomCache::GetListCount() {
  WaitForBackgroundWork();
  std::int32_t lists = 0;
  dictionary_.Iterate([&](TStDictNode& node, bool&) {
    if (node.Data() != nullptr && image::IsList(node.Data())) ++lists;
    return true;
  });
  return lists;
}

void TlxCustomCache::SetCompressPercent(std::int32_t value) {
  if (value > 0 && value < 100) compress_percent_ = value;
}

void TlxCustomCache::SetAltMemMgr(bool value) {
  if (value == alt_mem_mgr_) return;
  if (value) {
    // Pools are reset when the manager is switched on; switching it off released what they held.
    for (TPool& pool : small_pools_) pool = TPool{};
    state_mask_.Include(TEngineState::esReading);
  } else {
    ReleasePools(true);
    state_mask_.Exclude(TEngineState::esReading);
  }
  alt_mem_mgr_ = value;
}

void TlxCustomCache::BeforeState(TlxEngine& engine, TEngineState state) {
  if (state != TEngineState::esMake && state != TEngineState::esUpdate && state != TEngineState::esSearch)
    return;
  // BlockSize follows the bit holder's copy buffer size, which decides what Retrieve hands out as
  // a ready copy image.
  if (engine.Bits() != nullptr) block_size_ = engine.Bits()->CopyBufferSize();
  if (state == TEngineState::esMake) {
    dictionary_.SetHashSize(10000);
    dictionary_.SetMaxHashSize(kMakeMaxHashSize);
  } else if (state == TEngineState::esUpdate) {
    // Every record step of an updater enters esUpdate: a table that grew with the words it holds is
    // not shrunk (and relinked) again at each step.
    if (dictionary_.HashSize() < 5000) dictionary_.SetHashSize(5000);
    dictionary_.SetMaxHashSize(50000);
  }
}

void TlxCustomCache::AfterState(TlxEngine&, TEngineState state) {
  if (state == TEngineState::esReading && alt_mem_mgr_) ReleasePools(true);
}

}  // namespace lexhound
