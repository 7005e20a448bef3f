// Searches over keys with gaps (records deleted or never there), and the result after a failed search,
// a reset and a NEAR search that repeats a word.

#include <gtest/gtest.h>

#include <algorithm>

#include "SearchRig.h"
#include "engine/lxConst.h"

namespace lexhound::test {
namespace {

// Keys 4 and 6 to 8 have no record; 10 to 12 have one with no word.
const std::vector<Doc> kGappy = {
    {1, "dog", "a dog barks"}, {2, "bird", "a bird sings"},   {3, "fish", "a fish swims"},
    {5, "cat", "a cat purrs"}, {9, "cow", "a cow and a dog"}, {13, "", ""},
};

// The hits in walking order: FindFirst and FindNext, or FindLast and FindPrior.
Hits Walk(TlxSearch& search, bool backward = false) {
  Hits hits;
  // Both directions start from the ends of the result, whatever the record pointer stood on.
  bool more = backward ? search.FindLast() : search.FindFirst();
  for (; more; more = backward ? search.FindPrior() : search.FindNext())
    hits.push_back(search.TextLink()->GetLocation());
  // Backward walks are reversed, so both directions compare against the same ascending list.
  if (backward) std::reverse(hits.begin(), hits.end());
  return hits;
}

struct GapCase {
  const char* query;
  TSearchLogic logic;
  Hits expected;
};

TEST(SearchFaults, InvertedResultsHoldOnlyRecordsThatExist) {
  SearchRig rig(kGappy);
  // Which records exist comes from what the build stored, then from the text table.
  for (const bool stored : {true, false}) {
    SCOPED_TRACE(stored ? "stored" : "read from the text table");
    if (!stored) rig.Exec("DELETE FROM lexhound_locations");
    // Inverted results include record 13, which exists but holds no word, and leave out every key
    // that has no record.
    const GapCase cases[] = {
        {"cat", TSearchLogic::slNot, {1, 2, 3, 9, 13}},
        {"cat dog", TSearchLogic::slNot, {2, 3, 13}},
        {"not cat", TSearchLogic::slSmart, {1, 2, 3, 9, 13}},
        {"cat or not cat", TSearchLogic::slExpression, {1, 2, 3, 5, 9, 13}},
        {"a and not (cat or dog)", TSearchLogic::slExpression, {2, 3}},
        {"not cat and not dog", TSearchLogic::slSmart, {2, 3, 13}},
        {"unicorn", TSearchLogic::slNot, {1, 2, 3, 5, 9, 13}},
    };
    for (const GapCase& c : cases) {
      SCOPED_TRACE(c.query);
      EXPECT_EQ(rig.Run(c.query, c.logic), c.expected);
      TlxSearch& search = rig.Search();
      EXPECT_EQ(search.MatchCount(), static_cast<std::int32_t>(c.expected.size()));
      EXPECT_EQ(Walk(search), c.expected);
      EXPECT_EQ(Walk(search, true), c.expected);
      // Count mode must give an array with one entry per hit; the mode is reset so the next case
      // walks in location order.
      search.SetRankMode(TRankMode::rmCount);
      ASSERT_NE(search.GetRankArray(), nullptr);
      EXPECT_EQ(search.RankCount(), static_cast<std::int32_t>(c.expected.size()));
      search.SetRankMode(TRankMode::rmNone);
    }
  }
}

TEST(SearchFaults, WalkPassesOverHitsWhoseRecordsWentAfterTheSearch) {
  SearchRig rig(kGappy);
  EXPECT_EQ(rig.Run("a", TSearchLogic::slAnd), (Hits{1, 2, 3, 5, 9}));
  // The deletion comes after the search, so the stored result still lists the removed records, and
  // each walk, plain or ranked, must step over them.
  rig.Exec("DELETE FROM docs WHERE id IN (1, 3, 9)");
  EXPECT_EQ(Walk(rig.Search()), (Hits{2, 5}));
  EXPECT_EQ(Walk(rig.Search(), true), (Hits{2, 5}));
  rig.Search().SetRankMode(TRankMode::rmCount);
  EXPECT_EQ(Walk(rig.Search()), (Hits{2, 5}));
}

TEST(SearchFaults, FailedSearchAndResetLeaveNoHits) {
  SearchRig rig(kGappy);
  TlxSearch& search = rig.Search();
  EXPECT_EQ(rig.Run("a", TSearchLogic::slAnd).size(), 5U);
  search.SetSearchFor("(cat");
  search.SetSearchLogic(TSearchLogic::slExpression);
  // The failed execute must drop the five hits of the previous search, not leave them to walk.
  EXPECT_THROW(search.Execute(), EExpression);
  EXPECT_EQ(search.MatchCount(), 0);
  EXPECT_FALSE(search.FindFirst());

  EXPECT_EQ(rig.Run("a", TSearchLogic::slAnd).size(), 5U);
  // A reset likewise leaves no hits after a good search.
  search.Reset();
  EXPECT_EQ(search.MatchCount(), 0);
}

TEST(SearchFaults, NearNeedsAnOccurrenceForEachRepetitionOfAWord) {
  SearchRig rig({
      {1, "", "one cat here"},
      {2, "", "cat and another cat"},
      {3, "", "cat one two three four five six seven eight nine ten cat"},
      {4, "", "dog cat dog"},
  });
  // With a window of four words, record 2 holds both occurrences of "cat" within it; record 3's
  // are too far apart and record 1 has one.
  rig.Search().SetNearWord(4);
  EXPECT_EQ(rig.Run("cat cat", TSearchLogic::slNear), (Hits{2}));
  EXPECT_EQ(rig.Run("cat cat dog", TSearchLogic::slNear), (Hits{}));
  // Both repetitions of "dog" are needed; only record 4 holds two.
  EXPECT_EQ(rig.Run("dog cat dog", TSearchLogic::slNear), (Hits{4}));
  EXPECT_EQ(rig.Run("cat dog", TSearchLogic::slNear), (Hits{4}));
}

}  // namespace
}  // namespace lexhound::test
