#pragma once

// The last classes of the search chain: navigation over the hits (TlxNavSearch), ranking by the
// matching words found in each hit's text (TlxRankSearch), and TlxSearch, the search component
// applications use.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "search/lxLogic.h"
#include "search/lxReadAhead.h"

namespace lexhound {

enum class TFindType : std::uint8_t { ftFirst = 0, ftNext = 1, ftPrior = 2, ftLast = 3 };

// rmCount: the weighted number of occurrences of matching words; rmPercent: ranked as rmCount, the
// match maker reports the percent; rmPresense: the number of distinct matching words present.
enum class TRankMode : std::uint8_t { rmNone = 0, rmCount = 1, rmPercent = 2, rmPresense = 3 };

// One entry of the rank array.
struct TRankEntry {
  std::int32_t Location = 0;
  std::uint16_t Rank = 0;
  // Rank * 100 / the highest rank, truncated.
  std::uint16_t Percent = 0;
};

// The weight of one occurrence of a matching word.
using TRankWordEvent = std::function<std::int32_t(TObject* sender, const std::string& word)>;

class TlxNavSearch : public TlxLogicSearch {
  LEXHOUND_CLASS(TlxNavSearch, TlxLogicSearch)

 public:
  explicit TlxNavSearch(TComponent* owner = nullptr);

  // Each moves the text link to a hit and returns whether it stands on one; past either end, or on a
  // record that cannot be reached, false and the record pointer stays.
  bool FindFirst() { return FindPrim(TFindType::ftFirst); }
  bool FindNext() { return FindPrim(TFindType::ftNext); }
  bool FindPrior() { return FindPrim(TFindType::ftPrior); }
  bool FindLast() { return FindPrim(TFindType::ftLast); }
  // Location order (its reverse with soNavReverse), continuing from the text link's current record.
  virtual bool FindPrim(TFindType find_type);
  // True when the text link's current record is a hit.
  bool Matches();
  // The records that a walk over the hits (FindFirst, then FindNext, or backward) asks a text link
  // that reads ahead (from a server, or from an SQLite file within a run of reads) to read at first;
  // each later window reads twice as many, up to 256. An application that shows a page of hits does
  // best with a page's worth; 0 reads each record as it is reached. 16 by default.
  std::size_t FirstReadAhead() const { return read_ahead_.FirstWindow(); }
  void SetFirstReadAhead(std::size_t value) { read_ahead_.SetFirstWindow(value); }

 protected:
  void BeforeSearch() override;
  // The text link's current location, or false when it has none.
  bool CurrentLocation(std::int32_t& location);

  // What the walks over the hits told the text link to read ahead.
  detail::TReadAhead read_ahead_;
};

class TlxRankSearch : public TlxNavSearch {
  LEXHOUND_CLASS(TlxRankSearch, TlxNavSearch)

 public:
  static constexpr std::int32_t kMaxRankEntries = 8000;
  static constexpr std::uint32_t kMaxRankLimit = 536870911;

  explicit TlxRankSearch(TComponent* owner = nullptr);
  ~TlxRankSearch() override;

  TRankMode RankMode() const { return rank_mode_; }
  // A change from or to rmPresense frees the rank array.
  void SetRankMode(TRankMode value);
  std::uint32_t RankLimit() const { return rank_limit_; }
  // Values above 536870911 are ignored; 0 switches ranking off.
  void SetRankLimit(std::uint32_t value);

  // The rank array, built on first use after a search; null without hits, with RankLimit 0, or when
  // building it failed.
  const TRankEntry* GetRankArray();
  std::int32_t RankCount() const { return rank_size_; }
  std::int32_t RankCursor() const { return rank_cursor_; }
  // Milliseconds spent in the last ranking.
  std::uint32_t RankTime() const { return rank_time_; }

  // The rank of the current record: 0 when it is no hit, -1 when it is a hit the array lacks.
  std::int32_t GetRankCount();
  std::int32_t GetRankPresense();
  std::int32_t GetRankPercent();

  void FreeRankArray();
  void SortRankArray();
  // The weighted occurrences of matching words in the current record.
  std::int32_t CalcRankCount();
  // The number of distinct matching words in the current record.
  std::int32_t CalcRankPresense();

  // Rank order, unless ranking is off or soNavNatural is set.
  bool FindPrim(TFindType find_type) override;
  void BeforeSearch() override;
  // Frees the rank array when soNavNatural or soNavReverse change.
  void SetSearchOptions(TSearchOptions value) override;
  // While locating, the proximity step; otherwise counts matching words for ranking.
  void ProcessWord(const std::string& word, bool upper_case) override;
  // While scoring, counts the matching words in the text's bytes where they tell (see Score).
  bool NeedsWords(std::string_view text) override;

  TRankWordEvent OnRankWord;

 protected:
  // Resets every score, lets the text link process the current record and returns the scores' sum
  // (weighted) or the number of words scored (distinct).
  std::int32_t Score(bool distinct);
  const TRankEntry* FindEntry(std::int32_t location) const;

  TRankMode rank_mode_ = TRankMode::rmNone;
  std::uint32_t rank_limit_ = kMaxRankEntries;
  std::unique_ptr<TRankEntry[]> rank_array_;
  std::int32_t rank_size_ = 0;
  std::int32_t rank_cursor_ = -1;
  std::uint32_t rank_time_ = 0;
  std::string rank_word_;
  // The shapes of the matching words while Score runs (when `scoring_`).
  detail::TWordShapes rank_shapes_;
  // While Score runs: the matching words, with their records, that a text's bytes are searched for
  // instead of cutting it into words; empty when only cutting tells (weights, a dictionary comparing
  // by locale, more words than kMaxCountedWords, a word as long as the cut).
  std::vector<std::pair<std::string, TMatchingWord*>> counted_words_;
  static constexpr std::size_t kMaxCountedWords = 8;
  bool scoring_ = false;
};

// The search component: the whole chain with every setting published.
class TlxSearch : public TlxRankSearch {
  LEXHOUND_CLASS(TlxSearch, TlxRankSearch)

 public:
  explicit TlxSearch(TComponent* owner = nullptr) : TlxRankSearch(owner) {}
};

}  // namespace lexhound
