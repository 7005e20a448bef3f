/*
 * Checks TlxRichEdit, which shows a record's field and marks whole-word occurrences of either a
 * search's matched words or a given word list, plus the RTF-to-lines helpers. Most tests build a
 * VisualRig, run the make when a search is needed, then bind the edit to the search and to the
 * body field of the rig's data source. Binding loads the current record and fills Positions with
 * the start offset of each mark. Marks are checked as offsets, as bold characters, and through the
 * Find methods that move the caret between them.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTextCursor>
#include <fstream>
#include <string>
#include <vector>

#include "VisualRig.h"
#include "engine/lxConst.h"
#include "platform/Streams.h"
#include "visual/lxRTF.h"

namespace lexhound::test {
namespace {

// Cat starts at 0, catalogue at 5 and CAT at 19; whole-word matching must skip catalogue.
const std::string kCats = "Cat, catalogue and CAT";

// Offsets at which the text of `edit` is bold.
std::vector<int> BoldOffsets(TlxRichEdit& edit) {
  // Offsets are in the document's UTF-16 units, the same units as Positions.
  std::vector<int> bold;
  const int length = static_cast<int>(edit.toPlainText().size());
  for (int p = 0; p < length; ++p) {
    QTextCursor cursor(edit.document());
    // A cursor reports the format of the character before it, so position p+1 tells whether
    // character p is bold.
    cursor.setPosition(p + 1);  // the format of the character before the cursor
    if (cursor.charFormat().fontWeight() == QFont::Bold) bold.push_back(p);
  }
  return bold;
}

std::vector<int> Range(int from, int count) {
  std::vector<int> r;
  for (int i = 0; i < count; ++i) r.push_back(from + i);
  return r;
}

void DoubleClick(TlxRichEdit& edit) {
  // Clicking at (5, 5) lands inside the text near its top-left corner.
  QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  // The event goes to the viewport, where QTextEdit receives mouse input, and sendEvent handles it
  // before returning.
  QCoreApplication::sendEvent(edit.viewport(), &event);
}

// Whole words under the search's delimiters: the index built with them decides what a word is.
TEST(RichEditMarking, WholeWordsFollowTheSearchDelimiters) {
  struct Case {
    const char* name;
    const char* encoded_delims;  // empty: the default delimiters
    std::vector<int> positions;
  };
  const Case cases[] = {
      {"default delimiters", "", {0, 19}},
      // Without the comma, "Cat," is one word and no longer CAT.
      {"comma is a word character", " .;:?![]{}()<>/+-*=\\|_&#%$@^^~`\"'^M^J^I", {19}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VisualRig rig({{1, "Cats", kCats}});
    // Only a non-empty string sets delimiters; an empty one leaves the make's own.
    if (*c.encoded_delims != '\0') rig.Make().SetWordDelims(c.encoded_delims);
    rig.Make().Execute();
    TlxSearch& search = rig.Search("cat");
    ASSERT_EQ(search.MatchCount(), 1);

    TlxRichEdit edit;
    edit.SetSearcher(&search);
    edit.SetDataSource(&rig.Source());
    edit.SetDataField("body");
    EXPECT_EQ(edit.toPlainText().toStdString(), kCats);
    EXPECT_EQ(edit.Positions(), c.positions);
    std::vector<int> bold;
    for (int p : c.positions) {
      // Every match is three characters long, so positions {0, 19} expect bold at 0, 1, 2, 19, 20
      // and 21.
      const std::vector<int> word = Range(p, 3);
      bold.insert(bold.end(), word.begin(), word.end());
    }
    EXPECT_EQ(BoldOffsets(edit), bold);
    // Marking leaves the caret at the start with nothing selected.
    EXPECT_EQ(edit.textCursor().position(), 0);
    EXPECT_FALSE(edit.textCursor().hasSelection());
  }
}

// In the Unicode mode the index's own tokenizer finds the words: case folding joins "ß" and "SS",
// each ideograph is a word, and a character beyond the BMP (two UTF-16 units) keeps the marks in place.
TEST(RichEditMarking, UnicodeIndexMarksWordsAsTheIndexCutThem) {
  // In UTF-16 units STRASSE starts at 8 and the emoji takes 16 and 17, so straße starts at 19.
  // Ελλάδα is at 27, ΕΛΛΆΔΑ at 34, and 本 at 42.
  const std::string text = "Straße, STRASSE \U0001F600 straße; Ελλάδα ΕΛΛΆΔΑ 日本語";
  struct Case {
    const char* query;
    std::vector<int> positions;
    int length;
  };
  const Case cases[] = {
      {"strasse", {0, 8, 19}, 6},
      {"ελλάδα", {27, 34}, 6},
      {"本", {42}, 1},
  };
  VisualRig rig({{1, "Scripts", text}});
  // Unicode mode must be set before Execute, since the index build decides what counts as a word.
  rig.Make().SetUnicode(true);
  rig.Make().Execute();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    TlxSearch& search = rig.Search(c.query);
    ASSERT_EQ(search.MatchCount(), 1);
    TlxRichEdit edit;
    edit.SetSearcher(&search);
    edit.SetDataSource(&rig.Source());
    edit.SetDataField("body");
    EXPECT_EQ(edit.Positions(), c.positions);
    std::vector<int> bold;
    for (int p : c.positions) {
      // The mark at 8 is STRASSE, which has seven characters; every other strasse mark covers the
      // six of straße.
      const std::vector<int> word = Range(p, p == 8 ? 7 : c.length);  // "STRASSE" is the longer form
      bold.insert(bold.end(), word.begin(), word.end());
    }
    EXPECT_EQ(BoldOffsets(edit), bold);
  }
}

TEST(RichEditMarking, OwnWordRuleWithoutASearch) {
  struct Case {
    const char* text;
    const char* word;
    std::vector<int> positions;
  };
  // Without a search the edit applies its own rule, matching case-insensitively. Crème and crème
  // at 0 and 14 both match CRÈME, and an empty word marks nothing.
  const Case cases[] = {
      {"Cat, catalogue and CAT", "cat", {0, 19}},
      {"cat_x cat", "CAT", {6}},  // the underscore joins words
      {"Crème brûlée, crème", "CRÈME", {0, 14}},
      {"nothing here", "cat", {}},
      {"cat cat", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    VisualRig rig({{1, "t", c.text}});
    TlxRichEdit edit;
    edit.SetDataSource(&rig.Source());
    edit.SetDataField("body");
    TStringList words;
    words.Add(c.word);
    edit.SetMatchingWords(words);
    EXPECT_EQ(edit.Positions(), c.positions);
  }
}

TEST(RichEditMarking, OnHighlightReplacesBoldAndSeesEachOccurrenceSelected) {
  VisualRig rig({{1, "Cats", kCats}});
  rig.Make().Execute();
  TlxRichEdit edit;
  std::vector<std::string> selected;
  // Each occurrence is selected while the handler runs. Setting a handler replaces the default
  // bold, so no text stays bold.
  edit.OnHighlight = [&](TlxRichEdit& sender) {
    selected.push_back(sender.textCursor().selectedText().toStdString());
  };
  edit.SetSearcher(&rig.Search("cat"));
  edit.SetDataSource(&rig.Source());
  edit.SetDataField("body");
  EXPECT_EQ(selected, (std::vector<std::string>{"Cat", "CAT"}));
  EXPECT_TRUE(BoldOffsets(edit).empty());
}

TEST(RichEditMarking, ASearchWithoutMatchesMarksNothing) {
  VisualRig rig({{1, "Cats", kCats}});
  rig.Make().Execute();
  TlxRichEdit edit;
  edit.SetSearcher(&rig.Search("dog"));
  edit.SetDataSource(&rig.Source());
  edit.SetDataField("body");
  EXPECT_TRUE(edit.Positions().empty());
  EXPECT_TRUE(BoldOffsets(edit).empty());
  // A search with no matches also passes no matching words to the edit.
  EXPECT_EQ(edit.MatchingWords().Count(), 0);
}

TEST(RichEditMarking, FollowsTheRecordAndForgetsAFreedSearch) {
  VisualRig rig({{1, "One", "a horse"}, {2, "Two", "no match"}, {3, "Three", "horse and horse"}});
  rig.Make().Execute();
  auto* search = &rig.Search("horse");
  TlxRichEdit edit;
  edit.SetSearcher(search);
  edit.SetDataSource(&rig.Source());
  edit.SetDataField("body");
  EXPECT_EQ(edit.Positions(), (std::vector<int>{2}));
  // Moving the shown table reloads the edit from the new current record and recomputes its marks.
  rig.Table().Next();
  EXPECT_EQ(edit.toPlainText().toStdString(), "no match");
  EXPECT_TRUE(edit.Positions().empty());
  rig.Table().Next();
  // In "horse and horse" the marks fall at 0 and 10.
  EXPECT_EQ(edit.Positions(), (std::vector<int>{0, 10}));
  // A field that is not a blob shows its text.
  edit.SetDataField("title");
  EXPECT_EQ(edit.toPlainText().toStdString(), "Three");

  // Deleting the search must clear the edit's pointer to it.
  delete search;
  EXPECT_EQ(edit.Searcher(), nullptr);
}

TEST(RichEditNavigation, StepsThroughTheMarksAndStopsAtTheEnds) {
  VisualRig rig({{1, "t", "sea and sea and more sea"}});
  TlxRichEdit edit;
  edit.SetDataSource(&rig.Source());
  edit.SetDataField("body");
  TStringList words;
  words.Add("sea");
  edit.SetMatchingWords(words);
  ASSERT_EQ(edit.Positions(), (std::vector<int>{0, 8, 21}));

  // The caret starts at 0, which is the first mark, so there is no earlier mark. Each step places
  // the caret without a selection and fails at the ends without moving it.
  EXPECT_FALSE(edit.FindPrior());  // the caret is on the first mark
  EXPECT_TRUE(edit.FindNext());
  EXPECT_EQ(edit.textCursor().position(), 8);
  EXPECT_FALSE(edit.textCursor().hasSelection());
  EXPECT_TRUE(edit.FindNext());
  EXPECT_EQ(edit.textCursor().position(), 21);
  EXPECT_FALSE(edit.FindNext());
  EXPECT_EQ(edit.textCursor().position(), 21);
  EXPECT_TRUE(edit.FindPrior());
  EXPECT_EQ(edit.textCursor().position(), 8);
  EXPECT_TRUE(edit.FindFirst());
  EXPECT_EQ(edit.textCursor().position(), 0);
  EXPECT_TRUE(edit.FindLast());
  EXPECT_EQ(edit.textCursor().position(), 21);

  // An edit with no data or words has no marks, so every Find call fails.
  TlxRichEdit empty;
  EXPECT_FALSE(empty.FindFirst());
  EXPECT_FALSE(empty.FindLast());
  EXPECT_FALSE(empty.FindNext());
  EXPECT_FALSE(empty.FindPrior());
}

TEST(RichEditDisplay, WithoutAutoDisplayAMemoWaitsForADoubleClick) {
  VisualRig rig({{1, "One", "a horse"}, {2, "Two", "the horse"}});
  TlxRichEdit edit;
  edit.SetAutoDisplay(false);
  TStringList words;
  words.Add("horse");
  edit.SetMatchingWords(words);
  edit.SetDataSource(&rig.Source());
  edit.SetDataField("body");
  // Without auto display the memo shows the field name in parentheses, loads nothing and has no
  // marks until a double-click.
  EXPECT_EQ(edit.toPlainText().toStdString(), "(body)");
  EXPECT_FALSE(edit.Loaded());
  EXPECT_TRUE(edit.Positions().empty());

  DoubleClick(edit);
  EXPECT_TRUE(edit.Loaded());
  EXPECT_EQ(edit.toPlainText().toStdString(), "a horse");
  EXPECT_EQ(edit.Positions(), (std::vector<int>{2}));

  rig.Table().Next();  // a new record is not loaded by itself
  EXPECT_EQ(edit.toPlainText().toStdString(), "(body)");
  edit.SetAutoDisplay(true);  // switching it on loads at once
  EXPECT_EQ(edit.toPlainText().toStdString(), "the horse");
  EXPECT_EQ(edit.Positions(), (std::vector<int>{4}));
}

TEST(RichEditDisplay, FormattedTextIsShownAsItsText) {
  // The raw string is RTF with a bold run and a paragraph break.
  VisualRig rig({{1, "t", R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}\f0 A {\b horse}\par in the field})"}});
  TlxRichEdit edit;
  TStringList words;
  words.Add("horse");
  edit.SetMatchingWords(words);
  edit.SetDataSource(&rig.Source());
  edit.SetDataField("body");
  // The break becomes a newline, and the mark is found in the shown text at offset 2, not in the
  // raw RTF.
  EXPECT_EQ(edit.toPlainText().toStdString(), "A horse\nin the field");
  EXPECT_EQ(edit.Positions(), (std::vector<int>{2}));
}

TEST(RtfToList, ReadsTheTextOfFormattedDocuments) {
  struct Case {
    const char* rtf;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {R"({\rtf1\ansi\deff0{\fonttbl{\f0\froman Times;}}{\colortbl;\red255\green0\blue0;}
\pard\f0\fs24 First line\par Second \b bold\b0  line\par})",
       {"First line", "Second bold line"}},
      {R"({\rtf1 caf\'e9 \{braces\} back\\slash\tab tab})", {"caf\xC3\xA9 {braces} back\\slash\ttab"}},
      {R"({\rtf1\uc1 na\u239?ve \u8364? sign})", {"na\xC3\xAFve \xE2\x82\xAC sign"}},
      {R"({\rtf1{\*\generator Writer;}{\info{\title Hidden}}Shown\line next})", {"Shown", "next"}},
      {R"({\rtf1 a\par\par b})", {"a", "", "b"}},
      {R"({\rtf1 })", {}},
      {"plain text\nsecond line", {"plain text", "second line"}},
  };
  // RTFtoList works through a shared rich edit widget, so a QApplication must exist first.
  EnsureApplication();
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rtf);
    const std::string path = dir.File("doc.rtf");
    std::ofstream(path, std::ios::binary) << c.rtf;
    TStringList lines;
    // A stale entry shows that the list is cleared before the lines are added.
    lines.Add("stale");
    RTFtoList(path, &lines);
    std::vector<std::string> got;
    for (int i = 0; i < lines.Count(); ++i) got.push_back(lines.Get(i));
    EXPECT_EQ(got, c.lines);
  }
  // The shared edit survives the calls with its text cleared, and ReleaseRichEdit frees it.
  ASSERT_NE(ARichEdit(), nullptr);
  EXPECT_TRUE(ARichEdit()->toPlainText().isEmpty());
  ReleaseRichEdit();
  EXPECT_EQ(ARichEdit(), nullptr);
}

TEST(RtfToList, FieldsAndErrors) {
  VisualRig rig({{1, "t", R"({\rtf1 one\par two})"}});
  TStringList lines;
  dbRTFtoList(rig.Table().FieldByName("body"), &lines);
  ASSERT_EQ(lines.Count(), 2);
  EXPECT_EQ(lines.Get(1), "two");
  // The unary plus turns the captureless lambdas into function pointers so the braced list has one
  // type. A null list for either function raises ELexhound with this code and message.
  for (auto call : {+[](TField* f) { dbRTFtoList(f, nullptr); }, +[](TField*) { RTFtoList("x.rtf", nullptr); }}) {
    try {
      call(rig.Table().FieldByName("body"));
      ADD_FAILURE() << "no error";
    } catch (const ELexhound& e) {
      EXPECT_EQ(e.ErrorCode(), 30480);
      EXPECT_STREQ(e.what(), "Invalid parameter");
    }
  }
  // A missing file raises EStreamError instead of giving an empty list.
  EXPECT_THROW(RTFtoList(TempDir().File("missing.rtf"), &lines), EStreamError);
  ReleaseRichEdit();
}

TEST(RichEditScreenshot, MarkedRecord) {
  VisualRig rig({{1, "Rivers", "A river carries fresh water down to the sea. Fresh water, fresh air: "
                               "the river's water is fresher than the sea water."}});
  rig.Make().Execute();
  TlxRichEdit edit;
  edit.resize(420, 120);
  edit.SetSearcher(&rig.Search("fresh water"));
  edit.SetDataSource(&rig.Source());
  edit.SetDataField("body");
  // The seven marks are three fresh and four water; fresher is not a whole-word match.
  EXPECT_EQ(edit.Positions().size(), 7u);
  edit.show();
  Screenshot(edit, "rich-edit");
}

}  // namespace
}  // namespace lexhound::test
