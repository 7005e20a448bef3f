/*
 * Drives the Qt search window over a small SQLite table set up through VisualRig, by typing into
 * the query box, pressing keys, firing shortcuts and calling the window's build and search
 * methods. It then reads the hint list, hit table, text view and status line. Key events go
 * straight to widgets through QCoreApplication::sendEvent, and shortcuts are fired by emitting
 * their signals, so each step has taken effect when the call returns. The rebuild tests compare
 * the stored index rows and their locations row before and after a build that is cancelled, cannot
 * start, or completes.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTextCursor>
#include <QTimer>
#include <string>

#include "SearchWindow.h"
#include "VisualRig.h"
#include "visual/lxHints.h"
#include "visual/lxPrgDlg.h"
#include "visual/lxRTF.h"

namespace lexhound::test {
namespace {

// Five records keyed 1 to 5. "fresh water" occurs only in 2 and 3, which gives the first test its
// two hits, and "apple" only in 4.
std::vector<VisualRig::Doc> Library() {
  return {{1, "Tides", "The sea rises and falls twice a day; the sea never rests."},
          {2, "Rivers", "A river carries fresh water down to the sea."},
          {3, "Wells", "Fresh water drawn from deep wells, cold and clear."},
          {4, "Orchards", "Apple trees and pear trees; an apple pie for the harvest."},
          {5, "Harbours", "Ships sail out of the harbour with the tide and the wind."}};
}

// Sends a press and then a release, as a real key does; sendEvent delivers each one at once.
void Key(QWidget& widget, int key, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(&widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(&widget, &release);
}

void Type(QWidget& widget, const QString& text) {
  // Letters map to Qt::Key_A onward by their upper-case code ('w' gives Key_W), and a space maps
  // to Key_Space, so text should hold only letters and spaces. The character itself travels as the
  // event's text.
  for (QChar c : text) Key(widget, c == ' ' ? Qt::Key_Space : Qt::Key_A + (c.toUpper().unicode() - 'A'), c);
}

// Fires the window's shortcut for `key` (the offscreen platform delivers no shortcut events).
void Shortcut(QWidget& window, QKeySequence key) {
  // Each shortcut whose sequence equals key has its activated signal emitted once.
  for (QShortcut* shortcut : window.findChildren<QShortcut*>())
    if (shortcut->key() == key) emit shortcut->activated();
}

// Holds only the database file and the table; tests that build an index where none exists add the
// key and fields.
gui::TSearchWindowOptions Options(const VisualRig& rig) {
  gui::TSearchWindowOptions options;
  options.database = rig.Path();
  options.table = "docs";
  return options;
}

class SearchWindowTest : public ::testing::Test {
 protected:
  SearchWindowTest() : rig_(Library()) {
    QStandardPaths::setTestModeEnabled(true);  // the remembered geometry goes to a test folder
  }
  // The destructor body runs before rig_ is destroyed, so pending events are processed while the
  // database is still in place.
  ~SearchWindowTest() override { ProcessEvents(); }
  VisualRig rig_;
};

TEST_F(SearchWindowTest, TypeSeeHintsPressEnterSeeTheMarkedHits) {
  // The rig builds the index before the window opens, so the window starts with a searchable
  // index.
  rig_.Make().Execute();
  gui::TSearchWindow window(Options(rig_));
  window.resize(900, 560);
  window.show();
  QLineEdit& query = *window.QueryEdit();
  query.setFocus();

  // The last word is unfinished, so hints appear: one list for each word typed. Row 0 holds the
  // headings, and a later row of the second column shows "water" with its count, 2.
  Type(query, "fresh wat");
  ASSERT_TRUE(window.Hints()->isVisible());
  ASSERT_EQ(window.Hints()->Lists().Count(), 2);
  EXPECT_EQ(window.Hints()->CellText(0, 0).toStdString(), "fresh");  // the heading row
  bool water_hinted = false;
  for (int r = 1; r < window.Hints()->rowCount(); ++r) water_hinted |= window.Hints()->CellText(r, 1) == "water (2)";
  EXPECT_TRUE(water_hinted);
  Screenshot(window, "search-window-hints");

  // Finishes "water", and Return runs the search and hides the hints.
  Type(query, "er");
  Key(query, Qt::Key_Return);
  EXPECT_FALSE(window.Hints()->isVisible());
  QTableWidget& hits = *window.HitList();
  // Column 0 holds the record key, column 1 the number of query words found, and column 2 the
  // title; record 2 comes before 3.
  ASSERT_EQ(hits.rowCount(), 2);
  EXPECT_EQ(hits.item(0, 0)->text().toStdString(), "2");
  EXPECT_EQ(hits.item(0, 2)->text().toStdString(), "Rivers");
  EXPECT_EQ(hits.item(1, 0)->text().toStdString(), "3");
  EXPECT_EQ(hits.item(0, 1)->text().toStdString(), "2");  // both words found
  EXPECT_TRUE(window.Status()->text().startsWith("2 hits"));

  // The first hit's text, its words marked, the caret on the first of them.
  TlxRichEdit& text = *window.Text();
  EXPECT_EQ(text.toPlainText().toStdString(), "A river carries fresh water down to the sea.");
  // Offsets are in characters: in "A river carries fresh water…", "fresh" starts at 16 and "water"
  // at 22.
  EXPECT_EQ(text.Positions(), (std::vector<int>{16, 22}));
  QTextCursor marked(text.document());
  // charFormat reports the character before the cursor, so position 17 checks the "f" at offset
  // 16.
  marked.setPosition(17);
  EXPECT_EQ(marked.charFormat().fontWeight(), QFont::Bold);
  EXPECT_EQ(text.textCursor().position(), 16);
  Screenshot(window, "search-window");

  // F3 moves to the next mark; the next hit shows the other record.
  Shortcut(window, Qt::Key_F3);
  EXPECT_EQ(text.textCursor().position(), 22);
  // Alt+Down moves to the next hit, record 3, where "Fresh" starts at 0 and "water" at 6.
  Shortcut(window, QKeySequence(Qt::ALT | Qt::Key_Down));
  EXPECT_EQ(text.toPlainText().toStdString(), "Fresh water drawn from deep wells, cold and clear.");
  EXPECT_EQ(text.Positions(), (std::vector<int>{0, 6}));
}

// The rig has not built an index here, so the window's status points to Build index, and the build
// takes its key and fields from the options.
TEST_F(SearchWindowTest, MissingWordsAreNamedAndBuildMakesTheIndex) {
  gui::TSearchWindowOptions options = Options(rig_);
  options.key = "id";
  options.fields = "title,body";
  gui::TSearchWindow window(options);
  EXPECT_TRUE(window.Status()->text().contains("press Build index"));
  ASSERT_TRUE(window.BuildIndex()) << window.Status()->text().toStdString();
  EXPECT_EQ(window.Status()->text().toStdString(), "Index built from 5 records.");

  window.QueryEdit()->setText("apple unicorn");
  // With "any word", "apple" alone finds record 4, and the status names the word the index lacks.
  window.LogicBox()->setCurrentIndex(1);  // any word
  window.RunSearch();
  EXPECT_EQ(window.HitList()->rowCount(), 1);
  EXPECT_TRUE(window.Status()->text().contains("Not in the index: unicorn"));

  // A second build keeps the index's settings and leaves a working index.
  ASSERT_TRUE(window.BuildIndex());
  EXPECT_EQ(window.HitList()->rowCount(), 1);
}

TEST_F(SearchWindowTest, BuildKeepsTheSettingsAndColumnsOfTheIndex) {
  // The rig's own build uses a minimum word length of 4 and a reverse-word field. The window's
  // build gets neither setting from its options, so matching row counts and the lxReverse column
  // show it reused them, and the leading wildcard "*ells" finds "wells" in record 3.
  rig_.Make().SetMinWordLen(4);
  rig_.Words().SetReverseField(true);
  rig_.Make().Execute();
  rig_.Words().Close();  // the window's build needs the words table to itself
  const std::int64_t rows = rig_.WordRows();
  gui::TSearchWindow window(Options(rig_));
  ASSERT_TRUE(window.BuildIndex()) << window.Status()->text().toStdString();
  EXPECT_EQ(rig_.Scalar("SELECT count(*) FROM pragma_table_info('docs_words') WHERE name = 'lxReverse'"), 1);
  EXPECT_EQ(rig_.WordRows(), rows);  // short words still left out
  window.QueryEdit()->setText("*ells");
  window.RunSearch();
  EXPECT_EQ(window.HitList()->rowCount(), 1);
}

// The index as stored: every row of the words table and its stored record locations.
std::vector<std::string> IndexImage(VisualRig& rig) {
  // Ordered by rowid, so two equal images mean the same rows stored in the same order; "locations"
  // separates the words rows from the locations row.
  std::vector<std::string> image = rig.Rows("SELECT * FROM docs_words ORDER BY rowid");
  image.push_back("locations");
  for (std::string& row : rig.Rows("SELECT * FROM lexhound_locations WHERE words = 'docs_words'"))
    image.push_back(std::move(row));
  return image;
}

// The locations the window lists for `query`.
std::vector<std::string> Hits(gui::TSearchWindow& window, const QString& query) {
  // RunSearch runs the search at once, so the hit list is filled when it returns.
  window.QueryEdit()->setText(query);
  window.RunSearch();
  std::vector<std::string> hits;
  for (int row = 0; row < window.HitList()->rowCount(); ++row)
    hits.push_back(window.HitList()->item(row, 0)->text().toStdString());
  return hits;
}

bool BuildTableLeft(VisualRig& rig) {
  // docs_words_building is the table a window build writes to, the name given in the cannot-start
  // test's status message.
  return rig.Scalar("SELECT count(*) FROM sqlite_master WHERE name = 'docs_words_building'") > 0;
}

// A build that does not complete, however it ends, leaves the index it would have replaced as it
// was, searchable, with no build table behind.
class SearchWindowRebuildTest : public ::testing::Test {
 protected:
  // 300 generated records give an index image of well over 20 rows, which the tests require.
  SearchWindowRebuildTest() : rig_(VisualRig::Generated(300)) {
    QStandardPaths::setTestModeEnabled(true);
    rig_.Make().Execute();
    rig_.Words().Close();  // the window's build needs the words table to itself
  }
  ~SearchWindowRebuildTest() override { ProcessEvents(); }
  VisualRig rig_;
};

TEST_F(SearchWindowRebuildTest, ACancelledBuildLeavesTheIndexAsItWas) {
  const std::vector<std::string> before = IndexImage(rig_);
  ASSERT_GT(before.size(), 20u);
  gui::TSearchWindow window(Options(rig_));
  const std::vector<std::string> hits = Hits(window, "apple pie");
  ASSERT_FALSE(hits.empty());
  // A record written since the index was built: a build that completed would find it.
  rig_.Exec("INSERT INTO docs VALUES (301, 'Late', 'unicorn')");

  bool cancelled = false;
  // A zero-delay timer fires only when the event loop turns, and nothing here turns it but
  // BuildIndex, so the click lands on the progress dialog mid-build. An ASSERT inside the lambda
  // only leaves the lambda, which is why cancelled is checked afterwards.
  QTimer::singleShot(0, [&] {
    auto* progress = window.findChild<TlxProgressDlg*>();
    ASSERT_NE(progress, nullptr);
    progress->CancelButton()->click();
    cancelled = true;
  });
  EXPECT_FALSE(window.BuildIndex());
  ASSERT_TRUE(cancelled);
  EXPECT_TRUE(window.Status()->text().startsWith("Build cancelled after"))
      << window.Status()->text().toStdString();
  EXPECT_TRUE(window.Status()->text().endsWith("the index is left as it was."));

  EXPECT_EQ(IndexImage(rig_), before);
  EXPECT_FALSE(BuildTableLeft(rig_));
  EXPECT_EQ(Hits(window, "apple pie"), hits);
  // Record 301 was added after the index was built, so finding nothing shows that no part of the
  // cancelled build was kept.
  EXPECT_TRUE(Hits(window, "unicorn").empty());
}

TEST_F(SearchWindowRebuildTest, ABuildThatCannotStartLeavesTheIndexAndTheTableInItsWay) {
  const std::vector<std::string> before = IndexImage(rig_);
  // A table with the build's name that is not a words table: the build must refuse to start and
  // leave this table and its one row untouched.
  rig_.Exec("CREATE TABLE docs_words_building (note TEXT)");
  rig_.Exec("INSERT INTO docs_words_building VALUES ('mine')");
  gui::TSearchWindow window(Options(rig_));
  const std::vector<std::string> hits = Hits(window, "salt water");
  ASSERT_FALSE(hits.empty());

  EXPECT_FALSE(window.BuildIndex());
  EXPECT_EQ(window.Status()->text().toStdString(),
            "Build failed: table 'docs_words_building' exists and is not a Lexhound words table; "
            "choose another --words");
  EXPECT_EQ(IndexImage(rig_), before);
  EXPECT_EQ(rig_.Rows("SELECT * FROM docs_words_building"), std::vector<std::string>{"4:mine|"});
  EXPECT_EQ(Hits(window, "salt water"), hits);
}

TEST_F(SearchWindowRebuildTest, ACompletedBuildReplacesTheIndex) {
  const std::vector<std::string> before = IndexImage(rig_);
  rig_.Exec("INSERT INTO docs VALUES (301, 'Late', 'unicorn')");
  gui::TSearchWindow window(Options(rig_));
  ASSERT_TRUE(Hits(window, "unicorn").empty());

  window.QueryEdit()->clear();
  ASSERT_TRUE(window.BuildIndex()) << window.Status()->text().toStdString();
  // 301 records: the 300 generated ones plus record 301, added after the first index.
  EXPECT_EQ(window.Status()->text().toStdString(), "Index built from 301 records.");
  EXPECT_FALSE(BuildTableLeft(rig_));
  EXPECT_NE(IndexImage(rig_), before);
  EXPECT_EQ(rig_.Scalar("SELECT count(*) FROM docs_words WHERE lxWord LIKE 'unicorn'"), 1);
  EXPECT_EQ(Hits(window, "unicorn"), std::vector<std::string>{"301"});
  // The stored record locations went with the finished table.
  EXPECT_EQ(rig_.Scalar("SELECT highest FROM lexhound_locations WHERE words = 'docs_words'"), 301);
}

TEST_F(SearchWindowTest, AMissingDatabaseIsAClearError) {
  gui::TSearchWindowOptions options = Options(rig_);
  options.database += ".missing";
  // The constructor itself throws, so no window is left to close.
  EXPECT_THROW(gui::TSearchWindow window(options), std::runtime_error);
}

}  // namespace
}  // namespace lexhound::test
