/*
 * Implements the build progress window and the component that creates it. The component hooks an
 * engine's state changes, and on the first one it creates the window and routes the engine's
 * state, reading and writing events straight to it. A start resets the window and sets the reading
 * range. Each reading or writing event refreshes the statistics at most once per interval and
 * pumps events, the start of writing sets the writing range, and the end shows Close or closes.
 * Closing hands the events back to the component and deletes the window later, so the next run
 * gets a fresh one.
 */
#include "visual/lxPrgDlg.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTime>
#include <QVBoxLayout>
#include <algorithm>

#include "engine/lxAppend.h"
#include "engine/lxMake.h"
#include "platform/Clock.h"
#include "visual/lxPump.h"

namespace lexhound {

namespace {

constexpr std::int32_t kUnsegmented = 2147483647;

// A count with thousands separators and no decimals.
QString Thousands(std::int64_t value) {
  QLocale locale;
  // Clearing OmitGroupSeparator makes the locale group digits, so 1234567 reads 1,234,567 in an
  // English locale.
  locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
  return locale.toString(static_cast<qlonglong>(value));
}

QLabel* Heading(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

QProgressBar* Gauge(QWidget* parent) {
  auto* gauge = new QProgressBar(parent);
  // A range of 0 to 0 makes QProgressBar show a busy indicator until a real range is set.
  gauge->setRange(0, 0);
  gauge->setValue(0);
  gauge->setTextVisible(true);
  gauge->setAlignment(Qt::AlignCenter);
  gauge->setStyleSheet(
      "QProgressBar { background: palette(button); border: 1px solid palette(mid); height: 16px; }"
      "QProgressBar::chunk { background: #d01010; }");
  return gauge;
}

// Sets a gauge's range, its progress at the minimum.
void SetRange(QProgressBar* gauge, std::int32_t minimum, std::int32_t maximum) {
  // The maximum is raised to the minimum so a range is never inverted; 0 to 0 returns the gauge to
  // its busy state.
  gauge->setRange(minimum, std::max(minimum, maximum));
  gauge->setValue(minimum);
}

void SetProgress(QProgressBar* gauge, std::int32_t value) {
  gauge->setValue(std::clamp(value, gauge->minimum(), gauge->maximum()));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TlxProgressDlg

TlxProgressDlg::TlxProgressDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Building");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint |
                 Qt::WindowTitleHint | Qt::CustomizeWindowHint);

  stats_panel_ = new QFrame(this);
  stats_panel_->setFrameShape(QFrame::StyledPanel);
  auto* stats = new QGridLayout(stats_panel_);
  stats->setContentsMargins(8, 6, 8, 6);
  stats->setVerticalSpacing(2);
  word_count_ = new QLabel(stats_panel_);
  elapsed_ = new QLabel(stats_panel_);
  memory_ = new QLabel(stats_panel_);
  peak_memory_ = new QLabel(stats_panel_);
  stats->addWidget(Heading("Word Count", stats_panel_), 0, 0);
  stats->addWidget(word_count_, 1, 0);
  stats->addWidget(Heading(" Elapsed Time", stats_panel_), 2, 0);
  stats->addWidget(elapsed_, 3, 0);
  stats->addWidget(Heading("Memory (kb)", stats_panel_), 0, 1);
  stats->addWidget(memory_, 1, 1);
  stats->addWidget(Heading("Max Mem (kb)", stats_panel_), 2, 1);
  stats->addWidget(peak_memory_, 3, 1);
  // The statistics start hidden and appear only when the window is expanded.
  stats_panel_->setVisible(false);

  auto* gauges_panel = new QFrame(this);
  gauges_panel->setFrameShape(QFrame::StyledPanel);
  auto* gauges = new QVBoxLayout(gauges_panel);
  gauges->setContentsMargins(8, 6, 8, 8);
  gauges->addWidget(Heading("Reading", gauges_panel));
  reading_gauge_ = Gauge(gauges_panel);
  reading_gauge_->setMinimumWidth(200);
  gauges->addWidget(reading_gauge_);
  gauges->addWidget(Heading("Writing", gauges_panel));
  writing_gauge_ = Gauge(gauges_panel);
  gauges->addWidget(writing_gauge_);
  gauges->addSpacing(6);
  cancel_button_ = new QPushButton("Cancel", gauges_panel);
  close_button_ = new QPushButton("Close", gauges_panel);
  close_button_->setVisible(false);
  // Both buttons sit in the same place; one of them is shown.
  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  buttons->addWidget(cancel_button_);
  buttons->addWidget(close_button_);
  buttons->addStretch();
  gauges->addLayout(buttons);
  connect(cancel_button_, &QPushButton::clicked, this, [this] { CancelClick(); });
  connect(close_button_, &QPushButton::clicked, this, [this] { close(); });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(4);
  layout->addWidget(stats_panel_);
  layout->addWidget(gauges_panel);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TlxProgressDlg::SetCanExpand(bool value) {
  // The window collapses before the flag is cleared, because SetExpanded does nothing while
  // expanding is not allowed.
  if (!value) SetExpanded(false);
  can_expand_ = value;
}

void TlxProgressDlg::SetExpanded(bool value) {
  if (!can_expand_ || value == expanded_) return;
  expanded_ = value;
  // The fixed-size layout grows or shrinks the window by the panel's height.
  stats_panel_->setVisible(value);
  // On expanding, the statistics are filled at once rather than at the next refresh.
  if (value && engine_ != nullptr) UpdateStats(true, true);
}

void TlxProgressDlg::Clear() {
  cancel_button_->setVisible(true);
  cancel_button_->setDefault(true);
  close_button_->setVisible(false);
  close_button_->setDefault(false);
  for (QLabel* value : {word_count_, elapsed_, memory_, peak_memory_}) value->clear();
  SetRange(reading_gauge_, 0, 0);
  SetRange(writing_gauge_, 0, 0);
}

void TlxProgressDlg::StartBuild(TlxEngine& engine) {
  engine_ = &engine;
  closing_ = false;
  // A make engine builds and any other engine appends; the title and the reading range follow from
  // this.
  auto* make = dynamic_cast<TlxCustomMake*>(&engine);
  is_make_ = make != nullptr;
  Clear();
  setWindowTitle(is_make_ ? "Building" : "Appending");

  TlxTextLink* text = engine.TextLink();
  if (text != nullptr) {
    const std::int32_t min_index = text->GetMinIndex();
    const std::int32_t max_index = text->GetMaxIndex();
    // By default the gauge runs from one before the first index to the last index, so reading the
    // first index already shows progress.
    std::int64_t minimum = static_cast<std::int64_t>(min_index) - 1;
    std::int64_t maximum = max_index;
    if (make != nullptr) {
      const std::int64_t segment_size = engine.SegmentSize();
      // A counter limit measures processed items instead of positions, from 0 to the limit.
      if (make->CounterLimit() > 0) {
        minimum = 0;
        maximum = make->CounterLimit();
      } else if (segment_size < 1000000) {
        // Segmented builds start the gauge at the first segment. For instance a minimum index of
        // 1, segments of 1000, first segment 2 and last segment 3 give 2000 to min(max index,
        // 4000).
        minimum = min_index + make->FirstSegment() * segment_size - 1;
        if (make->LastSegment() != TlxCustomMake::kDefaultLastSegment)
          maximum = std::min<std::int64_t>(max_index, min_index + segment_size * (make->LastSegment() + 1) - 1);
      }
    } else if (auto* append = dynamic_cast<TlxCustomAppend*>(&engine)) {
      const std::int64_t from = static_cast<std::int64_t>(append->StartLocation()) - min_index;
      // Appending starts at the start location rounded down to a multiple of 8 above the minimum
      // index; the double modulo keeps the remainder non-negative. With a minimum of 1, a start of
      // 21 gives 17 and a start of -2 gives -7.
      minimum = min_index + (from - ((from % 8) + 8) % 8);
    }
    SetRange(reading_gauge_, static_cast<std::int32_t>(minimum), static_cast<std::int32_t>(maximum));
  }

  start_tick_ = GetTickCount();
  // A last refresh of 0 makes the first RefreshDue true.
  last_refresh_ = 0;
  show();
  raise();
  activateWindow();
}

void TlxProgressDlg::Finished() {
  // Once the user has closed the window, the end of the run changes nothing.
  if (closing_) return;
  if (auto_close_) {
    close();
    return;
  }
  last_refresh_ = GetTickCount();
  UpdateStats(false, true);
  ShowClose();
  setWindowTitle("Done");
}

std::int32_t TlxProgressDlg::OmitCount() const { return engine_ != nullptr ? engine_->OmitList().Count() : 0; }

void TlxProgressDlg::UpdateStats(bool reading, bool force) {
  if (engine_ == nullptr) return;
  TlxBaseCache* cache = engine_->Cache();
  if (force || stats_panel_->isVisible()) {
    // Elapsed time is counted to the last refresh, not to now; 65000 ms shows as 00:01:05.
    elapsed_->setText(QTime(0, 0).addMSecs(static_cast<int>(last_refresh_ - start_tick_)).toString("hh:mm:ss"));
    if (cache != nullptr) {
      memory_->setText(Thousands(cache->MemoryUsed() / 1024));
      peak_memory_->setText(Thousands(cache->PeakMemory() / 1024));
      // Outside reading, the word count is filled only while it is empty, so the writing phase
      // keeps the count that reading reached.
      if (reading || word_count_->text().isEmpty())
        word_count_->setText(Thousands(std::max(0, cache->GetCount() - OmitCount())));
    }
  }
  if (reading) {
    auto* make = dynamic_cast<TlxCustomMake*>(engine_);
    const bool counting = make != nullptr && make->CounterLimit() > 0;
    // With a counter limit the gauge follows the processed count, matching the range StartBuild
    // set; otherwise it follows the engine's location.
    SetProgress(reading_gauge_, counting ? make->ProcessedCount() : engine_->Location());
  } else if (TlxWordsLink* words = engine_->WordsLink()) {
    SetProgress(writing_gauge_, words->Inserts() + words->Edits());
  }
}

void TlxProgressDlg::SetWritingMaximum() {
  if (engine_ == nullptr) return;
  TlxWordsLink* words = engine_->WordsLink();
  TlxTextLink* text = engine_->TextLink();
  // The expected writes are the cached words less the omitted ones, plus the writes already done.
  std::int64_t n = -OmitCount();
  if (engine_->Cache() != nullptr) n += engine_->Cache()->GetCount();
  if (words != nullptr) n += words->Inserts() + words->Edits();
  const std::int64_t segment_size = engine_->SegmentSize();
  // Another segment follows when the end of the current one is still below the index range;
  // unsegmented runs never have one.
  const bool more_segments = segment_size != kUnsegmented && text != nullptr &&
                             (engine_->Segment() + 1) * segment_size < text->GetIndexRange();
  const QProgressBar& reading = *reading_gauge_;
  const std::int64_t span = static_cast<std::int64_t>(reading.maximum()) - reading.minimum();
  const std::int64_t percent = span > 0 ? (static_cast<std::int64_t>(reading.value()) - reading.minimum()) * 100 / span : 0;
  if (more_segments) {
    // With more segments to read, the count is extrapolated from the part of the reading range
    // done: 5000 words at 25 percent give 20000. At 0 percent, or before the first index, it stays
    // as counted.
    if (text != nullptr && reading.value() >= text->GetMinIndex() && percent > 0) n = n * 100 / percent;
  } else {
    // Otherwise reading is over, so the reading gauge is shown full.
    reading_gauge_->setValue(reading_gauge_->maximum());
  }
  SetRange(writing_gauge_, 0, static_cast<std::int32_t>(std::clamp<std::int64_t>(n, 0, INT32_MAX)));
}

void TlxProgressDlg::StateChange(TObject* sender, TEngineStates new_state) {
  auto* engine = dynamic_cast<TlxEngine*>(sender);
  if (engine == nullptr) return;
  // The engine still reports its old state here, so comparing it with the new one tells which
  // states began and which ended.
  const TEngineStates old_state = engine->State();
  const auto began = [&](TEngineState s) { return new_state.Contains(s) && !old_state.Contains(s); };
  const auto ended = [&](TEngineState s) { return old_state.Contains(s) && !new_state.Contains(s); };
  const TEngineStates runs{TEngineState::esMake, TEngineState::esUpdate};
  const bool was_running = !(old_state * runs).Empty();
  const bool running = !(new_state * runs).Empty();

  // Starting comes first so the steps below act on a reset window, and Finished comes last, after
  // the final statistics.
  if (!was_running && running) StartBuild(*engine);
  if (ended(TEngineState::esReading)) UpdateStats(true, false);
  if (began(TEngineState::esWriting)) SetWritingMaximum();
  if (ended(TEngineState::esWriting)) UpdateStats(false, false);
  if (began(TEngineState::esIndexing)) setWindowTitle("Indexing ...");
  if (ended(TEngineState::esIndexing)) setWindowTitle("Building");
  if (was_running && !running) Finished();
}

bool TlxProgressDlg::RefreshDue() {
  const std::uint32_t now = GetTickCount();
  // Unsigned subtraction keeps the difference right when the tick count wraps. With an interval of
  // 250, a refresh is due only after more than 250 ms.
  if (now - last_refresh_ <= static_cast<std::uint32_t>(std::max(0, refresh_interval_)) && last_refresh_ != 0)
    return false;
  last_refresh_ = now;
  return true;
}

void TlxProgressDlg::ReadingProgress(TObject* /*sender*/) {
  if (RefreshDue() && !isMinimized()) UpdateStats(true, false);
  // Events are pumped on every call, whether a refresh is due or not, so the window stays
  // responsive and Cancel can be clicked during the run.
  ProcessMessages();
}

void TlxProgressDlg::WritingProgress(TObject* /*sender*/) {
  if (RefreshDue() && !isMinimized()) UpdateStats(false, false);
  ProcessMessages();
}

void TlxProgressDlg::ShowClose() {
  cancel_button_->setVisible(false);
  cancel_button_->setDefault(false);
  close_button_->setVisible(true);
  close_button_->setDefault(true);
}

void TlxProgressDlg::CancelClick() {
  // When there is no engine or it is already aborted, Cancel turns into Close instead of aborting
  // again.
  if (engine_ == nullptr || engine_->Aborted()) {
    ShowClose();
    return;
  }
  engine_->Abort();
}

void TlxProgressDlg::closeEvent(QCloseEvent* event) {
  // This is set first, so Finished, reject and the owner's close handler all see a closing window.
  closing_ = true;
  QDialog::closeEvent(event);
  if (OnFormClose) OnFormClose();
}

// Escape while the engine runs asks for Cancel, not for closing the window under the engine. (Closing
// the window also rejects it: that must not abort an engine that has just finished.)
void TlxProgressDlg::reject() {
  if (!closing_ && cancel_button_->isVisible()) {
    CancelClick();
  } else {
    QDialog::reject();
  }
}

void TlxProgressDlg::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  QAction* expand = menu.addAction(expanded_ ? "Shrink" : "Expand");
  expand->setEnabled(can_expand_);
  QAction* auto_close = menu.addAction("Auto Close");
  auto_close->setCheckable(true);
  auto_close->setChecked(auto_close_);
  QAction* chosen = menu.exec(event->globalPos());
  if (chosen == expand) SetExpanded(!expanded_);
  if (chosen == auto_close) auto_close_ = !auto_close_;
}

void TlxProgressDlg::mouseDoubleClickEvent(QMouseEvent* event) {
  SetExpanded(!expanded_);
  event->accept();
}

// ---------------------------------------------------------------------------------------------
// TlxProgressDialog

TlxProgressDialog::TlxProgressDialog(TComponent* owner) : TComponent(owner) {
  InstallQtMessagePump();
  // In design mode, the first make component among the owner's components becomes the engine.
  if (owner == nullptr || !owner->Designing()) return;
  for (int i = 0; i < owner->ComponentCount(); ++i) {
    if (auto* make = dynamic_cast<TlxCustomMake*>(owner->Components(i))) {
      SetEngine(make);
      break;
    }
  }
}

TlxProgressDialog::~TlxProgressDialog() {
  SetEngine(nullptr);
  delete window_.data();
}

void TlxProgressDialog::SetEngine(TlxEngine* value) {
  if (value == engine_) return;
  if (engine_ != nullptr) {
    engine_->OnStateChange = nullptr;
    if (engine_->TextLink() != nullptr) engine_->TextLink()->AfterProcess = nullptr;
    if (engine_->WordsLink() != nullptr) engine_->WordsLink()->AfterPost = nullptr;
    // The old engine loses all three handlers, so none of them calls into this component or its
    // window any more.
    engine_->RemoveFreeNotification(this);
  }
  engine_ = value;
  if (window_ != nullptr) window_->SetEngine(value);
  if (value == nullptr) return;
  value->FreeNotification(this);
  // Only the state change is hooked here; the window and the progress handlers come with the first
  // state change.
  value->OnStateChange = [this](TObject* sender, TEngineStates state) { StateChange(sender, state); };
}

void TlxProgressDialog::StateChange(TObject* sender, TEngineStates new_state) {
  auto* engine = dynamic_cast<TlxEngine*>(sender);
  if (engine == nullptr) return;
  if (window_ == nullptr) {
    window_ = new TlxProgressDlg();
    window_->SetAutoClose(auto_close_);
    window_->SetExpanded(expanded_);
    window_->SetRefreshInterval(refresh_interval_);
    window_->OnFormClose = [this] { FormClose(); };
  }
  TlxProgressDlg* window = window_;
  window->SetEngine(engine);
  // From now on the engine reports straight to the window; FormClose and SetEngine remove these
  // handlers again.
  engine->OnStateChange = [window](TObject* s, TEngineStates state) { window->StateChange(s, state); };
  if (engine->TextLink() != nullptr)
    engine->TextLink()->AfterProcess = [window](TObject* s) { window->ReadingProgress(s); };
  if (engine->WordsLink() != nullptr)
    engine->WordsLink()->AfterPost = [window](TObject* s) { window->WritingProgress(s); };
  if (OnFormCreate) OnFormCreate(this);
  // The event that created the window is passed on, so the window sees the run start.
  window->StateChange(sender, new_state);
}

void TlxProgressDialog::TakeBackEvents() {
  if (engine_ == nullptr) return;
  engine_->OnStateChange = [this](TObject* sender, TEngineStates state) { StateChange(sender, state); };
  if (engine_->TextLink() != nullptr) engine_->TextLink()->AfterProcess = nullptr;
  if (engine_->WordsLink() != nullptr) engine_->WordsLink()->AfterPost = nullptr;
}

void TlxProgressDialog::FormClose() {
  if (window_ == nullptr) return;
  TlxProgressDlg* closing = window_;
  // window_ is cleared and the close handler removed first, so a later state change creates a
  // fresh window.
  window_ = nullptr;
  closing->OnFormClose = nullptr;
  closing->SetEngine(nullptr);
  // The window is inside its own close handling: it goes once that has returned.
  closing->deleteLater();
  // The engine's state changes return to the component and the progress handlers are dropped, so
  // the next run opens a new window.
  TakeBackEvents();
}

void TlxProgressDialog::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != TOperation::opRemove || component != engine_) return;
  // A freed engine is forgotten without touching its handlers, and the window lets go of it too.
  engine_ = nullptr;
  if (window_ != nullptr) window_->SetEngine(nullptr);
}

}  // namespace lexhound
