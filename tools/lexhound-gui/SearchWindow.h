#pragma once

// The search window: a query line with the hints grid under it while the user types, the hit list
// (location, rank and a column of the user's choice), the current hit's text with its matching words
// marked, and a Build button that makes the index again with the progress window. The build goes into a
// table beside the index, as `lexhound make` builds, and replaces the index only once complete.

#include <QMainWindow>
#include <memory>
#include <string>

#include "platform/Classes.h"
#include "platform/Strings.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTableWidget;

namespace lexhound {

class TSQLiteDatabase;
class TSQLiteTable;
class TDataSource;
class TlxCache;
class TlxSearch;
class TlxHints;
class TlxRichEdit;
class TlxTextSQLiteLink;
class TlxWordsSQLiteLink;

namespace cli {
class TSQLiteDatabaseFile;
}

namespace gui {

struct TSearchWindowOptions {
  std::string database;  // an existing SQLite file
  std::string table;     // the text table
  std::string words;     // the words table; empty: <table>_words
  std::string title;     // the hit list's third column; empty: a field named title, else the first
  // For Build when the table has no index yet: the key field and the fields to index.
  std::string key;
  std::string fields;  // comma-separated
};

class TSearchWindow : public QMainWindow {
 public:
  // Opens the database and the index (raises on a missing file or table).
  explicit TSearchWindow(const TSearchWindowOptions& options, QWidget* parent = nullptr);
  ~TSearchWindow() override;

  // Searches the query line's text and lists the hits; shows the first one.
  void RunSearch();
  // Builds the index again with the progress window; false when cancelled or failed, which leaves
  // the index as it was.
  bool BuildIndex();
  // Shows hit `row` of the list (its record in the text pane).
  void ShowHit(int row);
  void NextHit();
  void PriorHit();

  // The parts, for tests.
  QLineEdit* QueryEdit() const { return query_; }
  QComboBox* LogicBox() const { return logic_; }
  QComboBox* TitleBox() const { return title_box_; }
  TlxHints* Hints() const { return hints_; }
  QTableWidget* HitList() const { return hits_; }
  TlxRichEdit* Text() const { return text_view_; }
  QPushButton* BuildButton() const { return build_; }
  QLabel* Status() const { return status_; }
  TlxSearch& Search() const { return *search_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void OpenIndex();
  void CloseIndex();
  void QueryChanged(const QString& text);
  void PlaceHints();
  void HideHints();
  void FillFieldBoxes();
  void SetStatus(const QString& text);

  TSearchWindowOptions options_;
  // Outlives the components: their tables work on its connection.
  std::unique_ptr<cli::TSQLiteDatabaseFile> file_;
  TComponent components_;
  TSQLiteDatabase* db_ = nullptr;
  TSQLiteTable* text_table_ = nullptr;
  TSQLiteTable* words_table_ = nullptr;
  TSQLiteTable* shown_table_ = nullptr;
  TDataSource* source_ = nullptr;
  TlxTextSQLiteLink* text_link_ = nullptr;
  TlxWordsSQLiteLink* words_link_ = nullptr;
  TlxCache* cache_ = nullptr;
  TlxSearch* search_ = nullptr;
  bool index_ready_ = false;

  QLineEdit* query_ = nullptr;
  QComboBox* logic_ = nullptr;
  QComboBox* title_box_ = nullptr;
  QComboBox* field_box_ = nullptr;
  QPushButton* search_button_ = nullptr;
  QPushButton* build_ = nullptr;
  TlxHints* hints_ = nullptr;
  QTableWidget* hits_ = nullptr;
  TlxRichEdit* text_view_ = nullptr;
  QSplitter* splitter_ = nullptr;
  QLabel* status_ = nullptr;
};

}  // namespace gui
}  // namespace lexhound
