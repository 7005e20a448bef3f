#pragma once

// The word cache: a hash dictionary from word to the memory block that holds the word's location set
// for the current segment, with a soft memory limit, compression of idle blocks, write-back of old
// ones during updates, and a pooled allocator for blocks.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/lxBase.h"
#include "platform/StDict.h"

namespace lexhound {

// The string-keyed dictionary of the cache and of the searches' matching words: ELF hash, exact byte
// comparison, move-to-front on lookup and growth by load.
//
// The Fast* operations work on the node and bucket remembered by the last FastExists, so that a
// lookup followed by an insert or an update of the same word hashes once. They stay safe when that
// contract is broken: FastAdd still rejects a present word with the duplicate error, and FastUpdate
// falls back to the ordinary update when the remembered node is not the word's.
class TcvDictionary : public TStDictionary {
 public:
  explicit TcvDictionary(int hash_size);

  // ELF hash of the key's bytes (unsigned 32-bit; the bucket is this value mod HashSize()).
  static std::uint32_t ElfHash(std::string_view key) { return WordHash(key); }

  // Looks `word` up and remembers its bucket and node (or its absence). A found node moves to the
  // front of its bucket, so that words used repeatedly are found first; `data` then receives its data.
  bool FastExists(std::string_view word, void*& data) { return FastExists(word, ElfHash(word), data); }
  // The same, for a word whose ElfHash is known.
  bool FastExists(std::string_view word, std::uint32_t hash, void*& data) {
    const std::size_t bucket = BucketOf(hash);
    last_bucket_ = bucket;
    last_hash_ = hash;
    last_valid_ = true;
    TStDictNode* prev = nullptr;
    for (TStDictNode* node = buckets_[bucket]; node != nullptr; node = node->Next()) {
      if (node->HashValue() == hash && Matches(node->Name(), word)) {
        // In the cache the data is a block whose header the caller reads next; a prefetch never
        // faults, whatever the pointer.
        __builtin_prefetch(node->Data(), 1);
        if (prev != nullptr) MoveToFront(bucket, prev, node);
        last_node_ = node;
        last_prev_ = nullptr;
        data = node->Data();
        return true;
      }
      prev = node;
    }
    last_node_ = nullptr;
    last_prev_ = prev;
    return false;
  }
  // Starts loading what looking up words of ElfHash `hashes` will read: the bucket slots, the nodes
  // up to the first of each hash and that node's data. Changes nothing; lookups that follow soon
  // find it in memory instead of waiting for each in turn.
  void Prefetch(const std::uint32_t* hashes, std::size_t count) const;
  // Inserts `word` at the front of its bucket (the remembered one after a FastExists of the same
  // word), then grows the table when needed. A present word raises EStContainerError 54.
  void FastAdd(std::string_view word, void* data);
  // Sets the data of the remembered node when it is `word`'s, otherwise updates by lookup.
  void FastUpdate(std::string_view word, void* data);
  // Grows the table when needed, then adds as Add does.
  void AddCheck(std::string_view word, void* data);

  // Growth: when GrowLoad > 0 and GrowLoad * HashSize / 100 < Count, the size becomes
  // min(HashSize * GrowPercent / 100, MaxHashSize), less one when that is even (when that differs).
  // Defaults 300 and 200: more than three entries per slot doubles the table.
  int GrowLoad() const { return grow_load_; }
  void SetGrowLoad(int value) { grow_load_ = value; }
  int GrowPercent() const { return grow_percent_; }
  void SetGrowPercent(int value) { grow_percent_ = value; }
  int MaxHashSize() const { return max_hash_size_; }
  void SetMaxHashSize(int value) { max_hash_size_ = value; }

  // The node found or added by the last FastExists / FastAdd (null when absent, or after nodes were
  // removed or relinked).
  TStDictNode* LastNode() const { return last_valid_ ? last_node_ : nullptr; }
  // Advances whenever nodes are removed, freed or relinked: node pointers taken under another
  // epoch may dangle.
  std::uint64_t Epoch() const { return epoch_; }

  // True selects locale-aware comparison (the global C++ locale's collation), false exact bytes.
  bool Ansi() const { return ansi_; }
  void SetAnsi(bool value) { ansi_ = value; }

 protected:
  std::uint32_t Hash(std::string_view name) const final { return ElfHash(name); }
  bool Equal(std::string_view a, std::string_view b) const override;
  void NodesChanged() override;

 private:
  bool Matches(std::string_view a, std::string_view b) const { return ansi_ ? Equal(a, b) : a == b; }
  void GrowIfNeeded();

  TStDictNode* last_node_ = nullptr;
  TStDictNode* last_prev_ = nullptr;
  std::size_t last_bucket_ = 0;
  std::uint32_t last_hash_ = 0;
  // False until a FastExists, and again after nodes were removed or relinked.
  bool last_valid_ = false;
  std::uint64_t epoch_ = 0;
  int grow_load_ = 300;
  int grow_percent_ = 200;
  int max_hash_size_ = 16380;
  bool ansi_ = false;
};

// The cache's counters as the update dialog shows them; nine 32-bit values in this order.
struct TCacheStats {
  std::int32_t Compressed = 0;  // entries holding a compressed image
  std::int32_t CompressMark = 0;
  std::int32_t MemoryUsed = 0;
  std::int32_t Current = 0;  // the access counter
  std::int32_t PooledMemory = 0;
  std::int32_t PurgeMark = 0;
  std::int32_t Normal = 0;     // entries holding a copy image
  std::int32_t Empty = 0;      // entries without a block
  std::int32_t Unwritten = 0;  // entries whose stamp is negative
};

// The word cache.
//
// Blocks. Each entry maps a word to a block or to none (a word that must be known but never indexed).
// A block is a copy image or a compressed image; its first three 32-bit values are the stamp (the
// Counter when the block was last retrieved or added; negative while it holds unwritten changes), the
// count (negative in a compressed image) and the image size, which is also the block's allocated size
// and tells FreeMemory how much to give back. Sizes are rounded up to a multiple of 16; MemoryUsed
// counts rounded sizes. Since a block's size never changes, an entry's node keeps it as its tag once
// known, so that retrieving a word only writes its block's stamp and reads nothing from the block
// (unless a limit below the largest stamp asks for the block's stamp).
//
// Alternate memory manager (AltMemMgr, on by default). Freed blocks go to a pool of their rounded
// size instead of back to the system, and allocations pop from the pool of their exact size first:
// eight pools for sizes 16 to 128, and one pool per larger size, kept in a table indexed by size (an
// empty pool counts as absent). A free block links to the next one through its first 8 bytes.
// PooledMemory counts the bytes held in pools. Pooled memory is returned to the system after each
// reading phase, when the manager is switched off, and by Iterate with ClearAfter.
class TlxCustomCache : public TlxBaseCache {
  LEXHOUND_CLASS(TlxCustomCache, TlxBaseCache)

 public:
  explicit TlxCustomCache(TComponent* owner = nullptr);
  // Frees every block still cached and every pooled block.
  ~TlxCustomCache() override;

  std::int32_t GetCount() override;
  std::int32_t GetModifiedCount() override;
  // Looks `word` up. Present without a block, or with a block stamped above `limit` (already
  // retrieved since the caller's mark): `found` and `block` null. Present with a copy image of
  // BlockSize bytes: `block` is that block. Present with another image: `block` is a fresh BlockSize
  // block that replaces it in the entry (the caller loads `found` into it and frees `found`); a
  // location list is loaded into it here, and `found` is then `block`.
  // Absent: `found` null; with `create` a fresh block is added for the word, else `block` is null.
  // Every call advances Counter and stamps `block` with it. A fresh block's bits are not cleared:
  // the caller loads them. Returns whether the word was present.
  bool Retrieve(const std::string& word, void*& found, void*& block, std::int32_t limit,
                bool create) override;
  // Locations arrive in ascending order during a build, so a word's set starts as a location list
  // (lxBits.h) that grows by doubling and takes one store per location; the memory rule leaves
  // lists alone. A list that would reach the size of a copy image, or a location below its last,
  // turns into a copy image, which then works as Retrieve and ControlBit do. Counters and stamps
  // advance as with Retrieve. Lists are this cache's own: `bits` never sees one, Iterate hands
  // each over as a compressed image, and only TakeBlocks gives them out as they are (the build
  // compresses them with ImageOf, on a second thread).
  using TlxBaseCache::RecordLocation;
  bool RecordLocation(const std::string& word, std::uint32_t hash, std::int32_t bit, std::int32_t limit,
                      TlxBaseBits& bits) override;
  void Prefetch(const std::string*, const std::uint32_t* hashes, std::size_t count) override {
    dictionary_.Prefetch(hashes, count);
  }
  // Stamps `data` (when given) with the advanced Counter and adds the entry; a present word raises
  // EStContainerError 54.
  void Add(const std::string& word, void* data) override;
  // The memory rule, applied when MemoryUsed exceeds a positive limit: moves CompressMark halfway
  // towards Counter and compresses every copy image stamped at or below it through the engine's
  // bit-set holder. While the engine reads text (esReading) the limit is raised by 1 000 000 bytes
  // when that freed less; otherwise, once CompressMark has moved far enough past PurgeMark, PurgeMark
  // advances and a read engine writes back and drops the blocks at or below it.
  void Compress(TlxEngine& engine) override;
  void Delete(const std::string& word) override;
  // Keeps the counters as they are.
  void Replace(const std::string& word, void* data) override;
  void FreeMemory(void* block) override;
  void GetMemory(void*& block, std::int32_t size) override;
  // Calls `event` for every entry in hash order while it returns true, dropping entries it marks;
  // then with `free_all` frees every remaining block; then with `clear_after` releases pooled memory
  // and clears. `event` may give blocks back but must not add or delete words. A location list is
  // compressed into an image of its own block before the event sees it.
  void Iterate(const TIterateEvent& event, bool free_all, bool clear_after) override;
  void TakeBlocks(const TTakeBlock& take) override;
  // Compresses a location list by its elements (without a copy image); other blocks as the base.
  std::int32_t ImageOf(const void* block, void* target, TlxBaseBits& bits) const override;

  // Empties the dictionary (blocks are the caller's to free first); Counter and both marks := 0.
  void Clear();
  // Location lists count in none of the nine values: see GetListCount.
  void GetCacheStats(TCacheStats& stats);
  // Entries holding a location list (during a build).
  std::int32_t GetListCount();

  // Percentage of the span since PurgeMark that must lie below CompressMark before a purge.
  std::int32_t CompressPercent() const { return compress_percent_; }
  // Accepted only when 0 < value < 100.
  void SetCompressPercent(std::int32_t value);
  bool AltMemMgr() const { return alt_mem_mgr_; }
  // On: blocks are pooled and esReading joins StateMask (pools are released after each reading
  // phase). Off: pooled memory is released and esReading leaves StateMask.
  void SetAltMemMgr(bool value);
  std::int32_t PooledMemory() const { return pooled_memory_; }

  // esMake, esUpdate, esSearch: BlockSize := the engine's CopyBufferSize. esMake also sets the hash
  // size to 10000 with MaxHashSize kMakeMaxHashSize, esUpdate to at least 5000 with MaxHashSize
  // 50000.
  void BeforeState(TlxEngine& engine, TEngineState state) override;
  // After esReading with the alternate manager on: pooled memory goes back to the system.
  void AfterState(TlxEngine& engine, TEngineState state) override;

  TcvDictionary& Dictionary() { return dictionary_; }

  // A build meets every word of the table, with word pairs millions of them: its hash table may
  // grow to this many slots (32 MB of slots at most), so that chains stay short. At 50000 slots a
  // build with word pairs over 1.9 million words took four times as long.
  static constexpr int kMakeMaxHashSize = 1 << 22;

 private:
  struct TPool {
    void* head = nullptr;
    std::int32_t count = 0;
  };
  static constexpr int kSmallPools = 8;
  static constexpr std::int32_t kSmallLimit = 16 * kSmallPools;
  static std::size_t LargePoolAt(std::int32_t rounded) {
    return static_cast<std::size_t>(rounded / 16 - kSmallPools - 1);
  }

  // A block stamped by Retrieve, with the node that held it then. Entries are queued in stamp order,
  // so the memory rule reaches the copy images at or below CompressMark from the front without
  // walking every cached word; an entry whose node has since been restamped, compressed or emptied
  // is stale and skipped.
  struct TStampEntry {
    TStDictNode* node;
    std::int32_t stamp;
  };
  // Remembers the block just stamped by Retrieve (when the queue can be trusted).
  void QueueStamp(void* block);
  // The block of a word's first location during a build: a list with room for two elements.
  static constexpr std::int32_t kFirstListSize = 32;
  // Appends `bit` to the list `list` of `node`; returns the node's block afterwards.
  void* AppendToList(TStDictNode& node, void* list, std::int32_t bit, TlxBaseBits& bits);
  // Sets `bit` in the set of `node` (block `found`, of any form) through a copy image of BlockSize
  // bytes; returns that block, now the node's.
  void* SetInCopy(TStDictNode& node, void* found, std::int32_t bit, TlxBaseBits& bits);
  // Whether a location list may hold `bit` (one within the capacity of a copy image).
  bool ListCanHold(std::int32_t bit) const;
  // Writes the copy image of the set of location list `list` into `copy` (BlockSize bytes).
  void ExpandList(const void* list, void* copy) const;
  // Writes the compressed image of location list `list` into `target` (CompressBufferSize bytes)
  // and returns its Size.
  std::int32_t CompressListTo(const void* list, void* target) const;
  // Replaces the location list of `node` by its compressed image.
  void PackList(TStDictNode& node);
  // Compresses the copy image of `node` into a block of its compressed size.
  void CompressNode(TStDictNode& node, TlxBaseBits& bits, std::uint8_t* buffer);
  // Whether the queued entry still describes the node's current copy image.
  static bool EntryLive(const TStampEntry& entry);
  void InvalidateQueue() { queue_valid_ = false; }
  // Drops consumed and stale entries once the queue outgrows the cache.
  void CompactQueue();

  // Returns every pooled block to the system; `yield` calls Busy after each pool. Many blocks (after
  // a build's last rows) are returned on a thread of their own, which the next release or the
  // destructor waits for.
  void ReleasePools(bool yield);
  // Waits until the blocks handed to the release thread are back with the system.
  void FinishRelease();
  void FreeBlocks();

  TcvDictionary dictionary_;
  std::int32_t compress_percent_ = 75;
  bool alt_mem_mgr_ = true;
  TRelaxed<std::int32_t> pooled_memory_ = 0;
  // Room for one compressed image (PackList).
  std::vector<std::uint8_t> scratch_;
  std::array<TPool, kSmallPools> small_pools_{};
  // The free lists (heads) being returned by releasing_.
  std::vector<void*> released_lists_;
  std::thread releasing_;
  // The pools of larger sizes, indexed by LargePoolAt (a pool with no block counts as absent).
  std::vector<TPool> large_pools_;
  // Stamp-ordered copy images (see TStampEntry); entries before queue_head_ are consumed. Only
  // trusted while queue_valid_ and the dictionary's epoch is queue_epoch_; otherwise the next
  // memory rule walks every entry and rebuilds it.
  std::vector<TStampEntry> queue_;
  std::size_t queue_head_ = 0;
  std::uint64_t queue_epoch_ = 0;
  bool queue_valid_ = true;
};

// The cache component applications place and assign to an engine's Cache.
class TlxCache : public TlxCustomCache {
  LEXHOUND_CLASS(TlxCache, TlxCustomCache)

 public:
  explicit TlxCache(TComponent* owner = nullptr) : TlxCustomCache(owner) {}
};

}  // namespace lexhound
