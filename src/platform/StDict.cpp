#include "platform/StDict.h"

#include <cstring>
#include <new>
#include <string>

#include "platform/Exception.h"

namespace lexhound {

TStDictionary::TStDictionary(int hash_size) : buckets_(static_cast<std::size_t>(hash_size < 1 ? 1 : hash_size)) {}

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
  void* raw = ::operator new(sizeof(TStDictNode) + name.size());
  auto* node = new (raw) TStDictNode(data, hash, static_cast<std::uint32_t>(name.size()));
  if (!name.empty()) std::memcpy(node->Key(), name.data(), name.size());
  return node;
}

void TStDictionary::FreeNode(TStDictNode* node) {
  node->~TStDictNode();
  ::operator delete(static_cast<void*>(node));
}

void TStDictionary::FreeAll() {
  for (TStDictNode*& head : buckets_) {
    while (head != nullptr) {
      TStDictNode* next = head->next_;
      FreeNode(head);
      head = next;
    }
  }
  count_ = 0;
}

TStDictNode* TStDictionary::FindIn(std::size_t bucket, std::uint32_t hash, std::string_view name,
                                   TStDictNode*& prev) const {
  prev = nullptr;
  for (TStDictNode* node = buckets_[bucket]; node != nullptr; node = node->next_) {
    if (node->hash_ == hash && Equal(node->Name(), name)) return node;
    prev = node;
  }
  return nullptr;
}

TStDictNode* TStDictionary::LinkNew(std::size_t bucket, std::uint32_t hash, std::string_view name,
                                    void* data) {
  TStDictNode* node = NewNode(hash, name, data);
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
  NodesChanged();
}

bool TStDictionary::Exists(std::string_view name, void*& data) const {
  const TStDictNode* node = Find(name);
  if (node == nullptr) return false;
  data = node->data_;
  return true;
}

void TStDictionary::Update(std::string_view name, void* data) {
  if (TStDictNode* node = Find(name)) node->data_ = data;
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
      TStDictNode* next = node->next_;
      bool remove = false;
      go_on = action(*node, remove);
      if (remove) {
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
      TStDictNode*& slot = fresh[head->hash_ % new_size];
      head->next_ = slot;
      slot = head;
      head = next;
    }
  }
  buckets_.swap(fresh);
  NodesChanged();
}

}  // namespace lexhound
