/*
 * Keeps and paints the hints grid, with Invalidate driving the refresh. It asks HintLists to bring
 * the per-word lists in line with the search's query, fills one column per query word from
 * THintLists::Hint, and sizes the columns. With AutoSize it also sizes the grid and scrolls so the
 * rightmost columns fit the width budget. Fixed rows and columns come first and are styled as
 * headings; with ShowWords the last fixed row holds each column's query word. The search is
 * watched so the grid drops it when it is removed.
 */
#include "visual/lxHints.h"

#include <QHeaderView>
#include <QScrollBar>
#include <algorithm>

#include "engine/lxConst.h"
#include "engine/lxUtils.h"
#include "platform/Cleanup.h"
#include "platform/Encoding.h"
#include "search/lxRank.h"
#include "visual/lxWatch.h"

namespace lexhound {

// ---------------------------------------------------------------------------------------------
// THintLists

THintLists::~THintLists() { Clear(); }

void THintLists::Clear() {
  // The entry lists are freed before the items that hold them are cleared.
  for (int i = 0; i < Count(); ++i) delete Entries(i);
  TStringList::Clear();
}

void THintLists::Delete(int index) {
  delete Entries(index);
  TStringList::Delete(index);
}

std::string THintLists::Hint(int col, int row) const {
  if (col < 0 || col >= Count()) return {};
  const TStringList* entries = Entries(col);
  if (entries == nullptr || row < 0 || row >= entries->Count()) return {};
  // For instance the entry "APPLE" with the integer 12 gives "apple (12)".
  std::string text = entries->Get(row) + " (" + std::to_string(entries->IntegerObject(row)) + ")";
  std::transform(text.begin(), text.end(), text.begin(), [](char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  });
  return text;
}

// ---------------------------------------------------------------------------------------------
// TlxHints

namespace {

// No hints for like searches and expressions.
bool HintedLogic(TSearchLogic logic) {
  switch (logic) {
    case TSearchLogic::slAnd:
    case TSearchLogic::slPhrase:
    case TSearchLogic::slNear:
    case TSearchLogic::slOr:
    case TSearchLogic::slNot:
      return true;
    default:
      return false;
  }
}

}  // namespace

TlxHints::TlxHints(QWidget* parent) : QTableWidget(5, 1, parent), watch_(std::make_unique<TlxComponentWatch>()) {
  horizontalHeader()->hide();
  verticalHeader()->hide();
  horizontalHeader()->setMinimumSectionSize(4);
  horizontalHeader()->setDefaultSectionSize(default_col_width_);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The current cell is drawn like any other: no selection, no focus frame.
  setSelectionMode(QAbstractItemView::NoSelection);
  setFocusPolicy(Qt::NoFocus);
  setWordWrap(false);
  setStyleSheet("QTableWidget::item { padding: 0px 2px; }");
  // When the watched search is removed the pointer is dropped, so no later refresh reaches it.
  watch_->OnRemove = [this](TComponent* component) {
    if (component == searcher_) searcher_ = nullptr;
  };
}

TlxHints::~TlxHints() {
  watch_->OnRemove = nullptr;
  SetSearcher(nullptr);
}

void TlxHints::SetSearcher(TlxSearch* value) {
  if (value == searcher_) return;
  watch_->Unwatch(searcher_);
  searcher_ = value;
  watch_->Watch(value);
}

void TlxHints::SetFixedCols(int value) {
  fixed_cols_ = std::max(0, value);
  // At least one column past the fixed ones is kept for the hints; SetFixedRows does the same for
  // rows.
  if (columnCount() <= fixed_cols_) setColumnCount(fixed_cols_ + 1);
  StyleFixedCells();
}

void TlxHints::SetFixedRows(int value) {
  fixed_rows_ = std::max(0, value);
  if (rowCount() <= fixed_rows_) setRowCount(fixed_rows_ + 1);
  StyleFixedCells();
}

void TlxHints::SetShowWords(bool value) {
  show_words_ = value;
  SetFixedRows(value ? 1 : 0);
}

QString TlxHints::CellText(int row, int col) const {
  const QTableWidgetItem* cell = item(row, col);
  return cell != nullptr ? cell->text() : QString();
}

void TlxHints::SetCell(int row, int col, const QString& text) {
  QTableWidgetItem* cell = item(row, col);
  if (cell == nullptr) {
    cell = new QTableWidgetItem();
    setItem(row, col, cell);
  }
  cell->setText(text);
}

// Fixed rows and columns look like a heading.
void TlxHints::StyleFixedCells() {
  for (int r = 0; r < rowCount(); ++r) {
    for (int c = 0; c < columnCount(); ++c) {
      const bool fixed = r < fixed_rows_ || c < fixed_cols_;
      // Fixed cells get an item so they can carry the heading colour. Other cells are touched only
      // if they already have one, which returns a cell that left the fixed area to the plain
      // colour.
      if (!fixed && item(r, c) == nullptr) continue;
      SetCell(r, c, CellText(r, c));
      item(r, c)->setBackground(fixed ? palette().button() : palette().base());
    }
  }
}

void TlxHints::HintLists(int above, int below, THintLists& lists) {
  if (searcher_ == nullptr || searcher_->SearchFor().empty()) return;
  TlxWordsLink* words_link = searcher_->WordsLink();
  if (words_link != nullptr && !words_link->PropertiesLoaded()) searcher_->ReadProperties();

  std::string query = searcher_->SearchFor();
  // The query is upper-cased in place when the search supplies a procedure, to match the
  // upper-case words the lists are kept under.
  if (searcher_->UpperCaseProc() != nullptr) searcher_->UpperCaseProc()(query.data(), static_cast<std::ptrdiff_t>(query.size()));
  TCharSet delims = searcher_->DelimSet();
  // The wildcard characters are taken out of the delimiters so that they stay inside the words.
  delims.Exclude(static_cast<unsigned char>(searcher_->AnyChar()));
  delims.Exclude(static_cast<unsigned char>(searcher_->OneChar()));
  TStringList words;
  BreakApart(query, words, delims);
  if (words.Count() == 0) {
    lists.Clear();
    return;
  }
  // This loop runs backwards, so deleting an item does not shift the items still to be checked.
  for (int i = lists.Count() - 1; i >= 0; --i)
    if (words.IndexOf(lists.Get(i)) < 0) lists.Delete(i);
  for (int i = 0; i < words.Count(); ++i) {
    const std::string& word = words.Get(i);
    if (lists.IndexOf(word) >= 0) continue;
    auto entries = std::make_unique<TStringList>();
    if (words_link == nullptr) throw ELexhound(kErrWordsLinkNotAssigned);
    words_link->SetOrder(TOrder::orWord);
    // Until the list is handed over, the unique_ptr frees it if HintList throws.
    words_link->HintList(word, above, below, *entries);
    // Inserting at min(i, Count) keeps the lists near query order. The object goes to the item
    // just inserted, which is the last item when i was past the end.
    lists.Insert(std::min(i, lists.Count()), word);
    lists.PutObject(std::min(i, lists.Count() - 1), entries.release());
  }
}

void TlxHints::ShowHints() {
  show();
  raise();
  Invalidate();
}

void TlxHints::Invalidate() {
  // A refresh in progress, no search, or a search logic without hints only repaints; updating_
  // keeps one refresh from starting another.
  if (updating_ || searcher_ == nullptr || !HintedLogic(searcher_->SearchLogic())) {
    viewport()->update();
    return;
  }
  updating_ = true;
  TFinally done([this] {
    updating_ = false;
    viewport()->update();
  });

  const int rows = rowCount() - fixed_rows_;
  // The rows above are the setting, limited by the rows left over. With 5 rows and 2 above, min(2,
  // 5 - 2 - 1) gives 2 above and 3 below; with 3 rows it gives 0 above and 3 below.
  const int above = std::max(0, std::min<int>(hints_above_, rows - hints_above_ - 1));
  HintLists(above, rows - above, lists_);

  // This is compared before the column count is set, so added or vanished columns restyle the
  // fixed cells and refill every column.
  const bool changed = lists_.Count() + fixed_cols_ != columnCount();
  // At least one hint column stays even when the query has no words.
  setColumnCount(std::max(1, lists_.Count()) + fixed_cols_);
  if (changed) StyleFixedCells();

  // Qt draws the grid lines inside the sections: a column's width already holds its line.
  const int line = 0;
  int width = 0;
  for (int c = 0; c < fixed_cols_; ++c) width += columnWidth(c) + line;
  int budget = max_width_ - width;
  int first_shown = fixed_cols_;
  const QFontMetrics metrics(font());
  const bool ansi = searcher_->Ansi();
  const auto shown = [ansi](const std::string& text) {
    return QString::fromStdString(ansi ? AnsiToUtf8(text) : text);
  };
  for (int c = fixed_cols_; c < columnCount(); ++c) {
    const int k = c - fixed_cols_;
    // A column is refilled only when its top cell no longer matches its first hint or the columns
    // changed; otherwise its cells and width stay.
    if (shown(lists_.Hint(k, 0)) != CellText(0, c) || changed) {
      int widest = 0;
      for (int r = fixed_rows_; r < rowCount(); ++r) {
        const QString text = shown(lists_.Hint(k, r - fixed_rows_));
        SetCell(r, c, text);
        widest = std::max(widest, metrics.horizontalAdvance(text));
      }
      if (show_words_ && fixed_rows_ > 0) {
        const QString word = k < lists_.Count() ? shown(lists_.Get(k)).toLower() : QString();
        SetCell(fixed_rows_ - 1, c, word);
        widest = std::max(widest, metrics.horizontalAdvance(word));
      }
      // Qt's item margins beside the text.
      setColumnWidth(c, widest + 4 + 8);
    }
    // The budget is the width left for the columns shown; once it runs out, columns from the left
    // are scrolled off until it is positive again. With a budget of 200 and three columns of 80,
    // the third column leaves -40, so the first is dropped and the view starts at the second. A
    // max width of 0 with no fixed columns gives a budget of 0, so nothing is scrolled off.
    if (budget > 0) {
      budget -= columnWidth(c) + line;
      while (budget <= 0 && first_shown < c) {
        budget += columnWidth(first_shown) + line;
        ++first_shown;
      }
    }
    width += columnWidth(c) + line;
  }
  const bool empty_query = searcher_->SearchFor().empty();
  // An empty query shows its one column at the default width.
  if (empty_query) setColumnWidth(fixed_cols_, default_col_width_);

  if (auto_size_) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (max_width_ > 0) width = std::min(width, max_width_);
    if (empty_query) width = default_col_width_ + line;
    int height = 0;
    for (int r = 0; r < rowCount(); ++r) height += rowHeight(r) + line;
    const int frame = 2 * frameWidth();
    setFixedSize(width + frame, height + frame);
    // The scroll range follows the new size.
    updateGeometries();
    // Scrolls so the first column that fits the budget is at the left edge; its viewport position
    // plus the current offset gives its position in the whole grid.
    horizontalScrollBar()->setValue(columnViewportPosition(first_shown) + horizontalOffset());
  }
}

}  // namespace lexhound
