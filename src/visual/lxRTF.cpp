#include "visual/lxRTF.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QTextCursor>
#include <algorithm>
#include <cctype>
#include <new>

#include "data/DataSet.h"
#include "data/Fields.h"
#include "engine/lxConst.h"
#include "platform/Encoding.h"
#include "platform/Streams.h"
#include "search/lxSearch.h"
#include "visual/lxWatch.h"

namespace lexhound {

// ---------------------------------------------------------------------------------------------
// RTF reader

namespace detail {

namespace {

// Destinations whose text is not part of the document.
bool SkippedDestination(std::string_view word) {
  // Consulted only for the first control word of a group, so one of these words met in the middle
  // of a group hides nothing.
  static constexpr std::string_view kSkipped[] = {
      "fonttbl", "colortbl", "stylesheet", "info",      "pict",       "object",    "header", "footer",
      "headerl", "headerr",  "footerl",    "footerr",   "footnote",   "fldinst",   "themedata",
      "listtable", "listoverridetable", "rsidtbl", "generator", "datastore", "latentstyles", "xmlnstbl"};
  return std::find(std::begin(kSkipped), std::end(kSkipped), word) != std::end(kSkipped);
}

// Encodes cp as UTF-8 in one to four bytes, chosen by range; e.g. cp 0xE9 is below 0x800, so it
// becomes 0xC3 0xA9.
void AppendCodePoint(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// State of one brace group, copied into each nested group on '{' so that a skipped destination
// also skips its children, and dropped again on '}'.
struct TGroup {
  bool skip = false;
  int unicode_skip = 1;  // characters standing in for each \uN
};

}  // namespace

// Only the five-character prefix is tested, so leading whitespace or a byte order mark makes the
// content count as plain text.
bool IsRtf(std::string_view content) { return content.substr(0, 5) == "{\\rtf"; }

// Walks the RTF one character at a time with a stack of groups: text bytes go through AnsiToUtf8,
// some control words give newlines, tabs or punctuation, and every other control word is dropped.
std::string RtfPlainText(std::string_view rtf) {
  std::string out;
  std::vector<TGroup> groups{TGroup{}};
  int pending_skip = 0;  // fallback characters still to drop after a \uN
  std::uint16_t high_surrogate = 0;
  const auto emit_byte = [&](unsigned char byte) {
    if (groups.back().skip) return;
    if (pending_skip > 0) {
      --pending_skip;
      return;
    }
    out += AnsiToUtf8(std::string_view(reinterpret_cast<const char*>(&byte), 1));
  };
  // Takes text that is already UTF-8 and, unlike emit_byte, leaves pending_skip untouched.
  const auto emit_text = [&](std::string_view text) {
    if (!groups.back().skip) out += text;
  };
  bool group_start = false;  // the next control word is the first of its group
  std::size_t i = 0;
  while (i < rtf.size()) {
    const char c = rtf[i];
    if (c == '{') {
      // The child inherits skip and unicode_skip from its parent.
      groups.push_back(groups.back());
      group_start = true;
      ++i;
      continue;
    }
    if (c == '}') {
      if (groups.size() > 1) groups.pop_back();
      // Closing a group ends any fallback characters still owed.
      pending_skip = 0;
      group_start = false;
      ++i;
      continue;
    }
    // Raw line breaks in RTF are layout only; paragraphs come from \par.
    if (c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    if (c != '\\') {
      group_start = false;
      emit_byte(static_cast<unsigned char>(c));
      ++i;
      continue;
    }
    // A control symbol or word.
    ++i;
    // A lone backslash at the very end is dropped.
    if (i >= rtf.size()) break;
    const char s = rtf[i];
    if (!std::isalpha(static_cast<unsigned char>(s))) {
      ++i;
      switch (s) {
        case '\'': {
          // \'hh takes two hex digits; if they are not both hex, both are consumed and nothing is
          // emitted, and with fewer than two characters left they are read as ordinary text.
          if (i + 2 <= rtf.size()) {
            const std::string hex(rtf.substr(i, 2));
            i += 2;
            char* end = nullptr;
            const long value = std::strtol(hex.c_str(), &end, 16);
            if (end == hex.c_str() + 2) emit_byte(static_cast<unsigned char>(value));
          }
          break;
        }
        case '*':
          // \* marks an ignorable destination only when it opens its group, as in {\*\name ...}.
          if (group_start) groups.back().skip = true;
          break;
        case '~':
          emit_text("\xC2\xA0");
          break;
        case '_':
          emit_text("-");
          break;
        // A backslash before a raw line break acts like \par.
        case '\n':
        case '\r':
          emit_text("\n");
          break;
        case '-':
          break;  // an optional hyphen
        default:
          emit_byte(static_cast<unsigned char>(s));  // \\, \{, \}
          break;
      }
      group_start = false;
      continue;
    }
    std::size_t start = i;
    while (i < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[i]))) ++i;
    const std::string_view word = rtf.substr(start, i - start);
    bool has_number = false;
    long number = 0;
    start = i;
    if (i < rtf.size() && (rtf[i] == '-' || std::isdigit(static_cast<unsigned char>(rtf[i])))) {
      ++i;
      while (i < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[i]))) ++i;
      number = std::strtol(std::string(rtf.substr(start, i - start)).c_str(), nullptr, 10);
      has_number = true;
    }
    if (i < rtf.size() && rtf[i] == ' ') ++i;  // the delimiting space belongs to the word
    const bool first_in_group = group_start;
    group_start = false;

    // A known destination is skipped only when it is the group's first word, so {\fonttbl ...} is
    // dropped along with every group nested in it.
    if (first_in_group && SkippedDestination(word)) {
      groups.back().skip = true;
    } else if (word == "par" || word == "line" || word == "row") {
      emit_text("\n");
    } else if (word == "tab" || word == "cell") {
      emit_text("\t");
    } else if (word == "uc" && has_number) {
      groups.back().unicode_skip = static_cast<int>(std::max(0L, number));
    } else if (word == "u" && has_number) {
      std::uint32_t unit = static_cast<std::uint16_t>(number < 0 ? number + 65536 : number);
      // A low surrogate after a high one combines: 0xD83D then 0xDE00 give 0x10000 + (0x3D << 10)
      // + 0x200 = 0x1F600.
      if (unit >= 0xD800 && unit < 0xDC00) {
        high_surrogate = static_cast<std::uint16_t>(unit);
      } else {
        if (unit >= 0xDC00 && unit < 0xE000 && high_surrogate != 0)
          unit = 0x10000 + ((high_surrogate - 0xD800u) << 10) + (unit - 0xDC00u);
        high_surrogate = 0;
        if (!groups.back().skip) AppendCodePoint(out, unit);
      }
      // Set even after a high surrogate, so its fallback characters are dropped as well.
      pending_skip = groups.back().unicode_skip;
    } else if (word == "emdash") {
      emit_text("\xE2\x80\x94");
    } else if (word == "endash") {
      emit_text("\xE2\x80\x93");
    } else if (word == "bullet") {
      emit_text("\xE2\x80\xA2");
    } else if (word == "lquote") {
      emit_text("\xE2\x80\x98");
    } else if (word == "rquote") {
      emit_text("\xE2\x80\x99");
    } else if (word == "ldblquote") {
      emit_text("\xE2\x80\x9C");
    } else if (word == "rdblquote") {
      emit_text("\xE2\x80\x9D");
    }
  }
  // The paragraph mark that closes the document ends its last line; it opens no new one.
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

}  // namespace detail

// ---------------------------------------------------------------------------------------------
// TlxRichEdit

// The read-only field link: every record change of the source reaches DataChange.
class TlxRichEdit::TFieldLink : public TDataLink {
 public:
  explicit TFieldLink(TlxRichEdit& edit) : edit_(edit) {}

 protected:
  // Opening or closing the dataset refreshes the view.
  void ActiveChanged() override { edit_.DataChange(); }
  void RecordChanged(TField* field) override {
    // A null field means the whole record changed; a change to any other field is ignored.
    if (field == nullptr || field == edit_.Field()) edit_.DataChange();
  }

 private:
  TlxRichEdit& edit_;
};

namespace {

// A field's value as the user reads it (UTF-8 for Qt).
QString DisplayText(const TField& field) {
  // Translates() decides whether the text needs AnsiToUtf8 before Qt reads it as UTF-8.
  const std::string text = field.DisplayText();
  return QString::fromStdString(field.Translates() ? AnsiToUtf8(text) : text);
}

// A blob field's content; formatted text is read into plain text.
QString BlobText(const TField& field) {
  // RTF content is reduced to plain text; any other content is handed to Qt as UTF-8.
  const std::string stored = field.AsBytes();
  return QString::fromStdString(detail::IsRtf(stored) ? detail::RtfPlainText(stored) : stored);
}

// HighlightWords searches only this many leading characters of the document.
constexpr int kSearchLimit = 10000000;

}  // namespace

// The watch calls Forget when a watched component is removed.
TlxRichEdit::TlxRichEdit(QWidget* parent)
    : QTextEdit(parent), link_(std::make_unique<TFieldLink>(*this)), watch_(std::make_unique<TlxComponentWatch>()) {
  setReadOnly(true);
  setAcceptRichText(true);
  watch_->OnRemove = [this](TComponent* component) { Forget(component); };
}

TlxRichEdit::~TlxRichEdit() {
  // Cleared before the unwatching below, so Forget is not called while the edit is being
  // destroyed.
  watch_->OnRemove = nullptr;
  SetSearcher(nullptr);
  SetDataSource(nullptr);
}

TDataSource* TlxRichEdit::DataSource() const { return link_->DataSource(); }

// Moves the watch from the old source to the new one before redisplaying, so removal of the new
// source reaches Forget.
void TlxRichEdit::SetDataSource(TDataSource* value) {
  if (value == DataSource()) return;
  watch_->Unwatch(DataSource());
  link_->SetDataSource(value);
  watch_->Watch(value);
  DataChange();
}

// Has no equality check, so setting the same name still redisplays.
void TlxRichEdit::SetDataField(const std::string& value) {
  data_field_ = value;
  DataChange();
}

// Null when there is no dataset, the dataset is closed or no field name is set; FindField may also
// return null for an unknown name.
TField* TlxRichEdit::Field() const {
  TDataSet* data_set = link_->DataSet();
  if (data_set == nullptr || !data_set->Active() || data_field_.empty()) return nullptr;
  return data_set->FindField(data_field_);
}

// Turning it on loads a pending blob at once; turning it off leaves the shown text as it is.
void TlxRichEdit::SetAutoDisplay(bool value) {
  if (value == auto_display_) return;
  auto_display_ = value;
  if (value) LoadMemo();
}

void TlxRichEdit::SetMatchingWords(const TStrings& words) {
  matching_words_.Assign(words);
  HighlightWords();
}

void TlxRichEdit::SetSearcher(TlxBasicSearch* value) {
  if (value == searcher_) return;
  watch_->Unwatch(searcher_);
  searcher_ = value;
  watch_->Watch(value);
  if (value == nullptr) return;  // the marks stay; the next marking uses MatchingWords
  // The list is emptied so that HighlightWords refills it from the new searcher.
  matching_words_.Clear();
  HighlightWords();
}

// Drops a removed component without unwatching it; a removed data source also blanks the view.
void TlxRichEdit::Forget(TComponent* component) {
  if (component == searcher_) searcher_ = nullptr;
  if (component == DataSource()) {
    link_->SetDataSource(nullptr);
    DataChange();
  }
}

void TlxRichEdit::ShowText(const QString& text) {
  positions_.clear();
  setPlainText(text);
}

// No field blanks the view; a non-blob field shows its display text with marks; a blob loads now
// with AutoDisplay, or when a loaded blob is being edited; otherwise the field's label shows in
// parentheses until a double click.
void TlxRichEdit::DataChange() {
  TField* field = Field();
  if (field == nullptr) {
    ShowText(QString());
    loaded_ = false;
  } else if (!field->IsBlob()) {
    ShowText(DisplayText(*field));
    HighlightWords();
    loaded_ = true;
  } else if (auto_display_ || (link_->Editing() && loaded_)) {
    // Reset first, or LoadMemo would return at once.
    loaded_ = false;
    LoadMemo();
  } else {
    ShowText(QString("(%1)").arg(QString::fromStdString(field->DisplayLabel())));
    loaded_ = false;
  }
  viewport()->update();
}

// Does nothing once loaded, so it reloads only after DataChange resets loaded_.
void TlxRichEdit::LoadMemo() {
  TField* field = Field();
  if (loaded_ || field == nullptr || !field->IsBlob()) return;
  try {
    ShowText(BlobText(*field));
  } catch (const std::bad_alloc& e) {
    ShowText(QString("(%1)").arg(e.what()));
    return;
  }
  HighlightWords();
  loaded_ = true;
}

// A double click on an unloaded field loads it and is consumed; once loaded, double clicks select
// text as usual.
void TlxRichEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  if (!loaded_ && Field() != nullptr) {
    LoadMemo();
    event->accept();
    return;
  }
  QTextEdit::mouseDoubleClickEvent(event);
}

// Without a searcher, letters, digits, underscore and combining marks are word characters.
bool TlxRichEdit::IsWordChar(QChar c) const {
  if (searcher_ == nullptr) return c.isLetterOrNumber() || c == QLatin1Char('_') || c.isMark();
  // The engine's rule works on Windows-1252; a character that code page lacks separates words.
  const std::string ansi = Utf8ToAnsi(QString(c).toStdString());
  return ansi.size() == 1 && !searcher_->DelimSet().Contains(static_cast<unsigned char>(ansi[0]));
}

// Returns [begin, end) positions in the text; a Unicode searcher finds them itself, otherwise each
// MatchingWords entry is searched without regard to case and kept only at word boundaries.
std::vector<std::pair<int, int>> TlxRichEdit::Occurrences(const QString& text) const {
  std::vector<std::pair<int, int>> found;
  if (searcher_ != nullptr && searcher_->Unicode()) {
    // The engine cuts the text into words; its byte offsets lead back to the text's characters.
    const std::string utf8 = text.toStdString();
    // Maps each UTF-8 byte offset, plus the end offset, to a QString position counted in UTF-16
    // units.
    std::vector<int> char_at(utf8.size() + 1);
    int chars = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
      char_at[i] = chars;
      const auto byte = static_cast<unsigned char>(utf8[i]);
      // Continuation bytes add nothing and a lead byte of 0xF0 or above adds two; e.g. "aé" is
      // bytes 61 C3 A9, the lead bytes map to 0 and 1, and end offset 3 maps to 2.
      if ((byte & 0xC0) != 0x80) chars += byte >= 0xF0 ? 2 : 1;  // beyond the BMP: a surrogate pair
    }
    char_at[utf8.size()] = chars;
    for (const TWordSpan& span : searcher_->MatchedWordSpans(utf8))
      found.emplace_back(char_at[span.offset], char_at[span.offset + span.length]);
    return found;
  }
  for (int w = 0; w < matching_words_.Count(); ++w) {
    const QString word = QString::fromStdString(matching_words_.Get(w));
    if (word.isEmpty()) continue;
    // The next search starts after the current match, so one word's matches never overlap.
    for (qsizetype p = text.indexOf(word, 0, Qt::CaseInsensitive); p >= 0;
         p = text.indexOf(word, p + word.size(), Qt::CaseInsensitive)) {
      const qsizetype end = p + word.size();
      // Kept only when the characters on both sides are not word characters, so "cat" is marked in
      // "a cat." but not in "category".
      const bool starts = p == 0 || !IsWordChar(text[p - 1]);
      const bool ends = end >= text.size() || !IsWordChar(text[end]);
      if (starts && ends) found.emplace_back(static_cast<int>(p), static_cast<int>(end));
    }
  }
  return found;
}

// Selects each match and calls DoHighlight on it, records each start in positions_, then puts the
// cursor at the start and sorts the starts for the Find methods.
void TlxRichEdit::HighlightWords() {
  positions_.clear();
  QTextDocument* doc = document();
  if (doc->isEmpty()) return;
  if (searcher_ != nullptr) {
    // With a searcher, its word list replaces MatchingWords, converted to UTF-8 when it reports
    // Ansi.
    TStringList words;
    searcher_->MatchingWords(&words);
    matching_words_.Clear();
    // The index's words are in the engine's code page when it works in Windows-1252.
    for (int i = 0; i < words.Count(); ++i)
      matching_words_.Add(searcher_->Ansi() ? AnsiToUtf8(words.Get(i)) : words.Get(i));
  }

  // Repaints are held off while the cursor jumps between matches, and the earlier setting is
  // restored afterwards.
  const bool updates = updatesEnabled();
  setUpdatesEnabled(false);
  // Marking changes only formatting, not the text, so the later ranges stay valid.
  for (const auto& [begin, end] : Occurrences(doc->toPlainText().left(kSearchLimit))) {
    QTextCursor selection(doc);
    selection.setPosition(begin);
    selection.setPosition(end, QTextCursor::KeepAnchor);
    setTextCursor(selection);
    positions_.push_back(begin);
    DoHighlight();
  }
  // The cursor goes back to the start so that FindNext begins at the first mark.
  QTextCursor start(doc);
  setTextCursor(start);
  // Matches arrive grouped by word, not in text order; the upper_bound and lower_bound calls in
  // the Find methods need the sorted order.
  std::sort(positions_.begin(), positions_.end());
  setUpdatesEnabled(updates);
}

// An OnHighlight handler replaces the default bold; either one acts on the current selection,
// which is the match.
void TlxRichEdit::DoHighlight() {
  if (OnHighlight) {
    OnHighlight(*this);
    return;
  }
  QTextCharFormat bold;
  bold.setFontWeight(QFont::Bold);
  QTextCursor selection = textCursor();
  selection.mergeCharFormat(bold);
}

// Moves the cursor without selecting anything and scrolls it into view.
void TlxRichEdit::GoTo(int position) {
  QTextCursor cursor = textCursor();
  cursor.setPosition(position);
  setTextCursor(cursor);
  ensureCursorVisible();
}

bool TlxRichEdit::FindFirst() {
  if (positions_.empty()) return false;
  GoTo(positions_.front());
  return true;
}

bool TlxRichEdit::FindLast() {
  if (positions_.empty()) return false;
  GoTo(positions_.back());
  return true;
}

// Finds the first mark after the cursor; with marks 4, 10, 17 and the cursor at 10 it goes to 17.
bool TlxRichEdit::FindNext() {
  const auto next = std::upper_bound(positions_.begin(), positions_.end(), textCursor().position());
  if (next == positions_.end()) return false;
  GoTo(*next);
  return true;
}

// Finds the last mark before the cursor; with marks 4, 10, 17 and the cursor at 10, lower_bound
// points at 10 and the step back gives 4.
bool TlxRichEdit::FindPrior() {
  const auto next = std::lower_bound(positions_.begin(), positions_.end(), textCursor().position());
  if (next == positions_.begin()) return false;
  GoTo(*std::prev(next));
  return true;
}

// ---------------------------------------------------------------------------------------------
// Formatted text to lines

namespace {
// Null until InitRichEdit and again after ReleaseRichEdit.
QTextEdit* shared_edit = nullptr;

// Loads `content` into the hidden control, copies its lines into `lines`, and clears it.
void ContentToList(const std::string& content, TStrings& lines) {
  InitRichEdit();
  shared_edit->setPlainText(
      QString::fromStdString(detail::IsRtf(content) ? detail::RtfPlainText(content) : content));
  lines.Clear();
  // An empty document splits into one empty line, which is removed so that the list stays empty.
  const QStringList text_lines = shared_edit->toPlainText().split(QLatin1Char('\n'));
  for (const QString& line : text_lines) lines.Add(line.toStdString());
  if (lines.Count() == 1 && lines.Get(0).empty()) lines.Clear();
  // Cleared so that the shared control keeps no document between calls.
  shared_edit->clear();
}
}  // namespace

// Returns at once when the control already exists; creating the widget needs a QApplication.
void InitRichEdit() {
  if (shared_edit != nullptr) return;
  shared_edit = new QTextEdit();
  shared_edit->setVisible(false);
  shared_edit->setLineWrapMode(QTextEdit::NoWrap);
}

// Deleting null is harmless, so calling it twice is allowed.
void ReleaseRichEdit() {
  delete shared_edit;
  shared_edit = nullptr;
}

QTextEdit* ARichEdit() { return shared_edit; }

// A null list throws before the file is opened; the whole file is read into memory before
// conversion.
void RTFtoList(const std::string& file_name, TStrings* lines) {
  if (lines == nullptr) throw ELexhound(30480);
  TFileStream file(file_name, TFileMode::fmOpenRead);
  std::string content(static_cast<std::size_t>(file.Size()), '\0');
  file.ReadBuffer(content.data(), static_cast<std::int64_t>(content.size()));
  ContentToList(content, *lines);
}

void dbRTFtoList(TField* field, TStrings* lines) {
  if (lines == nullptr) throw ELexhound(30480);
  if (field == nullptr) throw ELexhound(30480);
  // The blob's bytes get the same RTF check as a file's content.
  ContentToList(field->AsBytes(), *lines);
}

}  // namespace lexhound
