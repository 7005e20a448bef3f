#pragma once

// The progress window of a build or an append: two gauges (records read, words written), a panel of
// statistics that the user can expand, and a Cancel button that aborts the engine while it runs.

#include <QDialog>
#include <QPointer>
#include <cstdint>
#include <functional>

#include "engine/lxBase.h"
#include "platform/Classes.h"

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

namespace lexhound {

// The window. It follows its engine through the engine's state-change event and the links' progress
// events, which TlxProgressDialog hands over to it for the length of a run.
class TlxProgressDlg : public QDialog {
 public:
  explicit TlxProgressDlg(QWidget* parent = nullptr);

  bool AutoClose() const { return auto_close_; }
  void SetAutoClose(bool value) { auto_close_ = value; }
  bool CanExpand() const { return can_expand_; }
  // False first collapses an expanded window.
  void SetCanExpand(bool value);
  bool Expanded() const { return expanded_; }
  // Shows or hides the statistics panel, growing or shrinking the window by its height; only while
  // CanExpand.
  void SetExpanded(bool value);
  std::int32_t RefreshInterval() const { return refresh_interval_; }
  void SetRefreshInterval(std::int32_t value) { refresh_interval_ = value; }
  TlxEngine* Engine() const { return engine_; }
  void SetEngine(TlxEngine* engine) { engine_ = engine; }

  // Resets the window for a run of `engine`: gauge ranges, caption, start time; shows the window.
  void StartBuild(TlxEngine& engine);
  // The run ended: closes the window with AutoClose, else shows the final figures and Close.
  void Finished();
  // Cancel shown, Close hidden, values empty, gauges at 0.
  void Clear();
  // Refreshes the statistics (when the panel is visible or `force`) and one gauge: the reading gauge
  // when `reading`, else the writing gauge.
  void UpdateStats(bool reading, bool force);
  // The engine's state-change event while the window exists; the engine still reports the old state.
  void StateChange(TObject* sender, TEngineStates new_state);
  // After each record read and each words row written: refresh at most once per RefreshInterval,
  // then let the user interface process its pending events.
  void ReadingProgress(TObject* sender);
  void WritingProgress(TObject* sender);

  // The handler of the window's closing (the owner component's).
  std::function<void()> OnFormClose;

  // The parts of the window, for the application's adjustments (OnFormCreate) and for tests.
  QProgressBar* ReadingGauge() const { return reading_gauge_; }
  QProgressBar* WritingGauge() const { return writing_gauge_; }
  QPushButton* CancelButton() const { return cancel_button_; }
  QPushButton* CloseButton() const { return close_button_; }
  QFrame* StatisticsPanel() const { return stats_panel_; }
  QLabel* WordCountValue() const { return word_count_; }
  QLabel* ElapsedValue() const { return elapsed_; }
  QLabel* MemoryValue() const { return memory_; }
  QLabel* PeakMemoryValue() const { return peak_memory_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void reject() override;

 private:
  void CancelClick();
  void ShowClose();
  // Time for a refresh: more than RefreshInterval since the last one (which is then now).
  bool RefreshDue();
  void SetWritingMaximum();
  std::int32_t OmitCount() const;

  bool auto_close_ = true;
  bool can_expand_ = true;
  bool expanded_ = false;
  std::int32_t refresh_interval_ = 500;
  TlxEngine* engine_ = nullptr;
  bool is_make_ = false;
  std::uint32_t start_tick_ = 0;
  std::uint32_t last_refresh_ = 0;
  bool closing_ = false;

  QFrame* stats_panel_ = nullptr;
  QLabel* word_count_ = nullptr;
  QLabel* elapsed_ = nullptr;
  QLabel* memory_ = nullptr;
  QLabel* peak_memory_ = nullptr;
  QProgressBar* reading_gauge_ = nullptr;
  QProgressBar* writing_gauge_ = nullptr;
  QPushButton* cancel_button_ = nullptr;
  QPushButton* close_button_ = nullptr;
};

// The component an application places beside its make or append engine: it creates the progress
// window on the first state change of a run and frees it when the window closes.
class TlxProgressDialog : public TComponent {
  LEXHOUND_CLASS(TlxProgressDialog, TComponent)

 public:
  // At design time, takes the first make component of its owner as Engine.
  explicit TlxProgressDialog(TComponent* owner = nullptr);
  ~TlxProgressDialog() override;

  bool AutoClose() const { return auto_close_; }
  void SetAutoClose(bool value) { auto_close_ = value; }
  bool Expanded() const { return expanded_; }
  void SetExpanded(bool value) { expanded_ = value; }
  std::int32_t RefreshInterval() const { return refresh_interval_; }
  void SetRefreshInterval(std::int32_t value) { refresh_interval_ = value; }
  TlxEngine* Engine() const { return engine_; }
  // The previous engine gets its events back (cleared); the new one's state changes come here.
  void SetEngine(TlxEngine* value);
  double Version() const { return 2.2; }

  // The window of the run in progress (or of the last one, until it is closed); null before.
  TlxProgressDlg* Window() const { return window_; }

  // Installed as the engine's OnStateChange between runs.
  void StateChange(TObject* sender, TEngineStates new_state);
  // Installed as the window's close handler.
  void FormClose();

  // Fired each time a window has been set up for a run.
  std::function<void(TObject* sender)> OnFormCreate;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  // The engine's state-change event back to this component, the links' progress events cleared.
  void TakeBackEvents();

  bool auto_close_ = true;
  bool expanded_ = false;
  std::int32_t refresh_interval_ = 500;
  TlxEngine* engine_ = nullptr;
  QPointer<TlxProgressDlg> window_;
};

}  // namespace lexhound
