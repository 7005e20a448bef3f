// Routines that read or fill string lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/lxUtils.h"
#include "platform/Strings.h"

namespace lexhound {
namespace {

// Copies the list into a vector, so whole contents compare in one assertion.
std::vector<std::string> Lines(const TStrings& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list.Get(i));
  return out;
}

// Runs of delimiters, and delimiters at either end, make no empty entries. Characters outside the
// given set, like *, stay inside words.
TEST(LxUtilsLists, BreakApart) {
  using W = std::vector<std::string>;
  struct Case {
    std::string text, delims;
    W words;
  };
  const Case cases[] = {
      {"  alpha  beta  ", " ", {"alpha", "beta"}},
      {"alpha beta", " ", {"alpha", "beta"}},
      {"", " ", {}},
      {"    ", " ", {}},
      {"one", " ", {"one"}},
      {"a*b c", " ", {"a*b", "c"}},
      {"a,b;;c", ",;", {"a", "b", "c"}},
  };
  for (const Case& c : cases) {
    // The list starts with stale lines, which BreakApart must discard.
    TStringList list{"stale", "lines"};
    BreakApart(c.text, list, TCharSet(c.delims));
    EXPECT_EQ(Lines(list), c.words) << "'" << c.text << "'";
  }
}

// Lines are joined with commas without quoting. The limit counts whole lines: 200 + 1 + 53 = 254
// fits, but adding ,c would make 256, so c is dropped. A first line over 254 gives an empty
// result.
TEST(LxUtilsLists, CommaTextJoinsVerbatimUpTo254Characters) {
  TStringList list{"alpha", "be,ta", "\"quoted\"", "", "with space"};
  EXPECT_EQ(CommaText(list), "alpha,be,ta,\"quoted\",,with space");
  EXPECT_EQ(CommaText(TStringList()), "");

  TStringList exact{std::string(200, 'a'), std::string(53, 'b'), "c"};
  const std::string joined = CommaText(exact);
  EXPECT_EQ(joined.size(), 254u);  // 200 + 1 + 53; one more line would exceed 254
  EXPECT_EQ(joined.back(), 'b');

  TStringList too_long{std::string(255, 'x'), "y"};
  EXPECT_EQ(CommaText(too_long), "");
}

}  // namespace
}  // namespace lexhound
