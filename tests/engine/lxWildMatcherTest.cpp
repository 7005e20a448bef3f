// The wildcard matcher: simplification, matching, wildcard and mask checks, and a randomized
// comparison against a plain dynamic-programming matcher.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/lxUtils.h"

namespace lexhound {
namespace {

TEST(WildMatcher, SimplifiedMask) {
  struct Case {
    std::string mask;
    bool case_sensitive;
    std::string expected;
  };
  const Case cases[] = {
      {"A**B", false, "A*B"},   {"***", false, "*"},        {"*a*?**b", false, "*A*?*B"},
      {"a**b", true, "a*b"},    {"?*?", false, "?*?"},       {"", false, ""},
      {"caf\xE9", false, "CAF\xC9"},  // e acute upper-cased through the code page
      {"**x**", false, "*X*"},
  };
  for (const Case& c : cases) {
    TWildMatcher m(c.mask, c.case_sensitive);
    EXPECT_EQ(m.SimplifiedMask(), c.expected) << c.mask;
    EXPECT_EQ(m.Mask(), c.mask);
  }
}

TEST(WildMatcher, Matches) {
  struct Case {
    std::string mask;
    std::string s;
    bool expected;
  };
  const Case cases[] = {
      {"*", "", true},           {"*", "ANYTHING", true},    {"", "", true},
      {"", "A", false},          {"A", "", false},            {"C?T", "CAT", true},
      {"C?T", "CT", false},      {"C?T", "CART", false},     {"C*T", "CT", true},
      {"C*T", "CAT", true},      {"C*T", "CART", true},      {"C*T", "CARTS", false},
      {"AB*CD*", "ABXCDY", true}, {"AB*CD*", "ABCD", true},  {"AB*CD*", "ABXCY", false},
      {"*ING", "RING", true},    {"*ING", "ING", true},      {"*ING", "INGS", false},
      {"*ING", "RINGING", true}, {"*A*B*C", "XAYBZC", true}, {"*A*B*C", "XAYCZB", false},
      {"A*A", "A", false},       {"A*A", "AA", true},        {"?", "", false},
      {"??", "AB", true},        {"*?", "", false},          {"*?", "X", true},
      {"cat", "CAT", true},      {"CAT", "cat", true},       {"C\xC9*", "c\xE9sar", true},
      // A backtrack must retry from one character further on, not from where the mismatch was.
      {"*ABC", "AABABC", true},  {"*AAB", "AAAAB", true},    {"*?B", "AAB", true},
      // Byte 255 (y diaeresis) is an ordinary letter, not the end of the text.
      {"AB", "AB\xFF", false},   {"AB*", "AB\xFF", true},    {"*\xFF", "\xFF", true},
  };
  for (const Case& c : cases) EXPECT_EQ(TWildMatcher(c.mask, false).Matches(c.s), c.expected) << c.mask << " / " << c.s;
}

TEST(WildMatcher, CaseSensitive) {
  TWildMatcher m("Ca*", true);
  EXPECT_TRUE(m.Matches("Cat"));
  EXPECT_FALSE(m.Matches("CAT"));
  EXPECT_FALSE(m.Matches("cat"));
  TWildMatcher y("*\xFF", true);  // the end marker byte inside a case-sensitive mask
  EXPECT_TRUE(y.Matches("A\xFF"));
  EXPECT_FALSE(y.Matches("A"));
}

TEST(WildMatcher, OtherWildcards) {
  TWildMatcher m("A%%B_", false, '%', '_');
  EXPECT_EQ(m.SimplifiedMask(), "A%B_");
  EXPECT_TRUE(m.Matches("AXXBY"));
  EXPECT_FALSE(m.Matches("AB"));
  TWildMatcher literal("A*B?", false, '%', '_');  // literal characters now
  EXPECT_TRUE(literal.Matches("A*B?"));
  EXPECT_FALSE(literal.Matches("AXB?"));
  EXPECT_FALSE(literal.Matches("A*BX"));
  // The defaults swapped are a valid pair.
  TWildMatcher swapped("A?*", false, '?', '*');
  EXPECT_TRUE(swapped.Matches("AXYZ"));
  EXPECT_FALSE(swapped.Matches("A"));
  EXPECT_TRUE(swapped.Matches("AB"));
  // A lower-case wildcard stays a wildcard in a case-insensitive mask.
  TWildMatcher lower("xbx", false, 'x', 'y');
  EXPECT_TRUE(lower.Matches("AAB"));
  EXPECT_TRUE(lower.Matches("b"));
}

TEST(WildMatcher, WildcardChecks) {
  TWildMatcher m;
  EXPECT_EQ(m.AnyChar(), '*');
  EXPECT_EQ(m.OneChar(), '?');
  EXPECT_FALSE(m.CaseSensitive());
  try {
    m.SetAnyChar('?');
    FAIL() << "no exception";
  } catch (const EWildCard& e) {
    EXPECT_STREQ(e.what(), "AnyChar = OneChar");
  }
  EXPECT_EQ(m.AnyChar(), '*');
  EXPECT_THROW(m.SetOneChar('*'), EWildCard);
  EXPECT_EQ(m.OneChar(), '?');
  EXPECT_THROW(TWildMatcher("A", false, '#', '#'), EWildCard);

  // A new AnyChar re-reads the stored mask: the old one becomes a literal.
  m.SetMask("A**B");
  EXPECT_TRUE(m.Matches("AXB"));
  m.SetAnyChar('%');
  EXPECT_EQ(m.SimplifiedMask(), "A**B");
  EXPECT_FALSE(m.Matches("AXB"));
  EXPECT_TRUE(m.Matches("A**B"));
}

TEST(WildMatcher, MaskLength) {
  TWildMatcher m;
  m.SetMask(std::string(127, 'A'));
  EXPECT_TRUE(m.Matches(std::string(127, 'a')));
  try {
    m.SetMask(std::string(128, 'A'));
    FAIL() << "no exception";
  } catch (const EWildCard& e) {
    EXPECT_STREQ(e.what(), "Mask Length too long");
  }
  EXPECT_EQ(m.Mask(), std::string(127, 'A'));  // unchanged
  EXPECT_THROW(TWildMatcher(std::string(200, '*'), false), EWildCard);
  // Strings may be longer than a short string.
  m.SetMask("*Z");
  EXPECT_TRUE(m.Matches(std::string(300, 'A') + "Z"));
}

// Oracle: the classic table over (mask prefix, string prefix), case-sensitive.
bool Reference(const std::string& mask, const std::string& s, char any, char one) {
  const std::size_t m = mask.size(), n = s.size();
  std::vector<std::vector<char>> t(m + 1, std::vector<char>(n + 1, 0));
  t[0][0] = 1;
  for (std::size_t i = 1; i <= m; ++i) {
    for (std::size_t j = 0; j <= n; ++j) {
      const char c = mask[i - 1];
      if (c == any)
        t[i][j] = t[i - 1][j] || (j > 0 && t[i][j - 1]);
      else
        t[i][j] = j > 0 && t[i - 1][j - 1] && (c == one || c == s[j - 1]);
    }
  }
  return t[m][n] != 0;
}

TEST(WildMatcher, RandomAgainstReference) {
  std::mt19937 rng(20240611);
  const std::string alphabet = "AB*?\xFF";
  auto random_text = [&](std::size_t max_len, bool wild) {
    std::string s(rng() % (max_len + 1), 'A');
    for (char& c : s) c = alphabet[rng() % (wild ? alphabet.size() : 2)];
    if (!wild)
      for (char& c : s)
        if (rng() % 7 == 0) c = '\xFF';
    return s;
  };
  for (int round = 0; round < 20000; ++round) {
    std::string mask = random_text(12, true);
    const std::string s = random_text(14, false);
    // Mutations: a run of wildcards, a cut, a byte of any value.
    if (round % 5 == 0) mask.insert(rng() % (mask.size() + 1), std::string(rng() % 4, '*'));
    if (round % 7 == 0 && !mask.empty()) mask[rng() % mask.size()] = static_cast<char>(rng());
    TWildMatcher m(mask, true);
    ASSERT_EQ(m.Matches(s), Reference(mask, s, '*', '?')) << mask << " / " << s;
  }
}

TEST(WildMatcher, RandomBytesAndLengths) {
  std::mt19937 rng(7);
  for (int round = 0; round < 3000; ++round) {
    std::string mask(rng() % 140, 'x');
    for (char& c : mask) c = static_cast<char>(rng());
    std::string s(rng() % 300, 'x');
    for (char& c : s) c = static_cast<char>(rng() % 4 == 0 ? '*' : rng());
    if (mask.size() > 127) {
      EXPECT_THROW(TWildMatcher(mask, false), EWildCard);
      continue;
    }
    const bool case_sensitive = round % 2 == 0;
    TWildMatcher m(mask, case_sensitive);
    std::string ref_mask = mask, ref_s = s;
    if (!case_sensitive) {
      for (char& c : ref_mask)
        if (c != '*' && c != '?') c = static_cast<char>(UpCaseTable[static_cast<unsigned char>(c)]);
      for (char& c : ref_s) c = static_cast<char>(UpCaseTable[static_cast<unsigned char>(c)]);
    }
    ASSERT_EQ(m.Matches(s), Reference(ref_mask, ref_s, '*', '?')) << round;
  }
}

}  // namespace
}  // namespace lexhound
