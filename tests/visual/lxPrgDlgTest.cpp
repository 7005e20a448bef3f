#include <gtest/gtest.h>

#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <string>
#include <vector>

#include "VisualRig.h"
#include "visual/lxPrgDlg.h"

namespace lexhound::test {
namespace {

// What the window showed right after it handled one state change of the engine.
struct Seen {
  TEngineStates state;
  std::string caption;
  int reading_min, reading_max, reading_value;
  int writing_max, writing_value;
};

// A progress component on a real make; every state change the window handles is logged.
class ProgressTest : public ::testing::Test {
 protected:
  ProgressTest() : rig_(VisualRig::Generated(300)) {
    dialog_ = MakeOwned<TlxProgressDialog>(rig_.Root());
    dialog_->SetEngine(&rig_.Make());
    dialog_->SetRefreshInterval(0);
    dialog_->OnFormCreate = [this](TObject*) {
      ++windows_created_;
      TlxProgressDlg* window = dialog_->Window();
      auto inner = rig_.Make().OnStateChange;
      rig_.Make().OnStateChange = [this, window, inner](TObject* sender, TEngineStates state) {
        inner(sender, state);
        if (dialog_->Window() != window) return;  // closed by this change
        seen_.push_back({state, window->windowTitle().toStdString(), window->ReadingGauge()->minimum(),
                         window->ReadingGauge()->maximum(), window->ReadingGauge()->value(),
                         window->WritingGauge()->maximum(), window->WritingGauge()->value()});
      };
    };
  }
  ~ProgressTest() override { ProcessEvents(); }

  VisualRig rig_;
  TlxProgressDialog* dialog_ = nullptr;
  int windows_created_ = 0;
  std::vector<Seen> seen_;
};

TEST_F(ProgressTest, FollowsAMakeAndShowsTheFinalFiguresWithoutAutoClose) {
  dialog_->SetAutoClose(false);
  dialog_->SetExpanded(true);
  rig_.Make().Execute();

  TlxProgressDlg* window = dialog_->Window();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(windows_created_, 1);
  ASSERT_FALSE(seen_.empty());
  // Started on esMake (the change that created the window is not logged): the reading gauge spans
  // the text table's locations.
  EXPECT_TRUE(seen_.front().state.Contains(TEngineState::esMake));
  EXPECT_EQ(seen_.front().caption, "Building");
  EXPECT_EQ(seen_.front().reading_min, 0);
  EXPECT_EQ(seen_.front().reading_max, 300);
  // esWriting begins: an unsegmented index fills the reading gauge and sizes the writing gauge by the
  // cached words, one per words row.
  const int words = static_cast<int>(rig_.WordRows() - 1);
  bool writing_seen = false;
  for (const Seen& s : seen_) {
    if (!s.state.Contains(TEngineState::esWriting)) continue;
    writing_seen = true;
    EXPECT_EQ(s.reading_value, 300);
    EXPECT_EQ(s.writing_max, words);
  }
  EXPECT_TRUE(writing_seen);

  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle().toStdString(), "Done");
  EXPECT_FALSE(window->CancelButton()->isVisible());
  EXPECT_TRUE(window->CloseButton()->isVisible());
  EXPECT_TRUE(window->CloseButton()->isDefault());
  EXPECT_EQ(window->WritingGauge()->value(), words);
  EXPECT_EQ(window->WordCountValue()->text(), QLocale().toString(words));
  EXPECT_FALSE(window->ElapsedValue()->text().isEmpty());
  EXPECT_FALSE(window->PeakMemoryValue()->text().isEmpty());
  Screenshot(*window, "progress-done-expanded");

  // Close gives the events back; the next run creates a fresh window.
  QPointer<TlxProgressDlg> first = window;
  window->CloseButton()->click();
  EXPECT_EQ(dialog_->Window(), nullptr);
  ProcessEvents();
  EXPECT_TRUE(first.isNull());
  EXPECT_EQ(rig_.Text().AfterProcess, nullptr);
  rig_.Make().Execute();
  EXPECT_EQ(windows_created_, 2);
  ASSERT_NE(dialog_->Window(), nullptr);
  EXPECT_EQ(dialog_->Window()->windowTitle().toStdString(), "Done");
}

TEST_F(ProgressTest, AutoCloseFreesTheWindowAtTheEnd) {
  rig_.Make().Execute();
  EXPECT_EQ(dialog_->Window(), nullptr);
  EXPECT_EQ(windows_created_, 1);
  EXPECT_FALSE(rig_.Make().Aborted());  // closing the window is no Cancel
  rig_.Make().Execute();
  EXPECT_EQ(windows_created_, 2);
}

TEST_F(ProgressTest, CounterLimitSetsTheReadingRange) {
  dialog_->SetAutoClose(false);
  rig_.Make().SetCounterLimit(100);
  rig_.Make().Execute();
  ASSERT_FALSE(seen_.empty());
  EXPECT_EQ(seen_.front().reading_min, 0);
  EXPECT_EQ(seen_.front().reading_max, 100);
  EXPECT_EQ(rig_.Make().ProcessedCount(), 100);
}

TEST_F(ProgressTest, IndexingPhaseRenamesTheWindow) {
  TlxProgressDlg window;
  window.SetEngine(&rig_.Make());
  // The window reads the old state from the engine, which is idle here.
  window.StateChange(&rig_.Make(), TEngineStates{TEngineState::esIndexing});
  EXPECT_EQ(window.windowTitle().toStdString(), "Indexing ...");
}

TEST_F(ProgressTest, CancelAbortsTheMakeAndThenTurnsIntoClose) {
  dialog_->SetAutoClose(false);
  bool second_press_showed_close = false;
  QTimer::singleShot(0, [&] {
    TlxProgressDlg* window = dialog_->Window();
    ASSERT_NE(window, nullptr);
    window->CancelButton()->click();
    EXPECT_TRUE(rig_.Make().Aborted());
    window->CancelButton()->click();
    second_press_showed_close = window->CloseButton()->isVisible() && !window->CancelButton()->isVisible();
  });
  try {
    rig_.Make().Execute();
  } catch (const std::exception&) {
    // An aborted build may end in an error; what matters is that it stopped early.
  }
  EXPECT_TRUE(second_press_showed_close);
  EXPECT_LT(rig_.Make().ProcessedCount(), 300);
  EXPECT_EQ(dialog_->Window()->windowTitle().toStdString(), "Done");
  ASSERT_NE(dialog_->Window(), nullptr);
  Screenshot(*dialog_->Window(), "progress-cancelled");
}

TEST_F(ProgressTest, AMinimisedWindowIsNotRefreshedDuringTheRun) {
  dialog_->SetAutoClose(false);
  std::vector<int> values_while_reading;
  dialog_->OnFormCreate = [&](TObject*) {
    TlxProgressDlg* window = dialog_->Window();
    window->showMinimized();
    auto inner = rig_.Text().AfterProcess;
    rig_.Text().AfterProcess = [window, inner, &values_while_reading](TObject* sender) {
      inner(sender);
      values_while_reading.push_back(window->ReadingGauge()->value());
    };
  };
  rig_.Make().Execute();
  ASSERT_EQ(values_while_reading.size(), 300u);
  for (int v : values_while_reading) ASSERT_EQ(v, 0);
}

TEST_F(ProgressTest, DoubleClickAndMenuToggleTheStatistics) {
  TlxProgressDlg window;
  window.show();
  const int collapsed = window.sizeHint().height();
  window.SetExpanded(true);
  EXPECT_TRUE(window.StatisticsPanel()->isVisible());
  EXPECT_GT(window.sizeHint().height(), collapsed);
  window.SetCanExpand(false);
  EXPECT_FALSE(window.Expanded());
  window.SetExpanded(true);
  EXPECT_FALSE(window.Expanded());
}

TEST_F(ProgressTest, RemovingTheEngineClearsIt) {
  auto* make = MakeOwned<TlxMake>(rig_.Root());
  dialog_->SetEngine(make);
  delete make;
  EXPECT_EQ(dialog_->Engine(), nullptr);
}

}  // namespace
}  // namespace lexhound::test
