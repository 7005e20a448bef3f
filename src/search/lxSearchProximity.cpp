// TlxProximitySearch: the locate phase. The index knows which records hold a word, not where; phrase,
// near and field-subset conditions are checked by reading each candidate's text again.

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/lxConst.h"
#include "search/lxReadAhead.h"
#include "search/lxSearch.h"

namespace lexhound {

namespace {

// Where `word` next occurs in `text` from `from` on (npos when it does not). Sixteen places are tried
// at once by their first and last bytes, and only those where both agree are compared: a text read
// for a short word holds its first letter far more often than the word.
std::size_t FindBytes(std::string_view text, std::string_view word, std::size_t from) {
  const std::size_t n = word.size();
  if (n == 0) return from <= text.size() ? from : std::string_view::npos;
  if (from > text.size() || text.size() - from < n) return std::string_view::npos;
  const char* const data = text.data();
  const std::size_t last_start = text.size() - n;  // the last place the word can begin
  const auto matches_at = [&](std::size_t at) {
    return data[at] == word[0] && std::memcmp(data + at + 1, word.data() + 1, n - 1) == 0;
  };
  std::size_t at = from;
#if defined(__SSE2__)
  const __m128i first = _mm_set1_epi8(word[0]);
  const __m128i last = _mm_set1_epi8(word[n - 1]);
  for (; at + 15 <= last_start; at += 16) {
    const __m128i starts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
    const __m128i ends = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at + n - 1));
    auto mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(starts, first), _mm_cmpeq_epi8(ends, last))));
    for (; mask != 0; mask &= mask - 1) {
      const std::size_t candidate = at + static_cast<std::size_t>(std::countr_zero(mask));
      if (matches_at(candidate)) return candidate;
    }
  }
#endif
  for (; at <= last_start; ++at)
    if (matches_at(at)) return at;
  return std::string_view::npos;
}

}  // namespace

TlxProximitySearch::TlxProximitySearch(TComponent* owner) : TlxWildSearch(owner) {}

TlxProximitySearch::~TlxProximitySearch() = default;

void TlxProximitySearch::SetNearWord(std::int32_t value) {
  if (value > 0) near_word_ = value;
}

void TlxProximitySearch::Search(const std::string& text) {
  TlxWildSearch::Search(text);
  if (text_link_->GetSubset() || search_logic_ == TSearchLogic::slPhrase ||
      search_logic_ == TSearchLogic::slNear) {
    std::string copy = text;
    LocateWords(copy);
  }
}

void TlxProximitySearch::ClearLocateList() {
  locate_list_.clear();
  matchers_.clear();
  exact_index_.clear();
  shapes_count_ = -1;
  has_patterns_ = false;
  repeated_words_ = false;
  phrase_check_ = TPhraseCheck::kNone;
  active_.clear();
  next_active_.clear();
  active_count_ = 0;
}

void TlxProximitySearch::BuildLocateList(std::string& text) {
  ClearLocateList();
  // Trailing delimiters would give one more, empty, word; empty words are skipped altogether, as
  // the position counter skips them.
  while (!text.empty() && query_delims_.Contains(text.back())) text.pop_back();
  const std::int32_t max_len = words_link_->MaxWordLen();
  SplitQuery(text, [&](std::string& word) {
    if (word.empty()) return;
    TLocateEntry entry;
    entry.word = word;
    entry.word.resize(CutLength(entry.word, max_len));
    entry.wild = HasWildcard(entry.word);
    if (entry.word.find(any_char_) == std::string::npos) entry.length = static_cast<std::int32_t>(entry.word.size());
    locate_list_.push_back(std::move(entry));
  });
  const std::int32_t n = static_cast<std::int32_t>(locate_list_.size());
  matchers_.resize(locate_list_.size());
  for (std::int32_t k = 0; k < n; ++k) {
    TLocateEntry& entry = locate_list_[static_cast<std::size_t>(k)];
    auto& indexes = exact_index_[entry.word];
    if (!indexes.empty()) repeated_words_ = true;
    indexes.push_back(k);
    if (entry.wild) {
      has_patterns_ = true;
      matchers_[static_cast<std::size_t>(k)] =
          std::make_unique<TWildMatcher>(entry.word, false, any_char_, one_char_, unicode_);
    }
  }
  active_.assign(locate_list_.size() + 1, 0);
  next_active_.assign(locate_list_.size() + 1, 0);
}

void TlxProximitySearch::LocateWords(std::string& text) {
  if (text.empty()) return;
  if (result_.Count() <= 0 && search_logic_ != TSearchLogic::slNot) return;
  if (international_) {
    NormalizeText(text);
  } else {
    UpperCaseText(text);
  }
  struct ListGuard {
    TlxProximitySearch* self;
    ~ListGuard() { self->ClearLocateList(); }
  } guard{this};
  BuildLocateList(text);
  if (locate_list_.empty()) return;
  const bool subset = text_link_->GetSubset();
  const bool proximity = search_logic_ == TSearchLogic::slPhrase || search_logic_ == TSearchLogic::slNear;
  if (proximity && !subset && locate_list_.size() == 1) return;

  if (word_pairs_ && search_logic_ == TSearchLogic::slPhrase) {
    bool any_wild = false;
    for (std::size_t k = 1; k < locate_list_.size(); ++k) {
      const std::string& first = locate_list_[k - 1].word;
      const std::string& second = locate_list_[k].word;
      // A word with AnyChar stands for words of any length, whose pair tokens may have been
      // shortened differently: such a pair proves nothing and narrows nothing.
      if (first.find(any_char_) != std::string::npos || second.find(any_char_) != std::string::npos) {
        any_wild = true;
        continue;
      }
      std::string pair = ConcatWords(first, second);
      if (HasWildcard(pair) || international_) {
        any_wild = any_wild || HasWildcard(pair);
        ScanWord(pair);
      } else {
        FindWord(pair);
      }
    }
    if (locate_list_.size() == 2 && !any_wild && !locate_list_[0].wild && !locate_list_[1].wild) {
      const std::int32_t max_len = words_link_->MaxWordLen();
      const std::int64_t length = WordLength(locate_list_[0].word) + WordLength(locate_list_[1].word);
      if (length + 2 <= max_len && !PairAmbiguous()) return;
    }
    if (search_options_.Contains(TSearchOption::soLazyPhrase)) return;
    if (result_.Count() <= 0) return;
  }
  VerifyCandidates();
}

bool TlxProximitySearch::PairAmbiguous() {
  // A pair token is the two words written together, so ".ANICE." stands for "a nice" as well as for
  // "an ice". It proves the phrase only when no other split of it can occur in the texts.
  const std::string joined = locate_list_[0].word + locate_list_[1].word;
  const std::size_t split = locate_list_[0].word.size();
  auto may_occur = [this](const std::string& word) {
    if (static_cast<std::int64_t>(word.size()) < min_word_len_ || omit_list_.IndexOf(word) >= 0) return true;
    void* found = nullptr;
    void* block = nullptr;
    if (cache_ != nullptr && cache_->Retrieve(word, found, block, std::numeric_limits<std::int32_t>::max(), false))
      return true;
    return words_link_->GotoWord(word, -1, true);
  };
  for (std::size_t at = 1; at < joined.size(); ++at) {
    if (at == split) continue;
    // Both parts must be able to occur; the longer one is the less likely word, so it goes first.
    const std::string left = joined.substr(0, at);
    const std::string right = joined.substr(at);
    const std::string& longer = left.size() >= right.size() ? left : right;
    const std::string& shorter = &longer == &left ? right : left;
    if (may_occur(longer) && may_occur(shorter)) return true;
  }
  return false;
}

void TlxProximitySearch::VerifyCandidates() {
  const bool reverse = search_options_.Contains(TSearchOption::soNavReverse);
  const bool negate = search_logic_ == TSearchLogic::slNot;
  SetState(State() + TEngineState::esLocating);
  struct StateGuard {
    TlxProximitySearch* self;
    ~StateGuard() {
      try {
        self->SetState(self->State() - TEngineState::esLocating);
      } catch (...) {
      }
    }
  } state_guard{this};
  if (saved_ && search_mode_ == TSearchMode::smNarrow) result_.AndBits(*saved_);
  PreparePhraseCheck();

  // Entries that the search ignored (too short, omitted) do not have to be present when every
  // word is required.
  const bool all_words = search_logic_ != TSearchLogic::slPhrase && search_logic_ != TSearchLogic::slNear;
  std::vector<std::int32_t> start_counter(locate_list_.size(), 0);
  if (all_words && !IsUniting(search_logic_)) {
    for (std::size_t k = 0; k < locate_list_.size(); ++k)
      if (!locate_list_[k].wild && IgnoreWord(locate_list_[k].word)) start_counter[k] = 1;
  }

  auto next = [&](std::int32_t b) {
    if (negate) return reverse ? result_.PrevClear(b) : result_.NextClear(b);
    return reverse ? result_.PrevSet(b) : result_.NextSet(b);
  };
  const std::int32_t min = text_link_->GetMinIndex();
  detail::TReadAhead read_ahead;
  std::int32_t b = next(reverse ? result_.Max() + 1 : -1);
  while (b >= 0 && !Aborted()) {
    found_ = false;
    for (std::size_t k = 0; k < locate_list_.size(); ++k) locate_list_[k].counter = start_counter[k];
    read_ahead.Before(*text_link_, b, next, [min](std::int32_t bit) { return min + bit; });
    if (text_link_->GotoLocation(min + b)) text_link_->Process(*this);
    if (negate) {
      if (!found_) result_.SetBit(b);
    } else if (!found_) {
      result_.ClearBit(b);
    }
    b = next(b);
    DoSearch();
    CheckTime();
  }
  for (const TLocateEntry& entry : locate_list_) {
    void* data = nullptr;
    if (!matching_words_.FastExists(entry.word, data)) matching_words_.FastAdd(entry.word, nullptr);
  }
  // Records not reached before an abort were not verified: they leave the result.
  if (b >= 0) {
    if (reverse) {
      result_.ControlRangeEz(0, b, false);
    } else {
      result_.ControlRangeEz(b, result_.Max(), false);
    }
  }
}

void TlxProximitySearch::PreparePhraseCheck() {
  phrase_check_ = TPhraseCheck::kNone;
  if (search_logic_ != TSearchLogic::slPhrase || locate_list_.size() < 2) return;
  // A text word must then equal an entry's bytes to match it.
  if (has_patterns_ || international_ || matching_words_.Ansi() || OnParseWord) return;
  for (const TLocateEntry& entry : locate_list_)
    if (!NeverCut(entry.word)) return;
  // A word that a preview handler put in place of an entry matches that entry as well.
  const auto n = static_cast<std::int32_t>(locate_list_.size());
  bool replaced = false;
  matching_words_.Iterate([&](TStDictNode& node, bool&) {
    if (node.Data() == nullptr) return true;
    const std::int32_t i = n - 1 - position_ + static_cast<TMatchingWord*>(node.Data())->QueryPosition;
    replaced = i >= 0 && i < n && node.Name() != locate_list_[static_cast<std::size_t>(i)].word;
    return !replaced;
  });
  if (replaced) return;
  // The tokenizer's words are the runs between the delimiters of the text it reads: where that text
  // is the record's own, upper-cased, and no entry holds a delimiter, the phrase stands in the text
  // exactly when its words stand there one after the other. The Unicode rules read a text rewritten
  // by character class, where the bytes can only tell which texts cannot hold the phrase; candidates
  // that pair tokens narrowed hold each pair already, and telling them apart only costs.
  const bool delimited = std::any_of(locate_list_.begin(), locate_list_.end(), [this](const TLocateEntry& entry) {
    return std::any_of(entry.word.begin(), entry.word.end(),
                       [this](char c) { return DelimSet().Contains(static_cast<unsigned char>(c)); });
  });
  if (!unicode_ && !delimited) {
    phrase_check_ = TPhraseCheck::kDecides;
  } else if (!word_pairs_) {
    phrase_check_ = TPhraseCheck::kRejects;
  }
}

bool TlxProximitySearch::NeverCut(const std::string& word) {
  const std::int64_t width = words_link_->MaxWordLen();
  return WordLength(word) < (width < 0 ? kMaxTokenLength : std::min<std::int64_t>(kMaxTokenLength, width));
}

std::size_t TlxProximitySearch::FindWholeWord(std::string_view text, std::string_view word, std::size_t from) const {
  const TCharSet& delims = DelimSet();
  const auto is_delim = [&](std::size_t at) { return delims.Contains(static_cast<unsigned char>(text[at])); };
  for (std::size_t at = FindBytes(text, word, from); at != std::string_view::npos;
       at = FindBytes(text, word, at + 1)) {
    const std::size_t end = at + word.size();
    if ((at == 0 || is_delim(at - 1)) && (end == text.size() || is_delim(end))) return at;
  }
  return std::string_view::npos;
}

bool TlxProximitySearch::PhraseInText(std::string_view text) const {
  const TCharSet& delims = DelimSet();
  const auto is_delim = [&](std::size_t at) { return delims.Contains(static_cast<unsigned char>(text[at])); };
  const std::string& first = locate_list_[0].word;
  for (std::size_t at = FindWholeWord(text, first, 0); at != std::string_view::npos;
       at = FindWholeWord(text, first, at + 1)) {
    std::size_t end = at + first.size();
    bool follows = true;
    for (std::size_t k = 1; k < locate_list_.size() && follows; ++k) {
      const std::string& word = locate_list_[k].word;
      // The word before ends at a delimiter or the text's end (it is whole).
      std::size_t next = end;
      while (next < text.size() && is_delim(next)) ++next;
      end = next + word.size();
      follows = text.compare(next, word.size(), word) == 0 && (end == text.size() || is_delim(end));
    }
    if (follows) return true;
  }
  return false;
}

bool TlxProximitySearch::NeedsWords(std::string_view text) {
  if (!State().Contains(TEngineState::esLocating)) return true;
  if (found_) return false;
  switch (phrase_check_) {
    case TPhraseCheck::kNone:
      return true;
    case TPhraseCheck::kRejects:
      return PhraseInText(text);
    case TPhraseCheck::kDecides:
      found_ = PhraseInText(text);
      return false;
  }
  return true;
}

void TlxProximitySearch::ResetProximity() {
  if (search_logic_ == TSearchLogic::slPhrase) {
    SetLocateLen(0);
    if (active_count_ > 0) {
      std::fill(active_.begin(), active_.end(), 0);
      active_count_ = 0;
    }
  } else if (search_logic_ == TSearchLogic::slNear) {
    for (TLocateEntry& entry : locate_list_) entry.counter = 0;
  }
  phrase_position_ = 0;
}

void TlxProximitySearch::SetLocateLen(std::int32_t index) {
  // Called for most words of a verified text: the length is worked out once per query word.
  expected_length_ = 0;
  if (index >= 0 && index < static_cast<std::int32_t>(locate_list_.size()))
    expected_length_ = locate_list_[static_cast<std::size_t>(index)].length;
}

void TlxProximitySearch::ProcessWord(const std::string& word, bool upper_case) {
  if (!State().Contains(TEngineState::esLocating) || found_ || locate_list_.empty()) return;
  const std::string* w = &word;
  if (upper_case) {
    fold_ = word;
    UpperCaseText(fold_);
    w = &fold_;
  }
  const std::size_t keep = CutLength(*w, words_link_->MaxWordLen());
  if (keep < w->size()) {
    if (w != &fold_) fold_ = word;
    fold_.resize(keep);
    w = &fold_;
  }
  LocateWord(*w);
}

void TlxProximitySearch::LocateWord(const std::string& word) {
  switch (search_logic_) {
    case TSearchLogic::slPhrase:
      QueryIndexes(word);
      PhraseStep();
      break;
    case TSearchLogic::slNear:
      ++phrase_position_;
      if (QueryIndexes(word)) NearStep();
      break;
    default:
      if (QueryIndexes(word)) AllWordsStep();
      break;
  }
}

bool TlxProximitySearch::QueryIndexes(const std::string& word) {
  matches_.clear();
  if (word.empty()) return false;
  // Most words of a text are none of the query's: rejected by their length or first byte, they
  // cost no hashing. (A dictionary comparing by locale may find keys of other bytes.)
  if (!has_patterns_ && !matching_words_.Ansi()) {
    if (shapes_count_ != matching_words_.Count()) {
      shapes_.Clear();
      matching_words_.Iterate([this](TStDictNode& node, bool&) {
        shapes_.Add(node.Name());
        return true;
      });
      for (const auto& entry : exact_index_) shapes_.Add(entry.first);
      shapes_count_ = matching_words_.Count();
    }
    if (!shapes_.MayHold(word, !international_)) return false;
  }
  const std::int32_t n = static_cast<std::int32_t>(locate_list_.size());
  // The index the matching-words dictionary gives (it knows words a preview handler replaced).
  void* data = nullptr;
  if (matching_words_.FastExists(word, data) && data != nullptr) {
    const std::int32_t i = n - 1 - position_ + static_cast<TMatchingWord*>(data)->QueryPosition;
    if (i >= 0 && i < n) matches_.push_back(i);
  }
  const std::string* folded = &word;
  std::string normal;
  if (international_) {
    normal = word;
    NormalizeWord(normal);
    folded = &normal;
  }
  auto it = exact_index_.find(*folded);
  if (it != exact_index_.end()) matches_.insert(matches_.end(), it->second.begin(), it->second.end());
  if (has_patterns_) {
    for (std::int32_t k = 0; k < n; ++k) {
      const auto& matcher = matchers_[static_cast<std::size_t>(k)];
      if (matcher && matcher->Matches(*folded)) matches_.push_back(k);
    }
  }
  if (matches_.size() > 1) {
    std::sort(matches_.begin(), matches_.end());
    matches_.erase(std::unique(matches_.begin(), matches_.end()), matches_.end());
  }
  return !matches_.empty();
}

// Every attempt still alive advances by the word, and the word may begin a new one: an occurrence
// that starts inside a failed attempt (A A B in a text reading A A A B) is still found.
void TlxProximitySearch::PhraseStep() {
  const std::size_t n = locate_list_.size();
  if (matches_.empty()) {
    if (active_count_ > 0) {
      std::fill(active_.begin(), active_.end(), 0);
      active_count_ = 0;
    }
    SetLocateLen(0);
    return;
  }
  std::int32_t count = 0;
  for (std::int32_t k : matches_) {
    const std::size_t kk = static_cast<std::size_t>(k);
    if (kk != 0 && !active_[kk]) continue;
    if (kk + 1 == n) {
      found_ = true;
      std::fill(active_.begin(), active_.end(), 0);
      active_count_ = 0;
      phrase_position_ = 0;
      SetLocateLen(0);
      return;
    }
    next_active_[kk + 1] = 1;
    ++count;
  }
  active_.swap(next_active_);
  std::fill(next_active_.begin(), next_active_.end(), 0);
  active_count_ = count;
}

void TlxProximitySearch::NearStep() {
  if (!repeated_words_) {
    for (std::int32_t k : matches_) locate_list_[static_cast<std::size_t>(k)].counter = phrase_position_;
  } else {
    // A word the query repeats needs an occurrence of its own for each repetition: an occurrence
    // goes to the one entry of its word that has waited longest.
    for (std::size_t i = 0; i < matches_.size(); ++i) {
      const std::string& word = locate_list_[static_cast<std::size_t>(matches_[i])].word;
      auto same_word = [&](std::int32_t k) { return locate_list_[static_cast<std::size_t>(k)].word == word; };
      if (std::any_of(matches_.begin(), matches_.begin() + static_cast<std::ptrdiff_t>(i), same_word)) continue;
      TLocateEntry* oldest = &locate_list_[static_cast<std::size_t>(matches_[i])];
      for (std::size_t j = i + 1; j < matches_.size(); ++j) {
        TLocateEntry& entry = locate_list_[static_cast<std::size_t>(matches_[j])];
        if (same_word(matches_[j]) && entry.counter < oldest->counter) oldest = &entry;
      }
      oldest->counter = phrase_position_;
    }
  }
  for (const TLocateEntry& entry : locate_list_) {
    if (entry.counter <= 0 || static_cast<std::int64_t>(phrase_position_) >=
                                  static_cast<std::int64_t>(entry.counter) + near_word_)
      return;
  }
  found_ = true;
}

void TlxProximitySearch::AllWordsStep() {
  if (IsUniting(search_logic_)) {
    found_ = true;
    return;
  }
  for (std::int32_t k : matches_) locate_list_[static_cast<std::size_t>(k)].counter = 1;
  for (const TLocateEntry& entry : locate_list_)
    if (entry.counter != 1) return;
  found_ = true;
}

}  // namespace lexhound
