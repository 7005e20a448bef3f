#pragma once

// The statistics window of an updater: how the word cache and the words table were used while the
// application edited its records, with buttons to reset the counters, write the unwritten words and
// flush the cache.

#include <QDialog>
#include <QPointer>
#include <array>
#include <cstdint>
#include <vector>

#include "engine/lxUpdate.h"
#include "links/lxDSUpdates.h"
#include "platform/Classes.h"
#include "platform/Set.h"

class QAction;
class QFrame;
class QGridLayout;
class QLabel;
class QMenu;
class QPushButton;

namespace lexhound {

enum class TlxUpdatePanel : std::uint8_t { upCache = 0, upMemory = 1, upWords = 2, upCounter = 3 };
using TlxUpdatePanels = TSet<TlxUpdatePanel>;

class TlxUpdateDlg : public QDialog {
 public:
  explicit TlxUpdateDlg(QWidget* parent = nullptr);

  bool Expanded() const { return expanded_; }
  // Shows or hides the extra column of every panel; expanding refreshes.
  void SetExpanded(bool value);
  TlxUpdatePanels Panels() const { return panels_; }
  // Shows exactly these panels, stacked; an empty set or the current one is ignored.
  void SetPanels(TlxUpdatePanels value);
  std::int32_t RefreshInterval() const { return refresh_interval_; }
  void SetRefreshInterval(std::int32_t value) { refresh_interval_ = value; }
  TlxBaseUpdate* Updater() const { return updater_; }
  void SetUpdater(TlxBaseUpdate* value) { updater_ = value; }

  // Fills the visible panels from the updater's cache and words link, at most once per
  // RefreshInterval and not while minimised; then lets the user interface process its events.
  void UpdateStatistics();
  // Refreshes now, whatever the interval.
  void RefreshNow();

  // The buttons' work.
  void ResetClick();
  void WriteClick();
  void FlushClick();

  // For tests and the application: a value by panel, row and column (as laid out in the window),
  // a panel's frame, the buttons and the pop-up menu.
  QLabel* Value(TlxUpdatePanel panel, int row, int column) const;
  QFrame* Panel(TlxUpdatePanel panel) const { return panels_frames_[static_cast<int>(panel)]; }
  QPushButton* ResetButton() const { return reset_button_; }
  QPushButton* WriteButton() const { return write_button_; }
  QPushButton* FlushButton() const { return flush_button_; }
  QMenu* PopupMenu() const { return menu_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  struct TPanelParts {
    std::vector<std::vector<QLabel*>> values;  // [row][column]
    std::vector<QWidget*> extra;               // the column shown only when expanded
  };
  QFrame* MakePanel(TlxUpdatePanel panel, const char* const* rows, int row_count, const char* const* columns);
  void Fill();
  void UpdateMenu();

  bool expanded_ = false;
  TlxUpdatePanels panels_;
  std::int32_t refresh_interval_ = 500;
  TlxBaseUpdate* updater_ = nullptr;
  std::uint32_t last_refresh_ = 0;

  std::array<QFrame*, 4> panels_frames_{};
  std::array<TPanelParts, 4> parts_;
  QPushButton* reset_button_ = nullptr;
  QPushButton* write_button_ = nullptr;
  QPushButton* flush_button_ = nullptr;
  QMenu* menu_ = nullptr;
  std::array<QAction*, 4> panel_actions_{};
  QAction* expand_action_ = nullptr;
};

// The component an application places beside an updater (or an updater-aware dataset): it shows the
// statistics window, refreshed after each record change the dataset reports.
class TlxUpdateDialog : public TComponent, public TlxUpdateListener {
  LEXHOUND_CLASS(TlxUpdateDialog, TComponent)

 public:
  // At design time, offers itself to its owner's datasets (the notify-dataset message) and takes the
  // updater of the first that answers.
  explicit TlxUpdateDialog(TComponent* owner = nullptr);
  ~TlxUpdateDialog() override;

  bool Expanded() const { return expanded_; }
  void SetExpanded(bool value);
  TlxUpdatePanels Panels() const { return panels_; }
  void SetPanels(TlxUpdatePanels value);
  std::int32_t RefreshInterval() const { return refresh_interval_; }
  void SetRefreshInterval(std::int32_t value);
  TlxBaseUpdate* Updater() const { return updater_; }
  void SetUpdater(TlxBaseUpdate* value) override;
  double Version() const { return 2.2; }

  // The window, once the first refresh with an updater has made it.
  TlxUpdateDlg* Window() const { return window_; }

  // Creates and shows the window on first use, then refreshes it.
  virtual void UpdateStatistics();
  // The handler an updater-aware dataset calls after each change it reports: without an updater
  // yet, asks the dataset for its own first.
  void UpdateEvent(TObject* sender) override;
  // Passes the settings on to the window.
  void Resync();

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  // Sends the notify-dataset message to `component`; true when it answered.
  bool Offer(TComponent* component);

  bool expanded_ = false;
  TlxUpdatePanels panels_{TlxUpdatePanel::upCache, TlxUpdatePanel::upWords};
  std::int32_t refresh_interval_ = 500;
  TlxBaseUpdate* updater_ = nullptr;
  QPointer<TlxUpdateDlg> window_;
};

}  // namespace lexhound
