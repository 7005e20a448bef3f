// Text, table-name, sorting, number and uuencode routines.
#include "engine/lxUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/lxConst.h"

namespace lexhound {
namespace {

// Returns s up to, but not including, the first character found in stops; with no stops it returns
// the whole text.
TEST(LxUtils, CopyUntil) {
  struct Case {
    std::string s, stops, expected;
  };
  const Case cases[] = {
      {"ABC*D", "*?", "ABC"}, {"*ABC", "*?", ""}, {"AB?C*", "*?", "AB"},
      {"ABC", "*?", "ABC"},   {"", "*", ""},      {"ABC", "", "ABC"},
  };
  for (const Case& c : cases) EXPECT_EQ(CopyUntil(c.s, c.stops), c.expected) << c.s;
}

// Occurrences are found left to right and each inserted text is skipped over, so %T replaced by
// %T%T gives %T%T rather than growing.
TEST(LxUtils, Replace) {
  struct Case {
    std::string find, with, s, expected;
  };
  const Case cases[] = {
      {"%T", "WORDS", "SELECT * FROM %T", "SELECT * FROM WORDS"},
      {"%T", "X", "%T,%T", "X,X"},
      {"a", "aa", "aaa", "aaaaaa"},       // replaced text is not scanned again
      {"%T", "%T%T", "%T", "%T%T"},
      {"ab", "", "xabyab", "xy"},
      {"abc", "z", "ab", "ab"},
      {"", "x", "abc", "abc"},            // nothing to find: unchanged, and no endless loop
      {"x", "y", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Replace(c.find, c.with, c.s), c.expected) << c.s;
}

TEST(LxUtils, DeleteSubStrAndReverseStr) {
  // Only the first occurrence is removed, so hello lo loses the lo inside hello.
  EXPECT_EQ(DeleteSubStr("lo", "hello lo"), "hel lo");
  EXPECT_EQ(DeleteSubStr("x", "abc"), "abc");
  EXPECT_EQ(DeleteSubStr("", "abc"), "abc");
  EXPECT_EQ(DeleteSubStr("abc", "abc"), "");
  EXPECT_EQ(ReverseStr(""), "");
  EXPECT_EQ(ReverseStr("a"), "a");
  EXPECT_EQ(ReverseStr("ENGINE"), "ENIGNE");
  // Reversal works byte by byte, so single-byte accented letters stay whole.
  EXPECT_EQ(ReverseStr("\xC9T\xC9"), "\xC9T\xC9");
  EXPECT_EQ(ReverseStr("AB\xE9"), "\xE9" "BA");
}

// The name is what follows the last slash, backslash or drive colon, up to its first dot. So
// file.name.ext gives file, and a name starting with a dot gives an empty string.
TEST(LxUtils, JustFileName) {
  struct Case {
    std::string path, expected;
  };
  const Case cases[] = {
      {"C:\\dir\\file.name.ext", "file"}, {"/usr/lib/liblexhound.so.2", "liblexhound"},
      {"noext", "noext"},                 {"dir/", ""},
      {".hidden", ""},                    {"C:file.txt", "file"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(JustFileName(c.path), c.expected) << c.path;
}

// Both read the trimmed text as :ALIAS:TABLE. The alias lies between the first two colons and may
// be empty, and the table follows them. Without that form, the alias is empty and the table is the
// whole trimmed text.
TEST(LxUtils, AliasAndTableNames) {
  struct Case {
    std::string s, alias, table;
  };
  const Case cases[] = {
      {":DATA:CUSTOMER", "DATA", "CUSTOMER"},
      {"CUSTOMER", "", "CUSTOMER"},
      {"  :DATA:CUSTOMER  ", "DATA", "CUSTOMER"},
      {"  CUSTOMER\t", "", "CUSTOMER"},
      {":DATA:", "DATA", ":DATA:"},  // no table: the whole trimmed text
      {"::T", "", "T"},
      {":AB", "", ":AB"},            // no second colon
      {"::", "", "::"},              // too short
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JustAliasName(c.s), c.alias) << c.s;
    EXPECT_EQ(JustTableName(c.s), c.table) << c.s;
  }
}

// A separator is added only when the directory is non-empty and does not already end in one.
TEST(LxUtils, FullTableName) {
  EXPECT_EQ(FullTableName("/data", "WORDS"), "/data/WORDS");
  EXPECT_EQ(FullTableName("/data/", "WORDS"), "/data/WORDS");
  EXPECT_EQ(FullTableName("C:\\data\\", "WORDS"), "C:\\data\\WORDS");
  EXPECT_EQ(FullTableName("", "WORDS"), "WORDS");
}

// Rounds up to a multiple of 16, toward positive infinity, so 100 gives 112 and -1 gives 0. The
// largest case, 2^31 - 16, is already a multiple and must come back unchanged.
TEST(LxUtils, RoundUpMinMax) {
  const std::pair<std::int32_t, std::int32_t> rounds[] = {
      {0, 0}, {1, 16}, {15, 16}, {16, 16}, {17, 32}, {100, 112}, {-1, 0}, {-16, -16}, {2147483632, 2147483632},
  };
  for (auto [n, expected] : rounds) EXPECT_EQ(RoundUp(n), expected) << n;
  EXPECT_EQ(MinLong(-5, 3), -5);
  EXPECT_EQ(MaxLong(-5, 3), 3);
  EXPECT_EQ(MinLong(INT32_MIN, INT32_MAX), INT32_MIN);
  EXPECT_EQ(MaxLong(INT32_MIN, INT32_MAX), INT32_MAX);
  EXPECT_EQ(MaxLong(7, 7), 7);
}

// A qsort-style comparator that returns -1, 0 or 1 by comparing, not subtracting, so extreme
// values cannot overflow.
int CompareInts(const void* a, const void* b) {
  const int x = *static_cast<const int*>(a), y = *static_cast<const int*>(b);
  return x < y ? -1 : x > y ? 1 : 0;
}

TEST(LxUtils, ArraySortMatchesStdSort) {
  std::mt19937 rng(20240521);
  const int sizes[] = {0, 1, 2, 3, 7, 100, 1000, 5000};
  for (int n : sizes) {
    // The shapes are random values, few distinct keys, ascending order and descending order.
    for (int shape = 0; shape < 4; ++shape) {
      std::vector<int> v(static_cast<std::size_t>(n));
      for (int i = 0; i < n; ++i) {
        switch (shape) {
          case 0: v[static_cast<std::size_t>(i)] = static_cast<int>(rng()); break;
          case 1: v[static_cast<std::size_t>(i)] = static_cast<int>(rng() % 4); break;  // many equal keys
          case 2: v[static_cast<std::size_t>(i)] = i; break;
          default: v[static_cast<std::size_t>(i)] = n - i; break;
        }
      }
      std::vector<int> expected = v;
      std::sort(expected.begin(), expected.end());
      ArraySort(v.data(), sizeof(int), n, CompareInts);
      EXPECT_EQ(v, expected) << "n=" << n << " shape=" << shape;
    }
  }
}

// Records of three fields, one of them a 5-byte char array, check that ArraySort moves whole
// elements of the given size.
TEST(LxUtils, ArraySortOddSizedRecordsDescending) {
  struct Score {
    std::int32_t location;
    std::int32_t rank;
    char tag[5];
  };
  static_assert(sizeof(Score) % 4 == 0);
  std::mt19937 rng(7);
  std::vector<Score> scores(257);
  for (std::size_t i = 0; i < scores.size(); ++i) {
    scores[i].location = static_cast<std::int32_t>(i);
    scores[i].rank = static_cast<std::int32_t>(rng() % 50);
    std::snprintf(scores[i].tag, sizeof scores[i].tag, "%04u", static_cast<unsigned>(i % 1000));
  }
  ArraySort(scores.data(), sizeof(Score), static_cast<int>(scores.size()), [](const void* a, const void* b) {
    // Comparing b against a sorts by descending rank; ranks below 50 keep the difference small.
    return static_cast<const Score*>(b)->rank - static_cast<const Score*>(a)->rank;
  });
  std::vector<bool> seen(scores.size());
  for (std::size_t i = 0; i < scores.size(); ++i) {
    if (i > 0) {
      EXPECT_GE(scores[i - 1].rank, scores[i].rank);
    }
    // Records move whole: the tag still names the location.
    EXPECT_EQ(std::atoi(scores[i].tag), scores[i].location % 1000);
    // Marking each location shows the result is a permutation, with no record lost or duplicated.
    seen[static_cast<std::size_t>(scores[i].location)] = true;
  }
  EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](bool b) { return b; }));
}

// Each group of three bytes becomes four characters of six bits each, where a value v is written
// as 32 + v, except 0, which is written as a grave accent. Cat is 0x43 0x61 0x74; its bits 010000
// 110110 000101 110100 give 16, 54, 5 and 52, written 0, V, % and T.
TEST(LxUtils, UUEncodeCharacterMapping) {
  struct Case {
    std::vector<unsigned char> bytes;
    std::string text;
  };
  const Case cases[] = {
      {{0x00, 0x00, 0x00}, "````"},
      {{'C', 'a', 't'}, "0V%T"},
      {{0xFF, 0xFF, 0xFF}, "____"},
      {{0x04, 0x10, 0x41}, "!!!!"},
      {{'C'}, "0P``"},                 // padded with zero bytes
      {{'C', 'a'}, "0V$`"},
      {{'C', 'a', 't', 's'}, "0V%T<P``"},
      {{}, ""},
  };
  for (const Case& c : cases) {
    std::string s = "stale";
    UUEncodeEx(c.bytes.data(), static_cast<int>(c.bytes.size()), s);
    EXPECT_EQ(s, c.text);
    // UUEncode handles only whole groups of three, so it is checked on those cases alone.
    if (c.bytes.size() % 3 == 0 && !c.bytes.empty()) {
      std::string direct(c.text.size(), '?');
      UUEncode(c.bytes.data(), direct.data(), static_cast<int>(c.bytes.size()));
      EXPECT_EQ(direct, c.text);
    }
  }
  // Every 6-bit value: 0 is the grave accent, v is 32 + v otherwise, never a space.
  std::vector<unsigned char> ramp;
  // Packs four consecutive 6-bit values, v to v+3, into three bytes, so the output lists 0 to 63
  // in order.
  for (unsigned v = 0; v < 64; v += 4) {
    ramp.push_back(static_cast<unsigned char>(v << 2 | (v + 1) >> 4));
    ramp.push_back(static_cast<unsigned char>(((v + 1) & 15) << 4 | (v + 2) >> 2));
    ramp.push_back(static_cast<unsigned char>(((v + 2) & 3) << 6 | (v + 3)));
  }
  std::string s;
  UUEncodeEx(ramp.data(), static_cast<int>(ramp.size()), s);
  ASSERT_EQ(s.size(), 64u);
  EXPECT_EQ(s[0], '`');
  for (unsigned v = 1; v < 64; ++v) EXPECT_EQ(static_cast<unsigned char>(s[v]), 32 + v) << v;
}

// A count not divisible by three makes UUEncode and UUDecode write nothing.
TEST(LxUtils, UUEncodeIgnoresCountsNotMultipleOfThree) {
  const unsigned char bytes[4] = {1, 2, 3, 4};
  std::string dest(8, '?');
  UUEncode(bytes, dest.data(), 4);
  UUEncode(bytes, dest.data(), 0);
  EXPECT_EQ(dest, "????????");
  unsigned char out[6] = {9, 9, 9, 9, 9, 9};
  UUDecode("0V%T0V", out, 6);
  EXPECT_EQ(out[0], 9);
}

// The text length is the count rounded up to whole groups: 4 bytes give 16/3 = 5, rounded up to 8
// characters. Decoding must restore exactly count bytes and leave the 0xAB guard bytes after them
// untouched.
TEST(LxUtils, UUDecodeRoundTripWritesExactlyCount) {
  std::mt19937 rng(99);
  for (int count = 0; count <= 40; ++count) {
    std::vector<unsigned char> bytes(static_cast<std::size_t>(count));
    for (auto& b : bytes) b = static_cast<unsigned char>(rng());
    std::string s;
    UUEncodeEx(bytes.data(), count, s);
    EXPECT_EQ(s.size(), static_cast<std::size_t>((count * 4 / 3 + 3) / 4 * 4));
    for (char c : s) EXPECT_TRUE(c > ' ' && c <= '`') << count;

    std::vector<unsigned char> out(static_cast<std::size_t>(count) + 3, 0xAB);
    UUDecodeEx(s, out.data(), count);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), out.begin())) << count;
    for (std::size_t i = static_cast<std::size_t>(count); i < out.size(); ++i)
      EXPECT_EQ(out[i], 0xAB) << "wrote past count " << count;
  }
  // A space decodes as 0, like the grave accent.
  unsigned char out[3] = {1, 1, 1};
  UUDecode("    ", out, 4);
  EXPECT_EQ(out[0] | out[1] | out[2], 0);
}

// Four characters carry only three bytes, so asking for four throws kErrInvalidParameter before
// anything is written.
TEST(LxUtils, UUDecodeExRejectsShortText) {
  unsigned char out[4] = {7, 7, 7, 7};
  try {
    UUDecodeEx("0V%T", out, 4);
    FAIL() << "no exception";
  } catch (const ELexhound& e) {
    EXPECT_EQ(e.ErrorCode(), kErrInvalidParameter);
  }
  EXPECT_EQ(out[0], 7);
  EXPECT_NO_THROW(UUDecodeEx("0V%T", out, 3));
  EXPECT_EQ(std::memcmp(out, "Cat", 3), 0);
}

}  // namespace
}  // namespace lexhound
