#pragma once

// The hints grid: while the user types a query, one column per query word lists the index words
// that sort around it, each with its record count.

#include <QTableWidget>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Strings.h"

namespace lexhound {

class TlxSearch;
class TlxComponentWatch;

// The query words (upper case, query order), each owning as its object the list of its hint
// entries: index words with their record counts as the entries' integer objects. Deleting an item,
// clearing and destroying free the owned lists.
class THintLists : public TStringList {
 public:
  THintLists() = default;
  ~THintLists() override;

  void Clear() override;
  void Delete(int index) override;
  // The entries of query word `index`.
  TStringList* Entries(int index) const { return static_cast<TStringList*>(GetObject(index)); }
  // The text of one cell: "word (count)" in lower case, or empty when there is no such entry.
  std::string Hint(int col, int row) const;
};

class TlxHints : public QTableWidget {
 public:
  explicit TlxHints(QWidget* parent = nullptr);
  ~TlxHints() override;

  bool AutoSize() const { return auto_size_; }
  void SetAutoSize(bool value) { auto_size_ = value; }
  int FixedCols() const { return fixed_cols_; }
  void SetFixedCols(int value);
  int FixedRows() const { return fixed_rows_; }
  void SetFixedRows(int value);
  std::uint16_t HintsAbove() const { return hints_above_; }
  void SetHintsAbove(std::uint16_t value) { hints_above_ = value; }
  // Width budget in pixels; 0: unlimited.
  int MaxWidth() const { return max_width_; }
  void SetMaxWidth(int value) { max_width_ = value; }
  TlxSearch* Searcher() const { return searcher_; }
  void SetSearcher(TlxSearch* value);
  bool ShowWords() const { return show_words_; }
  // Switching sets FixedRows to 1 (on) or 0 (off).
  void SetShowWords(bool value);
  int DefaultColWidth() const { return default_col_width_; }

  const THintLists& Lists() const { return lists_; }

  // Makes the grid visible, brings it to the front and refreshes it.
  void ShowHints();
  // Refreshes the hint lists and the cells from the search's query text, sizes the grid, repaints.
  void Invalidate();
  // Brings `lists` in line with the search's query text: words that left the query lose their
  // lists, new words get lists of up to `above` index words before them and `below` from them on.
  void HintLists(int above, int below, THintLists& lists);
  // The cell's text (empty for a cell without item).
  QString CellText(int row, int col) const;

 private:
  void SetCell(int row, int col, const QString& text);
  void StyleFixedCells();

  bool auto_size_ = true;
  int fixed_cols_ = 0;
  int fixed_rows_ = 0;
  std::uint16_t hints_above_ = 2;
  int max_width_ = 0;
  bool show_words_ = false;
  int default_col_width_ = 64;
  TlxSearch* searcher_ = nullptr;
  bool updating_ = false;
  THintLists lists_;
  std::unique_ptr<TlxComponentWatch> watch_;
};

}  // namespace lexhound
