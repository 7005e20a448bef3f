/*
 * Checks the word filter through its public calls. It covers the default acceptance rules case by
 * case, the per-class counts gathered while a word is analysed, reading and replacing the
 * character classes, and how each limit setter judges the current word again. It also checks that
 * setting the same word twice skips the new analysis, and tests the version and class
 * registration. Each case table pairs an input with the expected verdict or counts, and a failure
 * prints the reason.
 */
#include "engine/lxAccept.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/lxConst.h"

namespace lexhound {
namespace {

// One filter is reused for every case, and each word differs from the one before it, so every
// SetWord call runs a fresh analysis.
TEST(LxAccept, DefaultRules) {
  struct Case {
    const char* word;
    bool accept;
    const char* why;
  };
  // The why text is streamed after a failed comparison, so a broken rule names itself in the test
  // output.
  const Case cases[] = {
      {"HELLO", true, "plain word"},
      {"HMMMMM", false, "run of 5 over the limit of 4"},
      {"HAMMMM", true, "run of 4 is within the limit"},
      {"HMMMM", false, "run within the limit, but no vowel"},
      {"1ABC", false, "leading digit"},
      {"AB12", true, "digits not leading, balance 0"},
      {"AB1234", false, "4 digits"},
      {"A123", false, "more digits than letters"},
      {"PSST", false, "4 letters without a vowel"},
      {"PST", true, "shorter than 4 needs no vowel"},
      {"RHYTHM", true, "Y is a vowel"},
      {"A-B-C", true, "2 other characters"},
      {"A-B-C-D", false, "3 other characters"},
      {"hello", false, "lower case counts as other"},
      {"", true, "empty word"},
      {"\xC9T\xC9", true, "two accented letters: two other characters"},
      {"\xC9T\xC9\xC9", false, "three accented letters: three other characters"},
  };
  TlxAccept accept;
  for (const Case& c : cases) {
    accept.SetWord(c.word);
    EXPECT_EQ(accept.Accept(), c.accept) << c.word << ": " << c.why;
  }
}

TEST(LxAccept, AnalysisCounts) {
  struct Case {
    const char* word;
    int alpha, numeric, other, vowel, max_run;
  };
  // In "AB-12!" there are 2 letters, 2 digits, 2 others and one vowel (A). The empty word reports
  // a longest run of 1, not 0. Runs count any character, so lower-case "aaa" gives a run of 3
  // while all three characters count as other.
  const Case cases[] = {
      {"HELLO", 5, 0, 0, 2, 2},
      {"AB-12!", 2, 2, 2, 1, 1},
      {"", 0, 0, 0, 0, 1},
      {"ZZZ9AAAA", 7, 1, 0, 4, 4},
      {"aaa", 0, 0, 3, 0, 3},
  };
  // Held through the TlxAnalyzeWord pointer, so the counts are read through that base type's
  // calls.
  TlxAnalyzeWord* analysis = new TlxAccept();
  for (const Case& c : cases) {
    analysis->SetWord("X");  // force a fresh analysis even when c.word repeats
    analysis->SetWord(c.word);
    EXPECT_EQ(analysis->AlphaCount(), c.alpha) << c.word;
    EXPECT_EQ(analysis->NumericCount(), c.numeric) << c.word;
    EXPECT_EQ(analysis->OtherCount(), c.other) << c.word;
    EXPECT_EQ(analysis->VowelCount(), c.vowel) << c.word;
    EXPECT_EQ(analysis->MaxRun(), c.max_run) << c.word;
  }
  delete analysis;
}

TEST(LxAccept, CharacterClasses) {
  TlxAccept accept;
  EXPECT_EQ(accept.Alpha(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  EXPECT_EQ(accept.Numeric(), "0123456789");
  EXPECT_EQ(accept.Vowel(), "AEIOUY");
  EXPECT_EQ(accept.GetCharSet(TlxAnalyzeWord::kVowel), "AEIOUY");

  // None of the four characters is in the default alphabet, so all count as other, which is over
  // the other limit of 2.
  accept.SetWord("caf\xE9");
  EXPECT_FALSE(accept.Accept());
  // Widening the alphabet judges the current word again, and reads back in code order.
  accept.SetAlpha("zyxwvutsrqponmlkjihgfedcba\xE9");
  EXPECT_EQ(accept.Alpha(), "abcdefghijklmnopqrstuvwxyz\xE9");
  // After the alphabet is widened, all four characters count as letters, so the other limit no
  // longer rejects the word.
  EXPECT_EQ(accept.AlphaCount(), 4);
  EXPECT_FALSE(accept.Accept());  // still no vowel
  accept.SetVowel("aeiou\xE9");
  EXPECT_TRUE(accept.Accept());
  // The two vowels are the leading "a" and the last character, both now in the vowel set.
  EXPECT_EQ(accept.VowelCount(), 2);

  // Class index 3 on the setter and -1 on the getter are both rejected with ELexhound, and the
  // setter's error code is kErrInvalidParameter.
  try {
    accept.SetCharSet(3, "X");
    FAIL() << "no exception";
  } catch (const ELexhound& e) {
    EXPECT_EQ(e.ErrorCode(), kErrInvalidParameter);
  }
  EXPECT_THROW(accept.GetCharSet(-1), ELexhound);
}

TEST(LxAccept, LimitsRejudgeTheWord) {
  TlxAccept accept;
  // These defaults are the limits that the DefaultRules cases depend on.
  EXPECT_EQ(accept.Balance(), 0);
  EXPECT_EQ(accept.ConsecutiveLimit(), 4);
  EXPECT_EQ(accept.MinVowelCount(), 1);
  EXPECT_EQ(accept.MinVowelLength(), 4);
  EXPECT_TRUE(accept.NoLeadingNumbers());
  EXPECT_EQ(accept.NumericLimit(), 3);
  EXPECT_EQ(accept.OtherLimit(), 2);

  // Each step builds a fresh filter, judges the word, applies one change and judges again without
  // a new SetWord, which shows that every setter re-runs the verdict.
  struct Step {
    const char* word;
    void (*change)(TlxAccept&);
    bool before, after;
  };
  // "AB1234" needs two changes: the numeric limit of 3 is raised to 4, and then 2 letters against
  // 4 digits still fail the balance until it is lowered to -2. "HELLO" has 2 vowels, short of 3,
  // and 5 letters against 0 digits, short of a balance of 6.
  const Step steps[] = {
      {"1ABC", [](TlxAccept& a) { a.SetNoLeadingNumbers(false); }, false, true},
      {"HAMMMMM", [](TlxAccept& a) { a.SetConsecutiveLimit(5); }, false, true},
      {"AB1234", [](TlxAccept& a) { a.SetNumericLimit(4); a.SetBalance(-2); }, false, true},
      {"A-B-C-D", [](TlxAccept& a) { a.SetOtherLimit(3); }, false, true},
      {"PSST", [](TlxAccept& a) { a.SetMinVowelLength(5); }, false, true},
      {"HELLO", [](TlxAccept& a) { a.SetMinVowelCount(3); }, true, false},
      {"HELLO", [](TlxAccept& a) { a.SetBalance(6); }, true, false},
  };
  for (const Step& s : steps) {
    TlxAccept a;
    a.SetWord(s.word);
    EXPECT_EQ(a.Accept(), s.before) << s.word;
    s.change(a);
    EXPECT_EQ(a.Accept(), s.after) << s.word;
  }
}

TEST(LxAccept, SameWordIsNotJudgedAgain) {
  TlxAccept accept;
  accept.SetWord("HELLO");
  ASSERT_TRUE(accept.Accept());
  // The verdict is forced to false, and setting the same word again keeps it because no new
  // analysis runs. Only a different word is judged again.
  accept.SetAccept(false);
  accept.SetWord("HELLO");
  EXPECT_FALSE(accept.Accept());
  accept.SetWord("WORLD");
  EXPECT_TRUE(accept.Accept());
}

TEST(LxAccept, VersionAndClass) {
  TlxAccept accept;
  // The version is fixed at 2.2, and SetVersion leaves it unchanged.
  EXPECT_DOUBLE_EQ(accept.Version(), 2.2);
  accept.SetVersion(9.0);
  EXPECT_DOUBLE_EQ(accept.Version(), 2.2);
  EXPECT_EQ(accept.ClassName(), "TlxAccept");
  EXPECT_TRUE(accept.InheritsFrom(TlxBaseAccept::StaticClass()));
  // Only the derived class can be created from its class record. The base class reports that it
  // cannot.
  EXPECT_FALSE(TlxBaseAccept::StaticClass().CanCreate());
  ASSERT_TRUE(TlxAccept::StaticClass().CanCreate());
  TComponent owner;
  // Create registers the new component with the given owner, as the owner's component count of 1
  // shows.
  TComponent* made = TlxAccept::StaticClass().Create(&owner);
  EXPECT_EQ(made->ClassName(), "TlxAccept");
  EXPECT_EQ(owner.ComponentCount(), 1);
}

}  // namespace
}  // namespace lexhound
