#pragma once

// The full build: walks every record of the text table in location order, collects each word's
// locations in the word cache and writes one words row per word (and segment) into a freshly
// created words table, followed by the index properties record.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/lxBase.h"

namespace lexhound {

namespace detail {
class TWordRecorder;
}

// The build logic. The convert engine derives from it; TlxMake is the component applications use.
//
// States during Execute: [esMake] -> [esMake, esReading] -> at each segment boundary
// [esMake, esWriting] -> [esMake, esReading] -> at the end [esMake, esWriting] -> [esMake] -> [].
// Leaving esMake writes the properties record and lets the words link add its indexes and commit;
// this happens also after an error or an abort.
class TlxCustomMake : public TlxEngine {
  LEXHOUND_CLASS(TlxCustomMake, TlxEngine)

 public:
  // The omit list holds at most this many lines.
  static constexpr int kMaxOmitWords = 500;
  static constexpr std::int16_t kDefaultLastSegment = 32767;

  // Creates and owns its bit-set holder, and hears of the reading and writing phases.
  explicit TlxCustomMake(TComponent* owner = nullptr);
  ~TlxCustomMake() override;

  // Builds the index. Raises 30488 (cache missing while the parameter "CacheRequired" is true),
  // 30489 (no text link) or 30490 (no words link) before any table is touched.
  virtual void Execute();
  // Prepares an empty index carrying the current settings without reading the text table: the
  // words link re-creates its table (unless its parameter "CreateDataSet" is false), the properties
  // record is written, then the link adds its indexes and commits. The update engines can then fill
  // the index record by record.
  void MakeProperties();
  // Writes every cached word with a block as a new row of the current segment and empties the cache.
  // Unless `final`, reading resumes afterwards (the omit words go back into the emptied cache). On
  // a machine with more than one core the sets of the rows are compressed on a second thread, a
  // few hundred rows ahead of the writing (unless the parameter "BackgroundCompressing" is false):
  // the bit-set holder belongs to that thread meanwhile, and events of the writing phase must
  // leave it alone (the cache is the writing's own: events may read it).
  void Post(bool final);

  // Records the current location in `word`'s set; a word repeated within one record is looked up
  // once (the cache counts its repeats as hits). The words of a record are recorded together once
  // it has been parsed (or when the cache is posted), so that the cache can load their entries all
  // at once. During Execute, on a machine with more than one core, they are recorded on a second
  // thread while the next records are parsed (unless the parameter "BackgroundRecording" is
  // false): the cache and the bit-set holder belong to that thread until the cache is posted.
  // Events of the reading phase may read the cache's counters and statistics (a walk of the cache
  // waits until the thread is idle) and may Abort, but must change neither the cache nor the
  // bit-set holder.
  void HandleWord(const std::string& word) override;
  void WriteProperties() override;
  // Stores the value (the make engine is the one engine on which Ansi is writable); always false in
  // the Unicode mode.
  void SetAnsi(bool value) override;
  // Stores the value; the Unicode mode sets Ansi to false.
  void SetUnicode(bool value) override;
  // Posts the cache before leaving a segment that has cached words.
  void SetSegment(std::int32_t value) override;
  // Raises 30501 for more than kMaxOmitWords lines and leaves the list unchanged then.
  void SetOmitList(const TStrings* list) override;

  void BeforeState(TlxEngine& engine, TEngineState state) override;
  void AfterState(TlxEngine& engine, TEngineState state) override;

  // When positive, one Execute processes at most this many records.
  std::int32_t CounterLimit() const { return counter_limit_; }
  void SetCounterLimit(std::int32_t value) { counter_limit_ = value; }
  // The range of segments to build. SetFirstSegment accepts 0 <= value <= LastSegment(),
  // SetLastSegment accepts value >= FirstSegment(); other values are ignored.
  std::int16_t FirstSegment() const { return first_segment_; }
  void SetFirstSegment(std::int16_t value);
  std::int16_t LastSegment() const { return last_segment_; }
  void SetLastSegment(std::int16_t value);
  // Records processed by the current (or last) Execute.
  std::int32_t ProcessedCount() const { return processed_count_; }
  // The cache's Counter taken just before the words of the last record were recorded.
  std::int32_t StartStamp() const { return start_stamp_.load(std::memory_order_relaxed); }

 protected:
  std::int32_t processed_count_ = 0;

 private:
  // Puts the omit words, upper-cased, into the cache without a block; duplicates are ignored.
  void AddOmitWords();
  // Positions the text link on the first record to build (that of FirstSegment on a segmented
  // index) and selects its location.
  void PositionTextLink();
  // Gives back every block still cached and empties the cache (after a failed build, so that the
  // next one does not start from stale sets).
  void DiscardCache();
  // Records one record's different words at `offset` (on the recording thread during Execute);
  // `repeats` counts their other occurrences.
  void RecordWords(const std::string* words, const std::uint32_t* hashes, std::size_t count, std::int32_t repeats,
                   std::int32_t offset);
  // Waits until the parsed records' words are in the cache.
  void WaitForRecording();
  // Writes every cached word's row, in word order, and empties the cache.
  void PostInWordOrder();
  void CheckWiring() const;

  std::atomic<std::int32_t> start_stamp_ = 0;
  std::int32_t counter_limit_ = 0;
  std::int16_t first_segment_ = 0;
  std::int16_t last_segment_ = kDefaultLastSegment;
  // The locations of the records read, from the lowest location on.
  std::unique_ptr<TcvBits> indexed_;
  std::unique_ptr<detail::TWordRecorder> recorder_;
};

// The build engine applications place beside their links and cache. Its settings: Ansi, Cache,
// CounterLimit, FirstSegment, LastSegment, MinWordLen, OmitList, OnAcceptWord, OnParseWord,
// OnStateChange, SegmentSize, TextLink, Version, WordsLink, WordDelims.
class TlxMake : public TlxCustomMake {
  LEXHOUND_CLASS(TlxMake, TlxCustomMake)

 public:
  explicit TlxMake(TComponent* owner = nullptr) : TlxCustomMake(owner) {}
};

}  // namespace lexhound
