// TlxWildSearch: wildcard words, like (sound-alike) words and accent folding, answered by scanning a
// key range of the words table.

#include <array>
#include <memory>

#include "engine/lxConst.h"
#include "platform/Encoding.h"
#include "search/lxSearch.h"

namespace lexhound {

namespace {

// Characters that are the folded form of no other upper-case character: a folded key that begins
// with a run of them begins with the same run in stored (unfolded) form, so that run bounds the
// scan of an order that compares stored keys. (E also stands for the accented E letters, which sort
// far from it.)
const std::array<bool, 256>& FoldStable() {
  static const std::array<bool, 256> table = [] {
    std::array<bool, 256> t{};
    for (unsigned c = 0; c < 256; ++c) t[c] = true;
    for (unsigned d = 0; d < 256; ++d) {
      const unsigned up = UpCaseTable[d];
      const unsigned folded = NormalTable[d];
      if (folded != up) t[folded] = false;
    }
    return t;
  }();
  return table;
}

// The part of `word` before its first wildcard character.
std::string PrefixOf(const std::string& word, char any_char, char one_char) {
  std::size_t i = 0;
  while (i < word.size() && word[i] != any_char && word[i] != one_char) ++i;
  return word.substr(0, i);
}

// The leading part of a folded prefix whose stored form is certain.
std::string StablePrefix(const std::string& prefix) {
  std::size_t i = 0;
  while (i < prefix.size() && FoldStable()[static_cast<unsigned char>(prefix[i])]) ++i;
  return prefix.substr(0, i);
}

// A wildcard must differ from both current ones. kUnmappedChar stands for characters the code page
// lacks: as a wildcard it would let such a character match any letter, so it is never taken.
bool CanBeWildcard(char value, char any_char, char one_char) {
  return value != any_char && value != one_char && value != kUnmappedChar;
}

void Fold(std::string& s) { Normalize(s.data(), static_cast<std::ptrdiff_t>(s.size())); }

bool StartsWith(const std::string& s, const std::string& prefix) {
  return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

TlxWildSearch::TlxWildSearch(TComponent* owner) : TlxModeSearch(owner) {}

void TlxWildSearch::SetAnyChar(char value) {
  if (CanBeWildcard(value, any_char_, one_char_)) any_char_ = value;
}

void TlxWildSearch::SetOneChar(char value) {
  if (CanBeWildcard(value, any_char_, one_char_)) one_char_ = value;
}

bool TlxWildSearch::HasWildcard(std::string_view word) const {
  return word.find(any_char_) != std::string_view::npos || word.find(one_char_) != std::string_view::npos;
}

void TlxWildSearch::BeforeSearch() {
  TlxModeSearch::BeforeSearch();
  query_delims_.Exclude(static_cast<unsigned char>(any_char_));
  query_delims_.Exclude(static_cast<unsigned char>(one_char_));
}

bool TlxWildSearch::IgnoreWord(const std::string& word) {
  if (search_logic_ == TSearchLogic::slLike) return false;
  if (static_cast<std::int64_t>(word.size()) < min_word_len_ && word.find(any_char_) == std::string::npos)
    return true;
  return omit_list_.IndexOf(word) >= 0;
}

void TlxWildSearch::SearchWord(std::string word) {
  // The empty word that ends a text with trailing delimiters is no query word: counting it would
  // put the position counter out of step with the locate list of the same text.
  if (!word.empty()) ++position_;
  DoPreviewWord(word);
  word.resize(CutLength(word, words_link_->MaxWordLen()));
  // An empty word is never searched, under slLike neither (its like key would match every
  // one-letter word).
  if (word.empty() || IgnoreWord(word)) {
    ++ignored_count_;
    return;
  }
  ++searched_count_;
  if (search_logic_ == TSearchLogic::slLike) {
    LikeWord(word);
  } else if (international_ || HasWildcard(word)) {
    ScanWord(word);
  } else {
    FindWord(word);
  }
}

void TlxWildSearch::LikeWord(std::string& word) {
  words_link_->SetOrder(TOrder::orLike);
  try {
    word = like_key_(word);
    ScanWord(word);
  } catch (...) {
    words_link_->SetOrder(TOrder::orWord);
    throw;
  }
  words_link_->SetOrder(TOrder::orWord);
}

void TlxWildSearch::ScanWord(std::string& word) {
  if (international_) NormalizeWord(word);
  std::string prefix = PrefixOf(word, any_char_, one_char_);
  const std::string reversed = unicode_ ? ReverseUtf8(word) : ReverseStr(word);
  std::string reverse_prefix = PrefixOf(reversed, any_char_, one_char_);
  const bool use_reverse = prefix.empty() && !reverse_prefix.empty() && words_link_->HasReverse();

  std::unique_ptr<TWildMatcher> matcher;
  if (prefix != word)
    matcher = std::make_unique<TWildMatcher>(use_reverse ? reversed : word, false, any_char_, one_char_, unicode_);
  if (!use_reverse && prefix.empty() && word_pairs_) RaiseLexhoundError(kErrLeadingWildcard);

  // The key range to scan. Folded text is compared, so under International only the leading
  // characters whose stored form is certain bound the range. Words of the Unicode mode are stored
  // folded: their range is the prefix itself, or under International (where any letter of a
  // stored word may carry an accent) the whole table.
  std::string range = use_reverse ? reverse_prefix : prefix;
  if (unicode_) {
    if (international_) range.clear();
  } else {
    Fold(range);
    if (international_) range = StablePrefix(range);
  }

  if (use_reverse) words_link_->SetOrder(TOrder::orReverse);
  std::unique_ptr<TcvBits> own_target;
  TcvBits* target = &result_;
  if (!IsUniting(search_logic_)) {
    own_target = std::make_unique<TcvBits>(result_.Max());
    target = own_target.get();
  }
  try {
    // The positioning key: the range followed by AnyChar (the first row of all for an empty range).
    words_link_->PrepareScan(range + any_char_, any_char_, one_char_);
    const bool segmented = words_link_->Segmented();
    // A row of an unsegmented table is ORed into the target straight from its compressed image
    // (the same checks, and the same set, as ReadBits into the work bits followed by OrBits), when
    // the work bits are the holder's and have the target's capacity.
    auto* holder = dynamic_cast<TlxBits*>(bits_);
    const bool direct =
        !segmented && holder != nullptr && &holder->Bits() == work_ && work_->Max() == target->Max();
    auto or_row = [&] {
      if (BufferSize() < holder->CompressBufferSize()) ResizeBuffer(holder->CompressBufferSize());
      words_link_->ReadData(Buffer(), BufferSize());
      return target->OrDecompress(Buffer());
    };
    std::int32_t last_count = 0;
    while (!words_link_->Eof() && !Aborted()) {
      std::string key = words_link_->OrderText();
      const std::string current = words_link_->GetWord();
      if (unicode_) {
        // A reversed key of the Unicode mode reverses whole characters, so it folds as it stands.
        if (international_) NormalizeWord(key);
      } else if (international_) {
        Fold(key);
      }
      const bool match = (matcher && matcher->Matches(key)) || key == word;
      if (!international_ && !unicode_) Fold(key);
      bool advanced = false;
      if (match) {
        if (target->Count() < target->Max() + 1) {
          if (direct) {
            last_count = or_row();
          } else {
            ReadBits();
            advanced = segmented;
            last_count = work_->Count();
            target->OrBits(*work_);
          }
        }
        MatchingWord(current, last_count);
      }
      DoSearch();
      CheckTime();
      if (!range.empty() && !StartsWith(key, range)) break;
      if (segmented) {
        // ReadBits has left the link after the word's rows; otherwise skip them here.
        if (!advanced) {
          while (!words_link_->Eof() && words_link_->GetWord() == current) words_link_->Next();
        }
      } else {
        words_link_->Next();
      }
    }
    if (target != &result_) result_.AndBits(*target);
  } catch (...) {
    if (use_reverse) words_link_->SetOrder(TOrder::orWord);
    throw;
  }
  if (use_reverse) words_link_->SetOrder(TOrder::orWord);
}

}  // namespace lexhound
