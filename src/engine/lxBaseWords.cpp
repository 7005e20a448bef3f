// TlxEngine: the word pipeline (delimiters, tokenizer, word filter, word pairs).

#include "engine/lxBase.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "platform/Encoding.h"

namespace lexhound {

std::string TlxEngine::GetWordDelims() const {
  if (word_delims_.empty()) return std::string(kDefaultEncodedWordDelims);
  return EncodeControlChars(word_delims_);
}

void TlxEngine::SetWordDelims(const std::string& text) {
  const std::string_view encoded = text.empty() ? kDefaultEncodedWordDelims : std::string_view(text);
  TWordDelims delims = ParseWordDelims(encoded);
  word_delims_ = std::move(delims.text);
  delim_set_ = delims.set;
  // Beyond ASCII the Unicode mode tells delimiters by their character class: a byte above 127 is
  // part of a UTF-8 sequence there, never a character of its own.
  if (unicode_)
    for (unsigned c = 128; c < 256; ++c) delim_set_.Exclude(static_cast<unsigned char>(c));
}

void TlxEngine::UpperCaseText(std::string& text) const {
  if (unicode_)
    text = UnicodeWordText(text, false);
  else
    upper_case_proc_(text.data(), static_cast<std::ptrdiff_t>(text.size()));
}

void TlxEngine::NormalizeText(std::string& text) const {
  if (unicode_)
    text = UnicodeWordText(text, true);
  else
    Normalize(text.data(), static_cast<std::ptrdiff_t>(text.size()));
}

void TlxEngine::NormalizeWord(std::string& word) const {
  NormalizeText(word);
  if (unicode_) std::erase(word, kUnmappedChar);
}

void TlxEngine::ProcessString(const std::string& text) {
  if (text.empty()) return;
  std::string copy = text;
  ProcessPChar(copy.data(), static_cast<std::int32_t>(copy.size()));
}

void TlxEngine::ProcessPChar(char* buffer, std::int32_t length) {
  if (buffer == nullptr || length <= 0) return;
  // A text of ASCII alone reads the same under both word rules: only other texts take the Unicode
  // path, so that Latin text costs the Unicode mode little more than the code page's.
  const bool unicode = unicode_ && !IsAscii(std::string_view(buffer, static_cast<std::size_t>(length)));
  std::string unicode_text;
  if (unicode) {
    unicode_text = UnicodeWordText(std::string_view(buffer, static_cast<std::size_t>(length)), false);
  } else if (unicode_) {
    FastUpperCase(buffer, length);
  } else {
    upper_case_proc_(buffer, length);
  }
  if (OnParseWord) {
    char* text = unicode ? unicode_text.data() : buffer;
    std::uint32_t left = static_cast<std::uint32_t>(unicode ? unicode_text.size() : static_cast<std::size_t>(length));
    while (left > 0) {
      std::string word = OnParseWord(this, text, left, false);
      ProcessWord(word, false);
    }
    return;
  }
  if (!NeedsWords(unicode ? std::string_view(unicode_text) : std::string_view(buffer, static_cast<std::size_t>(length))))
    return;
  if (unicode)
    ProcessUpperCased<true>(unicode_text.data(), unicode_text.size());
  else
    ProcessUpperCased<false>(buffer, static_cast<std::size_t>(length));
}

bool TlxEngine::NeedsWords(std::string_view /*text*/) { return true; }

// The tokenizer: skip delimiters, pass the run of word characters, hand on its first 40
// characters; a text ending in delimiters ends with one call for the empty word. The text is
// classified 64 bytes at a time into a delimiter mask whose word starts and ends are found by
// bit scans, so word boundaries cost no mispredicted branches. The word buffer is reused:
// parsing allocates nothing for short words and at most once per call for long ones.
template <bool kUnicode>
void TlxEngine::ProcessUpperCased(const char* buffer, std::size_t size) {
  const TCharSet& delims = delim_set_;
  const auto* text = reinterpret_cast<const unsigned char*>(buffer);
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::string word;
  auto hand_on = [&](std::size_t from, std::size_t to) {
    const std::string_view run(buffer + from, to - from);
    if constexpr (kUnicode)
      word.assign(run.data(), Utf8PrefixLength(run, kMaxTokenLength));
    else
      word.assign(run.data(), std::min<std::size_t>(run.size(), kMaxTokenLength));
    ProcessWord(word, false);
  };
  std::size_t word_start = kNone;
  std::uint64_t before = 1;  // the position before the text counts as a delimiter
  for (std::size_t base = 0; base < size; base += 64) {
    const std::size_t count = std::min<std::size_t>(64, size - base);
    std::uint64_t d = 0;  // bit i: byte base + i is a delimiter
    for (std::size_t i = 0; i < count; ++i) d |= static_cast<std::uint64_t>(delims.Contains(text[base + i])) << i;
    if (count < 64) d |= ~std::uint64_t{0} << count;  // the end of the text ends a word
    const std::uint64_t previous = (d << 1) | before;
    std::uint64_t starts = ~d & previous;
    std::uint64_t ends = d & ~previous;
    for (;;) {
      if (word_start == kNone) {
        if (starts == 0) break;
        word_start = base + static_cast<std::size_t>(std::countr_zero(starts));
        starts &= starts - 1;
      } else {
        if (ends == 0) break;
        hand_on(word_start, base + static_cast<std::size_t>(std::countr_zero(ends)));
        word_start = kNone;
        ends &= ends - 1;
      }
    }
    before = d >> 63;
  }
  if (word_start != kNone) hand_on(word_start, size);
  if (delims.Contains(text[size - 1])) {
    word.clear();
    ProcessWord(word, false);
  }
}

void TlxEngine::ProcessList(const TStrings& list, bool as_text) {
  for (int i = 0; i < list.Count(); ++i) {
    if (as_text) {
      ProcessString(list.Get(i));
    } else {
      ProcessWord(list.Get(i), true);
    }
  }
}

void TlxEngine::ProcessWord(const std::string& word, bool upper_case) {
  if (Aborted() || words_link_ == nullptr) return;
  const std::string* w = &word;
  std::string changed;
  if (upper_case) {
    changed = word;
    UpperCaseText(changed);
    w = &changed;
  }
  const std::size_t keep = CutLength(*w, words_link_->MaxWordLen());
  if (keep < w->size()) {
    if (w != &changed) changed.assign(word, 0, keep);
    changed.resize(keep);
    w = &changed;
  }
  if (WordLength(*w) >= min_word_len_ && AcceptWord(*w)) HandleWord(*w);
  if (word_pairs_) {
    // A pair needs two words: the empty word that ends a text forms none.
    if (!previous_word_.empty() && !w->empty()) HandleWord(ConcatWords(previous_word_, *w));
    previous_word_ = *w;
  }
}

bool TlxEngine::AcceptWord(const std::string& word) {
  if (OnAcceptWord) return OnAcceptWord(this, word);
  return true;
}

std::string TlxEngine::ConcatWords(const std::string& first, const std::string& second) const {
  const std::int64_t max_len = words_link_ != nullptr ? words_link_->MaxWordLen() : -1;
  std::string result;
  if (max_len >= 0 && max_len < WordLength(first) + WordLength(second) + 2) {
    const std::int64_t half = std::max<std::int64_t>(max_len / 2 - 1, 0);
    result.reserve(first.size() + second.size() + 2);
    result += '.';
    result.append(first, 0, CutLength(first, half));
    result.append(second, 0, CutLength(second, half));
    result += '.';
  } else {
    result.reserve(first.size() + second.size() + 2);
    result += '.';
    result += first;
    result += second;
    result += '.';
  }
  return result;
}

void TlxEngine::ResetProximity() { previous_word_.clear(); }

}  // namespace lexhound
