/*
 * Adds keyed table access to the dataset link. Choosing an order switches the dataset's index, by
 * name or by field list, and sets key_field_. GotoWord locates a word, with or without a segment.
 * HintList gathers the distinct words before and after a position, each with its summed counts. A
 * make holds the table exclusively from the start of the phase until it is closed at the end, then
 * reopens it and orders it by word.
 */
#include "links/lxDS.h"

#include <vector>

#include "engine/lxConst.h"
#include "links/lxDSInt.h"

namespace lexhound {

TlxWordsBaseTableLink::TlxWordsBaseTableLink(TComponent* owner) : TlxWordsDataSetLink(owner) {}

void TlxWordsBaseTableLink::ClearFields() {
  TlxWordsDataSetLink::ClearFields();
  key_field_ = nullptr;
}

void TlxWordsBaseTableLink::Close() {
  TlxWordsDataSetLink::Close();
  // Close also forgets the order, so the next SetOrder applies the index again even for the same
  // value.
  properties_loaded_ = false;
  order_ = TOrder::orNone;
}

void TlxWordsBaseTableLink::SetOrder(TOrder value) {
  if (value == order_) return;
  switch (value) {
    case TOrder::orWord:
      key_field_ = word_field_;
      if (use_index_names_) {
        SetDataSetInfo(diIndexName, word_index_name_);
      } else {
        SetDataSetInfo(diIndexFieldNames, word_index_fields_);
      }
      break;
    case TOrder::orLike:
      // Like order needs both the lxLike field and an index name; otherwise it raises.
      if (like_field_ == nullptr || like_index_name_.empty()) RaiseLexhoundError(kErrLikeNotAvailable);
      key_field_ = like_field_;
      if (use_index_names_) {
        SetDataSetInfo(diIndexName, like_index_name_);
      } else {
        SetDataSetInfo(diIndexFieldNames, like_index_fields_);
      }
      break;
    case TOrder::orReverse:
      if (reverse_field_handle_ == nullptr || reverse_index_name_.empty())
        RaiseLexhoundError(kErrReverseNotAvailable);
      key_field_ = reverse_field_handle_;
      if (use_index_names_) {
        SetDataSetInfo(diIndexName, reverse_index_name_);
      } else {
        SetDataSetInfo(diIndexFieldNames, reverse_index_fields_);
      }
      break;
    case TOrder::orNone:
      // No order keeps lxWord as the key but leaves the dataset's current index unchanged.
      key_field_ = word_field_;
      break;
  }
  TlxWordsLink::SetOrder(value);
}

bool TlxWordsBaseTableLink::GotoWord(const std::string& word, std::int32_t segment, bool /*read_only*/) {
  TDataSet& data_set = ActiveDataSet();
  // Without lxSegment, or with a negative segment, only lxWord is matched; otherwise the word and
  // segment are matched through the word index's field list.
  if (segment_field_ == nullptr || segment < 0) return data_set.Locate("lxWord", {TValue(word)});
  return data_set.Locate(word_index_fields_, {TValue(word), TValue(segment)});
}

void TlxWordsBaseTableLink::HintList(const std::string& word, std::int32_t before, std::int32_t after,
                                     TStrings& list) {
  list.Clear();
  if (word.empty()) return;
  TDataSet& data_set = ActiveDataSet();
  PrepareScan(word, '\0', '\0');

  // Beyond the last word the start position is the end of the table: the backward walk then
  // begins with the last row, and nothing lies at or after the start.
  const bool start_at_end = data_set.Eof();
  TBookmark start = start_at_end ? TBookmark() : data_set.GetBookmark();
  detail::TFinally back([&] {
    if (start_at_end) {
      data_set.Last();
    } else if (!start.empty()) {
      data_set.GotoBookmark(start);
    }
    data_set.FreeBookmark(start);
  });

  if (before > 0) {
    std::string last;
    bool read = false;
    bool at_begin = false;
    std::int64_t sum = 0;
    // When starting past the end, the first row examined is the last row itself rather than the
    // one before it.
    bool take_current = start_at_end;
    if (take_current) data_set.Last();
    while (true) {
      // Stops once before distinct words are listed and a row of another word has been read. That
      // read closes the front word's total across all its rows.
      if (list.Count() >= before && read && last != list.Get(0)) break;
      if (take_current) {
        take_current = false;
        if (data_set.IsEmpty()) {
          at_begin = true;
          break;
        }
      } else {
        data_set.Prior();
        if (data_set.Bof()) {
          at_begin = true;
          break;
        }
      }
      // Rows with lxSize 0 or less are skipped without counting.
      if (GetIndexSize() <= 0) continue;
      last = GetWord();
      read = true;
      const std::int32_t count = GetWordCount();
      if (list.Count() == 0) {
        list.Add(last);
        sum = count;
      } else if (last != list.Get(0)) {
        // The finished word's total is stored as its object and counting restarts. The new word is
        // put at the front only while fewer than before words are listed.
        list.SetIntegerObject(0, static_cast<std::intptr_t>(sum));
        sum = count;
        if (list.Count() < before) list.Insert(0, last);
      } else {
        sum += count;
      }
    }
    // At the table's start no further row closes the front word, so its running total is stored
    // here.
    if (at_begin && list.Count() > 0) list.SetIntegerObject(0, static_cast<std::intptr_t>(sum));
    if (start_at_end) {
      data_set.Last();
    } else if (!start.empty()) {
      data_set.GotoBookmark(start);
    }
  }

  // The forward walk starts with the start row itself, so the word at the position is the first of
  // the after words. Nothing lies past the end.
  if (after > 0 && !start_at_end) {
    const int first_after = list.Count();
    std::string last;
    bool read = false;
    bool at_end = false;
    std::int64_t sum = 0;
    while (true) {
      const int listed = list.Count() - first_after;
      // Mirrors the backward walk: it stops once after words are listed and a row of a further
      // word has been read.
      if (listed >= after && read && last != list.Get(first_after + after - 1)) break;
      if (data_set.Eof()) {
        at_end = true;
        break;
      }
      if (GetIndexSize() > 0) {
        last = GetWord();
        read = true;
        const std::int32_t count = GetWordCount();
        if (listed == 0) {
          list.Add(last);
          sum = count;
        } else if (last != list.Get(list.Count() - 1)) {
          list.SetIntegerObject(list.Count() - 1, static_cast<std::intptr_t>(sum));
          sum = count;
          if (listed < after) list.Add(last);
        } else {
          sum += count;
        }
      }
      data_set.Next();
    }
    // At the end of the table no further row closes the last word, so its running total is stored
    // here.
    if (at_end && list.Count() > first_after)
      list.SetIntegerObject(list.Count() - 1, static_cast<std::intptr_t>(sum));
  }
}

void TlxWordsBaseTableLink::BeforeState(TlxEngine& engine, TEngineState state) {
  switch (state) {
    case TEngineState::esMake: {
      Close();
      TDataSet& data_set = SafeDataSet();
      // Exclusive use is taken before the base step recreates the table.
      DriverExclusive(data_set, true);
      try {
        TlxWordsDataSetLink::BeforeState(engine, state);
        Open();
      } catch (...) {
        // A make that cannot start leaves the table to others again.
        try {
          DriverExclusive(data_set, false);
        } catch (...) {
        }
        throw;
      }
      break;
    }
    case TEngineState::esUpdate:
    case TEngineState::esSearch:
      // The table is opened before the base step, which may read the properties row.
      Open();
      TlxWordsDataSetLink::BeforeState(engine, state);
      break;
    default:
      TlxWordsDataSetLink::BeforeState(engine, state);
      break;
  }
}

void TlxWordsBaseTableLink::AfterState(TlxEngine& engine, TEngineState state) {
  if (state != TEngineState::esMake) {
    TlxWordsDataSetLink::AfterState(engine, state);
    return;
  }
  {
    // Whether indexing succeeds or fails, the table is closed and exclusive use released once the
    // base step ends.
    detail::TFinally release([this] {
      Close();
      if (data_set_ != nullptr) DriverExclusive(*data_set_, false);
    });
    TlxWordsDataSetLink::AfterState(engine, state);
  }
  Open();
  // Ordered by word only when a word index was requested and the make was not aborted.
  if (!engine.Aborted() && BooleanParam("AddWordIndex", true)) SetOrder(TOrder::orWord);
}

}  // namespace lexhound
