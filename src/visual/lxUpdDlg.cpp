/*
 * Builds the statistics window of an updater and the component that owns it. TlxUpdateDlg lays out
 * four framed panels of numeric labels: cache, memory, words and counters. It fills the visible
 * panels from the updater's cache and words link, at most once per refresh interval. It also
 * handles the buttons, the pop-up menu and double-clicks. TlxUpdateDialog keeps the settings and
 * the updater, creates the window on the first refresh that has an updater, and copies its
 * settings into the window through Resync. When the updater is freed, it clears that updater both
 * in itself and in the window.
 */
#include "visual/lxUpdDlg.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/DataSet.h"
#include "engine/lxCache.h"
#include "platform/Cleanup.h"
#include "platform/Clock.h"
#include "visual/lxPump.h"

namespace lexhound {

namespace {

// The panels in tag order: each one's integer value indexes parts_, panels_frames_, panel_actions_
// and the menu names.
constexpr TlxUpdatePanel kAllPanels[] = {TlxUpdatePanel::upCache, TlxUpdatePanel::upMemory,
                                         TlxUpdatePanel::upWords, TlxUpdatePanel::upCounter};

void Show(QLabel* label, std::int64_t value) { label->setText(QString::number(value)); }

// The wait cursor for the length of a scope.
class TWaitCursor {
 public:
  // Override cursors stack, so the destructor's restore undoes exactly this one push, also when
  // the scope is left by an exception.
  TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// TlxUpdateDlg

TlxUpdateDlg::TlxUpdateDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Update Statistics");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

  // Row and column captions of each panel; the third column of every panel is the one that
  // expanding shows.
  static const char* const kCacheRows[] = {"Reads", "Inserts", "Edits", "Deletes"};
  static const char* const kCacheColumns[] = {"Cache", "Disk", "Blob"};
  static const char* const kMemoryRows[] = {"Memory"};
  static const char* const kMemoryColumns[] = {"Current", "Maximum", "Limit"};
  static const char* const kWordsRows[] = {"Words"};
  static const char* const kWordsColumns[] = {"Normal", "Compress", "Unwritten"};
  static const char* const kCounterRows[] = {"Counters"};
  static const char* const kCounterColumns[] = {"Current", "Compress", "Purge"};

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(9, 9, 9, 9);
  layout->setSpacing(7);
  // A fixed-size constraint makes the window shrink and grow with the panels that SetPanels shows
  // or hides.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(MakePanel(TlxUpdatePanel::upCache, kCacheRows, 4, kCacheColumns));
  layout->addWidget(MakePanel(TlxUpdatePanel::upMemory, kMemoryRows, 1, kMemoryColumns));
  layout->addWidget(MakePanel(TlxUpdatePanel::upWords, kWordsRows, 1, kWordsColumns));
  layout->addWidget(MakePanel(TlxUpdatePanel::upCounter, kCounterRows, 1, kCounterColumns));
  // Edits and deletes have no blob figure.
  for (int row : {2, 3}) parts_[0].values[row][2]->setVisible(false);

  reset_button_ = new QPushButton("Reset ", this);
  reset_button_->setToolTip("Reset statistics");
  write_button_ = new QPushButton("Write", this);
  write_button_->setToolTip("Write unwritten indexes to disk");
  flush_button_ = new QPushButton("Flush", this);
  flush_button_->setToolTip("Write indexes and clear the cache");
  auto* buttons = new QHBoxLayout();
  buttons->addWidget(reset_button_);
  buttons->addWidget(write_button_);
  buttons->addWidget(flush_button_);
  layout->addLayout(buttons);
  connect(reset_button_, &QPushButton::clicked, this, [this] { ResetClick(); });
  connect(write_button_, &QPushButton::clicked, this, [this] { WriteClick(); });
  connect(flush_button_, &QPushButton::clicked, this, [this] { FlushClick(); });

  menu_ = new QMenu(this);
  static const char* const kMenuNames[] = {"Cache", "Memory", "Words", "LRU"};
  for (TlxUpdatePanel panel : kAllPanels) {
    const int tag = static_cast<int>(panel);
    QAction* action = menu_->addAction(kMenuNames[tag]);
    action->setCheckable(true);
    connect(action, &QAction::triggered, this, [this, panel](bool checked) {
      SetPanels(checked ? panels_ + panel : panels_ - panel);
      UpdateMenu();  // an ignored change keeps the check mark where it was
    });
    panel_actions_[tag] = action;
  }
  menu_->addSeparator();
  expand_action_ = menu_->addAction("Expand");
  expand_action_->setCheckable(true);
  connect(expand_action_, &QAction::triggered, this, [this](bool checked) { SetExpanded(checked); });

  // expanded_ starts false, so SetExpanded(false) would return at once; the extra columns are
  // hidden here directly instead.
  for (auto& parts : parts_)
    for (QWidget* extra : parts.extra) extra->setVisible(false);
  // Shows the cache and memory panels and hides the others. Nothing is filled yet, because
  // UpdateStatistics returns while there is no updater.
  SetPanels({TlxUpdatePanel::upCache, TlxUpdatePanel::upMemory});
}

// The frame gets the dialog as event filter, so eventFilter sees double-clicks on it. Row 0 holds
// bold headings in grid columns 1 to 3, and each caption row gets three value labels that start at
// "0". Every third-column heading and value goes into `extra`, which SetExpanded toggles.
QFrame* TlxUpdateDlg::MakePanel(TlxUpdatePanel panel, const char* const* rows, int row_count,
                                const char* const* columns) {
  const int tag = static_cast<int>(panel);
  auto* frame = new QFrame(this);
  frame->setFrameShape(QFrame::StyledPanel);
  frame->installEventFilter(this);
  auto* grid = new QGridLayout(frame);
  grid->setContentsMargins(8, 4, 8, 4);
  grid->setHorizontalSpacing(12);
  grid->setVerticalSpacing(2);
  grid->setColumnMinimumWidth(0, 60);
  TPanelParts& parts = parts_[tag];
  for (int c = 0; c < 3; ++c) {
    auto* heading = new QLabel(columns[c], frame);
    heading->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont font = heading->font();
    font.setBold(true);
    heading->setFont(font);
    heading->setMinimumWidth(56);
    grid->addWidget(heading, 0, c + 1);
    if (c == 2) parts.extra.push_back(heading);
  }
  for (int r = 0; r < row_count; ++r) {
    grid->addWidget(new QLabel(rows[r], frame), r + 1, 0);
    std::vector<QLabel*> values;
    for (int c = 0; c < 3; ++c) {
      auto* value = new QLabel("0", frame);
      value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      grid->addWidget(value, r + 1, c + 1);
      values.push_back(value);
      if (c == 2) parts.extra.push_back(value);
    }
    parts.values.push_back(values);
  }
  panels_frames_[tag] = frame;
  return frame;
}

// at() throws std::out_of_range for a row or column the panel lacks, e.g. row 1 of the memory
// panel, which has one row.
QLabel* TlxUpdateDlg::Value(TlxUpdatePanel panel, int row, int column) const {
  return parts_[static_cast<int>(panel)].values.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(column));
}

// Check marks come from what is actually visible inside the dialog rather than from panels_, so
// they stay right even while the dialog itself is hidden.
void TlxUpdateDlg::UpdateMenu() {
  for (TlxUpdatePanel panel : kAllPanels)
    panel_actions_[static_cast<int>(panel)]->setChecked(Panel(panel)->isVisibleTo(this));
  expand_action_->setChecked(expanded_);
}

void TlxUpdateDlg::SetPanels(TlxUpdatePanels value) {
  // Refusing the empty set keeps at least one panel on screen: double-clicking the last visible
  // panel, or unchecking its menu item, changes nothing.
  if (value == panels_ || value.Empty()) return;
  // The layout stacks the visible panels 7 pixels apart with the buttons below them, and keeps the
  // window's margin below as above.
  for (TlxUpdatePanel panel : kAllPanels) Panel(panel)->setVisible(value.Contains(panel));
  panels_ = value;
  UpdateMenu();
  UpdateStatistics();
}

void TlxUpdateDlg::SetExpanded(bool value) {
  if (value == expanded_) return;
  expanded_ = value;
  for (int tag = 0; tag < 4; ++tag) {
    for (QWidget* extra : parts_[tag].extra) extra->setVisible(value);
  }
  // Expanding would otherwise show the two blank blob cells of the cache panel again.
  for (int row : {2, 3}) parts_[0].values[row][2]->setVisible(false);
  UpdateMenu();
  if (value) UpdateStatistics();
}

void TlxUpdateDlg::RefreshNow() {
  // Zero marks "never refreshed", which the interval check in UpdateStatistics skips.
  last_refresh_ = 0;
  UpdateStatistics();
}

void TlxUpdateDlg::UpdateStatistics() {
  if (updater_ == nullptr || isMinimized()) return;
  const std::uint32_t now = GetTickCount();
  // The unsigned difference stays right across a tick-counter wrap; a negative interval counts as
  // 0. With the interval at 500 and the last refresh at tick 1000, a call at 1400 returns (400 ≤
  // 500), while a call at 1600 fills the panels.
  if (last_refresh_ != 0 && now - last_refresh_ <= static_cast<std::uint32_t>(std::max(0, refresh_interval_))) return;
  last_refresh_ = now;
  Fill();
  ProcessMessages();
}

void TlxUpdateDlg::Fill() {
  // Either source may be null. Each cache-panel column is filled only when its source exists, so a
  // missing source leaves that column's old figures in place.
  TlxWordsLink* words = updater_->WordsLink();
  TlxBaseCache* cache = updater_->Cache();
  const auto visible = [this](TlxUpdatePanel panel) { return panels_.Contains(panel); };
  if (visible(TlxUpdatePanel::upCache)) {
    const TPanelParts& p = parts_[0];
    if (cache != nullptr) {
      Show(p.values[0][0], cache->HitCount());
      Show(p.values[1][0], cache->AddCount());
      Show(p.values[2][0], cache->HitCount());
      Show(p.values[3][0], cache->DeleteCount());
    }
    if (words != nullptr) {
      Show(p.values[0][1], words->Reads());
      Show(p.values[1][1], words->Inserts());
      Show(p.values[2][1], words->Edits());
      Show(p.values[3][1], words->Deletes());
      Show(p.values[0][2], words->BytesRead());
      Show(p.values[1][2], words->BytesWritten());
    }
  }
  // The memory, words and counter panels all read the cache, so without one they keep their old
  // figures.
  if (cache == nullptr) return;
  if (visible(TlxUpdatePanel::upMemory)) {
    const TPanelParts& p = parts_[1];
    // Used and peak memory are shown divided by 1024 with integer division: 2,621,440 shows as
    // 2560.
    Show(p.values[0][0], cache->MemoryUsed() / 1024);
    Show(p.values[0][1], cache->PeakMemory() / 1024);
    Show(p.values[0][2], cache->MemoryLimit());
  }
  auto* custom = dynamic_cast<TlxCustomCache*>(cache);
  // Both remaining panels read one TCacheStats, fetched only when at least one of them is visible
  // and the cache is a TlxCustomCache.
  if (custom == nullptr || !(visible(TlxUpdatePanel::upWords) || visible(TlxUpdatePanel::upCounter))) return;
  TCacheStats stats;
  custom->GetCacheStats(stats);
  if (visible(TlxUpdatePanel::upWords)) {
    const TPanelParts& p = parts_[2];
    Show(p.values[0][0], stats.Normal);
    Show(p.values[0][1], stats.Compressed);
    Show(p.values[0][2], stats.Unwritten);
  }
  if (visible(TlxUpdatePanel::upCounter)) {
    const TPanelParts& p = parts_[3];
    Show(p.values[0][0], stats.Current);
    Show(p.values[0][1], stats.CompressMark);
    Show(p.values[0][2], stats.PurgeMark);
  }
}

// The buttons show their effect at once, whatever the refresh interval.
void TlxUpdateDlg::ResetClick() {
  if (updater_ == nullptr) return;
  if (updater_->WordsLink() != nullptr) updater_->WordsLink()->ResetCounters();
  if (updater_->Cache() != nullptr) updater_->Cache()->ResetCounters();
  RefreshNow();
}

void TlxUpdateDlg::WriteClick() {
  if (updater_ == nullptr || updater_->Cache() == nullptr) return;
  TWaitCursor wait;
  // Only a TlxCustomUpdate can write its cache; for any other updater the click just refreshes.
  if (auto* update = dynamic_cast<TlxCustomUpdate*>(updater_)) update->WriteCache();
  RefreshNow();
}

void TlxUpdateDlg::FlushClick() {
  if (updater_ == nullptr || updater_->Cache() == nullptr) return;
  TWaitCursor wait;
  updater_->FlushCache();
  RefreshNow();
}

// A double-click on a panel's frame hides that panel. The filter returns true so that the dialog's
// own double-click handler, which shows all panels, does not also run.
bool TlxUpdateDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick) {
    for (TlxUpdatePanel panel : kAllPanels) {
      if (watched == Panel(panel)) {
        SetPanels(panels_ - panel);
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TlxUpdateDlg::mouseDoubleClickEvent(QMouseEvent* event) {
  SetPanels({TlxUpdatePanel::upCache, TlxUpdatePanel::upMemory, TlxUpdatePanel::upWords, TlxUpdatePanel::upCounter});
  event->accept();
}

// UpdateMenu runs first so that the check marks match the panels and the expansion as they are
// now.
void TlxUpdateDlg::contextMenuEvent(QContextMenuEvent* event) {
  UpdateMenu();
  menu_->exec(event->globalPos());
}

void TlxUpdateDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  RefreshNow();
}

void TlxUpdateDlg::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // Refreshes each time the window becomes the active one.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) RefreshNow();
}

// ---------------------------------------------------------------------------------------------
// TlxUpdateDialog

TlxUpdateDialog::TlxUpdateDialog(TComponent* owner) : TComponent(owner) {
  InstallQtMessagePump();
  // Outside design time, the updater comes from SetUpdater or from the first UpdateEvent.
  if (owner == nullptr || !owner->Designing()) return;
  for (int i = 0; i < owner->ComponentCount(); ++i) {
    // Stops at the first dataset that answers the offer.
    if (dynamic_cast<TDataSet*>(owner->Components(i)) != nullptr && Offer(owner->Components(i))) break;
  }
}

TlxUpdateDialog::~TlxUpdateDialog() {
  // Unregisters the free notification from the updater. window_ is a QPointer, so if the window
  // was already destroyed the delete receives null and does nothing.
  SetUpdater(nullptr);
  delete window_.data();
}

bool TlxUpdateDialog::Offer(TComponent* component) {
  TMessage message;
  message.Msg = kNotifyDataSetMessage;
  // The dataset receives this component as a TObject pointer in LParam; a non-zero Result counts
  // as an answer.
  message.LParam = reinterpret_cast<std::intptr_t>(static_cast<TObject*>(this));
  component->Dispatch(message);
  return message.Result != 0;
}

void TlxUpdateDialog::SetExpanded(bool value) {
  expanded_ = value;
  Resync();
}

void TlxUpdateDialog::SetPanels(TlxUpdatePanels value) {
  panels_ = value;
  Resync();
}

void TlxUpdateDialog::SetRefreshInterval(std::int32_t value) {
  refresh_interval_ = value;
  Resync();
}

// Free notification follows the updater, so Notification can clear the pointer before the updater
// is freed. Resync runs even when the value is unchanged.
void TlxUpdateDialog::SetUpdater(TlxBaseUpdate* value) {
  if (value != updater_) {
    if (updater_ != nullptr) updater_->RemoveFreeNotification(this);
    updater_ = value;
    if (value != nullptr) value->FreeNotification(this);
  }
  Resync();
}

// The updater goes in before SetPanels, whose refresh then has something to read, and the interval
// goes in first so that refresh uses it.
void TlxUpdateDialog::Resync() {
  if (window_ == nullptr) return;
  window_->SetRefreshInterval(refresh_interval_);
  window_->SetUpdater(updater_);
  window_->SetPanels(panels_);
  window_->SetExpanded(expanded_);
}

void TlxUpdateDialog::UpdateStatistics() {
  if (updater_ == nullptr) return;
  if (window_ == nullptr) {
    // The window has no parent and is deleted in the destructor; if it is destroyed earlier,
    // window_ turns null and the next call creates a new one.
    window_ = new TlxUpdateDlg();
    Resync();
    window_->show();
  }
  window_->UpdateStatistics();
}

void TlxUpdateDialog::UpdateEvent(TObject* sender) {
  if (updater_ == nullptr) {
    // Only an updater-aware dataset can be asked; any other sender leaves the updater unset, and
    // the UpdateStatistics call below then returns without a window.
    if (auto* data_set = dynamic_cast<TDataSet*>(sender)) Offer(data_set);
  }
  UpdateStatistics();
}

void TlxUpdateDialog::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == TOperation::opRemove && component == updater_) {
    // The updater is going away, so only the pointers are cleared, with no unregistering.
    updater_ = nullptr;
    if (window_ != nullptr) window_->SetUpdater(nullptr);
  }
}

}  // namespace lexhound
