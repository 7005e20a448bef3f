/*
 * Checks TStDictionary, a hashed map from byte-string keys to void* data, against a std::map
 * model. ExpectHolds is the common oracle: the count, a lookup of every key with its data, and an
 * Iterate walk that must visit each key exactly once. The tests cover rehashing through
 * SetHashSize, the duplicate-key error, byte-exact key comparison, update and delete of absent
 * keys, removal and early stop during Iterate, reuse of deleted nodes across key lengths, a
 * subclass's own Hash, node tags, and refilling after Clear.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/Exception.h"
#include "platform/StDict.h"

namespace lexhound {
namespace {

// Turns a small integer into a data pointer that is only compared, never dereferenced.
void* Tag(std::intptr_t n) { return reinterpret_cast<void*>(n); }

// Every key of `model` is present with its data, nothing else is, and a walk visits each key once.
void ExpectHolds(TStDictionary& dict, const std::map<std::string, void*>& model) {
  ASSERT_EQ(dict.Count(), static_cast<int>(model.size()));
  for (const auto& [key, data] : model) {
    void* found = nullptr;
    ASSERT_TRUE(dict.Exists(key, found)) << key;
    EXPECT_EQ(found, data) << key;
  }
  std::map<std::string, int> seen;
  // Returning true continues the walk, and the remove flag is left alone, so nothing is taken out.
  dict.Iterate([&](TStDictNode& node, bool&) {
    ++seen[std::string(node.Name())];
    return true;
  });
  ASSERT_EQ(seen.size(), model.size());
  for (const auto& [key, times] : seen) EXPECT_EQ(times, 1) << key;
}

TEST(StDictionary, ChangingHashSizeKeepsEveryKeyAndItsData) {
  TStDictionary dict(7);
  std::map<std::string, void*> model;
  for (int i = 0; i < 5000; ++i) {
    // Keys stepped by multiples of 7919 put 5000 entries into only 7 buckets, so the chains are
    // long before rehashing.
    std::string key = "word" + std::to_string(i * 7919);
    dict.Add(key, Tag(i + 1));
    model[key] = Tag(i + 1);
  }
  ExpectHolds(dict, model);
  // Sizes shrink and grow in both directions; 0 and -5 become 1, as the next line expects.
  for (int size : {1, 13, 4096, 10007, 2, 0, -5}) {
    dict.SetHashSize(size);
    EXPECT_EQ(dict.HashSize(), size < 1 ? 1 : size);
    ExpectHolds(dict, model);
  }
}

TEST(StDictionary, AddingADuplicateRaisesCode54AndChangesNothing) {
  TStDictionary dict;
  dict.Add("ALPHA", Tag(1));
  try {
    dict.Add("ALPHA", Tag(2));
    FAIL() << "duplicate accepted";
  } catch (const EStContainerError& e) {
    EXPECT_EQ(e.Code(), 54);
    // Code 54 is the named duplicate-key code; the first data must survive the failed Add.
    EXPECT_EQ(e.Code(), EStContainerError::kDuplicateKey);
  }
  EXPECT_EQ(dict.Count(), 1);
  void* data = nullptr;
  ASSERT_TRUE(dict.Exists("ALPHA", data));
  EXPECT_EQ(data, Tag(1));
}

TEST(StDictionary, KeysAreComparedByteForByte) {
  TStDictionary dict(3);
  const std::vector<std::string> keys = {
      "abc", "ABC", "abc ", "", std::string("a\0b", 3), std::string("a\0c", 3), "\xE9t\xE9", "\xC9T\xC9"};
  std::map<std::string, void*> model;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    dict.Add(keys[i], Tag(static_cast<std::intptr_t>(i + 1)));
    model[keys[i]] = Tag(static_cast<std::intptr_t>(i + 1));
  }
  ExpectHolds(dict, model);
  EXPECT_FALSE(dict.Exists("ab"));
  // Neither a prefix nor a string cut after its NUL matches, so length counts and no lookup stops
  // at a NUL.
  EXPECT_FALSE(dict.Exists(std::string("a\0", 2)));
}

TEST(StDictionary, UpdateDeleteAndExistsOnAbsentKeysChangeNothing) {
  TStDictionary dict;
  dict.Add("ONE", Tag(1));
  // Update of an absent key does not insert it, and Delete of an absent key does nothing.
  dict.Update("TWO", Tag(2));
  dict.Delete("TWO");
  void* data = Tag(99);
  // A failed Exists leaves its out parameter as it was.
  EXPECT_FALSE(dict.Exists("TWO", data));
  EXPECT_EQ(data, Tag(99));
  EXPECT_EQ(dict.Count(), 1);

  dict.Update("ONE", Tag(11));
  ASSERT_TRUE(dict.Exists("ONE", data));
  EXPECT_EQ(data, Tag(11));
  dict.Delete("ONE");
  EXPECT_FALSE(dict.Exists("ONE"));
  EXPECT_EQ(dict.Count(), 0);
  dict.Add("ONE", Tag(3));  // a deleted key can come back
  EXPECT_EQ(dict.Find("ONE")->Data(), Tag(3));
}

TEST(StDictionary, IterateRemovesTheNodesTheActionMarks) {
  TStDictionary dict(5);
  std::map<std::string, void*> model;
  for (int i = 0; i < 200; ++i) {
    std::string key = "K" + std::to_string(i);
    dict.Add(key, Tag(i));
    if (i % 2 == 1) model[key] = Tag(i);
  }
  int visits = 0;
  TStDictNode* stopped = dict.Iterate([&](TStDictNode& node, bool& remove) {
    ++visits;
    // Even data values are marked for removal; the walk still visits all 200 nodes, and only the
    // odd keys remain.
    remove = reinterpret_cast<std::intptr_t>(node.Data()) % 2 == 0;
    return true;
  });
  EXPECT_EQ(stopped, nullptr);
  EXPECT_EQ(visits, 200);
  ExpectHolds(dict, model);
}

TEST(StDictionary, IterateStopsWhereTheActionSaysAndReportsTheNode) {
  TStDictionary dict(4);
  for (int i = 0; i < 50; ++i) dict.Add("K" + std::to_string(i), Tag(i));
  int visits = 0;
  // The walk stops when the action returns false and reports the node it stopped on, which stays
  // in the dictionary.
  TStDictNode* stopped = dict.Iterate([&](TStDictNode&, bool&) { return ++visits < 10; });
  EXPECT_EQ(visits, 10);
  ASSERT_NE(stopped, nullptr);
  EXPECT_TRUE(dict.Exists(stopped->Name()));

  // Stopping on a node that is removed at the same time reports no node, and no other node is lost.
  visits = 0;
  stopped = dict.Iterate([&](TStDictNode&, bool& remove) {
    remove = ++visits == 3;
    return visits < 3;
  });
  EXPECT_EQ(stopped, nullptr);
  EXPECT_EQ(dict.Count(), 49);
}

TEST(StDictionary, DeletedNodesAreReusedForKeysOfEveryLength) {
  // Lengths on both sides of the longest key kept in the dictionary's own chunks.
  TStDictionary dict(17);
  std::map<std::string, void*> model;
  auto key = [](std::size_t length, char fill) { return std::string(length, fill); };
  // Lengths run from 0 to twice kArenaKeyMax, covering keys on both sides of that limit.
  for (std::size_t length = 0; length <= 2 * TStDictionary::kArenaKeyMax; ++length) {
    dict.Add(key(length, 'A'), Tag(static_cast<std::intptr_t>(length) + 1));
    model[key(length, 'A')] = Tag(static_cast<std::intptr_t>(length) + 1);
  }
  for (int round = 0; round < 3; ++round) {
    // Each round deletes every other length, alternating parity, and at once adds a key of the
    // same length with a new fill letter, so a freed node of that length is available for reuse.
    for (std::size_t length = round % 2; length <= 2 * TStDictionary::kArenaKeyMax; length += 2) {
      dict.Delete(key(length, 'A'));
      model.erase(key(length, 'A'));
      const std::string fresh = key(length, static_cast<char>('B' + round));
      dict.Add(fresh, Tag(static_cast<std::intptr_t>(1000 * round + length)));
      model[fresh] = Tag(static_cast<std::intptr_t>(1000 * round + length));
    }
    ExpectHolds(dict, model);
  }
  dict.Clear();
  model.clear();
  for (std::size_t length = 0; length < 300; length += 7) {
    dict.Add(key(length, 'Z'), Tag(static_cast<std::intptr_t>(length)));
    model[key(length, 'Z')] = Tag(static_cast<std::intptr_t>(length));
  }
  ExpectHolds(dict, model);
}

// Places each key by its length, so the walk order shows that the replaced hash is the one used.
class TLengthDictionary : public TStDictionary {
 public:
  using TStDictionary::TStDictionary;

 protected:
  // Returning the length means keys of equal length always share a bucket.
  std::uint32_t Hash(std::string_view name) const override { return static_cast<std::uint32_t>(name.size()); }
};

TEST(StDictionary, ASubclassReplacesTheHashFunction) {
  TLengthDictionary dict(100);
  for (const char* key : {"CCCC", "A", "BBB", "DD", "EE"}) dict.Add(key, nullptr);
  std::vector<std::string> order;
  dict.Iterate([&](TStDictNode& node, bool&) {
    order.emplace_back(node.Name());
    // Each node keeps the value that the subclass's Hash returned, here the key length.
    EXPECT_EQ(node.HashValue(), node.Name().size());
    return true;
  });
  // Buckets 1..4 in order; inside bucket 2 the later addition comes first.
  EXPECT_EQ(order, (std::vector<std::string>{"A", "EE", "DD", "BBB", "CCCC"}));
  dict.SetHashSize(3);  // length mod 3: bucket 0 "BBB", 1 "A" "CCCC", 2 "DD" "EE"
  EXPECT_TRUE(dict.Exists("CCCC"));
  EXPECT_TRUE(dict.Exists("EE"));
  // DD and EE share bucket 2, so deleting one must leave the other findable.
  dict.Delete("DD");
  EXPECT_FALSE(dict.Exists("DD"));
  EXPECT_TRUE(dict.Exists("EE"));
}

TEST(StDictionary, ANodesTagLastsUntilItsDataChanges) {
  TStDictionary dict(2);
  for (int i = 0; i < 20; ++i) dict.Add("K" + std::to_string(i), Tag(i + 1));
  // A new node's tag starts at 0.
  EXPECT_EQ(dict.Find("K3")->Tag(), 0u);
  for (int i = 0; i < 20; ++i) dict.Find("K" + std::to_string(i))->SetTag(static_cast<std::uint32_t>(100 + i));
  // Rehashing and deleting another node leave every remaining node's tag in place.
  dict.SetHashSize(17);
  dict.Delete("K5");
  for (int i = 0; i < 20; ++i) {
    if (i == 5) continue;
    EXPECT_EQ(dict.Find("K" + std::to_string(i))->Tag(), static_cast<std::uint32_t>(100 + i)) << i;
  }
  // Update changes the data and so resets the tag to 0, and SetData during a walk does the same.
  dict.Update("K3", Tag(99));
  EXPECT_EQ(dict.Find("K3")->Tag(), 0u);
  dict.Iterate([](TStDictNode& node, bool&) {
    if (node.Name() == "K4") node.SetData(nullptr);
    return true;
  });
  EXPECT_EQ(dict.Find("K4")->Tag(), 0u);
  EXPECT_EQ(dict.Find("K6")->Tag(), 106u);
  // A reused node starts without a tag.
  dict.Add("K5", Tag(5));
  EXPECT_EQ(dict.Find("K5")->Tag(), 0u);
}

TEST(StDictionary, ClearEmptiesAndTheDictionaryStaysUsable) {
  TStDictionary dict(2);
  for (int i = 0; i < 100; ++i) dict.Add(std::to_string(i), Tag(i));
  dict.Clear();
  EXPECT_EQ(dict.Count(), 0);
  EXPECT_FALSE(dict.Exists("5"));
  int visits = 0;
  // An empty dictionary never calls the action.
  dict.Iterate([&](TStDictNode&, bool&) { return ++visits > 0; });
  EXPECT_EQ(visits, 0);
  dict.Add("5", Tag(5));
  EXPECT_EQ(dict.Count(), 1);

  // Filled beyond one chunk of nodes, cleared and filled again, as a search's matching words are:
  // the memory a clear keeps serves the next fill without overlapping nodes.
  const auto key = [](int i) {
    // Keys carry up to 39 extra bytes, so nodes of many sizes are mixed.
    return "key-" + std::to_string(i) + std::string(static_cast<std::size_t>(i % 40), 'x');
  };
  for (int round = 0; round < 3; ++round) {
    dict.Clear();
    const int n = 4000 + round * 1000;
    for (int i = 0; i < n; ++i) dict.Add(key(i), Tag(i));
    ASSERT_EQ(dict.Count(), n);
    // Every 97th key is checked for its data, which overlapping nodes would corrupt.
    for (int i = 0; i < n; i += 97) {
      const TStDictNode* node = dict.Find(key(i));
      ASSERT_NE(node, nullptr) << i;
      EXPECT_EQ(node->Data(), Tag(i)) << i;
    }
  }
}

}  // namespace
}  // namespace lexhound
