// Navigation in location and rank order, the rank array, its limits and percent.

#include <gtest/gtest.h>

#include <stdexcept>

#include "SearchRig.h"

namespace lexhound::test {
namespace {

std::vector<std::int32_t> VisitOrder(TlxSearch& s, bool backwards = false) {
  std::vector<std::int32_t> seen;
  for (bool ok = backwards ? s.FindLast() : s.FindFirst(); ok; ok = backwards ? s.FindPrior() : s.FindNext())
    seen.push_back(s.TextLink()->GetLocation());
  return seen;
}

const std::vector<Doc> kRanked = {
    {10, "cat", "cat cat cat"},  // 4 x cat
    {20, "dog", "a cat"},        // cat + dog
    {30, "cat dog", "dog cat"},  // 2 x cat, 2 x dog
    {40, "bird", "nothing"},
    {50, "cat", ""},             // 1 x cat
};

TEST(NavSearch, NaturalOrderBothWays) {
  SearchRig rig(kRanked);
  TlxSearch& s = rig.Search();
  EXPECT_EQ(rig.Run("cat"), (Hits{10, 20, 30, 50}));
  EXPECT_EQ(VisitOrder(s), (Hits{10, 20, 30, 50}));
  EXPECT_EQ(VisitOrder(s, true), (Hits{50, 30, 20, 10}));
  // Navigation continues from wherever the record pointer stands.
  ASSERT_TRUE(rig.TextLink().GotoLocation(40));
  EXPECT_FALSE(s.Matches());
  EXPECT_TRUE(s.FindNext());
  EXPECT_EQ(rig.TextLink().GetLocation(), 50);
  EXPECT_TRUE(s.Matches());
  EXPECT_FALSE(s.FindNext());
  EXPECT_EQ(rig.TextLink().GetLocation(), 50);
  s.SetSearchOptions(TSearchOptions{TSearchOption::soNavReverse});
  EXPECT_EQ(VisitOrder(s), (Hits{50, 30, 20, 10}));
  EXPECT_EQ(rig.Run("unicorn"), Hits{});
  EXPECT_FALSE(s.FindFirst());
}

TEST(RankSearch, CountPresenseAndPercent) {
  SearchRig rig(kRanked);
  TlxSearch& s = rig.Search();
  s.SetRankMode(TRankMode::rmCount);
  EXPECT_EQ(rig.Run("cat dog", TSearchLogic::slOr), (Hits{10, 20, 30, 50}));
  // Ranks: 10 -> 4, 20 -> 2, 30 -> 4, 50 -> 1; equal ranks in location order.
  EXPECT_EQ(VisitOrder(s), (Hits{10, 30, 20, 50}));
  ASSERT_NE(s.GetRankArray(), nullptr);
  EXPECT_EQ(s.RankCount(), 4);
  ASSERT_TRUE(rig.TextLink().GotoLocation(20));
  EXPECT_EQ(s.GetRankCount(), 2);
  EXPECT_EQ(s.GetRankPercent(), 50);
  EXPECT_EQ(s.GetRankPresense(), 2);
  ASSERT_TRUE(rig.TextLink().GotoLocation(40));
  EXPECT_EQ(s.GetRankCount(), 0);

  // Presence: distinct matching words; 30 and 20 hold both words.
  s.SetRankMode(TRankMode::rmPresense);
  EXPECT_EQ(VisitOrder(s), (Hits{20, 30, 10, 50}));
  // Natural order overrides ranking; reverse only reverses natural order.
  s.SetSearchOptions(TSearchOptions{TSearchOption::soNavNatural});
  EXPECT_EQ(VisitOrder(s), (Hits{10, 20, 30, 50}));
  s.SetSearchOptions(TSearchOptions{TSearchOption::soNavReverse});
  EXPECT_EQ(VisitOrder(s), (Hits{20, 30, 10, 50}));
  EXPECT_EQ(VisitOrder(s, true), (Hits{50, 10, 30, 20}));

  // Weights: occurrences of CAT do not count.
  s.SetSearchOptions({});
  s.SetRankMode(TRankMode::rmCount);
  s.OnRankWord = [](TObject*, const std::string& word) { return word == "CAT" ? 0 : 1; };
  EXPECT_EQ(rig.Run("cat dog", TSearchLogic::slOr), (Hits{10, 20, 30, 50}));
  EXPECT_EQ(VisitOrder(s), (Hits{30, 20, 10, 50}));
  const TRankEntry* array = s.GetRankArray();
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(array[0].Percent, 100);
  EXPECT_EQ(array[1].Percent, 50);
  EXPECT_EQ(array[2].Rank, 0);
  EXPECT_EQ(array[2].Percent, 0);

  // A later search of as many words, of other lengths and first letters, ranks by its own words.
  s.OnRankWord = nullptr;
  EXPECT_EQ(rig.Run("bird nothing", TSearchLogic::slOr), (Hits{40}));
  ASSERT_TRUE(rig.TextLink().GotoLocation(40));
  EXPECT_EQ(s.GetRankCount(), 2);
}

// A rank counts each whole occurrence of a matching word, however the text writes it down; a word as long
// as the words table's width also counts the longer words cut to it.
TEST(RankSearch, CountsEveryWholeOccurrenceOfAMatchingWord) {
  // 16 times "cat", each after a longer word whose bytes begin as its own do ("cxtaa...a"), so that
  // from one "cat" to the next the distance takes every length from 16 to 31 bytes: a text searched
  // many bytes at a time holds the word at every place of a step. The last one ends the text.
  std::string long_text;
  for (std::size_t i = 1; i <= 16; ++i) long_text += "cxt" + std::string(i + 10, 'a') + " cat ";
  long_text.pop_back();
  const std::vector<Doc> docs = {
      {1, "Cat", "cat, CAT; (cat)\ncat."},  // 5
      {2, "t", "cats concat catcat cat"},    // 1
      {3, "cat", "dog dog"},                 // 1 + 2
      {4, "abcdefgh", "abcdefghij abcdefgh x"},  // 3 at a width of 8
      {5, "t", long_text},                   // 16
  };
  InEachWordMode(docs, 8, [](SearchRig& rig) {
    TlxSearch& s = rig.Search();
    s.SetRankMode(TRankMode::rmCount);
    const struct {
      const char* query;
      std::vector<std::pair<std::int32_t, std::int32_t>> ranks;  // location, rank
    } cases[] = {
        {"cat", {{1, 5}, {2, 1}, {3, 1}, {5, 16}}},
        {"cat dog", {{1, 5}, {2, 1}, {3, 3}, {5, 16}}},
        {"abcdefghxyz", {{4, 3}}},
    };
    for (const auto& c : cases) {
      rig.Run(c.query, TSearchLogic::slOr);
      for (const auto& [location, rank] : c.ranks) {
        ASSERT_TRUE(rig.TextLink().GotoLocation(location));
        EXPECT_EQ(s.GetRankCount(), rank) << c.query << " at " << location;
      }
    }
  });
}

// The ranking walk reads its records in one snapshot: while it runs, a writer on another connection
// cannot commit; once it ends, also when a rank handler fails, nothing of it holds writers back.
TEST(RankSearch, WalksInOneSnapshotAndLeavesNoLockBehind) {
  SearchRig rig(kRanked);
  OtherWriter other(rig.Path());
  const auto write = [&other] { return other.Write("UPDATE docs SET title = title"); };
  TlxSearch& s = rig.Search();
  s.SetRankMode(TRankMode::rmCount);
  int calls = 0, writes = 0;
  s.OnRankWord = [&](TObject*, const std::string&) {
    ++calls;
    writes += write();
    return 1;
  };
  EXPECT_EQ(rig.Run("cat", TSearchLogic::slAnd), (Hits{10, 20, 30, 50}));
  EXPECT_EQ(VisitOrder(s), (Hits{10, 30, 20, 50}));
  EXPECT_GT(calls, 0);
  EXPECT_EQ(writes, 0);
  EXPECT_TRUE(write());

  s.OnRankWord = [](TObject*, const std::string&) -> std::int32_t { throw std::runtime_error("stop"); };
  EXPECT_EQ(rig.Run("cat", TSearchLogic::slAnd), (Hits{10, 20, 30, 50}));
  EXPECT_EQ(s.GetRankArray(), nullptr);
  EXPECT_TRUE(write());
}

TEST(RankSearch, LimitsBoundTheArray) {
  std::vector<Doc> docs;
  for (int i = 1; i <= 30; ++i) docs.push_back({i, "word", std::string(i % 3 == 0 ? "word word" : "")});
  SearchRig rig(docs);
  TlxSearch& s = rig.Search();
  s.SetRankMode(TRankMode::rmCount);
  s.SetRankLimit(10);
  EXPECT_EQ(rig.Run("word").size(), 30u);
  const Hits ranked = VisitOrder(s);
  // Only the first ten hits in location order are ranked (3, 6, 9 rank highest).
  EXPECT_EQ(ranked, (Hits{3, 6, 9, 1, 2, 4, 5, 7, 8, 10}));
  EXPECT_TRUE(s.FindLast());
  EXPECT_EQ(rig.TextLink().GetLocation(), 10);
  ASSERT_TRUE(rig.TextLink().GotoLocation(12));
  EXPECT_EQ(s.GetRankCount(), -1);
  EXPECT_EQ(s.GetRankPercent(), -1);
  s.SetRankLimit(600000000);
  EXPECT_EQ(s.RankLimit(), 10u);
  // Limit 0 switches ranking off: natural order.
  s.SetRankLimit(0);
  EXPECT_EQ(VisitOrder(s).size(), 30u);
  EXPECT_EQ(s.GetRankArray(), nullptr);
}

}  // namespace
}  // namespace lexhound::test
