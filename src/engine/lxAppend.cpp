#include "engine/lxAppend.h"

#include <algorithm>
#include <utility>

#include "engine/lxConst.h"
#include "engine/lxMakeImages.h"
#include "platform/Cleanup.h"

namespace lexhound {

using enum TEngineState;

TlxCustomAppend::TlxCustomAppend(TComponent* owner) : TlxBaseUpdate(owner), append_bits_(0) {
  state_mask_ += TEngineStates{esReading, esWriting};
}

TlxCustomAppend::~TlxCustomAppend() = default;

void TlxCustomAppend::Execute() {
  CheckNil(cache_, kErrCacheNotAssigned);
  CheckNil(text_link_, kErrTextLinkNotAssigned);
  CheckNil(words_link_, kErrWordsLinkNotAssigned);
  CheckNil(bits_, kErrInvalidParameter);
  words_link_->ResetCounters();
  TlxTextLink& text = *text_link_;
  // Declared before the state changes: whatever fails, the text link reports its real range again,
  // the index's segment size is back and the collected set lets go of the cache's block.
  bool range_moved = false;
  TFinally restore([this, &text, &range_moved] {
    append_bits_.SwitchBack();
    append_bits_.SetMax(0);
    if (range_moved) text.SetIndexRange(lowest_, highest_);
    // Sets collected for offsets from AppendBase must never reach the words table: after a failure
    // the cache is emptied without writing.
    cache_->Iterate([](const std::string&, void*, bool&) { return true; }, true, true);
  });
  TFinally leave([this] {
    SetState(State() - TEngineStates{esReading, esWriting});
    SetState(State() - esUpdate);
  });
  SetState(TEngineStates{esUpdate});
  // Words another engine left changed in a shared cache are written before it collects.
  FlushCache();

  lowest_ = text.GetMinIndex();
  highest_ = text.GetMaxIndex();
  if (start_location_ < lowest_) RaiseLexhoundError(kErrInvalidParameter);
  // The distance to the lowest location is cut to whole bytes: a multiple of 8 keeps every collected
  // bit at the same bit of its byte in the index's set.
  const std::int64_t distance = static_cast<std::int64_t>(start_location_) - lowest_;
  append_base_ = static_cast<std::int32_t>(lowest_ + (distance & ~std::int64_t{7}));
  if (start_location_ > highest_ || !text.GotoNearestLocation(start_location_)) return;
  std::vector<std::int32_t> appended;
  {
    // While reading, offsets count from AppendBase over the whole appended range, segmented or not.
    const std::int32_t index_segment_size = std::exchange(segment_size_, kNoSegments);
    TFinally segments_back([this, index_segment_size] { segment_size_ = index_segment_size; });
    text.SetIndexRange(append_base_, highest_);
    range_moved = true;
    bits_->SetCapacity(highest_ - append_base_ + 1);
    cache_->BeforeState(*this, esUpdate);
    ResizeBuffer(bits_->CompressBufferSize());
    appended = Collect();
    // A whole number of bytes: the copy images the cache holds have that size.
    append_bits_.SetMax((highest_ - append_base_) | 7);
  }
  text.SetIndexRange(lowest_, highest_);
  range_moved = false;
  // The sets of the index: one segment's capacity (the whole range when not segmented).
  bits_->BeforeState(*this, esUpdate);
  ResizeBuffer(bits_->CompressBufferSize());
  Merge();
  if (!Aborted()) NoteAppended(appended);
}

std::vector<std::int32_t> TlxCustomAppend::Collect() {
  TlxTextLink& text = *text_link_;
  std::vector<std::int32_t> appended;
  TFinally end_reading([this] { SetState(State() - esReading); });
  SetState(State() + esReading);
  action_ = TUpdateAction::uaInsert;
  TFinally idle([this] { action_ = TUpdateAction::uaNone; });
  while (!text.Eof() && !Aborted()) {
    // Selected here rather than by SetLocation, which keeps the offset of a location equal to the
    // last one it selected: that may have been counted from another base by an earlier run.
    location_ = text.GetLocation();
    segment_ = 0;
    SetOffset(static_cast<std::int32_t>(static_cast<std::int64_t>(location_) - append_base_));
    start_stamp_ = cache_->Counter();
    Process();
    appended.push_back(location_);
    DoAfterBatch();
    text.Next();
    Busy();
  }
  return appended;
}

void TlxCustomAppend::HandleWord(const std::string& word) {
  // The record's word list holds nothing but the index's omit words while appending.
  void* omit = nullptr;
  if (record_words_.Count() > 0 && record_words_.FastExists(word, omit)) return;
  UpdateWord(word, true);
}

void TlxCustomAppend::UpdateWord(const std::string& word, bool value) {
  // Locations are only ever added to the sets being collected.
  if (!value || cache_ == nullptr) RaiseLexhoundError(kErrInvalidParameter);
  // A word already stamped after StartStamp was recorded for this record.
  if (cache_->RecordLocation(word, offset_, start_stamp_, *bits_)) cache_->Compress(*this);
}

void TlxCustomAppend::Merge() {
  TFinally end_writing([this] { SetState(State() - esWriting); });
  SetState(State() + esWriting);
  // The cache walks in hash order; merged in word order, the rows are read and rewritten page after
  // page of the words table instead of at random pages. The blocks leave the cache first and are
  // given back one by one as their words are merged, the rest also when a row fails.
  std::vector<std::pair<std::string, void*>> rows = detail::TakeInWordOrder(*cache_);
  std::size_t merged = 0;
  TFinally free_unmerged([this, &rows, &merged] {
    for (std::size_t i = merged; i < rows.size(); ++i) cache_->FreeMemory(rows[i].second);
  });
  for (; merged < rows.size() && !Aborted(); ++merged) {
    MergeWord(rows[merged].first, rows[merged].second);
    cache_->FreeMemory(rows[merged].second);
  }
}

bool TlxCustomAppend::iAppend(const std::string& word, void* block, bool& del) {
  if (block == nullptr) return true;
  // When a row fails, the block stays the cache's, which Execute empties.
  if (!Aborted()) MergeWord(word, block);
  cache_->FreeMemory(block);
  del = true;
  return true;
}

void TlxCustomAppend::MergeWord(const std::string& word, void* block) {
  TFinally let_go([this] { append_bits_.SwitchBack(); });
  if (image::IsList(block)) {
    // A list holds the offsets themselves, ascending.
    append_bits_.ClearBits();
    const std::int32_t n = -image::ReadInt(block, image::kCount);
    const auto* elements = static_cast<const std::uint8_t*>(block) + image::kListElements;
    for (std::int32_t i = 0; i < n; ++i) append_bits_.SetBit(image::ReadInt(elements, 4 * static_cast<std::size_t>(i)));
  } else if (image::ReadInt(block, image::kCount) < 0 ||
             image::ReadInt(block, image::kSize) != append_bits_.CopyBufferSize()) {
    append_bits_.DecompressFrom(block);
  } else {
    append_bits_.SwitchTo(block);
  }
  const std::int64_t range = static_cast<std::int64_t>(highest_) - lowest_;
  const std::int64_t first = static_cast<std::int64_t>(start_location_) - lowest_;
  for (std::int64_t segment = first / segment_size_; segment <= range / segment_size_; ++segment)
    MergeSegment(word, segment);
}

void TlxCustomAppend::MergeSegment(const std::string& word, std::int64_t segment) {
  // Offsets below are counted from the lowest location; collected bit e stands for offset e + shift.
  const std::int64_t shift = static_cast<std::int64_t>(append_base_) - lowest_;
  const std::int64_t segment_first = segment * segment_size_;
  const std::int64_t segment_last = std::min<std::int64_t>(segment_first + segment_size_ - 1,
                                                           static_cast<std::int64_t>(highest_) - lowest_);
  const std::int64_t from =
      std::max<std::int64_t>(static_cast<std::int64_t>(start_location_) - lowest_, segment_first);
  const auto collected_from = static_cast<std::int32_t>(from - shift);
  const std::int32_t next =
      append_bits_.BitIsSet(collected_from) ? collected_from : append_bits_.NextSet(collected_from);
  const bool collected = next >= 0 && next + shift <= segment_last;
  TlxWordsLink& words = *words_link_;
  auto* bits = dynamic_cast<TlxBits*>(bits_);
  CheckNil(bits, kErrInvalidParameter);
  const TcvBits& main = bits->Bits();
  const auto stored_segment = static_cast<std::int32_t>(segment);
  const bool found = words.GotoWord(word, stored_segment, false);
  if (!found && !collected) return;
  // The new set as its elements: those the row holds below `from`, then the ones just read, which
  // replace what the row held from `from` on. Built from elements, the image costs time in them
  // rather than in the segment's capacity.
  const auto kept_below = static_cast<std::int32_t>(from - segment_first);
  elements_.clear();
  if (found) {
    words.ReadData(Buffer(), BufferSize());
    TcvBits::ElementsOf(Buffer(), main.Max(), elements_);
    elements_.erase(std::lower_bound(elements_.begin(), elements_.end(), kept_below), elements_.end());
  }
  for (std::int32_t e = next; e >= 0 && e + shift <= segment_last; e = append_bits_.NextSet(e))
    elements_.push_back(static_cast<std::int32_t>(e + shift - segment_first));
  if (elements_.empty()) {
    if (found) words.Delete();
    return;
  }
  const auto save_image = [this, &main] {
    TcvBits::CompressList(elements_.data(), static_cast<std::int32_t>(elements_.size()), main.ByteSize(), Buffer());
    words_link_->SaveData(Buffer());
  };
  if (!found) {
    InsertImage(word, like_key_(word), stored_segment, save_image);
    return;
  }
  words.Edit();
  save_image();
  words.Post();
}

void TlxCustomAppend::NoteAppended(const std::vector<std::int32_t>& appended) {
  if (appended.empty() || words_link_ == nullptr) return;
  NoteLocations(appended, true);
  // Stored records at or above StartLocation that were not read are gone; when the stored
  // locations cannot be read for the table's range, nobody can tell, and they are forgotten.
  TcvBits stored(highest_ - lowest_);
  if (!words_link_->LoadLocations(lowest_, highest_, stored)) {
    words_link_->ForgetLocations();
    return;
  }
  TcvBits read(highest_ - lowest_);
  for (std::int32_t location : appended) read.SetBit(location - lowest_);
  std::vector<std::int32_t> gone;
  const std::int32_t first = start_location_ - lowest_;
  for (std::int32_t bit = stored.FirstSet(); bit >= 0; bit = stored.NextSet(bit))
    if (bit >= first && !read.BitIsSet(bit)) gone.push_back(lowest_ + bit);
  if (!gone.empty()) NoteLocations(gone, false);
}

}  // namespace lexhound
