#pragma once

// Appending to an index: after a bulk load at the end of the text table, only the records from a
// given location on are read; their words are collected in the cache as a build collects them, and
// each word's new locations are then merged into its words row with one read and one write per row.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/lxBits.h"
#include "engine/lxUpdate.h"

namespace lexhound {

// The append logic. The index settings come from the properties record, as for the updater; a
// cache is required.
//
// States during Execute: [] -> [esUpdate] -> [esUpdate, esReading] while the records are read ->
// [esUpdate] -> [esUpdate, esWriting] while the words rows are merged -> [esUpdate] -> []. Every
// state is left again also when the append fails.
//
// Offsets while reading count from AppendBase(), StartLocation() rounded down to a whole byte of
// the index's sets, so that the merge copies the collected sets bytewise. A segmented index is
// merged segment by segment: the collected sets span the whole appended range, and each touched
// segment's row receives its part.
class TlxCustomAppend : public TlxBaseUpdate {
  LEXHOUND_CLASS(TlxCustomAppend, TlxBaseUpdate)

 public:
  explicit TlxCustomAppend(TComponent* owner = nullptr);
  ~TlxCustomAppend() override;

  // Indexes the records from StartLocation() to the end of the text table into the existing index.
  // Raises 30488 without a cache, 30489 / 30490 without a link (before any state changes), 30480
  // when StartLocation() lies below the lowest location. Each word's locations from StartLocation()
  // on are replaced by those of the records read; the record locations stored beside the words
  // table follow. An abort while reading writes nothing.
  void Execute();

  // Records the current location in the word's set, once per record. Omit words of the index are
  // skipped, as in a build.
  void HandleWord(const std::string& word) override;
  // Records the current location in the set the cache collects for `word`; the sets being collected
  // only grow, so clearing (value false) raises 30480.
  void UpdateWord(const std::string& word, bool value) override;
  // A cache walk's event (TIterateEvent): merges the collected set `block` of `word` into its words
  // rows and gives the block back (also when aborted: nothing is written then).
  bool iAppend(const std::string& word, void* block, bool& del);

  std::int32_t StartLocation() const { return start_location_; }
  void SetStartLocation(std::int32_t value) { start_location_ = value; }
  std::int32_t AppendBase() const { return append_base_; }
  // The collected set of the word being merged.
  const TcvBits& AppendBits() const { return append_bits_; }
  // The cache's Counter before the current record: words stamped after it were seen in the record.
  std::int32_t StartStamp() const { return start_stamp_; }

 private:
  // Reads the records from StartLocation() on into the cache; returns the locations read.
  std::vector<std::int32_t> Collect();
  // Merges every cached word, in word order, and empties the cache.
  void Merge();
  // Merges the collected set `block` of `word` (a location list, a copy or a compressed image) into
  // its words rows; the block stays the caller's.
  void MergeWord(const std::string& word, void* block);
  // Writes the part of AppendBits() that falls in `segment` into the word's row of that segment.
  void MergeSegment(const std::string& word, std::int64_t segment);
  // The stored locations of the records: those read exist, stored ones above them that were not
  // read are gone.
  void NoteAppended(const std::vector<std::int32_t>& appended);

  TcvBits append_bits_;
  // The elements of the row being written.
  std::vector<std::int32_t> elements_;
  std::int32_t start_stamp_ = 0;
  std::int32_t start_location_ = 0;
  std::int32_t append_base_ = 0;
  // The real lowest and highest locations of the text table while Execute runs.
  std::int32_t lowest_ = 0;
  std::int32_t highest_ = 0;
};

// The append engine applications use. Its settings: AfterBatch, Cache, OnAcceptWord, OnParseWord,
// OnStateChange, StartLocation, TextLink, WordsLink.
class TlxAppend : public TlxCustomAppend {
  LEXHOUND_CLASS(TlxAppend, TlxCustomAppend)

 public:
  explicit TlxAppend(TComponent* owner = nullptr) : TlxCustomAppend(owner) {}
};

}  // namespace lexhound
