#pragma once

// The highlighting rich edit: a read-only, data-aware text control that shows one field of the
// current record and marks every whole-word occurrence of the words a search matched, with
// navigation between the marks. Also the routines that turn formatted text (RTF) into plain lines.

#include <QTextEdit>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/DataSource.h"
#include "platform/Strings.h"

class QTextEdit;

namespace lexhound {

class TField;
class TlxBasicSearch;
class TlxComponentWatch;

namespace detail {
// The plain text of an RTF document: paragraphs and line breaks become '\n', tabs '\t'; groups of
// destinations that carry no text (font and colour tables, style sheet, pictures, ignorable `\*`
// groups) are skipped; `\'hh` is read in Windows-1252 and `\uN` as UTF-16. The result is UTF-8.
std::string RtfPlainText(std::string_view rtf);
// Whether `content` is an RTF document rather than plain text.
bool IsRtf(std::string_view content);
}  // namespace detail

class TlxRichEdit : public QTextEdit {
 public:
  explicit TlxRichEdit(QWidget* parent = nullptr);
  ~TlxRichEdit() override;

  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* value);
  const std::string& DataField() const { return data_field_; }
  void SetDataField(const std::string& value);
  // The linked field of the open dataset, or null.
  TField* Field() const;
  bool AutoDisplay() const { return auto_display_; }
  // True loads the field's content at once.
  void SetAutoDisplay(bool value);
  // The words to mark (UTF-8); assigning copies the list and marks again.
  const TStringList& MatchingWords() const { return matching_words_; }
  void SetMatchingWords(const TStrings& words);
  TlxBasicSearch* Searcher() const { return searcher_; }
  // Clears MatchingWords and marks again; with a search the words come from its matching words.
  void SetSearcher(TlxBasicSearch* value);

  // The field's full content is shown.
  bool Loaded() const { return loaded_; }
  // The character offsets of the marked occurrences, ascending.
  const std::vector<int>& Positions() const { return positions_; }

  // Marks every whole-word occurrence of MatchingWords (of the search's matching words with a
  // Searcher, under the search's delimiters; in the Unicode mode the words as the index cut them
  // from the text).
  void HighlightWords();
  // Loads a blob field's content, when not loaded yet, and marks it.
  void LoadMemo();
  // Moves the caret to the first, last, next or previous marked occurrence; false when there is none.
  bool FindFirst();
  bool FindLast();
  bool FindNext();
  bool FindPrior();

  // Replaces the default marking (bold) of the selected occurrence.
  std::function<void(TlxRichEdit& sender)> OnHighlight;

 protected:
  // The record changed (also: the dataset opened, closed or scrolled).
  virtual void DataChange();
  // Marks the current selection: OnHighlight, or bold added to the selection's format.
  virtual void DoHighlight();
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  class TFieldLink;
  // Whether `c` belongs to a word under the rule in force: the search's delimiters with a Searcher,
  // else letters, digits and the underscore.
  bool IsWordChar(QChar c) const;
  // Start and end (character offsets in `text`) of every whole-word occurrence to mark.
  std::vector<std::pair<int, int>> Occurrences(const QString& text) const;
  void GoTo(int position);
  void ShowText(const QString& text);
  void Forget(TComponent* component);

  std::unique_ptr<TFieldLink> link_;
  std::unique_ptr<TlxComponentWatch> watch_;
  std::string data_field_;
  bool auto_display_ = true;
  bool loaded_ = false;
  TStringList matching_words_;
  TlxBasicSearch* searcher_ = nullptr;
  std::vector<int> positions_;
};

// Creates the hidden shared control that the conversions below use (on first use otherwise).
void InitRichEdit();
// Frees it.
void ReleaseRichEdit();
// The hidden shared control; null before InitRichEdit or first use.
QTextEdit* ARichEdit();
// Plain-text lines of a formatted (RTF) or plain text file, or of a blob field; a null `lines`
// raises 30480 "Invalid parameter".
void RTFtoList(const std::string& file_name, TStrings* lines);
void dbRTFtoList(TField* field, TStrings* lines);

}  // namespace lexhound
