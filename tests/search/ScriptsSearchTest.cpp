// Searches of an index in the Unicode mode: a table of cases per script, and agreement with a
// straightforward evaluation over entries of Debian's bilingual dictionaries, whose words are found
// here with ICU (another implementation of the Unicode character database than the engine's).

#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Reference.h"
#include "SearchRig.h"
#include "platform/Encoding.h"

namespace lexhound::test {
namespace {

// The sample script takes this as its per-dictionary count, and the agreement test expects 5 * 600
// = 3000 records in what it builds.
constexpr int kPerDictionary = 600;

// Record 107 mixes three scripts in one field and ends with a word longer than the index keeps, so
// it serves both the cross-script cases and the cut-at-the-width case.
const std::vector<Doc> kDocs = {
    {101, "Ελληνικά", "Η γλώσσα μας είναι ελληνική. Ο λόγος του ΛΌΓΟΥ."},
    {102, "Русский", "Привет, мир! Большой дом стоит у реки. Ёлка в лесу."},
    {103, "العربية", "مرحبا بالعالم، هذا كتاب مُدَرِّس جديد."},
    {104, "हिन्दी", "नमस्ते दुनिया। यह एक बड़ा घर है।"},
    {105, "日本語", "東京タワーは日本の電波塔です。"},
    {106, "Deutsch", "Die Straße ist lang; Café am Fluss."},
    {107, "Mixed", "Большой café and 東京 in one record: Здравствуйтеееееееееееееееееееееееееееееееееееееее"},
};

// The index is built in the Unicode mode, and the search picks that mode up from the index, as the
// check after the table confirms.
TEST(ScriptsSearch, TableOfCasesPerScript) {
  IndexSettings settings;
  settings.unicode = true;
  SearchRig rig(kDocs, settings);
  struct Case {
    const char* name;
    std::string query;
    TSearchLogic logic;
    Hits expected;
  };
  const Case cases[] = {
      {"Greek word", "γλώσσα", TSearchLogic::slAnd, {101}},
      {"Greek case and final sigma", "λόγοσ", TSearchLogic::slAnd, {101}},
      {"Greek upper case query", "ΕΛΛΗΝΙΚΆ", TSearchLogic::slAnd, {101}},
      {"Greek prefix", "ελλην*", TSearchLogic::slAnd, {101}},
      {"Cyrillic word in two records", "большой", TSearchLogic::slAnd, {102, 107}},
      {"Cyrillic phrase", "большой дом", TSearchLogic::slPhrase, {102}},
      {"Cyrillic phrase in the wrong order", "дом большой", TSearchLogic::slPhrase, {}},
      {"Cyrillic NEAR", "дом реки", TSearchLogic::slNear, {102}},
      {"Cyrillic one-character wildcard", "д?м", TSearchLogic::slAnd, {102}},
      {"Cyrillic suffix", "*рика", TSearchLogic::slAnd, {}},
      {"Cyrillic suffix found", "*вет", TSearchLogic::slAnd, {102}},
      {"Arabic word after its comma", "هذا", TSearchLogic::slAnd, {103}},
      {"Arabic word with vowel marks", "مُدَرِّس", TSearchLogic::slAnd, {103}},
      {"Hindi word", "दुनिया", TSearchLogic::slAnd, {104}},
      {"Hindi phrase", "बड़ा घर", TSearchLogic::slPhrase, {104}},
      {"one ideograph", "京", TSearchLogic::slAnd, {105, 107}},
      {"ideographs as a phrase", "東京", TSearchLogic::slPhrase, {105, 107}},
      {"ideographs in the wrong order", "京東", TSearchLogic::slPhrase, {}},
      {"katakana", "タワー", TSearchLogic::slPhrase, {105}},
      {"sharp s against SS", "STRASSE", TSearchLogic::slAnd, {106}},
      {"accent kept", "cafe", TSearchLogic::slAnd, {}},
      {"accented word", "CAFÉ", TSearchLogic::slAnd, {106, 107}},
      {"a word cut at the width finds the long word",
       "здравствуйтеееееееееееееееееееееееееееееееееее",
       TSearchLogic::slAnd,
       {107}},
      {"OR across scripts", "мир नमस्ते", TSearchLogic::slOr, {102, 104}},
      {"NOT", "большой", TSearchLogic::slNot, {101, 103, 104, 105, 106}},
      {"expression", "(ёлка or 東) and not café", TSearchLogic::slExpression, {102, 105}},
  };
  // Each failure is tagged with the case name and query, so one bad case does not hide the others.
  for (const Case& c : cases) EXPECT_EQ(rig.Run(c.query, c.logic), c.expected) << c.name << ": " << c.query;
  EXPECT_TRUE(rig.Search().Unicode());  // taken from the index
  // The accent-free form finds both spellings.
  rig.Search().SetInternational(true);
  EXPECT_EQ(rig.Run("cafe"), (Hits{106, 107}));
  EXPECT_EQ(rig.Run("елка"), (Hits{102}));
  EXPECT_EQ(rig.Run("مدرس"), (Hits{103}));
  EXPECT_EQ(rig.Run("большои дом", TSearchLogic::slPhrase), (Hits{102}));
  rig.Search().SetInternational(false);
  // Sound-alike keys: Latin letters by their sound, other scripts by their first characters.
  EXPECT_EQ(rig.Run("strase", TSearchLogic::slLike), (Hits{106}));
  EXPECT_EQ(rig.Run("здравствуй", TSearchLogic::slLike), (Hits{107}));
}

TEST(ScriptsSearch, RankCountsTheWordsOfEveryScript) {
  IndexSettings settings;
  settings.unicode = true;
  SearchRig rig(kDocs, settings);
  TlxSearch& s = rig.Search();
  s.SetRankMode(TRankMode::rmCount);
  // In count mode, GetRankCount reads the rank of the record the text link stands on, so each
  // check first moves there.
  EXPECT_EQ(rig.Run("большой 東 дом", TSearchLogic::slOr), (Hits{102, 105, 107}));
  // 102: большой and дом; 107: большой and 東; 105: 東 alone.
  ASSERT_TRUE(rig.TextLink().GotoLocation(102));
  EXPECT_EQ(s.GetRankCount(), 2);
  ASSERT_TRUE(rig.TextLink().GotoLocation(107));
  EXPECT_EQ(s.GetRankCount(), 2);
  ASSERT_TRUE(rig.TextLink().GotoLocation(105));
  EXPECT_EQ(s.GetRankCount(), 1);
}

// ---------------------------------------------------------------------------------------------
// Agreement over the dictionaries

std::string SampleScript() { return std::string(LEXHOUND_SOURCE_DIR) + "/samples/make-scripts-sample"; }

// The sample is built once per process, on first use, into a directory that lives until exit; a
// failed script or a missing output file yields an empty path, which the agreement test rejects.
const std::string& SamplePath() {
  static TempDir dir;
  static const std::string path = [] {
    const std::string out = dir.File("scripts.sqlite");
    const bool made =
        RunAndWait({"python3", SampleScript(), "--per-dict", std::to_string(kPerDictionary), "--out", out});
    return made && std::filesystem::exists(out) ? out : std::string();
  }();
  return path;
}

// Code points in these ranges are taken by UnicodeWords as words of one character each.
bool IsIdeograph(UChar32 c) {
  return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) || (c >= 0x3400 && c <= 0x4DBF) ||
         (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF66 && c <= 0xFF9F) ||
         (c >= 0x20000 && c <= 0x3FFFF);
}

// The upper case of the full case fold of `c`, as UTF-8.
std::string Folded(UChar32 c) {
  UChar one[2];
  std::int32_t length = 0;
  // The code point is written as one or two UTF-16 units, as u_strFoldCase takes UTF-16.
  U16_APPEND_UNSAFE(one, length, c);
  UChar fold[8];
  UErrorCode error = U_ZERO_ERROR;
  // Full folding can turn one character into several (sharp s folds to "ss"), so the result is
  // walked code point by code point.
  const std::int32_t n = u_strFoldCase(fold, 8, one, length, U_FOLD_CASE_DEFAULT, &error);
  std::string out;
  for (std::int32_t i = 0; i < n;) {
    UChar32 f;
    U16_NEXT(fold, i, n, f);
    char bytes[4];
    std::int32_t size = 0;
    // Each folded code point is upper-cased and written as UTF-8; four bytes always hold one code
    // point, so sharp s ends up as "SS".
    U8_APPEND_UNSAFE(bytes, size, u_toupper(f));
    out.append(bytes, static_cast<std::size_t>(size));
  }
  return out;
}

// Letters, marks and digits of any script make words; ASCII letters and digits only, as the index's
// delimiters say; each ideograph or kana is a word of its own; words are cut to 40 characters.
Field UnicodeWords(const std::string& utf8) {
  Field words;
  std::string word;
  std::size_t chars = 0;
  auto flush = [&] {
    if (!word.empty()) words.push_back(word);
    word.clear();
    chars = 0;
  };
  auto add = [&](const std::string& folded) {
    // Every character is counted, but only the first 40 are kept, and the word runs on to the next
    // delimiter; a 45-character word keeps its first 40.
    if (chars++ < 40) word += folded;
  };
  const auto* p = reinterpret_cast<const std::uint8_t*>(utf8.data());
  const auto n = static_cast<std::int32_t>(utf8.size());
  for (std::int32_t i = 0; i < n;) {
    UChar32 c;
    U8_NEXT(p, i, n, c);
    // U8_NEXT gives a negative value for ill-formed bytes, which end the current word.
    if (c < 0) {
      flush();
    } else if (c < 0x80) {
      // ASCII words take only letters and digits, upper-cased, matching the delimiters the
      // agreement test gives the index.
      if (std::isalnum(c)) {
        add(std::string(1, static_cast<char>(std::toupper(c))));
      } else {
        flush();
      }
    } else if (IsIdeograph(c)) {
      // Flushing before and after puts the ideograph or kana in a word of its own, even between
      // letters.
      flush();
      add(Folded(c));
      flush();
    } else if ((U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0) {
      add(Folded(c));
    } else {
      flush();
    }
  }
  flush();
  return words;
}

// The parameter switches the index's word pairs on or off, so both builds are checked against the
// same reference.
class ScriptsAgreement : public ::testing::TestWithParam<bool> {};

TEST_P(ScriptsAgreement, GeneratedQueriesMatchTheReferenceEvaluation) {
  const std::string& sample = SamplePath();
  ASSERT_FALSE(sample.empty()) << "could not build the sample with " << SampleScript()
                               << " (scripts/setup installs the dictionaries)";
  const Reference ref(sample, UnicodeWords);
  ASSERT_EQ(ref.all.size(), static_cast<std::size_t>(5 * kPerDictionary));
  IndexSettings settings;
  settings.unicode = true;
  settings.word_pairs = GetParam();
  // Only ASCII digits and letters are word characters among ASCII, as UnicodeWords assumes.
  TCharSet ascii_word_chars;
  ascii_word_chars.IncludeRange('0', '9').IncludeRange('A', 'Z').IncludeRange('a', 'z');
  settings.word_delims = MakeWordDelims(ascii_word_chars);
  SearchRig rig(InPlace{}, sample, settings);
  // The engine's NEAR window is set to the one the reference uses for its expected hits.
  rig.Search().SetNearWord(kNearWord);
  int failures = 0;
  int with_hits = 0;
  int beyond_ascii = 0;
  // With utf8 set, wildcard queries are cut at whole UTF-8 characters rather than bytes.
  for (const Query& q : MakeQueries(ref, 60, true)) {
    const Hits hits = rig.Run(q.text, q.logic);
    if (!q.expected.empty()) ++with_hits;
    if (!IsAscii(q.text)) ++beyond_ascii;
    // Every mismatch is counted, but only the first ten are reported.
    if (hits != q.expected && ++failures <= 10) {
      ADD_FAILURE() << "query '" << q.text << "' logic " << int(q.logic) << ": " << hits.size()
                    << " hits, expected " << q.expected.size();
    }
  }
  EXPECT_EQ(failures, 0);
  // These floors keep the agreement from passing on queries that mostly find nothing or never
  // leave ASCII.
  EXPECT_GT(with_hits, 300);
  EXPECT_GT(beyond_ascii, 300);
}

INSTANTIATE_TEST_SUITE_P(WordPairs, ScriptsAgreement, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "WithPairs" : "WithoutPairs"; });

}  // namespace
}  // namespace lexhound::test
