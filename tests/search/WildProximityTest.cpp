// Wildcards, like and international words; phrase, near and field-subset verification.

#include <gtest/gtest.h>

#include "SearchRig.h"
#include "engine/lxConst.h"
#include "platform/Encoding.h"

namespace lexhound::test {
namespace {

// One query, the logic it runs under and the exact list of hit locations it must give; the
// locations are the docs' ids, in ascending order.
struct Case {
  const char* query;
  TSearchLogic logic;
  Hits expected;
};

// Every case runs with Run's default mode and options, and the whole vector is compared, so order
// and duplicates count as well as membership.
void RunCases(SearchRig& rig, const std::vector<Case>& cases) {
  for (const Case& c : cases)
    EXPECT_EQ(rig.Run(c.query, c.logic), c.expected) << "query '" << c.query << "' logic " << int(c.logic);
}

// All titles are "t", so only the bodies tell these docs apart; "ct" shows whether "*" may match
// no characters at all.
const std::vector<Doc> kWords = {
    {1, "t", "cat"},  {2, "t", "ct"},    {3, "t", "cart"}, {4, "t", "abxcdy"},
    {5, "t", "abcd"}, {6, "t", "ring"},  {7, "t", "ing"},  {8, "t", "nation station"},
    {9, "t", "robert rupert"},
};

TEST(WildSearch, PatternsOverRealIndex) {
  // The same patterns must give the same hits whether or not the words table carries the reverse
  // field.
  for (bool reverse : {true, false}) {
    IndexSettings settings;
    settings.reverse = reverse;
    // Each pass builds a fresh rig in its own temporary folder, so the two indexes share no file
    // or state.
    SearchRig rig(kWords, settings);
    // For example, "c?t" finds only cat (1), since "?" stands for exactly one character, while
    // "c*t" also finds ct (2) and cart (3); with slNot the same pattern gives the six docs it
    // misses.
    RunCases(rig, {
                      {"c?t", TSearchLogic::slAnd, {1}},
                      {"c*t", TSearchLogic::slAnd, {1, 2, 3}},
                      {"c**t", TSearchLogic::slAnd, {1, 2, 3}},
                      {"ab*cd*", TSearchLogic::slAnd, {4, 5}},
                      {"*ing", TSearchLogic::slAnd, {6, 7}},
                      {"*tion", TSearchLogic::slAnd, {8}},
                      {"*", TSearchLogic::slOr, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
                      {"c*t ring", TSearchLogic::slOr, {1, 2, 3, 6}},
                      {"c*t", TSearchLogic::slNot, {4, 5, 6, 7, 8, 9}},
                      {"zz*", TSearchLogic::slAnd, {}},
                      {"r?pert", TSearchLogic::slAnd, {9}},
                  });
  }
}

TEST(WildSearch, ReverseIndexBoundsLeadingWildcardScan) {
  SearchRig rig(kWords);
  // Counts the OnSearch callbacks made during this one run.
  int rows = 0;
  rig.Search().OnSearch = [&](TObject*) { ++rows; };
  EXPECT_EQ(rig.Run("*tion"), Hits{8});
  // Only NOITAN and NOITATS and the first row past them are examined.
  EXPECT_LE(rows, 3);
  // Checked after the run: whatever order the leading-wildcard scan used, the words link must be
  // left in orWord for later searches.
  EXPECT_EQ(rig.WordsLink().Order(), TOrder::orWord);
}

// Word pairs on and the reverse field off: a leading wildcard must raise an error instead of
// returning hits.
TEST(WildSearch, LeadingWildcardWithPairsNeedsReverseIndex) {
  IndexSettings settings;
  settings.word_pairs = true;
  settings.reverse = false;
  SearchRig rig(kWords, settings);
  try {
    rig.Run("*ing");
    // Reached only if Run returns normally.
    FAIL() << "no error";
  } catch (const ELexhound& e) {
    EXPECT_EQ(e.ErrorCode(), kErrLeadingWildcard);
  }
  // The failed search must not leave esSearch set, or the next Run on the same rig would start in
  // a search state.
  EXPECT_FALSE(rig.Search().State().Contains(TEngineState::esSearch));
  // Trailing wildcards never match pair tokens.
  EXPECT_EQ(rig.Run("r*", TSearchLogic::slOr), (Hits{6, 9}));
}

TEST(WildSearch, WildcardSettersRefuseCollisions) {
  TlxSearch search;
  // AnyChar may not take the current OneChar ('?'), so it keeps '*'; the next setter refuses the
  // mirror case.
  search.SetAnyChar('?');
  EXPECT_EQ(search.AnyChar(), '*');
  search.SetOneChar('*');
  EXPECT_EQ(search.OneChar(), '?');
  // A character that collides with neither wildcard is accepted.
  search.SetAnyChar('%');
  EXPECT_EQ(search.AnyChar(), '%');
  // The stand-in for characters the code page lacks is never a wildcard.
  search.SetAnyChar(kUnmappedChar);
  // Both refused calls leave the values from before: '%' and '?'.
  search.SetOneChar(kUnmappedChar);
  EXPECT_EQ(search.AnyChar(), '%');
  EXPECT_EQ(search.OneChar(), '?');
}

// A character Windows-1252 lacks (here a CJK one) separates words in texts and queries alike, also
// where the application's delimiters hold nothing but a space: it never acts as the one-character
// wildcard, nor as a blank of the expression grammar.
TEST(WildSearch, CharactersOutsideTheCodePageSeparateWords) {
  const std::string cjk = "\xE7\x8C\xAB";
  // Doc 5 holds the character between "c" and "t"; doc 6 holds it glued to "and".
  const std::vector<Doc> docs = {{1, "t", "cat"}, {2, "t", "cut"},         {3, "t", "cot"},
                                 {4, "t", "a b"}, {5, "t", "c" + cjk + "t"}, {6, "t", cjk + "and dog"}};
  // An empty string keeps the default delimiters; " " leaves only the space, and every query must
  // give the same hits under both.
  for (const char* delims : {"", " "}) {
    IndexSettings settings;
    settings.word_delims = delims;
    SearchRig rig(docs, settings);
    struct Query {
      std::string utf8;
      TSearchLogic logic;
      Hits expected;
    };
    // Since the character splits "c" from "t", the first four queries find only doc 5. The
    // character alone yields no word, so it finds nothing. "<char>and" stays one search term
    // rather than the keyword AND and finds doc 6's "and". "c?t" misses doc 5.
    const Query queries[] = {
        {"c" + cjk + "t", TSearchLogic::slAnd, {5}},
        {"c" + cjk + "t", TSearchLogic::slSmart, {5}},
        {"c" + cjk + "t", TSearchLogic::slExpression, {5}},
        {"\"c" + cjk + "t\"", TSearchLogic::slExpression, {5}},
        {cjk, TSearchLogic::slAnd, {}},
        {cjk, TSearchLogic::slOr, {}},
        {cjk, TSearchLogic::slSmart, {}},
        {"dog and " + cjk + "and", TSearchLogic::slExpression, {6}},
        {"c?t", TSearchLogic::slAnd, {1, 2, 3}},
    };
    // Texts were inserted as UTF-8, but each query goes through Utf8ToAnsi before it reaches the
    // search.
    for (const Query& q : queries)
      EXPECT_EQ(rig.Run(Utf8ToAnsi(q.utf8), q.logic), q.expected)
          << "delimiters '" << delims << "' query '" << q.utf8 << "' logic " << int(q.logic);
  }
}

TEST(WildSearch, LikeAndInternational) {
  // Docs 4 and 6 hold words with non-ASCII letters; doc 5 holds the plain spelling of doc 4's
  // first word.
  SearchRig rig({{1, "t", "Robert"}, {2, "t", "Rupert"}, {3, "t", "Rubin"}, {4, "t", "caf\xC3\xA9 au lait"},
                 {5, "t", "cafe noir"}, {6, "t", "r\xC3\xA9sum\xC3\xA9 writing"}, {7, "t", "a"},
                 {8, "t", "Robbert"}});
  // Like matches Robert and Robbert for "robert" but not Rupert. "robert rubin" gives nothing
  // because no record holds both. A plain AND search for "cafe" finds only the plain spelling.
  RunCases(rig, {
                    {"rupert", TSearchLogic::slLike, {2}},
                    {"robert", TSearchLogic::slLike, {1, 8}},
                    {"robert rubin", TSearchLogic::slLike, {}},
                    {"cafe", TSearchLogic::slAnd, {5}},
                    // A trailing delimiter gives no empty like word (whose key matches every short word).
                    {"robert ", TSearchLogic::slLike, {1, 8}},
                });
  // Switched on the same rig without rebuilding the index: "cafe" now finds doc 4 as well as doc
  // 5, and an upper-case accented query finds both.
  rig.Search().SetInternational(true);
  RunCases(rig, {
                    {"cafe", TSearchLogic::slAnd, {4, 5}},
                    {"CAF\xC9", TSearchLogic::slAnd, {4, 5}},
                    {"resume", TSearchLogic::slAnd, {6}},
                    {"res*", TSearchLogic::slAnd, {6}},
                    {"cafe au", TSearchLogic::slPhrase, {4}},
                });
}

// Doc 3 splits "big" and "cat" across title and body, doc 2 puts a word between them, and doc 9
// ends with a full stop. Docs 7 and 8 put six and seven words between cat and dog.
const std::vector<Doc> kPhrases = {
    {1, "the big cat sat", "nothing"},
    {2, "big black cat", "big"},
    {3, "a big", "cat"},
    {4, "a big big cat", ""},
    {5, "la la land", ""},
    {6, "a a a b", ""},
    {7, "cat one two three four five six dog", ""},
    {8, "cat one two three four five six seven dog", ""},
    {9, "big cat.", ""},
};

TEST(ProximitySearch, PhraseAndNear) {
  // The same expectations must hold whether or not the index also stores word pairs.
  for (bool pairs : {false, true}) {
    IndexSettings settings;
    settings.word_pairs = pairs;
    SearchRig rig(kPhrases, settings);
    SCOPED_TRACE(pairs ? "with pairs" : "without pairs");
    // A phrase keeps word order ("cat big" finds nothing) but NEAR does not ("dog cat" finds 7).
    // NEAR's window admits doc 7's six intervening words but not doc 8's seven. Repeated words
    // work ("a b" and "a a b" both find doc 6).
    RunCases(rig, {
                      {"big cat", TSearchLogic::slPhrase, {1, 4, 9}},
                      {"big cat.", TSearchLogic::slPhrase, {1, 4, 9}},
                      {"big cat  ", TSearchLogic::slPhrase, {1, 4, 9}},
                      {"la la land", TSearchLogic::slPhrase, {5}},
                      {"a a b", TSearchLogic::slPhrase, {6}},
                      {"a b", TSearchLogic::slPhrase, {6}},
                      {"big", TSearchLogic::slPhrase, {1, 2, 3, 4, 9}},
                      {"b?g cat", TSearchLogic::slPhrase, {1, 4, 9}},
                      {"big ca*", TSearchLogic::slPhrase, {1, 4, 9}},
                      {"cat big", TSearchLogic::slPhrase, {}},
                      {"the big cat", TSearchLogic::slPhrase, {1}},
                      {"cat dog", TSearchLogic::slNear, {7}},
                      {"dog cat", TSearchLogic::slNear, {7}},
                      {"cat", TSearchLogic::slNear, {1, 2, 3, 4, 7, 8, 9}},
                  });
  }
}

// The bytes of a record's text decide whether it holds a phrase, or tell which texts cannot: these
// texts hold the phrase's words in every way that matters to that, or almost do. With word pairs, a
// text may hold each pair of a longer phrase and still not the phrase.
TEST(ProximitySearch, APhraseIsFoundWhereverItsWordsStandSideBySide) {
  // Doc 4 splits the words across fields and doc 6 separates them. Doc 11 glues "see" to itself.
  // Doc 8 holds the pairs "one two" and "two three" but not the phrase. Doc 10's words differ only
  // past the eighth character.
  const std::vector<Doc> docs = {
      {1, "t", "see, full;"},          {2, "t", "foresee see full"},     {3, "t", "see fuller full see"},
      {4, "see", "full"},               {5, "t", "SEE\nFULL"},            {6, "t", "a see b full"},
      {7, "see full", "see full"},      {8, "t", "one two x two three"}, {9, "t", "x one two three"},
      {10, "t", "abcdefgh abcdefghij"}, {11, "t", "seesee full"},         {12, "t", "x one one one two"},
  };
  const std::vector<Case> cases = {
      {"see full", TSearchLogic::slPhrase, {1, 2, 5, 7}},
      {"full see", TSearchLogic::slPhrase, {3}},
      {"one two three", TSearchLogic::slPhrase, {9}},
      {"one one two", TSearchLogic::slPhrase, {12}},
      // Both words are cut to the words table's width, as every longer word is.
      {"abcdefghxy abcdefghij", TSearchLogic::slPhrase, {10}},
  };
  // Width 8 makes "abcdefghxy" and "abcdefghij" both index as their first eight characters.
  InEachWordMode(docs, 8, [&](SearchRig& rig) { RunCases(rig, cases); });
  IndexSettings pairs;
  pairs.word_pairs = true;
  pairs.word_field_size = 8;
  // A third index with pairs at the same width must give the same hits, so doc 8 must stay out
  // despite holding both pairs.
  SearchRig rig(docs, pairs);
  SCOPED_TRACE("word pairs");
  RunCases(rig, cases);
}

TEST(ProximitySearch, PreviewedWordsAreLocatedUnderTheirNewSpelling) {
  // The texts hold the replacements, whose lengths differ from every query word's.
  SearchRig rig(kPhrases);
  // The handler compares with upper-case spellings, so query words reach it already upper-cased;
  // the texts hold only BIG and CAT.
  rig.Search().OnPreviewWord = [](TObject*, std::string& word) {
    if (word == "LARGE") word = "BIG";
    if (word == "KITTEN") word = "CAT";
  };
  // The rewritten words keep the query's order, so the reversed phrase still finds nothing.
  RunCases(rig, {
                    {"large kitten", TSearchLogic::slPhrase, {1, 4, 9}},
                    {"kitten large", TSearchLogic::slPhrase, {}},
                    {"kitten dog", TSearchLogic::slNear, {7}},
                });
}

TEST(ProximitySearch, PairTokenDoesNotProveAnotherSplit) {
  IndexSettings settings;
  settings.word_pairs = true;
  // "a nice" and "an ice" share the same letters; each phrase must hit only records where those
  // exact words stand side by side, and doc 3 holds one in each field.
  SearchRig rig({{1, "a nice day", ""}, {2, "an ice day", ""}, {3, "an ice", "a nice"}}, settings);
  RunCases(rig, {
                    {"an ice", TSearchLogic::slPhrase, {2, 3}},
                    {"a nice", TSearchLogic::slPhrase, {1, 3}},
                    {"nice day", TSearchLogic::slPhrase, {1}},
                });
}

TEST(ProximitySearch, LazyPhraseTrustsPairs) {
  IndexSettings settings;
  settings.word_pairs = true;
  SearchRig rig({{1, "one two three", ""}, {2, "one two x two three", ""}, {3, "three two one", ""}}, settings);
  int reads = 0;
  // Counts record texts read for verification.
  rig.TextLink().AfterProcess = [&](TObject*) { ++reads; };
  // Reading doc 2's text rejects it, since "x" separates the pairs.
  EXPECT_EQ(rig.Run("one two three", TSearchLogic::slPhrase), Hits{1});
  EXPECT_GT(reads, 0);
  reads = 0;
  // With soLazyPhrase the pairs alone decide, so doc 2 passes and no text is read. Doc 3 fails
  // because its pairs run the other way.
  EXPECT_EQ(rig.Run("one two three", TSearchLogic::slPhrase, TSearchMode::smSearch,
                    TSearchOptions{TSearchOption::soLazyPhrase}),
            (Hits{1, 2}));
  EXPECT_EQ(reads, 0);
  // Two words that fit a pair token need no reading.
  EXPECT_EQ(rig.Run("two three", TSearchLogic::slPhrase), (Hits{1, 2}));
  EXPECT_EQ(reads, 0);
}

TEST(ProximitySearch, FieldSubset) {
  SearchRig rig({{1, "cat", "dog"}, {2, "cat dog", "bird"}, {3, "bird", "cat"}, {4, "fish", "fish"}});
  TStringList subset;
  subset.Add("TITLE");
  // Only titles are searched from here on, so doc 3's body "cat" no longer counts.
  rig.TextLink().SetSubFieldNames(subset);
  RunCases(rig, {
                    {"cat", TSearchLogic::slAnd, {1, 2}},
                    {"cat dog", TSearchLogic::slAnd, {2}},
                    {"cat dog", TSearchLogic::slOr, {1, 2}},
                    // Records whose titles hold neither word.
                    {"cat dog", TSearchLogic::slNot, {3, 4}},
                    {"cat dog", TSearchLogic::slPhrase, {2}},
                });
  TStringList none;
  // An empty subset searches every field again, and NOT then leaves only doc 4.
  rig.TextLink().SetSubFieldNames(none);
  EXPECT_EQ(rig.Run("cat dog", TSearchLogic::slNot), Hits{4});
}

TEST(ProximitySearch, NarrowingVerifiesOnlySurvivors) {
  SearchRig rig(kPhrases);
  // Sets the current result to {5} for the narrowing that follows.
  EXPECT_EQ(rig.Run("la"), Hits{5});
  int reads = 0;
  rig.TextLink().AfterProcess = [&](TObject*) { ++reads; };
  // Narrowing intersects with {5}, which holds neither word, so nothing is left to verify and no
  // text is read.
  EXPECT_EQ(rig.Run("big cat", TSearchLogic::slPhrase, TSearchMode::smNarrow), Hits{});
  EXPECT_EQ(reads, 0);
  EXPECT_EQ(rig.Run("big"), (Hits{1, 2, 3, 4, 9}));
  EXPECT_EQ(rig.Run("big cat", TSearchLogic::slPhrase, TSearchMode::smNarrow), (Hits{1, 4, 9}));
  // Widening adds doc 5 to the previous result {1, 4, 9}.
  EXPECT_EQ(rig.Run("la la", TSearchLogic::slPhrase, TSearchMode::smWiden), (Hits{1, 4, 5, 9}));
}

TEST(ProximitySearch, AbortDuringVerificationDropsUnverified) {
  SearchRig rig(kPhrases);
  TlxSearch& s = rig.Search();
  int records = 0;
  s.OnSearch = [&](TObject*) {
    if (++records == 2) s.Abort();
  };
  // Candidates 1, 2, 3, 4, 9: 1 verified (hit), 2 verified (no hit), the rest unverified; walking
  // backwards 9 and 4 are verified hits.
  EXPECT_EQ(rig.Run("big cat", TSearchLogic::slPhrase), Hits{1});
  // Reset so the abort again falls on the second record, this time counted from the end.
  records = 0;
  EXPECT_EQ(rig.Run("big cat", TSearchLogic::slPhrase, TSearchMode::smSearch,
                    TSearchOptions{TSearchOption::soNavReverse}),
            (Hits{4, 9}));
}

}  // namespace
}  // namespace lexhound::test
