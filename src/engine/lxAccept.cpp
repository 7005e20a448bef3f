/*
 * Implements the word filters. SetWord and SetCharSet call Changed. TlxAnalyzeWord's Changed
 * recounts the word's characters by class and finds its longest run. TlxCustomAccept's Changed
 * runs that count first, then applies its limits to set Accept.
 */
#include "engine/lxAccept.h"

#include "engine/lxConst.h"

namespace lexhound {

void TlxBaseAccept::SetWord(const std::string& value) {
  // An unchanged word skips Changed, whereas SetCharSet always judges again.
  if (value == word_) return;
  word_ = value;
  Changed();
}

double TlxBaseAccept::Version() const { return kLexhoundVersion; }

TlxAnalyzeWord::TlxAnalyzeWord(TComponent* owner)
    : TlxBaseAccept(owner), alpha_("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), numeric_("0123456789"), vowel_("AEIOUY") {}

TCharSet& TlxAnalyzeWord::SetAt(int index) {
  switch (index) {
    case kAlpha: return alpha_;
    case kNumeric: return numeric_;
    case kVowel: return vowel_;
    default: RaiseLexhoundError(kErrInvalidParameter);
  }
}

std::string TlxAnalyzeWord::GetCharSet(int index) const { return SetAt(index).Members(); }

void TlxAnalyzeWord::SetCharSet(int index, const std::string& text) {
  SetAt(index) = TCharSet(text);
  Changed();
}

void TlxAnalyzeWord::Changed() {
  alpha_count_ = numeric_count_ = other_count_ = vowel_count_ = 0;
  // Starting at 1 makes an empty word report a MaxRun of 1.
  max_run_ = 1;
  const std::string& word = Word();
  std::int32_t run = 0;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char c = word[i];
    // Numeric is tested first, so a character in both classes counts only as numeric, and vowels
    // are counted only among alpha characters.
    if (numeric_.Contains(c)) {
      ++numeric_count_;
    } else if (alpha_.Contains(c)) {
      ++alpha_count_;
      if (vowel_.Contains(c)) ++vowel_count_;
    } else {
      ++other_count_;
    }
    // Example: in "BOOOK" the run reaches 3 at the third O, so MaxRun is 3.
    run = (i > 0 && word[i - 1] == c) ? run + 1 : 1;
    if (run > max_run_) max_run_ = run;
  }
}

void TlxCustomAccept::Changed() {
  TlxAnalyzeWord::Changed();
  const std::string& word = Word();
  bool accept;
  // Example with the defaults: for "A1B2C3", 3 letters minus 3 digits is 0, which is not below a
  // Balance of 0, and 3 digits do not exceed the NumericLimit of 3.
  if (MaxRun() > consecutive_limit_ || AlphaCount() - NumericCount() < balance_ ||
      OtherCount() > other_limit_ || NumericCount() > numeric_limit_) {
    accept = false;
  } else if (NumericCount() > 0 && no_leading_numbers_ && IsNumeric(word[0])) {
    accept = false;
  } else {
    // Words shorter than MinVowelLength need no vowels; with the default of 4, "BCD" is accepted.
    accept = static_cast<std::int32_t>(word.size()) < min_vowel_length_ || VowelCount() >= min_vowel_count_;
  }
  SetAccept(accept);
}

}  // namespace lexhound
