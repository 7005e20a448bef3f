#pragma once

// The first four classes of the search chain. Each adds one ability to its parent:
//
//   TlxBasicSearch      query splitting, word look-up, AND / OR / NOT, matching words, time limit
//   TlxModeSearch       new search, narrow, widen
//   TlxWildSearch       wildcards, like (sound-alike) search, accent folding
//   TlxProximitySearch  phrase and near verification in the record texts, field subsets
//
// A search turns SearchFor into the result bit set: bit i stands for the location
// TextLink()->GetMinIndex() + i.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/lxBase.h"
#include "engine/lxBits.h"
#include "engine/lxCache.h"
#include "engine/lxUtils.h"
#include "platform/Set.h"
#include "platform/Strings.h"

namespace lexhound {

class TWildMatcher;

// How the words of a query combine. Ordinals are compared: 0..3 intersect (the result starts full and
// each word is ANDed in), 4..5 unite (the result starts empty and each word is ORed in), 6..7 are
// expressions.
enum class TSearchLogic : std::uint8_t {
  slAnd = 0,
  slPhrase = 1,
  slNear = 2,
  slLike = 3,
  slOr = 4,
  slNot = 5,
  slExpression = 6,
  slSmart = 7,
};

enum class TSearchOption : std::uint8_t { soLazyPhrase = 0, soNavNatural = 1, soNavReverse = 2 };
using TSearchOptions = TSet<TSearchOption>;

// How a new result combines with the previous one.
enum class TSearchMode : std::uint8_t { smSearch = 0, smNarrow = 1, smWiden = 2 };

constexpr bool IsIntersecting(TSearchLogic logic) { return logic <= TSearchLogic::slLike; }
constexpr bool IsUniting(TSearchLogic logic) {
  return logic == TSearchLogic::slOr || logic == TSearchLogic::slNot;
}

// The record kept for each index word that matched the query. Held by the matching-words dictionary,
// which owns it.
struct TMatchingWord {
  // The position counter when the word last matched.
  std::int16_t QueryPosition = 0;
  // Occurrences counted while ranking one record.
  std::int16_t Score = 0;
  // Records of the word's set when it first matched.
  std::int32_t RecordCount = 0;
};

namespace detail {

// The lengths and first bytes of a set of words. Most words of a text are none of a query's: told
// apart by their length or first byte, they cost no hashing.
class TWordShapes {
 public:
  void Clear() {
    lengths_ = 0;
    firsts_.fill(0);
  }
  void Add(std::string_view word) {
    lengths_ |= LengthBit(word.size());
    if (!word.empty()) {
      const auto c = static_cast<unsigned char>(word[0]);
      firsts_[c >> 6] |= std::uint64_t{1} << (c & 63);
    }
  }
  // False when no word of the set has the length of `word` or, with `by_first`, its first byte.
  bool MayHold(std::string_view word, bool by_first) const {
    if ((lengths_ & LengthBit(word.size())) == 0) return false;
    if (!by_first || word.empty()) return true;
    const auto c = static_cast<unsigned char>(word[0]);
    return ((firsts_[c >> 6] >> (c & 63)) & 1) != 0;
  }

 private:
  // Lengths from 63 up share the last bit.
  static std::uint64_t LengthBit(std::size_t length) {
    return std::uint64_t{1} << (length < 63 ? length : 63);
  }

  std::uint64_t lengths_ = 0;
  std::array<std::uint64_t, 4> firsts_{};
};

}  // namespace detail

// May change a query word before it is looked up.
using TPreviewWordEvent = std::function<void(TObject* sender, std::string& word)>;

class TlxBasicSearch : public TlxReadEngine {
  LEXHOUND_CLASS(TlxBasicSearch, TlxReadEngine)

 public:
  // Longest query word the built-in splitter passes on.
  static constexpr int kMaxQueryWordLength = 40;

  explicit TlxBasicSearch(TComponent* owner = nullptr);
  ~TlxBasicSearch() override;

  // Runs one search of SearchFor inside the state {esSearch}. AfterSearch runs also when the search
  // raises; the state is left in every case.
  virtual void Execute();

  // --- Results, valid after Execute until the next Execute or Reset.
  std::int32_t MatchCount() const;
  // Times a word matched during the last search (chain).
  std::int32_t WordCount() const { return word_count_; }
  std::int32_t MatchingWordCount() const { return matching_words_.Count(); }
  // Clears `list`, then adds the location of every hit, ascending. Nothing for null.
  void MatchingLocations(std::vector<std::int32_t>* list) const;
  // Clears `strings`, then adds every matching word that has a record and a query position >= 0,
  // with the query position as the line's integer object, in dictionary order. Nothing for null.
  void MatchingWords(TStrings* strings);
  // Every dictionary entry, also those without a record, with the record pointer as object.
  void MatchingWordsEx(TStrings* strings);
  // Query words searched but not in the index, in query order.
  const TStringList& MissingWords() const { return missing_words_; }
  std::int32_t SearchedCount() const { return searched_count_; }
  std::int32_t IgnoredCount() const { return ignored_count_; }
  // Milliseconds the last search took (during a search: its start tick).
  std::uint32_t SearchTime() const { return search_time_; }
  // The result: bit i is location TextLink()->GetMinIndex() + i.
  TcvBits& ResultBits() { return result_; }
  const TcvBits& ResultBits() const { return result_; }
  TcvDictionary& MatchingWordsDictionary() { return matching_words_; }
  // The matching-word record of `word`, or null (absent, or present without a record).
  TMatchingWord* FindMatchingWord(std::string_view word);
  // Where the words of `text` that the last search matched lie, in bytes of `text`: the text in the
  // engine's form (UTF-8 in the Unicode mode, else the code page), cut into words and to the words
  // table's width as the index cut them; a word counts as MatchingWords lists it.
  std::vector<TWordSpan> MatchedWordSpans(std::string_view text);

  // --- Settings.
  const std::string& SearchFor() const { return search_for_; }
  void SetSearchFor(const std::string& value) { search_for_ = value; }
  TSearchLogic SearchLogic() const { return search_logic_; }
  void SetSearchLogic(TSearchLogic value) { search_logic_ = value; }
  TSearchOptions SearchOptions() const { return search_options_; }
  virtual void SetSearchOptions(TSearchOptions value);
  // Milliseconds; 0 = no limit.
  std::uint32_t TimeLimit() const { return time_limit_; }
  void SetTimeLimit(std::uint32_t value) { time_limit_ = value; }

  // --- Steps of a search (overridden along the chain).
  virtual void BeforeSearch();
  virtual void AfterSearch();
  virtual void PrepareBits();
  virtual void Search(const std::string& text);
  virtual void SearchWord(std::string word);
  virtual bool IgnoreWord(const std::string& word);
  virtual void FindWord(const std::string& word);
  virtual void DoPreviewWord(std::string& word);
  virtual void DoSearch();
  // Fires OnTimeout, or aborts the engine when it is unassigned.
  virtual void DoTimeout();

  // Shrinks the result to 8 bits, then the read engine's reset.
  void Reset() override;
  // Makes the index properties be read again.
  void Initialize() override;
  // Searches index nothing and write no properties record.
  void HandleWord(const std::string& word) override;
  void WriteProperties() override;

  // Inverts the result within the records that exist: a location without a record never becomes a
  // hit. Which records exist is read once per search, when first needed: from the words link when
  // the build stored it, else from the text link.
  void InvertResult();
  // True when no word was searched and the logic is not slNot.
  bool Ignored() const;
  // Calls DoTimeout once TimeLimit milliseconds have passed since the search began.
  void CheckTime();
  // Records that `word` matched, with the record count of its set.
  void MatchingWord(const std::string& word, std::int32_t count);
  // Loads `word`'s cached set into the work bits; false without a cache or on a miss.
  bool GetCacheBits(const std::string& word);
  // Caches a copy of the work bits under `word`.
  void AddBits(const std::string& word);

  TPreviewWordEvent OnPreviewWord;
  // Once per scanned word row or verified record.
  TNotifyHandler OnSearch;
  TNotifyHandler OnTimeout;

 protected:
  // Runs `search`, then AfterSearch, also when `search` raises; a search that raises leaves an empty
  // result.
  void SearchThenAfter(const std::function<void()>& search);
  // Frees every matching-word record and empties the dictionary.
  void ClearMatchingWords();
  // Splits `text` as the query splitter does (OnParseWord with wildcards, or the built-in splitter
  // cutting to 40 characters over the query delimiters), calling on_word for every word, the final
  // empty word of a text ending in delimiters included.
  void SplitQuery(std::string& text, const std::function<void(std::string&)>& on_word);
  // The work bits: the set inside the engine's bit-set holder, loaded by ReadBits.
  TcvBits& WorkBits();
  // Combines the work bits into the result under the current logic.
  void CombineWork();

  TlxBits* own_bits_ = nullptr;
  TcvBits result_;
  // The locations of the records that exist, sized like the result; valid while existing_read_.
  TcvBits existing_;
  bool existing_read_ = false;
  TcvBits* work_ = nullptr;
  TcvDictionary matching_words_;
  TStringList missing_words_;
  std::int32_t searched_count_ = 0;
  std::int32_t ignored_count_ = 0;
  std::int32_t word_count_ = 0;
  std::int16_t position_ = 0;
  TCharSet query_delims_;
  std::string search_for_;
  TSearchLogic search_logic_ = TSearchLogic::slAnd;
  TSearchOptions search_options_;
  std::uint32_t time_limit_ = 0;
  std::uint32_t search_time_ = 0;
  std::uint32_t start_tick_ = 0;
};

class TlxModeSearch : public TlxBasicSearch {
  LEXHOUND_CLASS(TlxModeSearch, TlxBasicSearch)

 public:
  explicit TlxModeSearch(TComponent* owner = nullptr);
  ~TlxModeSearch() override;

  TSearchMode SearchMode() const { return search_mode_; }
  void SetSearchMode(TSearchMode value) { search_mode_ = value; }

  void PrepareBits() override;
  // Combines the saved previous result back in (OR when widening, AND otherwise), then the inherited
  // AfterSearch.
  void AfterSearch() override;

  // The previous result while a narrowing or widening search runs; null otherwise.
  TcvBits* SavedBits() const { return saved_.get(); }

 protected:
  TSearchMode search_mode_ = TSearchMode::smSearch;
  std::unique_ptr<TcvBits> saved_;
};

class TlxWildSearch : public TlxModeSearch {
  LEXHOUND_CLASS(TlxWildSearch, TlxModeSearch)

 public:
  explicit TlxWildSearch(TComponent* owner = nullptr);

  char AnyChar() const { return any_char_; }
  // Taken only when it differs from both AnyChar and OneChar and is not kUnmappedChar.
  void SetAnyChar(char value);
  char OneChar() const { return one_char_; }
  void SetOneChar(char value);
  // Folds accented letters (Normalize) when matching; every query word is then scanned.
  bool International() const { return international_; }
  void SetInternational(bool value) { international_ = value; }

  // Keeps the wildcard characters inside query words.
  void BeforeSearch() override;
  void SearchWord(std::string word) override;
  bool IgnoreWord(const std::string& word) override;
  // Replaces the word by its like key and scans the like order.
  virtual void LikeWord(std::string& word);
  // ORs the sets of every words row whose key matches the word (a pattern when it holds AnyChar or
  // OneChar), scanning only the key range the pattern allows, and combines them into the result.
  virtual void ScanWord(std::string& word);

  bool HasWildcard(std::string_view word) const;

 protected:
  char any_char_ = '*';
  char one_char_ = '?';
  bool international_ = false;
};

class TlxProximitySearch : public TlxWildSearch {
  LEXHOUND_CLASS(TlxProximitySearch, TlxWildSearch)

 public:
  explicit TlxProximitySearch(TComponent* owner = nullptr);
  ~TlxProximitySearch() override;

  // Words apart that still count as near; only values above 0 are taken.
  std::int32_t NearWord() const { return near_word_; }
  void SetNearWord(std::int32_t value);

  // The inherited search, then the locate phase when the text link searches a field subset or the
  // logic is slPhrase or slNear.
  void Search(const std::string& text) override;
  // The locate phase: verifies the candidates of the result in their record texts.
  virtual void LocateWords(std::string& text);
  // While locating, feeds one word of a record's text to the matcher.
  void ProcessWord(const std::string& word, bool upper_case) override;
  // Before each field of a record: phrases and windows never span fields.
  void ResetProximity() override;
  // While locating: none once the record is found; for a phrase that a text's bytes can tell, none
  // (the bytes decide) or only a text whose bytes may hold it.
  bool NeedsWords(std::string_view text) override;
  // The expected length of a text word continuing the phrase at list entry `index`.
  void SetLocateLen(std::int32_t index);

  // The verdict for the record being read.
  bool Found() const { return found_; }

 protected:
  // Feeds one (upper-cased) text word to the phrase, near or all-words step.
  void LocateWord(const std::string& word);
  // The locate-list entries `word` stands for: those whose word it equals (folded when
  // International) or whose pattern it matches, and the one the matching-words dictionary gives.
  // Fills matches_ (ascending); returns whether there is any.
  bool QueryIndexes(const std::string& word);
  void PhraseStep();
  void NearStep();
  void AllWordsStep();
  // Builds the locate list of `text` (already folded).
  void BuildLocateList(std::string& text);
  void ClearLocateList();
  // Reads each candidate's text and keeps or drops it.
  void VerifyCandidates();
  // Sets phrase_check_ for the phrase of the locate list.
  void PreparePhraseCheck();
  // Whether the locate list's words stand in `text` (upper-cased) one after the other, each a whole
  // word, with delimiters alone between them.
  bool PhraseInText(std::string_view text) const;
  // Whether a text word that equals `word` is always the whole word as the text has it: shorter than
  // the width that the word cutter and the words table cut words to.
  bool NeverCut(const std::string& word);
  // Where the next occurrence of `word` as a whole word of `text` (between delimiters or the text's
  // ends) begins, from `from` on; npos when there is none.
  std::size_t FindWholeWord(std::string_view text, std::string_view word, std::size_t from) const;
  // Whether the pair token of the two locate-list words could also stand for another split of
  // their joined text that may occur in the texts.
  bool PairAmbiguous();

  struct TLocateEntry {
    std::string word;
    std::int32_t counter = 0;
    bool wild = false;
    // The length a text word must have to be this word: 0 when the word holds AnyChar.
    std::int32_t length = 0;
  };

  std::int32_t near_word_ = 8;
  std::vector<TLocateEntry> locate_list_;
  // The matcher of each pattern entry (null for plain words).
  std::vector<std::unique_ptr<TWildMatcher>> matchers_;
  // The locate-list entries of each distinct plain word, ascending.
  std::unordered_map<std::string, std::vector<std::int32_t>> exact_index_;
  bool has_patterns_ = false;
  bool repeated_words_ = false;
  // What the bytes of a candidate's text tell of the phrase (PhraseInText): nothing (patterns, folded
  // or replaced words, words of the application's own cutting), which texts cannot hold it, or
  // whether the text holds it.
  enum class TPhraseCheck { kNone, kRejects, kDecides };
  TPhraseCheck phrase_check_ = TPhraseCheck::kNone;
  bool found_ = false;
  // The phrase attempts still alive: active_[k] when the words read so far end with list[0..k-1].
  std::vector<std::uint8_t> active_;
  std::vector<std::uint8_t> next_active_;
  std::int32_t active_count_ = 0;
  std::int32_t phrase_position_ = 0;
  std::int32_t expected_length_ = 0;
  std::vector<std::int32_t> matches_;
  std::string fold_;
  // Without patterns, a text word can stand for an entry only when its length is that of a key of
  // the matching-words dictionary or of the exact index and, when not International, its first
  // byte is that of such a key. Taken from the dictionary of `shapes_count_` entries (-1: not yet).
  detail::TWordShapes shapes_;
  std::int32_t shapes_count_ = -1;
};

}  // namespace lexhound
