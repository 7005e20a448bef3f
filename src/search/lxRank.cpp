// TlxNavSearch, TlxRankSearch, TlxSearch: navigation over the hits and ranking.

#include "search/lxRank.h"

#include <algorithm>

#include "platform/Cleanup.h"
#include "platform/Clock.h"

namespace lexhound {

// ---------------------------------------------------------------------------------------------
// TlxNavSearch

TlxNavSearch::TlxNavSearch(TComponent* owner) : TlxLogicSearch(owner) {}

bool TlxNavSearch::CurrentLocation(std::int32_t& location) {
  if (text_link_ == nullptr || text_link_->Eof()) return false;
  location = text_link_->GetLocation();
  return true;
}

// Under soNavReverse each find type is swapped for its mirror (first for last, next for prior)
// before anything else, so the rest of the method only ever walks in location order. Bit b of the
// result stands for location min + b.
bool TlxNavSearch::FindPrim(TFindType find_type) {
  if (text_link_ == nullptr || result_.Count() <= 0) return false;
  if (search_options_.Contains(TSearchOption::soNavReverse)) {
    switch (find_type) {
      case TFindType::ftFirst: find_type = TFindType::ftLast; break;
      case TFindType::ftLast: find_type = TFindType::ftFirst; break;
      case TFindType::ftNext: find_type = TFindType::ftPrior; break;
      case TFindType::ftPrior: find_type = TFindType::ftNext; break;
    }
  }
  const std::int32_t min = text_link_->GetMinIndex();
  std::int32_t b = -1;
  switch (find_type) {
    case TFindType::ftFirst:
      b = result_.FirstSet();
      break;
    case TFindType::ftLast:
      b = result_.LastSet();
      break;
    case TFindType::ftNext:
    case TFindType::ftPrior: {
      std::int32_t location = 0;
      if (!CurrentLocation(location)) return false;
      const std::int64_t d = static_cast<std::int64_t>(location) - min;
      // The difference is taken in 64 bits and clamped to -1..Max+1 so that a current record
      // outside the result's range still gives a valid bit index. For example, with min 100 and
      // location 90, d is -10 and the scan starts from -1.
      const std::int32_t at = static_cast<std::int32_t>(std::clamp<std::int64_t>(d, -1, result_.Max() + 1LL));
      b = find_type == TFindType::ftNext ? result_.NextSet(at) : result_.PrevSet(at);
      break;
    }
  }
  // A hit whose record is gone is passed over, in the direction of the walk.
  const bool forward = find_type == TFindType::ftFirst || find_type == TFindType::ftNext;
  const auto next = [this, forward](std::int32_t bit) { return forward ? result_.NextSet(bit) : result_.PrevSet(bit); };
  // A bit whose GotoLocation fails is passed over for the next set bit in the same direction.
  // Before each jump, read_ahead_ tells the link the locations of the window of bits that follow.
  for (; b >= 0; b = next(b)) {
    read_ahead_.Before(*text_link_, b, next, [min](std::int32_t bit) { return min + bit; });
    if (text_link_->GotoLocation(min + b)) return true;
  }
  return false;
}

void TlxNavSearch::BeforeSearch() {
  TlxLogicSearch::BeforeSearch();
  // Forgets the positions told for the previous result, so the first walk over the new hits starts
  // with the first window.
  read_ahead_.Reset();
}

bool TlxNavSearch::Matches() {
  std::int32_t location = 0;
  if (!CurrentLocation(location)) return false;
  const std::int64_t d = static_cast<std::int64_t>(location) - text_link_->GetMinIndex();
  // Locations below min or beyond Max are never hits; the 64-bit difference keeps a far location
  // from wrapping into range.
  return d >= 0 && d <= result_.Max() && result_.BitIsSet(static_cast<std::int32_t>(d));
}

// ---------------------------------------------------------------------------------------------
// TlxRankSearch

TlxRankSearch::TlxRankSearch(TComponent* owner) : TlxNavSearch(owner) {}

TlxRankSearch::~TlxRankSearch() = default;

void TlxRankSearch::SetRankMode(TRankMode value) {
  if (value == rank_mode_) return;
  // Presence ranks and count ranks are different scales, so an array built under one mode is
  // useless under the other. Switching between rmCount and rmPercent keeps it, since both rank by
  // count.
  if (value == TRankMode::rmPresense || rank_mode_ == TRankMode::rmPresense) FreeRankArray();
  rank_mode_ = value;
}

void TlxRankSearch::SetRankLimit(std::uint32_t value) {
  // A value above kMaxRankLimit leaves the current limit unchanged.
  if (value <= kMaxRankLimit) rank_limit_ = value;
}

void TlxRankSearch::FreeRankArray() {
  rank_array_.reset();
  rank_size_ = 0;
  rank_cursor_ = -1;
}

void TlxRankSearch::BeforeSearch() {
  TlxNavSearch::BeforeSearch();
  FreeRankArray();
}

void TlxRankSearch::SetSearchOptions(TSearchOptions value) {
  const TSearchOptions nav{TSearchOption::soNavNatural, TSearchOption::soNavReverse};
  // `*` intersects the option sets, so only a change of soNavNatural or soNavReverse frees the
  // array. Those two options decide the array's walk order and whether it is sorted.
  if ((value * nav) != (search_options_ * nav)) FreeRankArray();
  TlxNavSearch::SetSearchOptions(value);
}

void TlxRankSearch::ProcessWord(const std::string& word, bool upper_case) {
  // While locating, the words serve the proximity step of the base class and are not counted.
  if (State().Contains(TEngineState::esLocating)) {
    TlxNavSearch::ProcessWord(word, upper_case);
    return;
  }
  const std::int32_t max_len = words_link_ != nullptr ? words_link_->MaxWordLen() : -1;
  // Most words of a text are no matching word: told apart by their shape before they are copied.
  // (A dictionary comparing by locale may find keys of other bytes.)
  const bool by_shape = scoring_ && !matching_words_.Ansi();
  if (by_shape && !upper_case &&
      !rank_shapes_.MayHold(std::string_view(word).substr(0, CutLength(word, max_len)), true))
    return;
  rank_word_ = word;
  if (upper_case) UpperCaseText(rank_word_);
  rank_word_.resize(CutLength(rank_word_, max_len));
  if (by_shape && upper_case && !rank_shapes_.MayHold(rank_word_, true)) return;
  void* data = nullptr;
  if (!matching_words_.FastExists(rank_word_, data)) return;
  // The weight comes from OnRankWord when it is set, otherwise 1. A dictionary entry without a
  // record is not scored.
  const std::int32_t weight = OnRankWord ? OnRankWord(this, rank_word_) : 1;
  if (data == nullptr) return;
  auto* rec = static_cast<TMatchingWord*>(data);
  // The score saturates instead of wrapping to a negative count.
  const std::int32_t score = std::clamp<std::int32_t>(rec->Score + weight, 0, 32767);
  rec->Score = static_cast<std::int16_t>(score);
}

std::int32_t TlxRankSearch::Score(bool distinct) {
  // by_bytes survives only while every word so far is non-empty, never cut, and fewer than eight
  // have been collected. Once it turns false it stays false, and the collected list is dropped, so
  // byte counting is all or nothing.
  rank_shapes_.Clear();
  counted_words_.clear();
  bool by_bytes = !OnRankWord && !matching_words_.Ansi();
  matching_words_.Iterate([&](TStDictNode& node, bool&) {
    rank_shapes_.Add(node.Name());
    auto* rec = static_cast<TMatchingWord*>(node.Data());
    if (rec == nullptr) return true;
    rec->Score = 0;
    if (by_bytes) {
      std::string word(node.Name());
      by_bytes = !word.empty() && NeverCut(word) && counted_words_.size() < kMaxCountedWords;
      if (by_bytes) counted_words_.emplace_back(std::move(word), rec);
    }
    return true;
  });
  if (!by_bytes) counted_words_.clear();
  scoring_ = true;
  // Runs even when Process throws, so later calls to ProcessWord and NeedsWords never see a stale
  // scoring state.
  TFinally done([this] {
    scoring_ = false;
    counted_words_.clear();
  });
  text_link_->Process(*this);
  std::int64_t sum = 0;
  matching_words_.Iterate([&](TStDictNode& node, bool&) {
    const auto* rec = static_cast<const TMatchingWord*>(node.Data());
    if (rec != nullptr) sum += distinct ? (rec->Score > 0 ? 1 : 0) : rec->Score;
    return true;
  });
  // The sum is capped at 65535 so that it fits TRankEntry's 16-bit Rank.
  return static_cast<std::int32_t>(std::min<std::int64_t>(sum, 65535));
}

bool TlxRankSearch::NeedsWords(std::string_view text) {
  // When byte counting applies, each whole-word occurrence of a counted word adds 1 to its score
  // here, saturating as in ProcessWord, and the method returns false.
  if (State().Contains(TEngineState::esLocating) || !scoring_ || counted_words_.empty())
    return TlxNavSearch::NeedsWords(text);
  for (auto& [word, rec] : counted_words_) {
    std::int32_t count = 0;
    for (std::size_t at = FindWholeWord(text, word, 0); at != std::string_view::npos;
         at = FindWholeWord(text, word, at + word.size()))
      ++count;
    // The score saturates, as ProcessWord's does.
    rec->Score = static_cast<std::int16_t>(std::clamp<std::int32_t>(rec->Score + count, 0, 32767));
  }
  return false;
}

std::int32_t TlxRankSearch::CalcRankCount() { return Score(false); }

std::int32_t TlxRankSearch::CalcRankPresense() { return Score(true); }

const TRankEntry* TlxRankSearch::GetRankArray() {
  if (result_.Count() <= 0 || rank_limit_ == 0 || text_link_ == nullptr) return nullptr;
  if (rank_array_) return rank_array_.get();
  // n is the smallest of 8000, the hit count and RankLimit. For example, 20000 hits with a limit
  // of 100 give 100 entries.
  const std::int32_t n = static_cast<std::int32_t>(
      std::min<std::int64_t>({kMaxRankEntries, result_.Count(), static_cast<std::int64_t>(rank_limit_)}));
  rank_array_ = std::make_unique<TRankEntry[]>(static_cast<std::size_t>(n));
  const TRankMode mode = rank_mode_;
  const std::uint32_t start = GetTickCount();
  bool failed = false;
  std::int32_t filled = 0;
  try {
    SetState(State() + TEngineState::esRanking);
    // The walk follows location order (its reverse with soNavReverse).
    rank_mode_ = TRankMode::rmNone;
    std::int32_t highest = 0;
    bool more = TlxNavSearch::FindPrim(TFindType::ftFirst);
    while (more && filled < n && !Aborted()) {
      TRankEntry& entry = rank_array_[static_cast<std::size_t>(filled)];
      entry.Location = text_link_->GetLocation();
      const std::int32_t rank = mode == TRankMode::rmPresense ? CalcRankPresense() : CalcRankCount();
      entry.Rank = static_cast<std::uint16_t>(rank);
      highest = std::max(highest, rank);
      ++filled;
      if (filled < n) more = TlxNavSearch::FindPrim(TFindType::ftNext);
    }
    if (highest > 0) {
      for (std::int32_t i = 0; i < filled; ++i) {
        TRankEntry& entry = rank_array_[static_cast<std::size_t>(i)];
        // With ranks 3, 7 and 10, the highest is 10, so the percents are 30, 70 and 100. When
        // every rank is 0, all percents stay 0.
        entry.Percent = static_cast<std::uint16_t>(static_cast<double>(entry.Rank) * 100.0 / highest);
      }
    }
  } catch (...) {
    failed = true;
  }
  // Only the entries actually ranked are navigable (an abort or an unreachable record ends the walk
  // early).
  rank_size_ = failed ? 0 : filled;
  rank_mode_ = mode;
  // The walks in rank order start again with the first window.
  read_ahead_.Reset();
  try {
    // Sorting happens only when ranking is on and soNavNatural is off; otherwise the entries keep
    // their walk order.
    if (!failed && rank_mode_ != TRankMode::rmNone && !search_options_.Contains(TSearchOption::soNavNatural))
      SortRankArray();
    rank_cursor_ = -1;
    rank_time_ = ElapsedTime(start);
    SetState(State() - TEngineState::esRanking);
  } catch (...) {
    failed = true;
  }
  // An empty or failed array is freed, so the next call tries to build it again.
  if (failed || rank_size_ == 0) {
    FreeRankArray();
    return nullptr;
  }
  return rank_array_.get();
}

void TlxRankSearch::SortRankArray() {
  if (!rank_array_) return;
  TRankEntry* begin = rank_array_.get();
  TRankEntry* end = begin + rank_size_;
  if (rank_mode_ != TRankMode::rmNone) {
    // Rank descending, ties broken by location ascending. For example, (loc 5, rank 3), (loc 2,
    // rank 3), (loc 9, rank 7) sorts to locations 9, 2, 5.
    std::sort(begin, end, [](const TRankEntry& a, const TRankEntry& b) {
      if (a.Rank != b.Rank) return a.Rank > b.Rank;
      return a.Location < b.Location;
    });
  } else {
    std::sort(begin, end, [](const TRankEntry& a, const TRankEntry& b) { return a.Location < b.Location; });
  }
  rank_cursor_ = -1;
}

bool TlxRankSearch::FindPrim(TFindType find_type) {
  // Location navigation is used when ranking is off and no array exists, when soNavNatural is set,
  // or when RankLimit is 0. With rmNone, an array that already exists is still walked.
  if ((rank_mode_ == TRankMode::rmNone && !rank_array_) ||
      search_options_.Contains(TSearchOption::soNavNatural) || rank_limit_ == 0)
    return TlxNavSearch::FindPrim(find_type);
  if (result_.Count() <= 0) return false;
  if (GetRankArray() == nullptr) return false;
  const std::int32_t n = rank_size_;
  std::int32_t a = 0;
  switch (find_type) {
    case TFindType::ftFirst: a = 0; break;
    case TFindType::ftNext: a = rank_cursor_ + 1; break;
    // With no entry visited yet (cursor -1), ftPrior starts from the last entry.
    case TFindType::ftPrior: a = rank_cursor_ == -1 ? n - 1 : rank_cursor_ - 1; break;
    case TFindType::ftLast: a = n - 1; break;
  }
  const std::int32_t step = find_type == TFindType::ftFirst || find_type == TFindType::ftNext ? 1 : -1;
  const auto location = [this](std::int32_t entry) { return rank_array_[static_cast<std::size_t>(entry)].Location; };
  for (; a >= 0 && a < n; a += step) {
    read_ahead_.Before(*text_link_, a, [n, step](std::int32_t entry) { return entry + step < n ? entry + step : -1; },
                       location);
    // Unreachable entries are skipped; rank_cursor_ moves only on success, so a failed walk leaves
    // it where it was.
    if (text_link_->GotoLocation(location(a))) {
      rank_cursor_ = a;
      return true;
    }
  }
  return false;
}

const TRankEntry* TlxRankSearch::FindEntry(std::int32_t location) const {
  // A linear scan over at most rank_size_ entries.
  for (std::int32_t i = 0; i < rank_size_; ++i)
    if (rank_array_[static_cast<std::size_t>(i)].Location == location) return &rank_array_[static_cast<std::size_t>(i)];
  return nullptr;
}

std::int32_t TlxRankSearch::GetRankCount() {
  if (!Matches()) return 0;
  // The stored rank is used only when the array was built by count; otherwise the rank is computed
  // now. A hit beyond the array's entries gives -1.
  if (rank_array_ && rank_limit_ != 0 && rank_mode_ != TRankMode::rmPresense) {
    const TRankEntry* entry = FindEntry(text_link_->GetLocation());
    return entry != nullptr ? entry->Rank : -1;
  }
  const std::uint32_t start = GetTickCount();
  const std::int32_t rank = CalcRankCount();
  rank_time_ = ElapsedTime(start);
  return rank;
}

std::int32_t TlxRankSearch::GetRankPresense() {
  if (!Matches()) return 0;
  if (rank_array_ && rank_limit_ != 0 && rank_mode_ == TRankMode::rmPresense) {
    const TRankEntry* entry = FindEntry(text_link_->GetLocation());
    return entry != nullptr ? entry->Rank : -1;
  }
  const std::uint32_t start = GetTickCount();
  const std::int32_t rank = CalcRankPresense();
  rank_time_ = ElapsedTime(start);
  return rank;
}

std::int32_t TlxRankSearch::GetRankPercent() {
  if (!Matches()) return 0;
  // The location is read before GetRankArray, because building the array walks the hits and moves
  // the text link.
  const std::int32_t location = text_link_->GetLocation();
  if (GetRankArray() == nullptr) return 0;
  const TRankEntry* entry = FindEntry(location);
  return entry != nullptr ? entry->Percent : -1;
}

}  // namespace lexhound
