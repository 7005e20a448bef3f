// String lists: comma text, sorting and duplicates, name=value lines, text, change events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Exception.h"
#include "platform/Strings.h"
#include "support/TestSupport.h"

namespace lexhound {
namespace {

using test::Lines;
using test::LinesOf;

// Adds the lines one at a time through Add, so a sorted list places each line and applies its
// duplicate policy.
void Fill(TStringList& list, const Lines& lines) {
  for (const auto& line : lines) list.Add(line);
}

TEST(StringList, CommaTextQuotesWhatNeedsItAndReadsBack) {
  struct Case {
    Lines lines;
    std::string text;
  };
  // Each case is checked both ways: writing to comma text and reading it back. A lone empty line
  // is quoted, because empty text reads back as no lines, while empty items between or after
  // commas are left bare. Items containing a space, a tab, a comma, a quote or a NUL are quoted,
  // and inner quotes are doubled.
  const Case cases[] = {
      {{}, ""},
      {{"a", "b"}, "a,b"},
      {{""}, "\"\""},
      {{"", ""}, ","},
      {{"a", "", "b"}, "a,,b"},
      {{"a", ""}, "a,"},
      {{"two words"}, "\"two words\""},
      {{"a,b", "c"}, "\"a,b\",c"},
      {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
      {{"tab\there", "x"}, "\"tab\there\",x"},
      {{std::string("nul\0in", 6)}, std::string("\"nul\0in\"", 8)},
      {{"caf\xE9", "\"\""}, "caf\xE9,\"\"\"\"\"\""},
  };
  for (const Case& c : cases) {
    TStringList list;
    Fill(list, c.lines);
    EXPECT_EQ(list.CommaText(), c.text);
    TStringList back;
    back.SetCommaText(c.text);
    EXPECT_EQ(LinesOf(back), c.lines) << "comma text: " << c.text;
  }
}

TEST(StringList, CommaTextReadsBlanksAndLooseQuotes) {
  struct Case {
    std::string text;
    Lines lines;
  };
  // Blanks outside quotes separate items like commas and are trimmed. A leading comma gives an
  // empty first item, an unclosed quote runs to the end, text after a closing quote starts a new
  // item, and all-blank text gives no lines.
  const Case cases[] = {
      {"  a , b  ", {"a", "b"}},
      {"a b\tc", {"a", "b", "c"}},
      {",a", {"", "a"}},
      {"\"a\"\"b\",c", {"a\"b", "c"}},
      {"\"unclosed, still", {"unclosed, still"}},
      {"\"a\"b", {"a", "b"}},
      {"   ", {}},
  };
  for (const Case& c : cases) {
    // Starting from "old" shows that SetCommaText replaces any earlier contents.
    TStringList list{"old"};
    list.SetCommaText(c.text);
    EXPECT_EQ(LinesOf(list), c.lines) << "comma text: " << c.text;
  }
}

TEST(StringList, SortedAddFollowsDuplicatePolicy) {
  struct Case {
    TDuplicates duplicates;
    Lines expected;
    int index_of_duplicate;  // -1: the add raises
  };
  // "B" equals "b" without case. dupIgnore returns the existing index 1 and adds nothing,
  // dupAccept inserts "B" at 1 before "b", and dupError raises and leaves the list unchanged.
  const Case cases[] = {
      {TDuplicates::dupIgnore, {"a", "b", "c"}, 1},
      {TDuplicates::dupAccept, {"a", "B", "b", "c"}, 1},
      {TDuplicates::dupError, {"a", "b", "c"}, -1},
  };
  for (const Case& c : cases) {
    TStringList list;
    list.SetSorted(true);
    list.SetDuplicates(c.duplicates);
    Fill(list, {"c", "a", "b"});
    if (c.index_of_duplicate < 0) {
      EXPECT_THROW(list.Add("B"), EListError);
    } else {
      EXPECT_EQ(list.Add("B"), c.index_of_duplicate);
    }
    EXPECT_EQ(LinesOf(list), c.expected);
  }
}

TEST(StringList, SortedFindGivesIndexOrInsertionPlace) {
  TStringList list;
  list.SetSorted(true);
  list.SetDuplicates(TDuplicates::dupAccept);
  Fill(list, {"pear", "apple", "fig", "fig", "kiwi"});
  ASSERT_EQ(LinesOf(list), (Lines{"apple", "fig", "fig", "kiwi", "pear"}));
  struct Case {
    std::string value;
    bool found;
    int index;
  };
  // For equal items Find returns true and the first index ("FIG" gives 1 of the two figs).
  // Otherwise it returns false and the insertion place: "grape" falls between "fig" at 2 and
  // "kiwi" at 3, so 3, and "zz" falls after all 5.
  const Case cases[] = {
      {"FIG", true, 1}, {"apple", true, 0}, {"a", false, 0}, {"grape", false, 3}, {"zz", false, 5},
  };
  for (const Case& c : cases) {
    int index = -1;
    EXPECT_EQ(list.Find(c.value, index), c.found) << c.value;
    EXPECT_EQ(index, c.index) << c.value;
  }
  EXPECT_EQ(list.IndexOf("KIWI"), 3);
  // On a sorted list, Insert and Put at an explicit index raise EListError.
  EXPECT_THROW(list.Insert(0, "x"), EListError);
  EXPECT_THROW(list.Put(0, "x"), EListError);
}

TEST(StringList, ComparesWithoutCaseByDefault) {
  TStringList list{"abc", "\xE9t\xE9"};  // "été" in Windows-1252
  EXPECT_EQ(list.IndexOf("ABC"), 0);
  EXPECT_EQ(list.IndexOf("\xC9T\xC9"), 1);  // "ÉTÉ"
  list.SetCaseSensitive(true);
  EXPECT_EQ(list.IndexOf("ABC"), -1);
  EXPECT_EQ(list.IndexOf("abc"), 0);
}

TEST(StringList, CaseSensitivityChangeResortsASortedList) {
  TStringList list;
  list.SetSorted(true);
  Fill(list, {"b", "A", "a2", "B2"});
  // Without case, "a2" sorts after "A" and "B2" after "b". Switching to case-sensitive re-sorts
  // with uppercase first, so Find("a") then misses with insertion place 2, just before "a2".
  EXPECT_EQ(LinesOf(list), (Lines{"A", "a2", "b", "B2"}));
  list.SetCaseSensitive(true);
  EXPECT_EQ(LinesOf(list), (Lines{"A", "B2", "a2", "b"}));
  int index = -1;
  EXPECT_FALSE(list.Find("a", index));
  EXPECT_EQ(index, 2);
}

TEST(StringList, SortingKeepsObjectsWithTheirLines) {
  TStringList list;
  // Integers are stored cast to pointers and IntegerObject reads them back, so after sorting, each
  // line's object still matches its alphabetical rank.
  list.AddObject("b", reinterpret_cast<void*>(2));
  list.AddObject("a", reinterpret_cast<void*>(1));
  list.AddObject("c", reinterpret_cast<void*>(3));
  list.SetSorted(true);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(list.IntegerObject(i), i + 1);
  EXPECT_EQ(list.IndexOfObject(reinterpret_cast<void*>(3)), 2);

  TStringList custom{"bb", "a", "ccc"};
  // The comparer returns y's length minus x's, which is negative when x is longer, so longer lines
  // sort first.
  custom.CustomSort([](const TStringList& l, int x, int y) {
    return static_cast<int>(l[y].size()) - static_cast<int>(l[x].size());
  });
  EXPECT_EQ(LinesOf(custom), (Lines{"ccc", "bb", "a"}));
}

TEST(StringList, NamesAndValues) {
  // Names and values split at the first '=', so "d=x=y" has value "x=y", and a line without '='
  // has an empty name and value. Values matches names without case and returns "" both for an
  // empty value and for a missing name.
  TStringList list{"a=1", "b=", "plain", "d=x=y"};
  EXPECT_EQ(list.Names(0), "a");
  EXPECT_EQ(list.Names(2), "");
  EXPECT_EQ(list.ValueFromIndex(2), "");
  EXPECT_EQ(list.ValueFromIndex(3), "x=y");
  EXPECT_EQ(list.Values("D"), "x=y");
  EXPECT_EQ(list.Values("b"), "");
  EXPECT_EQ(list.Values("plain"), "");
  EXPECT_EQ(list.IndexOfName("B"), 1);

  list.SetValues("b", "2");    // replaced in place
  list.SetValues("a", "");     // deleted
  list.SetValues("new", "v");  // appended
  EXPECT_EQ(LinesOf(list), (Lines{"b=2", "plain", "d=x=y", "new=v"}));

  TStringList sorted;
  sorted.SetSorted(true);
  Fill(sorted, {"m=1", "z=2"});
  // In a sorted list a replaced line keeps its place and a new name=value line is inserted in
  // order, not appended.
  sorted.SetValues("m", "3");
  sorted.SetValues("a", "4");
  EXPECT_EQ(LinesOf(sorted), (Lines{"a=4", "m=3", "z=2"}));
}

TEST(StringList, TextSplitsOnEveryLineBreak) {
  TStringList list;
  // CR LF, a lone CR and a lone LF each end a line. Text joins lines with LF and ends with one,
  // and a final line break adds no empty line.
  list.SetText("a\r\nb\rc\n\nd");
  EXPECT_EQ(LinesOf(list), (Lines{"a", "b", "c", "", "d"}));
  EXPECT_EQ(list.Text(), "a\nb\nc\n\nd\n");
  list.SetText("one\n");
  EXPECT_EQ(LinesOf(list), (Lines{"one"}));
  list.SetText("");
  EXPECT_EQ(list.Count(), 0);
}

TEST(StringList, IndexesOutOfRangeRaise) {
  TStringList list{"a"};
  EXPECT_THROW(list.Get(1), EListError);
  EXPECT_THROW(list.Get(-1), EListError);
  EXPECT_THROW(list.Delete(1), EListError);
  EXPECT_THROW(list.Insert(2, "x"), EListError);
  EXPECT_THROW(list.PutObject(5, nullptr), EListError);
  // Index 1 equals Count, so Insert appends there, while 2 is out of range.
  list.Insert(1, "b");
  EXPECT_EQ(LinesOf(list), (Lines{"a", "b"}));
}

TEST(StringList, UpdatesFireOneChangeOnlyWhenSomethingChanged) {
  TStringList list;
  int changing = 0;
  int changed = 0;
  list.OnChanging = [&](TStrings&) { ++changing; };
  list.OnChange = [&](TStrings&) { ++changed; };
  list.Add("x");
  EXPECT_EQ(changed, 1);

  // Updates nest: nothing fires until the outermost EndUpdate, which fires one OnChanging and one
  // OnChange because the list changed. An update pair with no change fires nothing.
  list.BeginUpdate();
  list.BeginUpdate();
  list.Add("y");
  list.Delete(0);
  list.EndUpdate();
  EXPECT_EQ(changed, 1);
  list.EndUpdate();
  EXPECT_EQ(changing, 2);
  EXPECT_EQ(changed, 2);

  list.BeginUpdate();
  list.EndUpdate();
  EXPECT_EQ(changed, 2);

  // Assign replaces the whole contents as a single change.
  list.Assign(TStringList{"p", "q"});
  EXPECT_EQ(changed, 3);
  EXPECT_EQ(LinesOf(list), (Lines{"p", "q"}));
}

TEST(StringList, MoveAndExchangeCarryObjects) {
  TStringList list;
  list.AddObject("a", reinterpret_cast<void*>(1));
  list.AddObject("b", reinterpret_cast<void*>(2));
  list.AddObject("c", reinterpret_cast<void*>(3));
  // Move takes "a" out of 0 and reinserts it at 2 together with its object 1; Exchange likewise
  // swaps the objects along with the lines.
  list.Move(0, 2);
  EXPECT_EQ(LinesOf(list), (Lines{"b", "c", "a"}));
  EXPECT_EQ(list.IntegerObject(2), 1);
  list.Exchange(0, 1);
  EXPECT_EQ(LinesOf(list), (Lines{"c", "b", "a"}));
  EXPECT_EQ(list.IntegerObject(0), 3);
}

}  // namespace
}  // namespace lexhound
