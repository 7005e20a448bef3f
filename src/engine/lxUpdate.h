#pragma once

// Keeping an index current record by record: the updater hears of every insert, edit and delete of
// the text table, parses the record's text before and after, and sets or clears the record's bit in
// the sets of exactly the words that appeared or disappeared. Batches add or remove records one by
// one, and ClearLocations removes many records in one pass over the words table.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/lxBase.h"
#include "engine/lxCache.h"

namespace lexhound {

// The step of a record change in progress.
enum class TUpdateAction : std::uint8_t { uaNone = 0, uaStartEdit = 1, uaEndEdit = 2, uaDelete = 3, uaInsert = 4 };

// The record logic shared by the updater, the append engine and the client/server updaters.
//
// Record events, called by the dataset around its own (the text link stands on the record):
// BeforeInsert, BeforeEdit, AfterPost, BeforeDelete, AfterDelete, and AfterCancel when an insert or
// edit is abandoned. Each step enters esUpdate for its work and leaves it again, also on failure.
class TlxBaseUpdate : public TlxReadEngine {
  LEXHOUND_CLASS(TlxBaseUpdate, TlxReadEngine)

 public:
  // Creates and owns its bit-set holder.
  explicit TlxBaseUpdate(TComponent* owner = nullptr);
  ~TlxBaseUpdate() override;

  TUpdateAction Action() const { return action_; }

  // Prepares for a (new) table: the properties record is read again on the next step, and the
  // links, bit-set holder and cache are made ready at once.
  void Initialize() override;
  // Raises 30489 / 30490 for a missing link, reads the index's settings, then makes the omit words
  // known to the record's word list.
  void ReadProperties() override;
  // Marks the word by the step in progress (see the markers below); a word new to the record's new
  // text is set in the index at once.
  void HandleWord(const std::string& word) override;
  // An updater writes no properties record.
  void WriteProperties() override {}

  // Sets (value true) or clears the current location's bit in `word`'s set of the current segment.
  virtual void UpdateWord(const std::string& word, bool value) = 0;

  virtual void BeforeInsert();
  virtual void BeforeEdit();
  virtual void AfterPost();
  virtual void BeforeDelete();
  virtual void AfterDelete();
  // An insert or edit was cancelled: forgets the words of the record's old text, so that a delete
  // that follows starts afresh.
  virtual void AfterCancel();

  // Indexes the current record as a new one, with the check that its location may be added.
  void BatchAdd() { BatchAddPrim(true); }
  void BatchAddPrim(bool check);
  // Removes the current record's words from the index.
  void BatchDelete();
  // Removes every location of `locations` (bit i: location GetMinIndex() + i) from every words row
  // in one pass over the words table. The cache is not consulted: flush it first when it holds
  // changes.
  void ClearLocations(const TStBits* locations);

  TNotifyHandler AfterBatch;

 protected:
  // Markers of the record's word list: an omit word (kept across records), a word of the old text,
  // a word of the new text.
  static constexpr std::intptr_t kOmitWord = 0;
  static constexpr std::intptr_t kOldWord = 1;
  static constexpr std::intptr_t kNewWord = 2;

  virtual void DoAfterBatch();
  // Parses the current record into the word list; unless the step ends an edit, the markers of
  // the previous record are dropped first (omit words stay).
  void Process();
  // Clears the index bit of every word still marked as a word of the old text only.
  void DeleteWords();
  // The text link's location of the current record selects segment and offset.
  void SelectRecord();
  // Grows the bit set, work buffer and cache blocks when the current location lies above
  // `previous_highest`, the highest location the sets were sized for.
  void GrowFor(std::int32_t previous_highest);
  // Whether the words link keeps the locations of the records it indexes up to date through this
  // engine (an engine that applies requests of others cannot know which records exist).
  virtual bool KeepsLocations() const { return true; }
  // Tells the words link that the records at `locations` now exist or are gone.
  void NoteLocations(const std::vector<std::int32_t>& locations, bool exists);

  // Adds `word` to the record's word list with `marker`.
  void Mark(const std::string& word, std::intptr_t marker);
  // Drops every word of the list that has a marker (the omit words stay).
  void ForgetMarkedWords();

  TUpdateAction action_ = TUpdateAction::uaNone;
  TcvDictionary record_words_;
  // The words of record_words_ that carry a marker: a record's words are dropped one by one instead
  // of walking every slot of the list.
  std::vector<std::string> marked_;
};

// The word-level writing of the updater: each changed word's row is read, changed and written,
// through the cache when one is assigned.
class TlxCustomUpdate : public TlxBaseUpdate {
  LEXHOUND_CLASS(TlxCustomUpdate, TlxBaseUpdate)

 public:
  explicit TlxCustomUpdate(TComponent* owner = nullptr);

  // Raises 30476 when clearing a bit of a word the index does not hold.
  void UpdateWord(const std::string& word, bool value) override;
  // Writes every changed cached word, keeping the words cached.
  void WriteCache();
  // With a cache, changed words stay there until WriteCache, a segment change, Reset, a purge or
  // switching this off.
  bool DelayedWrites() const { return delayed_writes_; }
  void SetDelayedWrites(bool value);
  // Leaving a segment flushes the cache.
  void SetSegment(std::int32_t value) override;

 private:
  // Whether the change of the current location's bit in the set `found` (a stored or cached image;
  // null for a word without a row) goes through ChangeInList rather than the copy image `block`.
  bool ChangesInList(const void* found, const void* block);
  // Sets or clears the bit in the elements of `found` and caches the result, compressed, in place
  // of the fresh copy image `block` (which goes back; `block` becomes the new one). Returns the
  // set's count; at 0 nothing was cached in place of `block`.
  std::int32_t ChangeInList(const std::string& word, const void* found, void*& block, bool value);

  bool delayed_writes_ = false;
  std::vector<std::int32_t> elements_;
};

// The updater applications place beside their links and cache. Its settings: AfterBatch, Cache,
// DelayedWrites, OnAcceptWord, OnParseWord, OnStateChange, TextLink, Version, WordsLink; the index
// settings come from the properties record.
class TlxUpdate : public TlxCustomUpdate {
  LEXHOUND_CLASS(TlxUpdate, TlxCustomUpdate)

 public:
  explicit TlxUpdate(TComponent* owner = nullptr) : TlxCustomUpdate(owner) {}
};

}  // namespace lexhound
