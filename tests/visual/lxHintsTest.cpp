/*
 * Checks TlxHints, a grid with one column per word of the searcher's query, listing the index
 * words around that word with their record counts. The fixture builds the index over a small fixed
 * set of records and binds the hints to the rig's searcher. Type changes the searcher's query and
 * logic and then calls Invalidate, which is what makes the hints rebuild. Column reads the cells
 * of one column below the fixed rows.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <string>
#include <vector>

#include "VisualRig.h"
#include "visual/lxHints.h"

namespace lexhound::test {
namespace {

// Index words and their record counts: AARDVARK 1, ANT 1, APPLE 1, APPLES 2, APPLIED 1, APRICOT 1,
// PIE 2, PIER 1, PIES 1, TART 2.
std::vector<VisualRig::Doc> Orchard() {
  // Titles are empty because the hints read only the indexed body words.
  return {{1, "", "apple pie"}, {2, "", "apples pie"}, {3, "", "apples tart"}, {4, "", "applied tart"},
          {5, "", "apricot"},   {6, "", "ant"},        {7, "", "pier"},        {8, "", "pies"},
          {9, "", "aardvark"}};
}

class HintsTest : public ::testing::Test {
 protected:
  // The index must be built before the hints get a searcher, or there would be no words to list.
  HintsTest() : rig_(Orchard()) {
    rig_.Make().Execute();
    hints_.SetSearcher(&rig_.Searcher());
  }

  // Only the searcher is changed; the hints read the new query on Invalidate.
  void Type(const std::string& query, TSearchLogic logic = TSearchLogic::slAnd) {
    rig_.Searcher().SetSearchFor(query);
    rig_.Searcher().SetSearchLogic(logic);
    hints_.Invalidate();
  }

  std::vector<std::string> Column(int col) {
    std::vector<std::string> cells;
    // Rows start after FixedRows, so a heading row is never counted as a hint.
    for (int r = hints_.FixedRows(); r < hints_.rowCount(); ++r) cells.push_back(hints_.CellText(r, col).toStdString());
    return cells;
  }

  VisualRig rig_;
  TlxHints hints_;
};

TEST_F(HintsTest, OneColumnPerQueryWordAroundIt) {
  Type("apple pie");
  ASSERT_EQ(hints_.columnCount(), 2);
  // Each column holds five rows with the query word in the middle row. In sorted order APPLE has
  // AARDVARK and ANT before it and APPLES and APPLIED after it.
  EXPECT_EQ(Column(0), (std::vector<std::string>{"aardvark (1)", "ant (1)", "apple (1)", "apples (2)", "applied (1)"}));
  EXPECT_EQ(Column(1), (std::vector<std::string>{"applied (1)", "apricot (1)", "pie (2)", "pier (1)", "pies (1)"}));
  // A word near the end of the index: fewer words from it on, the rows below stay empty.
  Type("tart");
  ASSERT_EQ(hints_.columnCount(), 1);
  // TART is the last index word, so it takes the middle row with PIER and PIES above it, and the
  // two rows below are empty.
  EXPECT_EQ(Column(0), (std::vector<std::string>{"pier (1)", "pies (1)", "tart (2)", "", ""}));
  hints_.show();
  Screenshot(hints_, "hints-one-column");
}

TEST_F(HintsTest, AWordThatStaysKeepsItsListAndColumn) {
  Type("apple pie");
  const TStringList* apple = hints_.Lists().Entries(0);
  Type("apple tart");
  ASSERT_EQ(hints_.Lists().Count(), 2);
  // Comparing pointers shows the list for the kept word is the same object.
  EXPECT_EQ(hints_.Lists().Entries(0), apple);  // not looked up again
  EXPECT_EQ(hints_.Lists().Get(1), "TART");
  EXPECT_EQ(Column(1)[2], "tart (2)");
  // Words that leave the query lose their columns.
  Type("tart");
  ASSERT_EQ(hints_.Lists().Count(), 1);
  EXPECT_EQ(hints_.columnCount(), 1);
  EXPECT_EQ(Column(0)[2], "tart (2)");
}

TEST_F(HintsTest, NoHintsForExpressionsAndLikeSearches) {
  Type("apple pie");
  for (TSearchLogic logic : {TSearchLogic::slExpression, TSearchLogic::slLike}) {
    Type("tart or pier", logic);
    // Under expression or like logic the query does not change the hints, so the two apple pie
    // columns remain.
    EXPECT_EQ(hints_.columnCount(), 2);
    EXPECT_EQ(Column(0)[2], "apple (1)");
  }
}

TEST_F(HintsTest, WidthBudgetKeepsTheLastColumnsInView) {
  hints_.SetMaxWidth(200);
  hints_.show();
  Type("aardvark ant apple apples applied apricot pie tart");
  ASSERT_EQ(hints_.columnCount(), 8);
  int total = 0;
  for (int c = 0; c < 8; ++c) total += hints_.columnWidth(c);
  // The eight columns together are wider than the 200-pixel budget, so the grid has to scroll.
  ASSERT_GT(total, 200);
  EXPECT_EQ(hints_.viewport()->width(), 200);
  const int last = 7;
  EXPECT_LE(hints_.columnViewportPosition(last) + hints_.columnWidth(last), 200);
  // The view is scrolled to the right end: the last column ends within the viewport, and the first
  // column starts left of it.
  EXPECT_LT(hints_.columnViewportPosition(0), 0);
  hints_.show();
  Screenshot(hints_, "hints-width-budget");
}

TEST_F(HintsTest, HeadingRowShowsTheQueryWords) {
  hints_.SetShowWords(true);
  EXPECT_EQ(hints_.FixedRows(), 1);
  // With one heading row, six rows leave the usual five hint rows below it.
  hints_.setRowCount(6);
  Type("Apple PIE");
  // The heading shows each query word in lower case, whatever case was typed.
  EXPECT_EQ(hints_.CellText(0, 0).toStdString(), "apple");
  EXPECT_EQ(hints_.CellText(0, 1).toStdString(), "pie");
  EXPECT_EQ(Column(1), (std::vector<std::string>{"applied (1)", "apricot (1)", "pie (2)", "pier (1)", "pies (1)"}));
  hints_.show();
  Screenshot(hints_, "hints-heading");
  hints_.SetShowWords(false);
  EXPECT_EQ(hints_.FixedRows(), 0);
}

TEST_F(HintsTest, AnEmptyQueryShowsOneEmptyColumn) {
  Type("apple pie");
  Type("");
  EXPECT_EQ(hints_.Lists().Count(), 2);  // nothing to compare with: the lists stay
  Type("  ");
  // A query of blanks clears the lists, yet one empty column remains.
  EXPECT_EQ(hints_.Lists().Count(), 0);
  EXPECT_EQ(hints_.columnCount(), 1);
}

TEST_F(HintsTest, RemovingTheSearchClearsSearcher) {
  auto* search = MakeOwned<TlxSearch>(rig_.Root());
  hints_.SetSearcher(search);
  // Deleting the owned search must clear the hints' pointer, so a later Invalidate does not reach
  // a freed object.
  delete search;
  EXPECT_EQ(hints_.Searcher(), nullptr);
  hints_.Invalidate();  // only repaints
}

TEST(HintListsCells, OutOfRangeCellsAreEmpty) {
  THintLists lists;
  auto* entries = new TStringList();
  // The record count is carried in the object pointer, so Hint shows it as "(12)" after the
  // lower-cased word.
  entries->AddObject("APPLES", reinterpret_cast<void*>(std::intptr_t{12}));
  lists.AddObject("APPLE", entries);
  EXPECT_EQ(lists.Hint(0, 0), "apples (12)");
  // A row past the list, a second column, or a negative column or row all give an empty string
  // rather than an error.
  for (auto [col, row] : {std::pair{0, 1}, {1, 0}, {-1, 0}, {0, -1}}) EXPECT_EQ(lists.Hint(col, row), "") << col << row;
  lists.Delete(0);  // frees the entries (the sanitizer would report a leak otherwise)
  EXPECT_EQ(lists.Count(), 0);
}

}  // namespace
}  // namespace lexhound::test
