/*
 * Exercises the update-statistics dialog against a working update pipeline. The fixture builds an
 * index, wires a text link and a words link over the SQLite tables into an updater that shares the
 * rig's cache, and gives that updater to the docs table so every posted edit passes through it.
 * Each test hands the updater to the dialog, either through UpdateEvent with the table as sender
 * or by SetUpdater. It then edits rows with EditBody and compares the window's labels with the
 * words link counters and the cache statistics.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <string>

#include "VisualRig.h"
#include "engine/lxUpdate.h"
#include "visual/lxUpdDlg.h"

namespace lexhound::test {
namespace {

using P = TlxUpdatePanel;

// Delivers the event synchronously through sendEvent, so the widget's handler has already run when
// the next assertion reads the panels.
void DoubleClick(QWidget& widget) {
  QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(2, 2), widget.mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&widget, &event);
}

// toInt yields 0 for empty or non-numeric text, so a blank label compares equal to a zero counter.
int Number(const QLabel* label) { return label->text().toInt(); }

// An index built from a few records, an updater with a cache over it, and the text table opened as
// the SQLite driver's updater-aware table: edits made through it change the index at once.
class UpdateDialogTest : public ::testing::Test {
 protected:
  UpdateDialogTest() : rig_(VisualRig::Generated(20)) {
    // The index is made before any link or updater exists, so the updater starts over records that
    // are already indexed.
    rig_.Make().Execute();
    TComponent& root = rig_.Root();
    // Every component is owned by the rig's root, so it is destroyed with the rig and never by the
    // fixture.
    table_ = MakeOwned<TlxSQLiteTable>(root);
    table_->SetDatabase(&rig_.Database());
    table_->SetTableName("docs");
    auto* text = MakeOwned<TlxTextSQLiteLink>(root);
    text->SetSQLiteTable(table_);
    auto* words_table = MakeOwned<TSQLiteTable>(root);
    words_table->SetDatabase(&rig_.Database());
    words_table->SetTableName("docs_words");
    auto* words = MakeOwned<TlxWordsSQLiteLink>(root);
    words->SetSQLiteTable(words_table);
    update_ = MakeOwned<TlxUpdate>(root);
    update_->SetTextLink(text);
    update_->SetWordsLink(words);
    update_->SetCache(&rig_.Cache());
    update_->Initialize();
    // The updater is initialized with both links and the cache in place before the table is given
    // it and opened.
    table_->SetUpdater(update_);
    table_->Open();

    dialog_ = MakeOwned<TlxUpdateDialog>(root);
    // With an interval of 0, figures read right after an edit are not held back by throttling; one
    // test raises the interval to check exactly that.
    dialog_->SetRefreshInterval(0);
  }
  // Pending events run while the rig and the dialog still exist.
  ~UpdateDialogTest() override { ProcessEvents(); }

  void EditBody(std::int64_t id, const std::string& body) {
    // A fatal assertion here returns only from this helper, so the calling test carries on after a
    // failed Locate.
    ASSERT_TRUE(table_->Locate("id", {TValue(id)}));
    // Edit, set and Post go through the dataset, so the change reaches the updater the table
    // holds.
    table_->Edit();
    table_->FieldByName("body")->SetAsString(body);
    table_->Post();
  }

  VisualRig rig_;
  TlxSQLiteTable* table_ = nullptr;
  TlxUpdate* update_ = nullptr;
  TlxUpdateDialog* dialog_ = nullptr;
};

TEST_F(UpdateDialogTest, TheDatasetHandsOverItsUpdaterAndReportsEachEdit) {
  dialog_->SetPanels({P::upCache, P::upMemory, P::upWords, P::upCounter});
  // The first report comes from the application; the dataset answers the notify message with its
  // updater and calls the dialog after every change from then on.
  dialog_->UpdateEvent(table_);
  // The dialog learned the updater from the table it received as sender, not from SetUpdater.
  EXPECT_EQ(dialog_->Updater(), update_);
  ASSERT_NE(dialog_->Window(), nullptr);
  TlxUpdateDlg& window = *dialog_->Window();
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.windowTitle().toStdString(), "Update Statistics");

  EditBody(3, "a brand new zebra text");
  EditBody(4, "another zebra");
  TlxWordsLink& words = *update_->WordsLink();
  EXPECT_GT(words.Edits() + words.Inserts(), 0);
  // In the cache panel, column 1 holds the words link's reads, inserts, edits and deletes in rows
  // 0 to 3, and column 0 holds the cache's hits and adds.
  EXPECT_EQ(Number(window.Value(P::upCache, 0, 1)), words.Reads());
  EXPECT_EQ(Number(window.Value(P::upCache, 1, 1)), words.Inserts());
  EXPECT_EQ(Number(window.Value(P::upCache, 2, 1)), words.Edits());
  EXPECT_EQ(Number(window.Value(P::upCache, 3, 1)), words.Deletes());
  EXPECT_EQ(Number(window.Value(P::upCache, 0, 0)), rig_.Cache().HitCount());
  EXPECT_EQ(Number(window.Value(P::upCache, 1, 0)), rig_.Cache().AddCount());
  EXPECT_GT(rig_.Cache().AddCount(), 0);
  // Used memory is shown in whole KiB by integer division, e.g. 5000 bytes shows as 4, while the
  // limit in column 2 is shown unscaled.
  EXPECT_EQ(Number(window.Value(P::upMemory, 0, 0)), rig_.Cache().MemoryUsed() / 1024);
  EXPECT_EQ(Number(window.Value(P::upMemory, 0, 2)), rig_.Cache().MemoryLimit());
  TCacheStats stats;
  rig_.Cache().GetCacheStats(stats);
  // Row 0 of the words panel shows the cache's normal entries, and the counter panel shows the
  // current count.
  EXPECT_EQ(Number(window.Value(P::upWords, 0, 0)), stats.Normal);
  EXPECT_EQ(Number(window.Value(P::upCounter, 0, 0)), stats.Current);
  EXPECT_GT(stats.Current, 0);
  Screenshot(window, "update-all-panels");

  // Reset zeroes the cache panel; the other panels keep their figures.
  const QString current = window.Value(P::upCounter, 0, 0)->text();
  window.ResetButton()->click();
  // Only columns 0 and 1 of the four rows are checked; the streamed row and column name the
  // failing cell.
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 2; ++col) EXPECT_EQ(window.Value(P::upCache, row, col)->text(), "0") << row << col;
  EXPECT_EQ(window.Value(P::upCounter, 0, 0)->text(), current);
}

TEST_F(UpdateDialogTest, WriteAndFlushEmptyTheCacheOfDelayedWrites) {
  // With delayed writes on, edited words stay in the cache until Write sends them to the words
  // table.
  update_->SetDelayedWrites(true);
  dialog_->SetUpdater(update_);
  dialog_->SetPanels({P::upCache, P::upWords});
  dialog_->SetExpanded(true);
  // The handler reports every post to the dialog as the application would, which is what gives the
  // window its figures here.
  table_->AfterUpdate() = [this](TObject* sender) { dialog_->UpdateEvent(sender); };
  EditBody(5, "zebra crossing");
  TlxUpdateDlg& window = *dialog_->Window();
  EXPECT_GT(Number(window.Value(P::upWords, 0, 2)), 0);  // unwritten words

  // Writing moves the unwritten words into the written columns, so column 2 drops to 0 while
  // column 0 or 1 rises.
  window.WriteButton()->click();
  EXPECT_EQ(Number(window.Value(P::upWords, 0, 2)), 0);
  EXPECT_GT(Number(window.Value(P::upWords, 0, 0)) + Number(window.Value(P::upWords, 0, 1)), 0);
  // The written word is in the words table now.
  rig_.Search("zebra");
  EXPECT_EQ(rig_.Searcher().MatchCount(), 1);

  // Flush empties both the normal and the compressed entries of the cache.
  window.FlushButton()->click();
  TCacheStats stats;
  rig_.Cache().GetCacheStats(stats);
  EXPECT_EQ(stats.Normal + stats.Compressed, 0);
  EXPECT_EQ(Number(window.Value(P::upWords, 0, 0)), 0);
  EXPECT_EQ(Number(window.Value(P::upWords, 0, 1)), 0);
}

TEST_F(UpdateDialogTest, ExpandedShowsTheExtraColumns) {
  dialog_->SetUpdater(update_);
  dialog_->UpdateStatistics();
  TlxUpdateDlg& window = *dialog_->Window();
  window.adjustSize();
  // The width is taken after adjustSize so that it reflects the collapsed layout.
  const int narrow = window.sizeHint().width();
  EXPECT_FALSE(window.Value(P::upCache, 0, 2)->isVisible());  // Blob
  // Limit (of the hidden memory panel)
  EXPECT_FALSE(window.Value(P::upMemory, 0, 2)->isVisibleTo(window.Panel(P::upMemory)));
  Screenshot(window, "update-collapsed");
  dialog_->SetExpanded(true);
  EXPECT_TRUE(window.Value(P::upCache, 0, 2)->isVisible());
  EXPECT_TRUE(window.Value(P::upMemory, 0, 2)->isVisibleTo(window.Panel(P::upMemory)));
  // Even when expanded, the edits row has no blob cell.
  EXPECT_FALSE(window.Value(P::upCache, 2, 2)->isVisible());  // no blob figure for edits
  EXPECT_GT(window.sizeHint().width(), narrow);
  // The expand toggle is the popup menu's last action.
  EXPECT_TRUE(window.PopupMenu()->actions().back()->isChecked());
  Screenshot(window, "update-expanded");
}

TEST_F(UpdateDialogTest, PanelsByMenuAndDoubleClick) {
  dialog_->SetUpdater(update_);
  dialog_->UpdateStatistics();
  TlxUpdateDlg& window = *dialog_->Window();
  // Without SetPanels, the window shows the cache and words panels.
  EXPECT_EQ(window.Panels(), (TlxUpdatePanels{P::upCache, P::upWords}));
  EXPECT_FALSE(window.Panel(P::upMemory)->isVisible());
  const QList<QAction*> items = window.PopupMenu()->actions();
  EXPECT_TRUE(items[0]->isChecked());
  EXPECT_FALSE(items[1]->isChecked());
  items[1]->trigger();  // Memory
  EXPECT_TRUE(window.Panel(P::upMemory)->isVisible());
  EXPECT_TRUE(items[1]->isChecked());

  // Double-clicking a panel hides it, leaving memory as the only visible one.
  DoubleClick(*window.Panel(P::upCache));
  DoubleClick(*window.Panel(P::upWords));
  EXPECT_EQ(window.Panels(), TlxUpdatePanels{P::upMemory});
  // The only visible panel stays.
  DoubleClick(*window.Panel(P::upMemory));
  EXPECT_TRUE(window.Panel(P::upMemory)->isVisible());
  // The menu cannot hide the last visible panel either: its item stays checked.
  items[1]->trigger();
  EXPECT_TRUE(items[1]->isChecked());
  EXPECT_TRUE(window.Panel(P::upMemory)->isVisible());
  // The background brings all four back.
  DoubleClick(window);
  for (P panel : {P::upCache, P::upMemory, P::upWords, P::upCounter}) EXPECT_TRUE(window.Panel(panel)->isVisible());
}

TEST_F(UpdateDialogTest, RefreshesAtMostOncePerInterval) {
  // A 60-second interval keeps the second UpdateStatistics from repainting, so the reads label
  // still shows the old text.
  dialog_->SetRefreshInterval(60000);
  dialog_->SetUpdater(update_);
  dialog_->UpdateStatistics();  // shows the window, which refreshes at once
  TlxUpdateDlg& window = *dialog_->Window();
  const QString reads = window.Value(P::upCache, 0, 1)->text();
  EditBody(6, "zebra again");
  dialog_->UpdateStatistics();
  EXPECT_EQ(window.Value(P::upCache, 0, 1)->text(), reads);
  // RefreshNow ignores the interval, so the edit made above now shows in the edits row.
  window.RefreshNow();
  EXPECT_NE(window.Value(P::upCache, 2, 1)->text(), "0");
}

TEST_F(UpdateDialogTest, WithoutACacheOnlyTheDiskColumnMoves) {
  dialog_->SetUpdater(update_);
  dialog_->SetPanels({P::upCache, P::upMemory});
  dialog_->UpdateStatistics();
  TlxUpdateDlg& window = *dialog_->Window();
  const QString cache_hits = window.Value(P::upCache, 0, 0)->text();
  const QString memory = window.Value(P::upMemory, 0, 0)->text();
  // The cache is removed after the first refresh, so its hit and memory figures must stay frozen
  // while the words link's edit counter keeps moving.
  update_->SetCache(nullptr);
  EditBody(7, "zebra without cache");
  window.RefreshNow();
  EXPECT_EQ(window.Value(P::upCache, 0, 0)->text(), cache_hits);
  EXPECT_EQ(window.Value(P::upMemory, 0, 0)->text(), memory);
  EXPECT_EQ(Number(window.Value(P::upCache, 2, 1)), update_->WordsLink()->Edits());
  EXPECT_GT(update_->WordsLink()->Edits(), 0);
}

TEST_F(UpdateDialogTest, RemovingTheUpdaterClearsIt) {
  dialog_->SetUpdater(update_);
  dialog_->UpdateStatistics();
  // The table drops the updater before it is deleted, so only the dialog and its window are left
  // holding it, and both must clear their references.
  table_->SetUpdater(nullptr);
  delete update_;
  EXPECT_EQ(dialog_->Updater(), nullptr);
  EXPECT_EQ(dialog_->Window()->Updater(), nullptr);
}

}  // namespace
}  // namespace lexhound::test
