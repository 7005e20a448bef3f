// TlxBasicSearch and TlxModeSearch: query splitting, word look-up, combination under the search logic,
// matching-word bookkeeping, time limit, and narrowing / widening.

#include "search/lxSearch.h"

#include <bit>
#include <cstring>
#include <limits>

#include "engine/lxConst.h"
#include "platform/Cleanup.h"
#include "platform/Clock.h"

namespace lexhound {

// ---------------------------------------------------------------------------------------------
// TlxBasicSearch

TlxBasicSearch::TlxBasicSearch(TComponent* owner)
    : TlxReadEngine(owner), result_(7), existing_(7), matching_words_(40) {
  own_bits_ = MakeOwned<TlxBits>(*this);
  SetBits(own_bits_);
  SetStateMask(StateMask() + TEngineState::esLocating + TEngineState::esRanking +
               TEngineState::esMatching);
}

TlxBasicSearch::~TlxBasicSearch() { ClearMatchingWords(); }

void TlxBasicSearch::Execute() {
  SetState(TEngineStates{TEngineState::esSearch});
  TFinally leave([this] { SetState(State() - TEngineState::esSearch); });
  BeforeSearch();
  SearchThenAfter([this] { Search(search_for_); });
}

void TlxBasicSearch::SearchThenAfter(const std::function<void()>& search) {
  try {
    search();
  } catch (...) {
    try {
      AfterSearch();
    } catch (...) {  // NOLINT(bugprone-empty-catch): the search's own error is the one reported
    }
    // A caller that catches the error and reads the result must find no hits in it.
    result_.ClearBits();
    throw;
  }
  AfterSearch();
}

std::int32_t TlxBasicSearch::MatchCount() const { return result_.Count() > 0 ? result_.Count() : 0; }

void TlxBasicSearch::MatchingLocations(std::vector<std::int32_t>* list) const {
  if (list == nullptr) return;
  list->clear();
  if (text_link_ == nullptr || result_.Count() <= 0) return;
  list->resize(static_cast<std::size_t>(result_.Count()));
  std::int32_t* out = list->data();
  std::int32_t* const end = out + list->size();
  const std::int32_t min = text_link_->GetMinIndex();
  // The hits are found by bit scans over eight bytes at a time, with runs of 64 clear bytes skipped
  // at once and eight set bytes written as a run; the scan ends at the last hit.
  const std::uint8_t* bytes = result_.Bytes();
  const std::size_t size = static_cast<std::size_t>(result_.ByteSize());
  const auto scan_word = [&](std::size_t at, std::uint64_t w) {
    const std::int32_t first = min + static_cast<std::int32_t>(at * 8);
    // A count that the bits do not agree with never makes the list overrun.
    if (std::popcount(w) > end - out) w = 0;
    if (w == ~std::uint64_t{0}) {
      for (std::int32_t k = 0; k < 64; ++k) out[k] = first + k;
      out += 64;
      return;
    }
    for (; w != 0; w &= w - 1) *out++ = first + std::countr_zero(w);
  };
  std::size_t at = 0;
  for (; at + 64 <= size && out != end; at += 64) {
    std::uint64_t w[8];
    std::memcpy(w, bytes + at, 64);
    if ((w[0] | w[1] | w[2] | w[3] | w[4] | w[5] | w[6] | w[7]) == 0) continue;
    for (std::size_t k = 0; k < 8; ++k) scan_word(at + 8 * k, w[k]);
  }
  for (; at < size && out != end; at += 8) {
    std::uint64_t w = 0;
    std::memcpy(&w, bytes + at, std::min<std::size_t>(8, size - at));
    scan_word(at, w);
  }
  list->resize(static_cast<std::size_t>(out - list->data()));
}

void TlxBasicSearch::MatchingWords(TStrings* strings) {
  if (strings == nullptr) return;
  strings->Clear();
  matching_words_.Iterate([strings](TStDictNode& node, bool&) {
    const auto* rec = static_cast<const TMatchingWord*>(node.Data());
    if (rec != nullptr && rec->QueryPosition >= 0)
      strings->AddObject(std::string(node.Name()),
                         reinterpret_cast<void*>(static_cast<std::intptr_t>(rec->QueryPosition)));
    return true;
  });
}

void TlxBasicSearch::MatchingWordsEx(TStrings* strings) {
  if (strings == nullptr) return;
  strings->Clear();
  matching_words_.Iterate([strings](TStDictNode& node, bool&) {
    strings->AddObject(std::string(node.Name()), node.Data());
    return true;
  });
}

TMatchingWord* TlxBasicSearch::FindMatchingWord(std::string_view word) {
  void* data = nullptr;
  if (!matching_words_.FastExists(word, data)) return nullptr;
  return static_cast<TMatchingWord*>(data);
}

std::vector<TWordSpan> TlxBasicSearch::MatchedWordSpans(std::string_view text) {
  std::string form(text);
  std::vector<std::uint32_t> origin;
  if (Unicode())
    form = UnicodeWordText(form, false, &origin);  // its bytes lead back to the text's through origin
  else
    UpperCaseText(form);
  const std::int64_t max_len = WordsLink() != nullptr ? WordsLink()->MaxWordLen() : -1;
  std::vector<TWordSpan> spans;
  TWordScanner scanner(form, DelimSet());
  TWordSpan span;
  while (scanner.Next(span)) {
    const std::string_view run = std::string_view(form).substr(span.offset, span.length);
    const TMatchingWord* matched = FindMatchingWord(run.substr(0, CutLength(run, max_len)));
    if (matched == nullptr || matched->QueryPosition < 0) continue;
    if (!origin.empty()) span = {origin[span.offset], origin[span.offset + span.length] - origin[span.offset]};
    spans.push_back(span);
  }
  return spans;
}

void TlxBasicSearch::SetSearchOptions(TSearchOptions value) { search_options_ = value; }

void TlxBasicSearch::BeforeSearch() {
  CheckNil(text_link_, kErrTextLinkNotAssigned);
  CheckNil(words_link_, kErrWordsLinkNotAssigned);
  start_tick_ = GetTickCount();
  search_time_ = start_tick_;
  word_count_ = 0;
  query_delims_ = delim_set_;
  // An empty text table has no location range: one bit stands for nothing and stays clear.
  std::int32_t range = text_link_->GetIndexRange();
  if (text_link_->GetMinIndex() == TlxTextLink::kUnknownIndex || range < 0) range = 0;
  if (result_.Max() != range) result_.SetMax(range);
  existing_read_ = false;
  work_ = &WorkBits();
  PrepareBits();
}

TcvBits& TlxBasicSearch::WorkBits() {
  auto* holder = dynamic_cast<TlxBits*>(bits_);
  if (holder == nullptr) holder = own_bits_;
  return holder->Bits();
}

void TlxBasicSearch::AfterSearch() {
  if (cache_ != nullptr) cache_->Compress(*this);
  search_time_ = ElapsedTime(start_tick_);
}

void TlxBasicSearch::ClearMatchingWords() {
  matching_words_.Iterate([](TStDictNode& node, bool&) {
    delete static_cast<TMatchingWord*>(node.Data());
    node.SetData(nullptr);
    return true;
  });
  matching_words_.Clear();
}

void TlxBasicSearch::PrepareBits() {
  ClearMatchingWords();
  missing_words_.Clear();
  position_ = 0;
  if (IsUniting(search_logic_)) {
    result_.ClearBits();
  } else {
    result_.SetBits();
  }
}

void TlxBasicSearch::SplitQuery(std::string& text, const std::function<void(std::string&)>& on_word) {
  if (OnParseWord) {
    char* p = text.data();
    char* const end = text.data() + text.size();
    std::uint32_t left = static_cast<std::uint32_t>(text.size());
    while (left > 0) {
      const std::uint32_t before = left;
      std::string word = OnParseWord(this, p, left, true);
      // A handler that moves outside the text would make the next call read beyond it.
      if (p < text.data() || p > end || static_cast<std::uint32_t>(end - p) != left)
        RaiseLexhoundError(kErrInvalidParameter);
      on_word(word);
      // A handler that consumes nothing would be called forever.
      if (left >= before) break;
    }
    return;
  }
  std::string word;
  // A word of the Unicode mode is cut by characters, never inside one.
  const int byte_limit = unicode_ ? std::numeric_limits<int>::max() : kMaxQueryWordLength;
  ExtractWords(text, byte_limit, query_delims_, [&](std::string_view w) {
    word.assign(w.substr(0, CutLength(w, kMaxQueryWordLength)));
    on_word(word);
  });
}

void TlxBasicSearch::Search(const std::string& text) {
  if (text.empty()) {
    result_.ClearBits();
    return;
  }
  std::string upper = text;
  UpperCaseText(upper);
  searched_count_ = 0;
  ignored_count_ = 0;
  SplitQuery(upper, [this](std::string& word) { SearchWord(word); });
  if (search_logic_ == TSearchLogic::slNot) InvertResult();
  if (Ignored()) result_.ClearBits();
}

void TlxBasicSearch::InvertResult() {
  result_.InvertBits();
  if (result_.Count() == 0) return;
  if (!existing_read_) {
    // What the index stored when it was built, or else what the text table holds now.
    existing_.SetMax(result_.Max());
    const std::int32_t lowest = text_link_->GetMinIndex();
    const std::int32_t highest = text_link_->GetMaxIndex();
    if (!words_link_->LoadLocations(lowest, highest, existing_)) text_link_->ExistingLocations(existing_);
    existing_read_ = true;
  }
  // Without gaps in the keys every bit stands for a record.
  if (existing_.Count() <= existing_.Max()) result_.AndBits(existing_);
}

void TlxBasicSearch::SearchWord(std::string word) {
  DoPreviewWord(word);
  word.resize(CutLength(word, words_link_->MaxWordLen()));
  if (word.empty() || IgnoreWord(word)) {
    ++ignored_count_;
    return;
  }
  ++searched_count_;
  FindWord(word);
}

bool TlxBasicSearch::IgnoreWord(const std::string& word) {
  if (search_logic_ == TSearchLogic::slLike) return false;
  if (WordLength(word) < min_word_len_) return true;
  return omit_list_.IndexOf(word) >= 0;
}

void TlxBasicSearch::FindWord(const std::string& word) {
  if (!GetCacheBits(word)) {
    if (!words_link_->GotoWord(word, -1, true)) {
      if (IsIntersecting(search_logic_)) result_.ClearBits();
      // Pair tokens are the engine's, not the user's words.
      if (!(word_pairs_ && !word.empty() && word[0] == '.')) missing_words_.Add(word);
      return;
    }
    ReadBits();
    AddBits(word);
  }
  MatchingWord(word, work_->Count());
  CombineWork();
}

void TlxBasicSearch::CombineWork() {
  const bool intersecting = IsIntersecting(search_logic_);
  if (!intersecting && !IsUniting(search_logic_)) return;
  // A result still holding every bit (intersecting) or none (uniting) becomes the work set itself:
  // a copy costs no pass over the result and no count.
  const bool identity = intersecting ? result_.Count() == result_.Max() + 1 : result_.Count() == 0;
  if (identity && work_->Max() == result_.Max() && !result_.Switched()) {
    result_.CopyBits(*work_);
  } else if (intersecting) {
    result_.AndBits(*work_);
  } else {
    result_.OrBits(*work_);
  }
}

void TlxBasicSearch::DoPreviewWord(std::string& word) {
  if (OnPreviewWord) OnPreviewWord(this, word);
}

void TlxBasicSearch::DoSearch() {
  if (OnSearch) OnSearch(this);
}

void TlxBasicSearch::DoTimeout() {
  if (OnTimeout) {
    OnTimeout(this);
  } else {
    Abort();
  }
}

void TlxBasicSearch::Reset() {
  result_.SetMax(7);
  result_.ClearBits();
  existing_.SetMax(7);
  existing_read_ = false;
  TlxReadEngine::Reset();
}

void TlxBasicSearch::Initialize() {
  CheckNil(words_link_, kErrWordsLinkNotAssigned);
  words_link_->SetPropertiesLoaded(false);
  SetState(TEngineStates{TEngineState::esSearch});
  SetState(TEngineStates{});
}

void TlxBasicSearch::HandleWord(const std::string&) {}

void TlxBasicSearch::WriteProperties() {}

bool TlxBasicSearch::Ignored() const {
  return searched_count_ == 0 && search_logic_ != TSearchLogic::slNot;
}

void TlxBasicSearch::CheckTime() {
  if (time_limit_ != 0 && ElapsedTime(start_tick_) > time_limit_) DoTimeout();
}

void TlxBasicSearch::MatchingWord(const std::string& word, std::int32_t count) {
  if (word_pairs_ && !word.empty() && word[0] == '.') return;
  ++word_count_;
  void* data = nullptr;
  if (matching_words_.FastExists(word, data)) {
    if (data != nullptr) {
      static_cast<TMatchingWord*>(data)->QueryPosition = position_;
    } else {
      auto* rec = new TMatchingWord{position_, 0, count};
      matching_words_.FastUpdate(word, rec);
    }
    return;
  }
  auto* rec = new TMatchingWord{position_, 0, count};
  try {
    matching_words_.FastAdd(word, rec);
  } catch (...) {
    delete rec;
    throw;
  }
}

bool TlxBasicSearch::GetCacheBits(const std::string& word) {
  if (cache_ == nullptr) return false;
  void* found = nullptr;
  void* block = nullptr;
  if (!cache_->Retrieve(word, found, block, std::numeric_limits<std::int32_t>::max(), false)) return false;
  // Present without a set (an omit word, or a word the cache knows but the index lacks).
  if (block == nullptr) return false;
  TcvBits& work = *work_;
  if (found == block) {
    work.ResizeFrom(block);
  } else {
    // The cached image is compressed or of another capacity: load it, then keep it as a copy image
    // of the current capacity in the block the cache gave us.
    if (image::ReadInt(found, image::kCount) < 0) {
      work.DecompressFrom(found);
    } else {
      work.ResizeFrom(found);
    }
    work.CopyTo(block);
    cache_->FreeMemory(found);
  }
  return true;
}

void TlxBasicSearch::AddBits(const std::string& word) {
  if (cache_ == nullptr) return;
  // A word the cache already holds (without a set) is not added twice.
  void* found = nullptr;
  void* block = nullptr;
  if (cache_->Retrieve(word, found, block, std::numeric_limits<std::int32_t>::max(), false)) return;
  cache_->GetMemory(block, work_->CopyBufferSize());
  work_->CopyTo(block);
  cache_->Add(word, block);
}

// ---------------------------------------------------------------------------------------------
// TlxModeSearch

TlxModeSearch::TlxModeSearch(TComponent* owner) : TlxBasicSearch(owner) {}

TlxModeSearch::~TlxModeSearch() = default;

void TlxModeSearch::PrepareBits() {
  saved_.reset();
  if (search_mode_ == TSearchMode::smSearch) {
    TlxBasicSearch::PrepareBits();
    return;
  }
  const bool uniting = IsUniting(search_logic_);
  if (search_mode_ == TSearchMode::smNarrow && IsIntersecting(search_logic_)) return;
  saved_ = std::make_unique<TcvBits>(result_);
  if (uniting) {
    result_.ClearBits();
  } else if (search_mode_ == TSearchMode::smWiden) {
    result_.SetBits();
  }
}

void TlxModeSearch::AfterSearch() {
  if (saved_) {
    if (search_mode_ == TSearchMode::smWiden) {
      result_.OrBits(*saved_);
    } else {
      result_.AndBits(*saved_);
    }
    saved_.reset();
  }
  TlxBasicSearch::AfterSearch();
}

}  // namespace lexhound
