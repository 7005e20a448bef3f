#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/Relaxed.h"

namespace lexhound {

// One entry of a TStDictionary: the key's bytes (stored inline, right after the node), the full
// hash of the key, the caller's data pointer and a tag about that data. Nodes are owned by their
// dictionary; a node pointer stays valid until the node is deleted or the dictionary is cleared or
// destroyed (changing the hash size relinks nodes but never moves them).
class TStDictNode {
 public:
  std::string_view Name() const { return {Key(), length_}; }
  void* Data() const { return data_; }
  // Also clears the tag: it described the data being replaced.
  void SetData(void* data) {
    data_ = data;
    tag_ = 0;
  }
  std::uint32_t HashValue() const { return hash_; }
  TStDictNode* Next() const { return next_; }
  // A value that the dictionary's user may keep beside the data (in the node's cache line, where a
  // lookup has just been), 0 when unknown. Every change of the data clears it.
  std::uint32_t Tag() const { return tag_; }
  void SetTag(std::uint32_t tag) { tag_ = tag; }

 private:
  friend class TStDictionary;
  TStDictNode(void* data, std::uint32_t hash, std::uint32_t length)
      : data_(data), hash_(hash), length_(length) {}
  const char* Key() const { return reinterpret_cast<const char*>(this + 1); }
  char* Key() { return reinterpret_cast<char*>(this + 1); }

  TStDictNode* next_ = nullptr;
  void* data_;
  std::uint32_t hash_;
  std::uint32_t length_;
  std::uint32_t tag_ = 0;
};

// A hash dictionary from byte-string keys to data pointers, with chained buckets.
//
// Keys are compared byte for byte (case-sensitive, no locale) unless a subclass replaces Equal.
// The bucket of a key is Hash(key) mod HashSize(); subclasses replace Hash with their own function,
// and a node keeps its full hash so that a rehash does not recompute it. Lookups take string_view
// keys and allocate nothing. A node and its key's bytes are one piece of memory; nodes of keys up to
// kArenaKeyMax bytes are carved from chunks the dictionary owns, so that they lie densely together
// and apart from whatever the data pointers point to (a lookup touches few cache lines and pages),
// and deleted ones are reused by size. The dictionary never owns what the data pointers point to.
class TStDictionary {
 public:
  // Called for each node by Iterate; setting `remove` drops the node after the call returns.
  // Returning false stops the walk.
  using TIterateFunc = std::function<bool(TStDictNode& node, bool& remove)>;

  explicit TStDictionary(int hash_size = 7);
  TStDictionary(const TStDictionary&) = delete;
  TStDictionary& operator=(const TStDictionary&) = delete;
  virtual ~TStDictionary();

  // Adds `name` with `data`. Raises EStContainerError (code kDuplicateKey, 54) when the key is present.
  void Add(std::string_view name, void* data);
  // Removes `name`; does nothing when it is absent.
  void Delete(std::string_view name);
  // True when `name` is present; then `data` receives its data pointer (otherwise it is unchanged).
  bool Exists(std::string_view name, void*& data) const;
  bool Exists(std::string_view name) const { return Find(name) != nullptr; }
  // Replaces the data pointer of `name`; does nothing when it is absent.
  void Update(std::string_view name, void* data);
  // The node of `name`, or null.
  TStDictNode* Find(std::string_view name) const;
  // Removes every node.
  void Clear();

  // Walks every node in hash order (bucket 0 first, each chain front to back). Returns the node at
  // which `action` returned false, or null when the walk completed or that node was removed.
  // `action` may change data and remove the node it is given (through `remove`), nothing else:
  // adding, deleting other keys or changing the hash size during the walk is not allowed.
  TStDictNode* Iterate(const TIterateFunc& action);

  int Count() const { return count_; }
  int HashSize() const { return static_cast<int>(buckets_.size()); }
  // Sets the number of buckets (values below 1 are taken as 1) and relinks every node into the
  // bucket of its hash under the new size.
  void SetHashSize(int size);

 protected:
  // Full hash of a key; the bucket is this value mod HashSize(). The base uses 32-bit FNV-1a.
  virtual std::uint32_t Hash(std::string_view name) const;
  // Key equality; the base compares bytes.
  virtual bool Equal(std::string_view a, std::string_view b) const;
  // Called after nodes were removed or relinked (Delete, Clear, SetHashSize, a removal during
  // Iterate), so that a subclass can drop node or bucket pointers it keeps.
  virtual void NodesChanged() {}

  // Searches bucket `bucket` for `name` with full hash `hash`; on success sets `prev` to the
  // predecessor in the chain (null for the head).
  TStDictNode* FindIn(std::size_t bucket, std::uint32_t hash, std::string_view name,
                      TStDictNode*& prev) const;
  // Creates a node and links it at the front of `bucket`; counts it.
  TStDictNode* LinkNew(std::size_t bucket, std::uint32_t hash, std::string_view name, void* data);
  // Unlinks `node` (predecessor `prev`, null for the head) from `bucket` and frees it.
  void Unlink(std::size_t bucket, TStDictNode* prev, TStDictNode* node);
  // Moves `node` (predecessor `prev`, not null) to the front of `bucket`.
  void MoveToFront(std::size_t bucket, TStDictNode* prev, TStDictNode* node) {
    prev->next_ = node->next_;
    node->next_ = buckets_[bucket];
    buckets_[bucket] = node;
  }
  std::size_t BucketOf(std::uint32_t hash) const { return hash % bucket_count_; }
  [[noreturn]] static void RaiseDuplicate(std::string_view name);

  std::vector<TStDictNode*> buckets_;
  // Read by progress displays while another thread adds words.
  TRelaxed<int> count_ = 0;

 public:
  // Longest key whose node comes from the dictionary's chunks; longer keys get their own allocation.
  static constexpr std::size_t kArenaKeyMax = 104;

 private:
  // Node sizes are multiples of 8; class c holds nodes of 8 * (c + 1) bytes.
  static constexpr std::size_t kNodeClasses = (sizeof(TStDictNode) + kArenaKeyMax + 7) / 8;
  static constexpr std::size_t kChunkBytes = 64 * 1024;

  static std::size_t NodeBytes(std::size_t key_length) {
    return (sizeof(TStDictNode) + key_length + 7) & ~std::size_t{7};
  }
  TStDictNode* NewNode(std::uint32_t hash, std::string_view name, void* data);
  void FreeNode(TStDictNode* node);
  void FreeAll();

  std::uint32_t bucket_count_;
  // Chunks nodes are carved from; chunk_used_ bytes of the last one are taken.
  std::vector<std::unique_ptr<std::byte[]>> chunks_;
  std::size_t chunk_used_ = kChunkBytes;
  // Deleted chunk nodes by size class, linked through their next_ field.
  std::array<TStDictNode*, kNodeClasses> free_nodes_{};
};

}  // namespace lexhound
