#pragma once

// The index convert: copies an existing index into a new words table without reading the text table
// again, word by word through a read engine wired to the old words table, with the converter's own
// segmentation. Moves an index to another database or driver, or changes its segment size.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/lxMake.h"

namespace lexhound {

// The convert logic. Like a make, it re-creates the target words table, writes the properties
// record and lets the words link add its indexes; it needs no cache.
//
// Wiring: the converter's text link, words link (the target) and TlxBits holder, and Engine (the
// source) with its own text link, words link and TlxBits holder. Both engines use the same text link
// object, whose location range the two sets share; the two words links differ (they may lie in
// different databases).
//
// States during Execute: the source [] -> [esSearch] -> []; the converter [] -> [esMake] ->
// [esMake, esWriting] while the words are copied -> [esMake] -> [] (the words link adds esIndexing
// while it creates its indexes). The source is left first, so that its reading ends before the
// target's last commit and indexing.
class TlxCustomConvert : public TlxCustomMake {
  LEXHOUND_CLASS(TlxCustomConvert, TlxCustomMake)

 public:
  explicit TlxCustomConvert(TComponent* owner = nullptr);
  ~TlxCustomConvert() override;

  // The source: any read engine over the index to copy. Not owned; forgotten when it goes away. It
  // must not be running a search meanwhile.
  TlxReadEngine* Engine() const { return engine_; }
  void SetEngine(TlxReadEngine* value);

  // Copies every word of the source, or the first CounterLimit() source rows' words when that is
  // positive; an abort stops after the current word. Raises 30480 for wiring other than the above
  // before any table is touched. The source's stored locations of its records go with a complete
  // copy (see TlxWordsLink::SaveLocations) when it has them for the text link's current range.
  void Execute() override;
  // Takes the index settings from `source` (its properties record read first when it has not been):
  // WordPairs, MinWordLen, OmitList, the delimiters and Ansi. SegmentSize stays the converter's own.
  void CopyStoredProperties(TlxReadEngine& source);

  // On esMake: checks the wiring (30480) and sets the parameter "CacheRequired" to "0".
  void BeforeState(TlxEngine& engine, TEngineState state) override;

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  // The copy loop, from the source words link's current row: while rows remain, the converter is
  // not aborted and the CounterLimit allows, reads one word's complete set and writes it.
  // ProcessedCount() follows the source rows read.
  void ProcessWords();
  // Fills the elements of the current word's complete set (of the index's whole location range)
  // from the source's current row or rows; a segmented source also moves past the word's rows.
  void ReadElements(const TcvBits& source);
  // Writes the current word's elements as one row per non-empty segment of the converter's
  // SegmentSize; each row's set has the capacity of `target`, the converter's set (one segment, or
  // the whole range when not segmented). `like` is the source row's like key; when empty, the
  // converter's own like key of the word is stored.
  void WriteRecord(const std::string& word, const std::string& like, const TcvBits& target);

 private:
  // The 30480 checks of the wiring.
  void CheckConvertWiring() const;
  // After a complete copy: the source's stored locations of its records, when it has them for the
  // current location range, are stored for the target.
  void CopyLocations();

  TlxReadEngine* engine_ = nullptr;
  // The current word's elements, then, segment by segment, their offsets within their segment.
  std::vector<std::int32_t> elements_;
};

// The convert engine applications use. Its settings: CounterLimit, Engine, OnStateChange,
// SegmentSize, TextLink, WordsLink.
class TlxConvert : public TlxCustomConvert {
  LEXHOUND_CLASS(TlxConvert, TlxCustomConvert)

 public:
  explicit TlxConvert(TComponent* owner = nullptr) : TlxCustomConvert(owner) {}
};

}  // namespace lexhound
