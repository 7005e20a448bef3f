// Windows-1252 and UTF-8: the byte table, round trips, and what cannot be converted.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/Encoding.h"

namespace lexhound {
namespace {

TEST(Encoding, ConvertsEachKindOfCharacterBothWays) {
  struct Case {
    std::string ansi;
    std::string utf8;
  };
  const Case cases[] = {
      {"plain ASCII ~\x7f", "plain ASCII ~\x7f"},
      {"\x80", "\xE2\x82\xAC"},                                              // euro sign
      {"\x8A\x9A", "\xC5\xA0\xC5\xA1"},                                      // S and s with caron
      {"\x99", "\xE2\x84\xA2"},                                              // trade mark
      {"\x9F", "\xC5\xB8"},                                                  // Y with diaeresis
      {"\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},  // undefined bytes
      {"\xA0\xE9\xFF", "\xC2\xA0\xC3\xA9\xC3\xBF"},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AnsiToUtf8(c.ansi), c.utf8);
    EXPECT_EQ(Utf8ToAnsi(c.utf8), c.ansi);
  }
}

TEST(Encoding, EveryByteSurvivesARoundTrip) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  const std::string utf8 = AnsiToUtf8(all);
  // ASCII 1 byte; 17 of the 0x80..0x9F characters take 3 bytes, the other 15 and 0xA0..0xFF take 2.
  EXPECT_EQ(utf8.size(), 128u + 17u * 3u + 15u * 2u + 96u * 2u);
  EXPECT_EQ(Utf8ToAnsi(utf8), all);
}

// Each character the code page lacks, and each malformed sequence, becomes one substitute control
// (written "~" below): never "?", the one-character wildcard of a query. Only those are counted.
TEST(Encoding, UnmappableAndMalformedBecomeTheSubstituteControl) {
  struct Case {
    std::string utf8;
    std::string ansi;
  };
  const Case cases[] = {
      {"\xCE\xA9", "~"},                       // Greek capital omega
      {"c\xE7\x8C\xAB" "t", "c~t"},            // a CJK character inside a word
      {"\xC2\x80", "~"},                       // a C1 control that the code page uses for the euro
      {"\xF0\x9F\x98\x80x", "~x"},             // outside the basic plane
      {"\x80", "~"},                           // continuation byte alone
      {"a\xE2\x82" "b", "a~b"},                 // cut sequence
      {"\xE2\x82", "~"},                        // cut at the end
      {"\xC0\xAF", "~~"},                       // overlong
      {"\xED\xA0\x80", "~~~"},                  // surrogate
      {"\xF4\x90\x80\x80", "~~~~"},             // above U+10FFFF
      {"\xFF\xFE", "~~"},
      {"?\xC3\xA9", "?\xE9"},                  // a question mark stays one, and is not counted
      {"\x1A\xC3\xA9", "~\xE9"},               // a substitute control of the text is not counted
  };
  for (const Case& c : cases) {
    std::string expected = c.ansi;
    std::replace(expected.begin(), expected.end(), '~', kUnmappedChar);
    const auto replaced = std::count(c.ansi.begin(), c.ansi.end(), '~') -
                          std::count(c.utf8.begin(), c.utf8.end(), kUnmappedChar);
    const std::uint64_t before = UnmappedCharCount();
    EXPECT_EQ(Utf8ToAnsi(c.utf8), expected) << c.utf8;
    EXPECT_EQ(UnmappedCharCount() - before, static_cast<std::uint64_t>(replaced)) << c.utf8;
  }
}

TEST(Encoding, AsciiTest) {
  EXPECT_TRUE(IsAscii(""));
  EXPECT_TRUE(IsAscii("sixteen chars ok"));
  EXPECT_FALSE(IsAscii("fifteen chars \x80"));
  EXPECT_FALSE(
      IsAscii("\xE9"
              "at the start, and long enough"));
}

}  // namespace
}  // namespace lexhound
