/*
 * Implements the chained hash dictionary. Every public lookup or change hashes the key once, picks
 * the bucket with BucketOf and searches the chain through FindIn, which also yields the
 * predecessor that Unlink needs. Nodes come from NewNode: it reuses a freed node of the same size
 * class, carves a new one from the newest chunk, or gives keys longer than kArenaKeyMax their own
 * allocation. FreeNode returns chunk nodes to their class's free list. Every operation that
 * removes or relinks nodes ends with NodesChanged, so subclasses can drop pointers they cache.
 */
#include "platform/StDict.h"

#include <cstring>
#include <new>
#include <string>
#include <type_traits>

#include "platform/Exception.h"

namespace lexhound {

// Nodes are released without running a destructor and chunk memory is reused as is.
static_assert(std::is_trivially_destructible_v<TStDictNode>);

// A hash size below 1 becomes 1, so BucketOf never divides by zero; bucket_count_ keeps the size
// as a 32-bit divisor.
TStDictionary::TStDictionary(int hash_size)
    : buckets_(static_cast<std::size_t>(hash_size < 1 ? 1 : hash_size)),
      bucket_count_(static_cast<std::uint32_t>(buckets_.size())) {}

TStDictionary::~TStDictionary() { FreeAll(); }

std::uint32_t TStDictionary::Hash(std::string_view name) const {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

bool TStDictionary::Equal(std::string_view a, std::string_view b) const { return a == b; }

void TStDictionary::RaiseDuplicate(std::string_view name) {
  throw EStContainerError("Duplicate key in dictionary: \"" + std::string(name) + "\"",
                          EStContainerError::kDuplicateKey);
}

TStDictNode* TStDictionary::NewNode(std::uint32_t hash, std::string_view name, void* data) {
  const std::size_t bytes = NodeBytes(name.size());
  void* raw;
  // Long keys bypass both the chunks and the size classes; FreeNode and FreeAll tell such nodes
  // apart by the same length test against kArenaKeyMax.
  if (name.size() > kArenaKeyMax) {
    raw = ::operator new(bytes);
  } else if (TStDictNode*& reuse = free_nodes_[bytes / 8 - 1]; reuse != nullptr) {
    // Pops the free list of this size class, whose index is the rounded node size over 8 minus 1,
    // so a 40-byte node uses class 4.
    raw = reuse;
    reuse = reuse->next_;
  } else {
    // chunk_used_ starts at kChunkBytes, so the first chunk node allocates the first chunk. A node
    // that does not fit in the rest of the current chunk leaves that rest unused. Every node size
    // is a multiple of 8, so offsets inside a chunk stay multiples of 8.
    if (chunk_used_ + bytes > kChunkBytes) {
      chunks_.push_back(std::make_unique_for_overwrite<std::byte[]>(kChunkBytes));
      chunk_used_ = 0;
    }
    raw = chunks_.back().get() + chunk_used_;
    chunk_used_ += bytes;
  }
  // The key bytes are copied right after the node header, inside the same allocation sized by
  // NodeBytes.
  auto* node = new (raw) TStDictNode(data, hash, static_cast<std::uint32_t>(name.size()));
  if (!name.empty()) std::memcpy(node->Key(), name.data(), name.size());
  return node;
}

void TStDictionary::FreeNode(TStDictNode* node) {
  const std::size_t length = node->length_;
  if (length > kArenaKeyMax) {
    ::operator delete(static_cast<void*>(node));
    return;
  }
  // The node's next_ becomes its free-list link, so the node must already be unlinked from its
  // bucket.
  TStDictNode*& head = free_nodes_[NodeBytes(length) / 8 - 1];
  node->next_ = head;
  head = node;
}

void TStDictionary::FreeAll() {
  // Only separately allocated nodes are released one by one; chunk nodes go with their chunks. The
  // loop leaves every bucket head null.
  for (TStDictNode*& head : buckets_) {
    while (head != nullptr) {
      TStDictNode* next = head->next_;
      if (head->length_ > kArenaKeyMax) ::operator delete(static_cast<void*>(head));
      head = next;
    }
  }
  count_ = 0;
  // A dictionary refilled again and again (a search's matching words) keeps its first chunk instead
  // of allocating it anew each time.
  if (chunks_.size() > 1) chunks_.resize(1);
  // With a kept chunk, carving restarts at its beginning and overwrites the old nodes. With no
  // chunk, the full-chunk value forces a fresh chunk on the next add.
  chunk_used_ = chunks_.empty() ? kChunkBytes : 0;
  // Free-list entries point into chunk memory that is now dropped or about to be reused, so they
  // are discarded.
  free_nodes_.fill(nullptr);
}

TStDictNode* TStDictionary::FindIn(std::size_t bucket, std::uint32_t hash, std::string_view name,
                                   TStDictNode*& prev) const {
  prev = nullptr;
  for (TStDictNode* node = buckets_[bucket]; node != nullptr; node = node->next_) {
    // The stored full hash is compared first, so Equal runs only for likely matches.
    if (node->hash_ == hash && Equal(node->Name(), name)) return node;
    prev = node;
  }
  return nullptr;
}

TStDictNode* TStDictionary::LinkNew(std::size_t bucket, std::uint32_t hash, std::string_view name,
                                    void* data) {
  TStDictNode* node = NewNode(hash, name, data);
  // New nodes go to the chain front, so the newest key of a bucket is reached first.
  node->next_ = buckets_[bucket];
  buckets_[bucket] = node;
  ++count_;
  return node;
}

void TStDictionary::Unlink(std::size_t bucket, TStDictNode* prev, TStDictNode* node) {
  if (prev == nullptr)
    buckets_[bucket] = node->next_;
  else
    prev->next_ = node->next_;
  FreeNode(node);
  --count_;
}

TStDictNode* TStDictionary::Find(std::string_view name) const {
  const std::uint32_t hash = Hash(name);
  TStDictNode* prev;
  return FindIn(BucketOf(hash), hash, name, prev);
}

void TStDictionary::Add(std::string_view name, void* data) {
  const std::uint32_t hash = Hash(name);
  const std::size_t bucket = BucketOf(hash);
  TStDictNode* prev;
  // The duplicate check and the insert share one hash and bucket computation.
  if (FindIn(bucket, hash, name, prev) != nullptr) RaiseDuplicate(name);
  LinkNew(bucket, hash, name, data);
}

void TStDictionary::Delete(std::string_view name) {
  const std::uint32_t hash = Hash(name);
  const std::size_t bucket = BucketOf(hash);
  TStDictNode* prev;
  TStDictNode* node = FindIn(bucket, hash, name, prev);
  if (node == nullptr) return;
  Unlink(bucket, prev, node);
  // NodesChanged runs only when a node was actually removed.
  NodesChanged();
}

bool TStDictionary::Exists(std::string_view name, void*& data) const {
  const TStDictNode* node = Find(name);
  if (node == nullptr) return false;
  data = node->data_;
  return true;
}

void TStDictionary::Update(std::string_view name, void* data) {
  // SetData also clears the node's tag.
  if (TStDictNode* node = Find(name)) node->SetData(data);
}

void TStDictionary::Clear() {
  FreeAll();
  NodesChanged();
}

TStDictNode* TStDictionary::Iterate(const TIterateFunc& action) {
  TStDictNode* stopped = nullptr;
  bool go_on = true;
  bool removed_any = false;
  for (std::size_t bucket = 0; go_on && bucket < buckets_.size(); ++bucket) {
    TStDictNode* prev = nullptr;
    TStDictNode* node = buckets_[bucket];
    while (go_on && node != nullptr) {
      // The successor is read before the call because a removed node is freed and its next_ is
      // reused as a free-list link.
      TStDictNode* next = node->next_;
      bool remove = false;
      go_on = action(*node, remove);
      if (remove) {
        // prev stays on the last kept node, so a later removal in this chain still links around
        // correctly. A removed stopping node leaves `stopped` null.
        Unlink(bucket, prev, node);
        removed_any = true;
      } else {
        if (!go_on) stopped = node;
        prev = node;
      }
      node = next;
    }
  }
  if (removed_any) NodesChanged();
  return stopped;
}

void TStDictionary::SetHashSize(int size) {
  const std::size_t new_size = static_cast<std::size_t>(size < 1 ? 1 : size);
  if (new_size == buckets_.size()) return;
  std::vector<TStDictNode*> fresh(new_size, nullptr);
  for (TStDictNode* head : buckets_) {
    while (head != nullptr) {
      TStDictNode* next = head->next_;
      // Each node's stored hash is used, so no key is hashed again. Linking at the front reverses
      // the relative order of nodes that land in the same new bucket.
      TStDictNode*& slot = fresh[head->hash_ % new_size];
      head->next_ = slot;
      slot = head;
      head = next;
    }
  }
  buckets_.swap(fresh);
  bucket_count_ = static_cast<std::uint32_t>(new_size);
  NodesChanged();
}

}  // namespace lexhound
