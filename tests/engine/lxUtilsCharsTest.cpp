// Character tables, delimiter texts and the tokenizer.
#include "engine/lxUtils.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/Encoding.h"

namespace lexhound {
namespace {

// Lower-case letters of this code page get their upper form, including ones above 127 such as 0xFF
// going to 0x9F. Letters already upper, digits, punctuation and letters without an upper form
// (sharp s, micro) stay as they are.
TEST(LxChars, UpCaseTableOnWindows1252) {
  struct Case {
    unsigned from, to;
    const char* what;
  };
  const Case cases[] = {
      {'a', 'A', "ascii"},          {'z', 'Z', "ascii"},         {'A', 'A', "already upper"},
      {'1', '1', "digit"},          {'{', '{', "punctuation"},   {0x00, 0x00, "nul"},
      {0xE9, 0xC9, "e acute"},      {0xE0, 0xC0, "a grave"},     {0xFE, 0xDE, "thorn"},
      {0xE6, 0xC6, "ae"},           {0xDF, 0xDF, "sharp s"},     {0xFF, 0x9F, "y diaeresis"},
      {0x9C, 0x8C, "oe"},           {0x9A, 0x8A, "s caron"},     {0x9E, 0x8E, "z caron"},
      {0xF7, 0xF7, "division"},     {0xB5, 0xB5, "micro"},       {0xAA, 0xAA, "ordinal"},
      {0x83, 0x83, "f hook"},       {0xC9, 0xC9, "E acute"},     {0x8C, 0x8C, "OE"},
  };
  for (const Case& c : cases) EXPECT_EQ(UpCaseTable[c.from], c.to) << c.what;
  // Over all 256 codes an upper-cased byte must map to itself, so applying the table twice never
  // changes anything more.
  for (unsigned c = 0; c < 256; ++c) EXPECT_EQ(UpCaseTable[UpCaseTable[c]], UpCaseTable[c]) << c;
}

// Accented letters of either case fold to their plain ASCII capital. Letters with no plain base,
// such as AE, eth and thorn, are only upper-cased, and non-letters pass through.
TEST(LxChars, NormalTableFoldsAccentsAndUpperCasesTheRest) {
  struct Case {
    unsigned from, to;
    const char* what;
  };
  const Case cases[] = {
      {0xE9, 'E', "e acute"},      {0xC9, 'E', "E acute"},        {0xC5, 'A', "A ring"},
      {0xE5, 'A', "a ring"},       {0xC7, 'C', "C cedilla"},      {0xE7, 'C', "c cedilla"},
      {0xF1, 'N', "n tilde"},      {0xD6, 'O', "O diaeresis"},    {0xFC, 'U', "u diaeresis"},
      {0xDD, 'Y', "Y acute"},      {0xFD, 'Y', "y acute"},        {0xEF, 'I', "i diaeresis"},
      {0xC6, 0xC6, "AE stays"},    {0xE6, 0xC6, "ae upper"},      {0xF8, 0xD8, "o stroke upper"},
      {0xD7, 0xD7, "multiply"},    {0xF7, 0xF7, "division"},      {0xDF, 0xDF, "sharp s"},
      {0xFF, 0x9F, "y diaeresis"}, {0x9C, 0x8C, "oe"},            {'q', 'Q', "ascii"},
      {0xD0, 0xD0, "eth"},         {0xDE, 0xDE, "thorn"},
  };
  for (const Case& c : cases) EXPECT_EQ(NormalTable[c.from], c.to) << c.what;
}

TEST(LxChars, SoundexTable) {
  // Pairs each consonant with the digit at the same position, so B, F, P and V give 1 and L gives
  // 4.
  const std::string digits = "BFPVCGJKQSXZDTLMNR";
  const std::string codes = "111122222222334556";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    const auto upper = static_cast<unsigned char>(digits[i]);
    EXPECT_EQ(SoundexTable[upper], codes[i]) << digits[i];
    // Adding 32 to an ASCII capital gives its lower-case letter, which must carry the same code.
    EXPECT_EQ(SoundexTable[upper + 32], codes[i]) << digits[i] << " lower";
  }
  // C cedilla and N tilde, in both cases, code like C and N.
  EXPECT_EQ(SoundexTable[0xC7], '2');
  EXPECT_EQ(SoundexTable[0xE7], '2');
  EXPECT_EQ(SoundexTable[0xD1], '5');
  EXPECT_EQ(SoundexTable[0xF1], '5');
  // Vowels, Y, H, W, digits, spaces, periods and other accented letters have code 0, so they add
  // no digit to a key.
  for (char c : std::string("AEIOUYHW1 .\xE9")) EXPECT_EQ(SoundexTable[static_cast<unsigned char>(c)], 0) << c;
}

// A key keeps the first two folded letters, then up to three code digits, padded with zeros to
// five characters; a word of fewer than two letters gives all zeros. ROBERT: RO, then B=1, E none,
// R=6, T=3, giving RO163. ASHCRAFT stops after three digits (2, 6, 1). A repeat of the last digit
// is dropped even across a vowel, so BOBOB gives BO100 and XXXXXXXXBDL gives XX then 2, 1, 3.
TEST(LxChars, SoundexKeys) {
  struct Case {
    std::string word, key;
  };
  const Case cases[] = {
      {"ROBERT", "RO163"},  {"robert", "RO163"},  {"AB", "AB000"},      {"TOMMY", "TO500"},
      {"A", "00000"},       {"", "00000"},        {"ASHCRAFT", "AS261"}, {"BOBOB", "BO100"},
      {"\xC9" "COLE", "EC400"},                    // accented first letters are folded
      {"\xE7\xE0", "CA000"},                       // lower-case accented letters too
      {"PE\xD1" "A", "PE500"},                     // N tilde sounds like N
      {"XXXXXXXXBDL", "XX213"},
  };
  for (const Case& c : cases) {
    const std::string key = Soundex(c.word);
    EXPECT_EQ(key, c.key) << c.word;
    // The key length does not depend on the word length.
    EXPECT_EQ(key.size(), 5u);
  }
}

TEST(LxChars, FastUpperCaseAndNormalizeInPlace) {
  std::string text = "h\xE9llo w\xF6rld \xFF \x9C" "uvre";
  FastUpperCase(text.data(), static_cast<std::ptrdiff_t>(text.size()));
  EXPECT_EQ(text, "H\xC9LLO W\xD6RLD \x9F \x8C" "UVRE");

  std::string dish = "Cr\xE8me Br\xFBl\xE9" "e";
  // Normalize folds accents as well as upper-casing, which FastUpperCase does not do.
  Normalize(dish.data(), static_cast<std::ptrdiff_t>(dish.size()));
  EXPECT_EQ(dish, "CREME BRULEE");

  std::string part = "abcdef";
  FastUpperCase(part.data(), 3);
  EXPECT_EQ(part, "ABCdef");
  // A zero or negative length leaves the buffer untouched.
  FastUpperCase(part.data(), 0);
  FastUpperCase(part.data(), -5);
  Normalize(part.data(), -1);
  EXPECT_EQ(part, "ABCdef");
}

TEST(LxDelims, DefaultDelimiters) {
  // The encoded text is four characters longer, because CR, LF and tab each become a two-character
  // caret sequence and the caret itself is doubled.
  EXPECT_EQ(kDefaultWordDelims.size(), 36u);
  EXPECT_EQ(kDefaultEncodedWordDelims.size(), 40u);
  EXPECT_EQ(EncodeControlChars(kDefaultWordDelims), kDefaultEncodedWordDelims);
  EXPECT_EQ(DecodeControlChars(kDefaultEncodedWordDelims), kDefaultWordDelims);
  const TCharSet& set = DefaultDelimSet();
  EXPECT_EQ(set.Size(), 37);  // and the stand-in for characters the code page lacks
  for (char c : std::string(" ,.;:?![]{}()<>/+-*=\\|_&#%$@^~`\"'\r\n\t\x1A")) EXPECT_TRUE(set.Contains(c)) << int(c);
  // Letters, digits, e acute, vertical tab and DEL are not delimiters.
  for (char c : std::string("Aa0\xE9\x0B\x7F")) EXPECT_FALSE(set.Contains(c)) << int(c);
}

// Control codes are written as a caret plus the character 64 above them, so CR (13) becomes ^M and
// ESC (27) becomes ^[. A caret is doubled, and DEL and bytes above 127 pass through unchanged.
TEST(LxDelims, EncodeAndDecodeControlChars) {
  struct Case {
    std::string decoded, encoded;
  };
  const Case both_ways[] = {
      {"", ""},
      {"a^b", "a^^b"},
      {"\r\n\t", "^M^J^I"},
      {"\x01", "^A"},
      {"\x1F", "^_"},
      {"\x1B", "^["},
      {"\x7F\xE9~", "\x7F\xE9~"},
  };
  for (const Case& c : both_ways) {
    EXPECT_EQ(EncodeControlChars(c.decoded), c.encoded);
    EXPECT_EQ(DecodeControlChars(c.encoded), c.decoded);
  }
  // Decoding only: a caret not followed by A.._ or ^ is literal.
  const Case decode_only[] = {
      {"^", "^"},   {"x^", "x^"},      {"^a", "^a"},  {"^@", "^@"},
      {"^`", "^`"}, {"^M", "^^M"},     {"^\r", "^^^M"}, {"^1", "^1"},
  };
  // In ^^M the doubled caret is read first and gives a caret, so the M stays plain; ^^^M therefore
  // gives a caret then CR.
  for (const Case& c : decode_only) EXPECT_EQ(DecodeControlChars(c.encoded), c.decoded) << c.encoded;
  // Code 0 encodes as ^@, which decodes as those two characters.
  EXPECT_EQ(EncodeControlChars(std::string(1, '\0')), "^@");

  // Code 30 is written as itself: "^^" would read back as a caret.
  EXPECT_EQ(EncodeControlChars("\x1E"), "\x1E");
  std::string every;
  for (unsigned c = 1; c < 256; ++c) every += static_cast<char>(c);
  // Every code except 0 survives encoding followed by decoding.
  EXPECT_EQ(DecodeControlChars(EncodeControlChars(every)), every);
}

TEST(LxDelims, ParseWordDelimsAndMarkers) {
  // An empty text falls back to the default delimiters.
  const TWordDelims empty = ParseWordDelims("");
  EXPECT_EQ(empty.text, kDefaultWordDelims);
  EXPECT_EQ(empty.set, DefaultDelimSet());

  // The marker <<< stands for all codes below 32, and the space before it is an ordinary
  // delimiter.
  const TWordDelims controls = ParseWordDelims(" <<<");
  EXPECT_EQ(controls.text, " <<<");
  EXPECT_EQ(controls.set.Size(), 34);  // 0..31, space, '<'
  EXPECT_TRUE(controls.set.Contains('\0'));
  EXPECT_TRUE(controls.set.Contains('\x1F'));
  EXPECT_TRUE(controls.set.Contains('<'));
  EXPECT_FALSE(controls.set.Contains('>'));
  EXPECT_FALSE(controls.set.Contains('\x80'));

  // The marker >>> stands for all codes above 127.
  const TWordDelims high = ParseWordDelims(">>>");
  EXPECT_EQ(high.set.Size(), 130);  // 128..255, '>', the substitute control
  EXPECT_TRUE(high.set.Contains('\xFF'));
  EXPECT_TRUE(high.set.Contains('\x80'));
  EXPECT_FALSE(high.set.Contains('\x7F'));
  EXPECT_FALSE(high.set.Contains('\r'));

  // The text is stored decoded, and the set gains one member beyond the decoded characters.
  const TWordDelims encoded = ParseWordDelims("^M^J^^");
  EXPECT_EQ(encoded.text, "\r\n^");
  EXPECT_EQ(encoded.set, TCharSet("\r\n^\x1A"));
  // Two of the three characters of a marker are no marker.
  EXPECT_EQ(ParseWordDelims("<<").set, TCharSet("<\x1A"));
  // What a character the code page lacks becomes separates words under every setting, also one
  // that names no control character; the delimiter text itself stays as given.
  for (const char* text : {"", " ", ",", "^M^J", ">>>", "abc"}) {
    const TWordDelims delims = ParseWordDelims(text);
    EXPECT_TRUE(delims.set.Contains(kUnmappedChar)) << text;
    EXPECT_EQ(delims.text.find(kUnmappedChar), std::string::npos) << text;
  }
}

// Builds the delimiter text for every code from 1 to 255 outside word_chars, in ascending order.
// Control characters are written raw, and only the caret is doubled so that parsing reads it back.
// The 62 letters and digits plus e acute leave 255 - 63 codes.
TEST(LxDelims, MakeWordDelimsIsTheComplementAsAnAssignableText) {
  TCharSet word_chars;
  word_chars.IncludeRange('A', 'Z').IncludeRange('a', 'z').IncludeRange('0', '9').Include('\xE9');
  const std::string text = MakeWordDelims(word_chars);
  EXPECT_EQ(text.size(), 255u - 63u + 1u);  // ^ written twice
  EXPECT_EQ(text.substr(0, 3), "\x01\x02\x03");
  // The caret (94), written as ^^, comes right before underscore (95).
  EXPECT_NE(text.find("^^_"), std::string::npos);

  const TCharSet set = ParseWordDelims(text).set;
  for (unsigned c = 1; c < 256; ++c)
    EXPECT_EQ(set.Contains(static_cast<unsigned char>(c)), !word_chars.Contains(static_cast<unsigned char>(c))) << c;
  // Code 0 is never written, so it is no delimiter even though no word character covers it.
  EXPECT_FALSE(set.Contains('\0'));
  // With no word characters all 255 codes are written, plus the extra caret.
  EXPECT_EQ(MakeWordDelims(TCharSet()).size(), 256u);
}

TEST(LxDelims, CharSetMembersAscending) {
  // Members come out sorted by unsigned code with duplicates removed, so e acute comes after z.
  EXPECT_EQ(TCharSet("zA\xE9" "aA").Members(), "Aaz\xE9");
  EXPECT_EQ(TCharSet().Members(), "");
  TCharSet s("abc");
  s -= TCharSet("b");
  EXPECT_EQ(s.Members(), "ac");
  EXPECT_EQ((s + TCharSet("\xFF")).Members(), "ac\xFF");
  EXPECT_TRUE(TCharSet().Empty());
}

// Runs the engine's word loop over text: ExtractWord until the text is used up.
template <typename Len>
std::vector<std::string> Words(const std::string& text, const TCharSet& delims, int max_len) {
  std::vector<std::string> words;
  const char* p = text.data();
  Len len = static_cast<Len>(text.size());
  // Starts non-empty, so a call that yields an empty word must overwrite it.
  std::string word = "stale";
  while (len > 0) {
    const char* before = p;
    ExtractWord(p, len, max_len, word, delims);
    // Consumed bytes plus remaining length must always equal the text length.
    EXPECT_EQ(static_cast<std::size_t>(p - text.data()) + len, text.size());
    // Each call must advance, or the loop would never end.
    EXPECT_GT(p, before);
    words.push_back(word);
  }
  return words;
}

// Each call skips leading delimiters and takes the word up to the next delimiter. Trailing
// delimiters are left for the next call, which then yields an empty word, as after the final ! of
// Hello, world!. A word longer than max_len is cut and its rest skipped, so abcdef with 3 gives
// only abc. Under >>> the space is no delimiter, so " na" keeps it.
TEST(LxTokenizer, ExtractWordTable) {
  using W = std::vector<std::string>;
  const std::string a45(45, 'A');
  struct Case {
    std::string text;
    std::string delims;  // encoded; empty = default
    int max_len;
    W words;
  };
  const Case cases[] = {
      {"Hello, world!", "", 40, {"Hello", "world", ""}},
      {"Hello world", "", 40, {"Hello", "world"}},
      {"", "", 40, {}},
      {"  \r\n\t ", "", 40, {""}},
      {"abc", "", 40, {"abc"}},
      {a45 + " b", "", 40, {std::string(40, 'A'), "b"}},
      {"abcdef", "", 3, {"abc"}},
      {"caf\xE9 na\xEFve", "", 40, {"caf\xE9", "na\xEFve"}},
      {"caf\xE9 na\xEFve", ">>>", 40, {"caf", " na", "ve"}},
      {"a<b\x01" "c d", " <<<", 40, {"a", "b", "c", "d"}},
      {"x^y", "", 40, {"x", "y"}},
      {"x^y", "^M", 40, {"x^y"}},
      {"it's e-mail_x", "", 40, {"it", "s", "e", "mail", "x"}},
  };
  for (const Case& c : cases) {
    const TCharSet delims = ParseWordDelims(c.delims).set;
    // Both length types must give the same words.
    EXPECT_EQ(Words<std::uint32_t>(c.text, delims, c.max_len), c.words) << c.text;
    EXPECT_EQ(Words<std::size_t>(c.text, delims, c.max_len), c.words) << c.text;
  }
}

// ScanWord reports a byte offset and length instead of copying the word. It leaves pos just after
// the word rather than after the delimiters that follow, and it returns false, not an empty word,
// when only delimiters remain. The e acute belongs to the second word.
TEST(LxTokenizer, ScanWordReportsByteOffsets) {
  const std::string text = "  ab, c\xE9!";
  std::size_t pos = 0;
  TWordSpan span;
  ASSERT_TRUE(ScanWord(text, pos, DefaultDelimSet(), span));
  EXPECT_EQ(span.offset, 2u);
  EXPECT_EQ(span.length, 2u);
  EXPECT_EQ(pos, 4u);
  ASSERT_TRUE(ScanWord(text, pos, DefaultDelimSet(), span));
  EXPECT_EQ(span.offset, 6u);
  EXPECT_EQ(span.length, 2u);
  EXPECT_FALSE(ScanWord(text, pos, DefaultDelimSet(), span));
  EXPECT_EQ(pos, text.size());
  // Once pos is at the end, further calls keep returning false.
  EXPECT_FALSE(ScanWord(text, pos, DefaultDelimSet(), span));
}

// Characters in ends split a word only when a delimiter or the end of the text follows them;
// otherwise they stay inside, as in e.g and 3.14. Leading end characters are skipped like
// delimiters, but one left after the last word yields a final empty word.
TEST(LxTokenizer, ExtractWordExEndsOnlyBeforeDelimitersOrAtTheEnd) {
  struct Case {
    std::string text;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"e.g. 3.14 end.", {"e.g", "3.14", "end", ""}},
      {"..x", {"x"}},
      {"a.", {"a", ""}},
      {"a. .b", {"a", "b"}},
      {"", {}},
  };
  const TCharSet delims(" ");
  const TCharSet ends(".");
  for (const Case& c : cases) {
    std::vector<std::string> words;
    const char* p = c.text.data();
    std::size_t len = c.text.size();
    std::string word;
    while (len > 0) {
      ExtractWordEx(p, len, 40, word, delims, ends);
      words.push_back(word);
    }
    EXPECT_EQ(words, c.words) << c.text;
  }
  const char* p = "abcdef.";
  std::uint32_t len = 7;
  std::string word;
  // The word is cut to four characters and its rest, ef, is skipped, leaving only the final dot.
  ExtractWordEx(p, len, 4, word, delims, ends);
  EXPECT_EQ(word, "abcd");
  EXPECT_EQ(len, 1u);
}

// Positions are 1-based. After a word, pos points at the character after it. When no word remains
// the result is empty and pos is one past the text, 13 for this 12-character string.
TEST(LxTokenizer, NextWordSet) {
  const TCharSet space(" ");
  const std::string s = "  one  two  ";
  int pos = 1;
  EXPECT_EQ(NextWordSetL(pos, s, space), "one");
  EXPECT_EQ(pos, 6);
  EXPECT_EQ(NextWordSetL(pos, s, space), "two");
  EXPECT_EQ(pos, 11);
  EXPECT_EQ(NextWordSetL(pos, s, space), "");
  EXPECT_EQ(pos, 13);
  EXPECT_EQ(NextWordSetL(pos, s, space), "");

  pos = 0;  // before the text: read from its start
  EXPECT_EQ(NextWordSetL(pos, "x y", space), "x");
  EXPECT_EQ(pos, 2);

  // 250 spaces plus five letters fill 255 characters. The S variant reads no further, so its word
  // is cut to abcde and pos lands at 256, while the L variant reads the whole text.
  const std::string long_text = std::string(250, ' ') + "abcdefghij";
  pos = 1;
  EXPECT_EQ(NextWordSetL(pos, long_text, space), "abcdefghij");
  pos = 1;
  EXPECT_EQ(NextWordSetS(pos, long_text, space), "abcde");
  EXPECT_EQ(pos, 256);
}


// Texts whose bytes come from a small pool mixing delimiters, letters and bytes above 127, so that
// words and delimiter runs of every length cross the 16- and 64-byte blocks.
std::string RandomText(std::mt19937& rng, std::size_t size, std::string_view pool) {
  std::string text(size, ' ');
  for (char& c : text) c = pool[rng() % pool.size()];
  return text;
}

// A fixed seed keeps each round reproducible. Odd rounds draw from all 256 codes, and even rounds
// from letters and the codes just outside a-z and A-Z. Lengths below 100 span several 16-byte
// blocks.
TEST(LxChars, FastUpperCaseAgreesWithTheTableEverywhere) {
  std::mt19937 rng(1252);
  std::string all;
  for (unsigned c = 0; c < 256; ++c) all += static_cast<char>(c);
  const std::string ascii = "abcdefghijklmnopqrstuvwxyzABCXYZ@[`{ 09\x7F\x01";
  for (int round = 0; round < 400; ++round) {
    const std::string& pool = round % 2 ? all : ascii;
    std::string text = RandomText(rng, rng() % 100, pool);
    // Every fifth round plants a 0xFF, whose upper form 0x9F lies outside the ASCII range.
    if (round % 5 == 0 && !text.empty()) text[rng() % text.size()] = '\xFF';
    std::string expected = text;
    for (char& c : expected) c = static_cast<char>(UpCaseTable[static_cast<unsigned char>(c)]);
    FastUpperCase(text.data(), static_cast<std::ptrdiff_t>(text.size()));
    ASSERT_EQ(text, expected) << "round " << round;
  }
}

// Mask16 sets bit i when byte i of a 16-byte block is in the set. Random sets, some thinned by
// removing random members, are checked against Contains.
TEST(LxChars, Mask16AgreesWithContains) {
  std::mt19937 rng(16);
  std::string all;
  for (unsigned c = 0; c < 256; ++c) all += static_cast<char>(c);
  for (int round = 0; round < 200; ++round) {
    TCharSet set;
    const int members = static_cast<int>(rng() % 256);
    for (int i = 0; i < members; ++i) set.Include(static_cast<unsigned char>(rng()));
    if (round % 3 == 0) set -= TCharSet(RandomText(rng, 40, all));
    const std::string text = RandomText(rng, 16, all);
    std::uint32_t expected = 0;
    for (int i = 0; i < 16; ++i) expected |= static_cast<std::uint32_t>(set.Contains(text[static_cast<std::size_t>(i)])) << i;
    ASSERT_EQ(set.Mask16(text.data()), expected) << "round " << round;
  }
  // Every code in every lane, against the default delimiters.
  for (std::size_t shift = 0; shift < 16; ++shift) {
    for (std::size_t first = 0; first < 256; first += 16) {
      std::string block = all.substr(first, 16);
      std::rotate(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(shift), block.end());
      std::uint32_t expected = 0;
      for (int i = 0; i < 16; ++i)
        expected |= static_cast<std::uint32_t>(DefaultDelimSet().Contains(block[static_cast<std::size_t>(i)])) << i;
      ASSERT_EQ(DefaultDelimSet().Mask16(block.data()), expected) << first << " " << shift;
    }
  }
  const std::string punctuation = all.substr(0x20, 16);  // space ! " # $ % & ' ( ) * + , - . /
  // Space through slash are all default delimiters, so all 16 bits are set.
  EXPECT_EQ(DefaultDelimSet().Mask16(punctuation.data()), 0xFFFFu);
}

// The one-pass ExtractWords must give the same words as the ExtractWord loop, and TWordScanner the
// same spans as repeated ScanWord. This is checked over five delimiter sets, including the empty
// one, under which the whole text is a single word.
TEST(LxTokenizer, OnePassScannersAgreeWithExtractWord) {
  std::mt19937 rng(64);
  const std::string pool = "aaaaaBBBB\xE9\xFF" "0123  ,.\r\n\t^";
  const TCharSet sets[] = {DefaultDelimSet(), TCharSet(" "), ParseWordDelims(">>>").set, TCharSet(),
                           ParseWordDelims(" <<<").set};
  for (int round = 0; round < 600; ++round) {
    const TCharSet& delims = sets[round % 5];
    std::string text = RandomText(rng, rng() % 300, pool);
    if (round % 7 == 0) text.insert(text.size() / 2, std::string(rng() % 150, 'W'));  // long words cross blocks
    if (round % 11 == 0) text += std::string(rng() % 100, ' ');                       // long trailing runs
    // Every third round uses max_len 5, so truncation occurs often.
    const int max_len = round % 3 == 0 ? 5 : 40;

    const std::vector<std::string> expected = Words<std::size_t>(text, delims, max_len);
    std::vector<std::string> one_pass;
    ExtractWords(text, max_len, delims, [&](std::string_view w) { one_pass.emplace_back(w); });
    ASSERT_EQ(one_pass, expected) << "round " << round;

    std::vector<std::pair<std::size_t, std::size_t>> by_scan, by_scanner;
    std::size_t pos = 0;
    TWordSpan span;
    while (ScanWord(text, pos, delims, span)) by_scan.emplace_back(span.offset, span.length);
    TWordScanner scanner(text, delims);
    while (scanner.Next(span)) by_scanner.emplace_back(span.offset, span.length);
    ASSERT_EQ(by_scanner, by_scan) << "round " << round;
    // Each span is non-empty, starts on a word character and ends at a delimiter or at the end of
    // the text.
    for (auto [offset, length] : by_scan) {
      ASSERT_GT(length, 0u);
      ASSERT_FALSE(delims.Contains(text[offset]));
      ASSERT_TRUE(offset + length == text.size() || delims.Contains(text[offset + length]));
    }
  }
}

// Leading delimiters make no word of their own, trailing ones make a single empty word, and a
// 64-character word is cut to 40.
TEST(LxTokenizer, ExtractWordsEdgeCases) {
  using W = std::vector<std::string>;
  auto run = [](std::string_view text) {
    W words;
    ExtractWords(text, 40, DefaultDelimSet(), [&](std::string_view w) { words.emplace_back(w); });
    return words;
  };
  EXPECT_EQ(run(""), W{});
  EXPECT_EQ(run("   "), W{""});
  EXPECT_EQ(run("Hello, world!"), (W{"Hello", "world", ""}));
  EXPECT_EQ(run(std::string(64, 'x')), W{std::string(40, 'x')});
  EXPECT_EQ(run(std::string(63, 'x') + " "), (W{std::string(40, 'x'), ""}));
  EXPECT_EQ(run(std::string(64, ' ') + "y"), W{"y"});
  EXPECT_EQ(run(std::string(128, ' ')), W{""});
}

}  // namespace
}  // namespace lexhound
