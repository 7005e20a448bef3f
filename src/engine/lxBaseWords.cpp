// TlxEngine: the word pipeline (delimiters, tokenizer, word filter, word pairs).

#include "engine/lxBase.h"

#include <algorithm>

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
}

void TlxEngine::ProcessString(const std::string& text) {
  if (text.empty()) return;
  std::string copy = text;
  ProcessPChar(copy.data(), static_cast<std::int32_t>(copy.size()));
}

void TlxEngine::ProcessPChar(char* buffer, std::int32_t length) {
  if (buffer == nullptr || length <= 0) return;
  upper_case_proc_(buffer, length);
  if (OnParseWord) {
    std::uint32_t left = static_cast<std::uint32_t>(length);
    while (left > 0) {
      std::string word = OnParseWord(this, buffer, left, false);
      ProcessWord(word, false);
    }
    return;
  }
  // The tokenizer: skip delimiters, pass the run of word characters, hand on its first 40
  // characters. A text ending in delimiters ends with one call for the empty word. The word buffer
  // is reused, so parsing allocates at most once per call.
  const TCharSet& delims = delim_set_;
  const char* p = buffer;
  const char* const end = buffer + length;
  std::string word;
  word.reserve(kMaxTokenLength);
  while (p < end) {
    while (p < end && delims.Contains(*p)) ++p;
    const char* start = p;
    while (p < end && !delims.Contains(*p)) ++p;
    word.assign(start, static_cast<std::size_t>(std::min<std::ptrdiff_t>(p - start, kMaxTokenLength)));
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
    upper_case_proc_(changed.data(), static_cast<std::ptrdiff_t>(changed.size()));
    w = &changed;
  }
  const std::int32_t max_len = words_link_->MaxWordLen();
  if (max_len >= 0 && w->size() > static_cast<std::size_t>(max_len)) {
    if (w != &changed) changed.assign(word, 0, static_cast<std::size_t>(max_len));
    changed.resize(static_cast<std::size_t>(max_len));
    w = &changed;
  }
  if (static_cast<std::int64_t>(w->size()) >= min_word_len_ && AcceptWord(*w)) HandleWord(*w);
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
  if (max_len >= 0 && max_len < static_cast<std::int64_t>(first.size() + second.size()) + 2) {
    const std::size_t half = static_cast<std::size_t>(std::max<std::int64_t>(max_len / 2 - 1, 0));
    result.reserve(2 * half + 2);
    result += '.';
    result.append(first, 0, std::min(half, first.size()));
    result.append(second, 0, std::min(half, second.size()));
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
