/*
 * Builds a main window that searches the words index of one table in a SQLite file and shows each
 * hit's record. The constructor hangs the tables, links, cache and search engine on `components_`,
 * then builds the widgets and connects their signals. `OpenIndex` runs an empty search to learn
 * whether the index is usable, and `index_ready_` then gates hints and searching and decides where
 * Build takes its key and fields. `RunSearch` walks the engine's hits on `text_table_` to fill the
 * list, and `ShowHit` moves the separate `shown_table_` cursor to the chosen key for the text
 * pane. `BuildIndex` writes into a side table under its own owner, then swaps that table in or
 * drops it and reopens the index.
 */
#include "SearchWindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>
#include <stdexcept>

#include "BuildTable.h"
#include "SQLiteDatabaseFile.h"
#include "data/DataSource.h"
#include "data/sqlite/Connection.h"
#include "data/sqlite/Table.h"
#include "drivers/lxSQLite/lxSQLite.h"
#include "engine/lxCache.h"
#include "engine/lxConst.h"
#include "engine/lxMake.h"
#include "links/lxDSLayout.h"
#include "platform/Encoding.h"
#include "search/lxRank.h"
#include "visual/lxHints.h"
#include "visual/lxPrgDlg.h"
#include "visual/lxRTF.h"

namespace lexhound::gui {

namespace {

// Hits listed at most; the status line gives the full count.
constexpr int kListedHits = 1000;

// Returns an empty string for a null field, for example when the chosen title column is not found
// on the table. ANSI text is turned into UTF-8 only when the field reports that it translates.
QString FieldText(TField* field) {
  if (field == nullptr) return {};
  const std::string text = field->AsString();
  return QString::fromStdString(field->Translates() ? AnsiToUtf8(text) : text);
}

// Fills `make` with the index settings that `search` read from the index it replaces.
void CopyIndexSettings(TlxSearch& search, TlxMake& make) {
  // Called only while `index_ready_` is true, so the values come from the index that `search_`
  // last opened.
  make.SetWordDelims(search.GetWordDelims());
  make.SetMinWordLen(search.MinWordLen());
  make.SetOmitList(&search.OmitList());
  make.SetSegmentSize(search.SegmentSize());
  make.SetWordPairs(search.WordPairs());
  make.SetAnsi(search.Ansi());
}

}  // namespace

TSearchWindow::TSearchWindow(const TSearchWindowOptions& options, QWidget* parent)
    : QMainWindow(parent), options_(options) {
  // For example, table "docs" with no `--words` gives "docs_words".
  if (options_.words.empty()) options_.words = options_.table + "_words";
  // The check runs before any component is made, so a wrong path raises before the constructor
  // does anything else.
  if (!std::filesystem::is_regular_file(options_.database))
    throw std::runtime_error("no database file " + options_.database);

  file_ = std::make_unique<cli::TSQLiteDatabaseFile>(options_.database);
  db_ = &file_->Database();
  // `text_table_` and `words_table_` get only their database and name here and are left closed;
  // `OpenIndex` opens them through the search engine.
  text_table_ = MakeOwned<TSQLiteTable>(components_);
  text_table_->SetDatabase(db_);
  text_table_->SetTableName(options_.table);
  words_table_ = MakeOwned<TSQLiteTable>(components_);
  words_table_->SetDatabase(db_);
  words_table_->SetTableName(options_.words);
  text_link_ = MakeOwned<TlxTextSQLiteLink>(components_);
  text_link_->SetSQLiteTable(text_table_);
  words_link_ = MakeOwned<TlxWordsSQLiteLink>(components_);
  words_link_->SetSQLiteTable(words_table_);
  cache_ = MakeOwned<TlxCache>(components_);
  search_ = MakeOwned<TlxSearch>(components_);
  search_->SetTextLink(text_link_);
  search_->SetWordsLink(words_link_);
  search_->SetCache(cache_);
  // Count ranking is what `RunSearch` shows in the Rank column through `GetRankCount`.
  search_->SetRankMode(TRankMode::rmCount);
  // The record shown: a cursor of its own, so that searching does not move it.
  shown_table_ = MakeOwned<TSQLiteTable>(components_);
  shown_table_->SetDatabase(db_);
  shown_table_->SetTableName(options_.table);
  // Opened at once because `FillFieldBoxes` reads its field list even when there is no usable
  // index yet.
  shown_table_->Open();
  source_ = MakeOwned<TDataSource>(components_);
  source_->SetDataSet(shown_table_);

  // For example, table "docs" in "/data/lib.db" gives the title "Lexhound - docs (lib.db)".
  setWindowTitle(QString("Lexhound - %1 (%2)")
                     .arg(QString::fromStdString(options_.table),
                          QString::fromStdString(std::filesystem::path(options_.database).filename().string())));
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);

  auto* query_row = new QHBoxLayout();
  query_ = new QLineEdit(central);
  query_->setPlaceholderText("Search words, \"a phrase\", wild*cards ...");
  query_->setClearButtonEnabled(true);
  // The filter lets `eventFilter` see Escape, Down and focus loss on the query line before the
  // line edit handles them.
  query_->installEventFilter(this);
  logic_ = new QComboBox(central);
  // Each item carries its `TSearchLogic` as int data, which `QueryChanged` and `RunSearch` cast
  // back; the item order does not matter.
  logic_->addItem("All words", static_cast<int>(TSearchLogic::slAnd));
  logic_->addItem("Any word", static_cast<int>(TSearchLogic::slOr));
  logic_->addItem("Phrase", static_cast<int>(TSearchLogic::slPhrase));
  logic_->addItem("Near", static_cast<int>(TSearchLogic::slNear));
  logic_->addItem("Expression", static_cast<int>(TSearchLogic::slExpression));
  search_button_ = new QPushButton("Search", central);
  build_ = new QPushButton("Build index", central);
  build_->setToolTip("Make the index again from every record (Ctrl+B)");
  query_row->addWidget(query_, 1);
  query_row->addWidget(logic_);
  query_row->addWidget(search_button_);
  query_row->addWidget(build_);
  layout->addLayout(query_row);

  auto* columns_row = new QHBoxLayout();
  title_box_ = new QComboBox(central);
  field_box_ = new QComboBox(central);
  auto* prior_occurrence = new QToolButton(central);
  prior_occurrence->setText("Previous match");
  prior_occurrence->setToolTip("Previous marked word (Shift+F3)");
  auto* next_occurrence = new QToolButton(central);
  next_occurrence->setText("Next match");
  next_occurrence->setToolTip("Next marked word (F3)");
  auto* prior_hit = new QToolButton(central);
  prior_hit->setText("Previous hit");
  prior_hit->setToolTip("Previous hit (Alt+Up)");
  auto* next_hit = new QToolButton(central);
  next_hit->setText("Next hit");
  next_hit->setToolTip("Next hit (Alt+Down)");
  columns_row->addWidget(new QLabel("List column:", central));
  columns_row->addWidget(title_box_);
  columns_row->addSpacing(12);
  columns_row->addWidget(new QLabel("Show field:", central));
  columns_row->addWidget(field_box_);
  columns_row->addStretch();
  columns_row->addWidget(prior_hit);
  columns_row->addWidget(next_hit);
  columns_row->addSpacing(12);
  columns_row->addWidget(prior_occurrence);
  columns_row->addWidget(next_occurrence);
  layout->addLayout(columns_row);

  splitter_ = new QSplitter(Qt::Horizontal, central);
  // Column 0 must hold the record's key as a plain number, because `ShowHit` parses it back from
  // the cell text.
  hits_ = new QTableWidget(0, 3, splitter_);
  hits_->setHorizontalHeaderLabels({"Location", "Rank", "Title"});
  hits_->verticalHeader()->hide();
  hits_->horizontalHeader()->setStretchLastSection(true);
  hits_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  hits_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  hits_->setSelectionBehavior(QAbstractItemView::SelectRows);
  hits_->setSelectionMode(QAbstractItemView::SingleSelection);
  hits_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  hits_->setAlternatingRowColors(true);
  text_view_ = new TlxRichEdit(splitter_);
  text_view_->SetSearcher(search_);
  // Marks whatever text the rich edit has selected when it calls this, merging bold and a yellow
  // background into the existing format.
  text_view_->OnHighlight = [](TlxRichEdit& edit) {
    QTextCharFormat mark;
    mark.setFontWeight(QFont::Bold);
    mark.setBackground(QColor(255, 236, 140));
    QTextCursor selection = edit.textCursor();
    selection.mergeCharFormat(mark);
  };
  splitter_->addWidget(hits_);
  splitter_->addWidget(text_view_);
  splitter_->setStretchFactor(0, 2);
  splitter_->setStretchFactor(1, 3);
  layout->addWidget(splitter_, 1);
  setCentralWidget(central);

  // Over the other widgets, under the query line, while the user types.
  hints_ = new TlxHints(central);
  // `hints_` is a child of `central` but is not in any layout, so it floats over the other widgets
  // at the place `PlaceHints` gives it.
  hints_->SetSearcher(search_);
  hints_->SetShowWords(true);
  hints_->setRowCount(7);
  hints_->SetHintsAbove(2);
  hints_->hide();

  status_ = new QLabel(this);
  statusBar()->addWidget(status_, 1);

  // Uses `textEdited` rather than `textChanged`, so only user typing updates the hints and
  // `setText` or clearing from code does not.
  connect(query_, &QLineEdit::textEdited, this, [this](const QString& text) { QueryChanged(text); });
  connect(query_, &QLineEdit::returnPressed, this, [this] { RunSearch(); });
  connect(search_button_, &QPushButton::clicked, this, [this] { RunSearch(); });
  connect(build_, &QPushButton::clicked, this, [this] { BuildIndex(); });
  // Hints computed for the old logic no longer apply, so they are hidden until the next keystroke.
  connect(logic_, &QComboBox::currentIndexChanged, this, [this] { HideHints(); });
  // Only the new row is taken; `ShowHit` ignores rows out of range, such as -1 when the list is
  // emptied.
  connect(hits_, &QTableWidget::currentCellChanged, this, [this](int row) { ShowHit(row); });
  // The title cells are read from the record at search time, so a new column choice is applied by
  // searching again, and only when the list already has rows.
  connect(title_box_, &QComboBox::currentTextChanged, this, [this](const QString& name) {
    hits_->setHorizontalHeaderItem(2, new QTableWidgetItem(name));
    if (hits_->rowCount() > 0) RunSearch();
  });
  connect(field_box_, &QComboBox::currentTextChanged, this,
          [this](const QString& name) { text_view_->SetDataField(name.toStdString()); });
  connect(next_occurrence, &QToolButton::clicked, this, [this] { text_view_->FindNext(); });
  connect(prior_occurrence, &QToolButton::clicked, this, [this] { text_view_->FindPrior(); });
  connect(next_hit, &QToolButton::clicked, this, [this] { NextHit(); });
  connect(prior_hit, &QToolButton::clicked, this, [this] { PriorHit(); });
  // The shortcuts apply window-wide and call the same actions as the buttons above.
  new QShortcut(QKeySequence(Qt::Key_F3), this, [this] { text_view_->FindNext(); });
  new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), this, [this] { text_view_->FindPrior(); });
  new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Down), this, [this] { NextHit(); });
  new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Up), this, [this] { PriorHit(); });
  new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), this, [this] {
    query_->setFocus();
    query_->selectAll();
  });
  new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_B), this, [this] { BuildIndex(); });

  // `OpenIndex` runs first so that the link can report its indexed fields when `FillFieldBoxes`
  // chooses the text field.
  OpenIndex();
  FillFieldBoxes();

  QSettings settings;
  // 960x640 stays in effect when no geometry was saved, since restoring from an empty byte array
  // changes nothing.
  resize(960, 640);
  restoreGeometry(settings.value("window/geometry").toByteArray());
  splitter_->restoreState(settings.value("window/splitter").toByteArray());
  query_->setFocus();
}

// Member destructors run before the `QMainWindow` base deletes its child widgets. These two hold
// `search_` and, for the text view, `source_`, so they are deleted here while `components_` still
// exists.
TSearchWindow::~TSearchWindow() {
  // The widgets that follow components go first.
  delete hints_;
  delete text_view_;
}

// Saves under the same keys the constructor reads, using the application and organisation names
// that `main` sets.
void TSearchWindow::closeEvent(QCloseEvent* event) {
  QSettings settings;
  settings.setValue("window/geometry", saveGeometry());
  settings.setValue("window/splitter", splitter_->saveState());
  QMainWindow::closeEvent(event);
}

void TSearchWindow::SetStatus(const QString& text) { status_->setText(text); }

void TSearchWindow::OpenIndex() {
  // The engine is reset to an empty AND search, so a query left over from an earlier open does not
  // run here.
  index_ready_ = false;
  search_->SetSearchFor("");
  search_->SetSearchLogic(TSearchLogic::slAnd);
  try {
    // Opens the links and reads the index's settings; an empty search leaves them open.
    search_->Initialize();
    search_->Execute();
    index_ready_ = true;
    SetStatus(QString("Index %1 ready.").arg(QString::fromStdString(options_.words)));
  } catch (const std::exception& e) {
    SetStatus(QString("No usable index %1 (%2): press Build index.")
                  .arg(QString::fromStdString(options_.words), QString::fromStdString(e.what())));
  }
  // Build is possible when the live index supplies its fields and key, or when the options give
  // both `--key` and `--fields`.
  build_->setEnabled(index_ready_ || (!options_.key.empty() && !options_.fields.empty()));
}

// Closes both index tables and empties the cache so the words table can be replaced. Clearing
// `index_ready_` makes the next `RunSearch` reopen the index.
void TSearchWindow::CloseIndex() {
  words_table_->Close();
  text_table_->Close();
  cache_->Reset();
  index_ready_ = false;
}

// Both boxes list every field of `shown_table_`. The title is `--title` if given, else the first
// field named "title" in any case, else the first field.
void TSearchWindow::FillFieldBoxes() {
  TStringList names;
  for (int i = 0; i < shown_table_->FieldCount(); ++i) names.Add(shown_table_->Fields(i)->FieldName());
  QString title = QString::fromStdString(options_.title);
  QString shown;
  for (int i = 0; i < names.Count(); ++i) {
    const QString name = QString::fromStdString(names.Get(i));
    title_box_->addItem(name);
    field_box_->addItem(name);
    if (title.isEmpty() && name.compare("title", Qt::CaseInsensitive) == 0) title = name;
  }
  // The text shown: the first indexed field that holds long text, else the first indexed field.
  const TStringList& indexed = text_link_->FieldNames();
  // Stops at the first indexed field that is a blob. For example, with indexed fields "title,body"
  // where only body is a blob, body is shown.
  for (int i = 0; i < indexed.Count() && shown.isEmpty(); ++i) {
    TField* field = shown_table_->FindField(indexed.Get(i));
    if (field != nullptr && field->IsBlob()) shown = QString::fromStdString(field->FieldName());
  }
  if (shown.isEmpty() && indexed.Count() > 0) shown = QString::fromStdString(indexed.Get(0));
  // With no indexed fields at all, for example when the index could not be opened, the table's
  // last field is shown.
  if (shown.isEmpty() && names.Count() > 0) shown = QString::fromStdString(names.Get(names.Count() - 1));
  if (title.isEmpty() && names.Count() > 0) title = QString::fromStdString(names.Get(0));
  title_box_->setCurrentText(title);
  field_box_->setCurrentText(shown);
  hits_->setHorizontalHeaderItem(2, new QTableWidgetItem(title));
  // The data source is attached only after the shown field is chosen, and the field is set again
  // here because `setCurrentText` does not emit a signal when the text is already current.
  text_view_->SetDataSource(source_);
  text_view_->SetDataField(shown.toStdString());
}

void TSearchWindow::QueryChanged(const QString& text) {
  const auto logic = static_cast<TSearchLogic>(logic_->currentData().toInt());
  // Blank text or an unusable index hides the hints and leaves the status line as it was.
  if (!index_ready_ || text.trimmed().isEmpty()) {
    HideHints();
    return;
  }
  search_->SetSearchLogic(logic);
  // The query line is UTF-8; an ANSI index gets its text converted so that the words compare byte
  // for byte.
  search_->SetSearchFor(search_->Ansi() ? Utf8ToAnsi(text.toStdString()) : text.toStdString());
  try {
    hints_->ShowHints();
    PlaceHints();
    // An empty hint list is hidden rather than shown as an empty grid. Any error also hides it and
    // goes only to the status line.
    if (hints_->Lists().Count() == 0) HideHints();
  } catch (const std::exception& e) {
    HideHints();
    SetStatus(QString("Hints: %1").arg(e.what()));
  }
}

void TSearchWindow::PlaceHints() {
  // Places the hints one pixel under the query line, in the central widget's coordinates. The
  // width reaches to 12 px from the right edge but is at least 200; for example, a width of 900
  // and x of 10 give 878.
  const QPoint below = query_->mapTo(centralWidget(), QPoint(0, query_->height() + 1));
  hints_->move(below);
  hints_->SetMaxWidth(std::max(200, centralWidget()->width() - below.x() - 12));
  hints_->raise();
}

void TSearchWindow::HideHints() { hints_->hide(); }

void TSearchWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // Keeps visible hints attached to the query line as the window changes size.
  if (hints_ != nullptr && hints_->isVisible()) PlaceHints();
}

bool TSearchWindow::eventFilter(QObject* watched, QEvent* event) {
  // Escape is always consumed. Down moves focus to the hit list only when it has rows and
  // otherwise reaches the line edit.
  if (watched == query_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape) {
      HideHints();
      return true;
    }
    if (key == Qt::Key_Down && hits_->rowCount() > 0) {
      HideHints();
      hits_->setFocus();
      return true;
    }
  }
  // Focus loss hides the hints but is not consumed, so the line edit still gets the event.
  if (watched == query_ && event->type() == QEvent::FocusOut) HideHints();
  return QMainWindow::eventFilter(watched, event);
}

void TSearchWindow::RunSearch() {
  HideHints();
  // The list is cleared first, so every early return below leaves it empty.
  hits_->setRowCount(0);
  // Retries the open, for example after a failed build left the index closed, and returns silently
  // if it still fails; `OpenIndex` has already set the status.
  if (!index_ready_) OpenIndex();
  if (!index_ready_) return;
  const std::string query = query_->text().trimmed().toStdString();
  if (query.empty()) {
    SetStatus("Type the words to search for.");
    return;
  }
  search_->SetSearchLogic(static_cast<TSearchLogic>(logic_->currentData().toInt()));
  search_->SetSearchFor(search_->Ansi() ? Utf8ToAnsi(query) : query);
  try {
    search_->Execute();
  } catch (const std::exception& e) {
    SetStatus(QString("Search failed: %1").arg(e.what()));
    return;
  }
  const std::string title = title_box_->currentText().toStdString();
  int row = 0;
  // `row` counts the rows inserted and stops at `kListedHits`. While a hit is current, the link's
  // location and `text_table_` both sit on that hit's record.
  for (bool found = search_->FindFirst(); found && row < kListedHits; found = search_->FindNext(), ++row) {
    hits_->insertRow(row);
    auto* location = new QTableWidgetItem(QString::number(text_link_->GetLocation()));
    location->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* rank = new QTableWidgetItem(QString::number(search_->GetRankCount()));
    rank->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    hits_->setItem(row, 0, location);
    hits_->setItem(row, 1, rank);
    // Whitespace is collapsed and the title is cut to 200 characters; a missing column gives an
    // empty cell.
    hits_->setItem(row, 2, new QTableWidgetItem(FieldText(text_table_->FindField(title)).simplified().left(200)));
  }
  QString status = QString("%1 hits in %2 ms").arg(search_->MatchCount()).arg(search_->SearchTime());
  // For example, 1500 matches give "1500 hits in 12 ms, the first 1000 listed.".
  if (search_->MatchCount() > kListedHits) status += QString(", the first %1 listed").arg(kListedHits);
  const TStringList& missing = search_->MissingWords();
  if (missing.Count() > 0) {
    QStringList words;
    for (int i = 0; i < missing.Count(); ++i)
      words << QString::fromStdString(search_->Ansi() ? AnsiToUtf8(missing.Get(i)) : missing.Get(i)).toLower();
    status += ". Not in the index: " + words.join(", ");
  }
  SetStatus(status + ".");
  if (row > 0) {
    hits_->setCurrentCell(0, 0);
    ShowHit(0);
  }
}

void TSearchWindow::ShowHit(int row) {
  if (row < 0 || row >= hits_->rowCount()) return;
  // The key comes back from column 0's text, so it must stay a plain integer.
  const std::int64_t location = hits_->item(row, 0)->text().toLongLong();
  // Looks up the key on `shown_table_`, not on the search cursor; if the record is no longer
  // there, the pane keeps what it showed.
  if (shown_table_->Locate(text_link_->IndexFieldName(), {TValue(location)})) {
    text_view_->HighlightWords();
    text_view_->FindFirst();
  }
}

void TSearchWindow::NextHit() {
  // Moving the current cell emits `currentCellChanged`, which shows the hit; at the last row
  // nothing happens.
  if (hits_->currentRow() + 1 < hits_->rowCount()) hits_->setCurrentCell(hits_->currentRow() + 1, 0);
}

void TSearchWindow::PriorHit() {
  // At row 0, or with no current row (-1), nothing happens.
  if (hits_->currentRow() > 0) hits_->setCurrentCell(hits_->currentRow() - 1, 0);
}

bool TSearchWindow::BuildIndex() {
  HideHints();
  TStringList fields;
  std::string key;
  // A usable index supplies its own fields and key. Otherwise the options do, for example
  // `--fields "title,body"` gives two fields.
  if (index_ready_) {
    fields.Assign(text_link_->FieldNames());
    key = text_link_->IndexFieldName();
  } else {
    fields.SetCommaText(options_.fields);
    key = options_.key;
  }
  if (fields.Count() == 0 || key.empty()) {
    SetStatus("Building a new index needs the key and the fields (--key, --fields).");
    return false;
  }

  // The new index goes into a side table, so the live words table is untouched until the swap.
  const std::string build_table = cli::BuildTableName(options_.words);
  // The failure wording is fixed now, while it is still known whether an index existed before the
  // build.
  const bool had_index = file_->TableExists(options_.words);
  const QString kept = had_index ? QString("the index is left as it was") : QString("no index written");
  bool built = false;
  QString outcome;
  try {
    // Checked before anything is closed, so a bad target leaves the live index open and usable.
    cli::CheckBuildTarget(*file_, options_.words, options_.table, "--words");
  } catch (const std::exception& e) {
    SetStatus(QString("Build failed: %1").arg(e.what()));
    return false;
  }

  // Everything for the build is owned by `build`, so resetting it destroys the engine, links and
  // progress dialog together.
  auto build = std::make_unique<TComponent>();
  TlxTextDataSetLink* text = file_->NewTextLink(*build, options_.table, true);
  text->SetFieldNames(fields);
  text->SetIndexFieldName(key);
  TlxWordsDataSetLink* words = file_->NewWordsLink(*build, build_table, true);
  words->SetTransactions(1000);
  auto* make = MakeOwned<TlxMake>(*build);
  make->SetTextLink(text);
  make->SetWordsLink(words);
  make->SetCache(MakeOwned<TlxCache>(*build));
  // A rebuild keeps the old index's word rules and table layout; a first build uses the engine's
  // defaults.
  if (index_ready_) {
    CopyIndexSettings(*search_, *make);
    CopyWordsLayout(*words_link_, *words);
  }
  auto* progress = MakeOwned<TlxProgressDialog>(*build);
  progress->SetEngine(make);
  // The progress window is parented to this window and made window-modal when it is created, so
  // the search window cannot be used during the build.
  progress->OnFormCreate = [this, progress](TObject*) {
    TlxProgressDlg* window = progress->Window();
    window->setParent(this, window->windowFlags());
    window->setWindowModality(Qt::WindowModal);
  };

  // The live index is closed before the build and stays closed until `OpenIndex` below, whatever
  // the outcome.
  CloseIndex();
  build_->setEnabled(false);
  try {
    make->Execute();
    const std::int32_t records = make->ProcessedCount();
    const bool cancelled = make->Aborted();
    // The dialog lets go of the engine before `build` destroys both.
    progress->SetEngine(nullptr);
    build.reset();  // the build table closed before it is dropped or renamed
    if (cancelled) {
      file_->DropTable(build_table);
      outcome = QString("Build cancelled after %1 records: %2.").arg(records).arg(kept);
    } else {
      file_->SwapIn(build_table, options_.words);
      built = true;
      outcome = QString("Index built from %1 records.").arg(records);
    }
  } catch (const std::exception& e) {
    // `build` is already null if the throw came from the drop or swap after the reset, and then
    // the dialog no longer exists.
    if (build != nullptr) progress->SetEngine(nullptr);
    build.reset();
    outcome = QString("Build failed: %1; %2.").arg(e.what()).arg(kept);
    // A failed drop is added to the message instead of replacing the build error.
    try {
      file_->DropTable(build_table);
    } catch (const std::exception& drop) {
      outcome += QString(" The build table %1 is left behind: %2")
                     .arg(QString::fromStdString(build_table), drop.what());
    }
  }
  // Reopens in every case: the new index after a swap, or the old one after a cancel or failure.
  OpenIndex();
  // A failure to open the index after the build is the status to show.
  if (index_ready_ || !built) SetStatus(outcome);
  // Repeats the current query against the new index so the list matches it.
  if (built && index_ready_ && !query_->text().trimmed().isEmpty()) RunSearch();
  return built;
}

}  // namespace lexhound::gui
