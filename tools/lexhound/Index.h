#pragma once

// What the commands share: the wiring of a search over an existing index, converting
// between the terminal's UTF-8 and the engine's code page, and Ctrl-C.

#include <cstdint>
#include <functional>
#include <string>

#include "Database.h"
#include "Options.h"
#include "engine/lxCache.h"
#include "links/lxDSLayout.h"
#include "search/lxRank.h"

namespace lexhound::cli {

// Every location of an index counts from the lowest key of the records it was built from: when that
// record is gone the index no longer fits its table. TCliError (status 1) when the build stored its
// lowest key and the table's lowest key `lowest` differs from it.
void CheckLowestRecord(TIndexDatabase& database, const std::string& words, std::int32_t lowest);

// Statistics of a words table.
struct TWordsTableStats {
  std::int64_t words = 0;         // distinct words
  std::int64_t rows = 0;          // rows without the properties row
  std::int64_t stored_bytes = 0;  // bytes of the stored location sets (-1: not counted)
};
TWordsTableStats WordsTableStats(TIndexDatabase& database, const std::string& words);
// The words and rows of a table that a make has just written, without the stored bytes: every row
// but the properties row holds a set, and without segments each word has one row, so only a
// segmented table needs its rows read.
// A text table read in blocks of records (over SQL) is read in blocks no larger than a segment of
// `segment_size` records (0: one segment).
void FitBlocksToSegments(TlxTextDataSetLink& text, std::int64_t segment_size);
TWordsTableStats MadeTableStats(TIndexDatabase& database, const std::string& words, bool segmented);

// A search wired to an existing index: text link, words link and word cache over the two tables.
// Open() runs an empty search so that the index's stored settings (fields, key, word rules) are
// loaded; afterwards they are readable on the search and the links.
class TIndexSession {
 public:
  TIndexSession(TIndexDatabase& database, const std::string& table, const std::string& words);
  ~TIndexSession();

  // Unless `check_lowest` is false, TCliError when the index's lowest record is gone (see
  // CheckLowestRecord).
  void Open(bool check_lowest = true);
  TlxSearch& Search() { return *search_; }
  TlxTextDataSetLink& TextLink() { return *text_link_; }
  TlxWordsDataSetLink& WordsLink() { return *words_link_; }
  const std::string& TableName() const { return table_; }
  const std::string& WordsTableName() const { return words_; }

  // The engine's form of a UTF-8 text (Windows-1252 when the index is built with Ansi on) and back.
  std::string ToEngine(const std::string& utf8) const;
  std::string FromEngine(const std::string& text) const;
  // A text field's value as UTF-8.
  static std::string FieldText(const TField& field);

 private:
  TIndexDatabase* database_;
  std::string table_, words_;
  TComponent owner_;
  TlxTextDataSetLink* text_link_ = nullptr;
  TlxWordsDataSetLink* words_link_ = nullptr;
  TlxCache* cache_ = nullptr;
  TlxSearch* search_ = nullptr;
};

// Ctrl-C: while installed, the first SIGINT only sets a flag, which the engine's Busy hook turns into
// `engine.Abort()`; a second SIGINT ends the program the usual way.
class TInterruptGuard {
 public:
  explicit TInterruptGuard(TlxEngine& engine);
  ~TInterruptGuard();
  static bool Interrupted();
  // Called from the engine's Busy (the message-pump hook) in addition to the abort check.
  std::function<void()> OnBusy;
};

}  // namespace lexhound::cli
