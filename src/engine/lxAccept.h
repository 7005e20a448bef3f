#pragma once

// Ready-made word filters for an engine's OnAcceptWord handler: assign the (upper-cased) word to
// Word, read Accept.

#include <cstdint>
#include <string>

#include "engine/lxUtils.h"
#include "platform/Classes.h"

namespace lexhound {

// A word and the verdict on it; a derived class computes the verdict in Changed.
class TlxBaseAccept : public TComponent {
  LEXHOUND_CLASS(TlxBaseAccept, TComponent)

 public:
  explicit TlxBaseAccept(TComponent* owner = nullptr) : TComponent(owner) {}

  bool Accept() const { return accept_; }
  void SetAccept(bool value) { accept_ = value; }
  const std::string& Word() const { return word_; }
  // A different word is judged at once (Changed); the same word changes nothing.
  void SetWord(const std::string& value);
  double Version() const;
  // Accepted and ignored, so stored forms that carry a version load.
  void SetVersion(double) {}

 protected:
  // Recomputes Accept for Word.
  virtual void Changed() = 0;

 private:
  bool accept_ = false;
  std::string word_;
};

// Counts the characters of Word by class. Classes are compared by exact byte value, so with the
// default classes lower-case letters count as other characters: pass upper-cased words.
class TlxAnalyzeWord : public TlxBaseAccept {
  LEXHOUND_CLASS(TlxAnalyzeWord, TlxBaseAccept)

 public:
  // Indexes of the character classes in GetCharSet / SetCharSet.
  static constexpr int kAlpha = 0;
  static constexpr int kNumeric = 1;
  static constexpr int kVowel = 2;

  explicit TlxAnalyzeWord(TComponent* owner = nullptr);

  // The members of class `index`, in ascending code order.
  std::string GetCharSet(int index) const;
  // Replaces class `index` by the characters of `text` and judges Word again. An index outside
  // 0..2 raises ELexhound 30480.
  void SetCharSet(int index, const std::string& text);
  std::string Alpha() const { return GetCharSet(kAlpha); }
  void SetAlpha(const std::string& text) { SetCharSet(kAlpha, text); }
  std::string Numeric() const { return GetCharSet(kNumeric); }
  void SetNumeric(const std::string& text) { SetCharSet(kNumeric, text); }
  std::string Vowel() const { return GetCharSet(kVowel); }
  void SetVowel(const std::string& text) { SetCharSet(kVowel, text); }

  // Results of the last analysis. A character counts as numeric, else as alpha (and also as a
  // vowel when in Vowel), else as other. MaxRun is the longest run of one repeated character (1 for
  // an empty word).
  std::int32_t AlphaCount() const { return alpha_count_; }
  std::int32_t MaxRun() const { return max_run_; }
  std::int32_t NumericCount() const { return numeric_count_; }
  std::int32_t OtherCount() const { return other_count_; }
  std::int32_t VowelCount() const { return vowel_count_; }

 protected:
  // Analyses Word.
  void Changed() override;
  bool IsNumeric(char c) const { return numeric_.Contains(c); }

 private:
  // The class with that index; ELexhound 30480 for another index.
  TCharSet& SetAt(int index);
  const TCharSet& SetAt(int index) const { return const_cast<TlxAnalyzeWord*>(this)->SetAt(index); }

  TCharSet alpha_;
  std::int32_t alpha_count_ = 0;
  std::int32_t max_run_ = 1;
  TCharSet numeric_;
  std::int32_t numeric_count_ = 0;
  std::int32_t other_count_ = 0;
  TCharSet vowel_;
  std::int32_t vowel_count_ = 0;
};

// Rejects words that look like noise: long runs of one character, more digits than letters, too
// many digits or other characters, a leading digit, no vowel in a longer word. Setting any limit
// judges Word again.
class TlxCustomAccept : public TlxAnalyzeWord {
  LEXHOUND_CLASS(TlxCustomAccept, TlxAnalyzeWord)

 public:
  explicit TlxCustomAccept(TComponent* owner = nullptr) : TlxAnalyzeWord(owner) {}

 protected:
  // Rejected when AlphaCount - NumericCount < Balance.
  std::int32_t Balance() const { return balance_; }
  void SetBalance(std::int32_t value) { Set(balance_, value); }
  // Rejected when MaxRun > ConsecutiveLimit.
  std::int32_t ConsecutiveLimit() const { return consecutive_limit_; }
  void SetConsecutiveLimit(std::int32_t value) { Set(consecutive_limit_, value); }
  // A word of at least MinVowelLength characters needs MinVowelCount vowels.
  std::int32_t MinVowelCount() const { return min_vowel_count_; }
  void SetMinVowelCount(std::int32_t value) { Set(min_vowel_count_, value); }
  std::int32_t MinVowelLength() const { return min_vowel_length_; }
  void SetMinVowelLength(std::int32_t value) { Set(min_vowel_length_, value); }
  // Rejects a word with digits that begins with one.
  bool NoLeadingNumbers() const { return no_leading_numbers_; }
  void SetNoLeadingNumbers(bool value) { Set(no_leading_numbers_, value); }
  // Rejected when NumericCount > NumericLimit.
  std::int32_t NumericLimit() const { return numeric_limit_; }
  void SetNumericLimit(std::int32_t value) { Set(numeric_limit_, value); }
  // Rejected when OtherCount > OtherLimit.
  std::int32_t OtherLimit() const { return other_limit_; }
  void SetOtherLimit(std::int32_t value) { Set(other_limit_, value); }

  void Changed() override;

 private:
  template <typename T>
  void Set(T& field, T value) {
    field = value;
    Changed();
  }

  std::int32_t balance_ = 0;
  std::int32_t consecutive_limit_ = 4;
  std::int32_t min_vowel_count_ = 1;
  std::int32_t min_vowel_length_ = 4;
  bool no_leading_numbers_ = true;
  std::int32_t numeric_limit_ = 3;
  std::int32_t other_limit_ = 2;
};

// The word filter with every limit published.
class TlxAccept : public TlxCustomAccept {
  LEXHOUND_CLASS(TlxAccept, TlxCustomAccept)

 public:
  explicit TlxAccept(TComponent* owner = nullptr) : TlxCustomAccept(owner) {}

  using TlxCustomAccept::Balance;
  using TlxCustomAccept::ConsecutiveLimit;
  using TlxCustomAccept::MinVowelCount;
  using TlxCustomAccept::MinVowelLength;
  using TlxCustomAccept::NoLeadingNumbers;
  using TlxCustomAccept::NumericLimit;
  using TlxCustomAccept::OtherLimit;
  using TlxCustomAccept::SetBalance;
  using TlxCustomAccept::SetConsecutiveLimit;
  using TlxCustomAccept::SetMinVowelCount;
  using TlxCustomAccept::SetMinVowelLength;
  using TlxCustomAccept::SetNoLeadingNumbers;
  using TlxCustomAccept::SetNumericLimit;
  using TlxCustomAccept::SetOtherLimit;
};

}  // namespace lexhound
