#include "engine/lxMake.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "engine/lxBits.h"
#include "engine/lxConst.h"
#include "engine/lxMakeImages.h"
#include "engine/lxMakeRecorder.h"
#include "platform/Cleanup.h"
#include "platform/Streams.h"

namespace lexhound {

using enum TEngineState;

TlxCustomMake::TlxCustomMake(TComponent* owner)
    : TlxEngine(owner),
      indexed_(std::make_unique<TcvBits>(0)),
      recorder_(std::make_unique<detail::TWordRecorder>(
          [this](const std::string* words, const std::uint32_t* hashes, std::size_t count, std::int32_t repeats,
                 std::int32_t offset) { RecordWords(words, hashes, count, repeats, offset); })) {
  SetBits(MakeOwned<TlxBits>(*this));
  SetStateMask(StateMask() + esReading + esWriting);
}

TlxCustomMake::~TlxCustomMake() = default;

// ---------------------------------------------------------------------------------------------
// Settings

void TlxCustomMake::SetFirstSegment(std::int16_t value) {
  if (value >= 0 && value <= last_segment_) first_segment_ = value;
}

void TlxCustomMake::SetLastSegment(std::int16_t value) {
  if (value >= first_segment_) last_segment_ = value;
}

// Words of the Unicode mode are UTF-8 as stored: the links must not transliterate them.
void TlxCustomMake::SetAnsi(bool value) { ansi_ = value && !unicode_; }
void TlxCustomMake::SetUnicode(bool value) { ApplyUnicode(value); }

void TlxCustomMake::SetOmitList(const TStrings* list) {
  if (list != nullptr && list->Count() > kMaxOmitWords) RaiseLexhoundError(kErrTooManyOmitWords);
  TlxEngine::SetOmitList(list);
}

void TlxCustomMake::CheckWiring() const {
  if (BooleanParam("CacheRequired", true)) CheckNil(cache_, kErrCacheNotAssigned);
  CheckNil(text_link_, kErrTextLinkNotAssigned);
  CheckNil(words_link_, kErrWordsLinkNotAssigned);
}

// ---------------------------------------------------------------------------------------------
// The build

void TlxCustomMake::Execute() {
  // Checked here as well as on entering esMake, so that missing wiring leaves the state untouched.
  CheckWiring();
  text_link_->CheckMake(*this);
  bool completed = false;
  // Leaving esMake writes the properties record and lets the links finish, also after an error; the
  // reading and writing phases go with it so that the engine is idle afterwards.
  TFinally leave([this, &completed] {
    if (cache_ != nullptr) cache_->SetBackgroundWork({});
    if (!completed) {
      recorder_->Abandon();
      DiscardCache();
    }
    SetState(State() - TEngineStates{esMake, esReading, esWriting});
  });
  recorder_->Start(BooleanParam("BackgroundRecording", true));
  // Event handlers may read the cache's statistics while the recording thread works on it.
  if (cache_ != nullptr) cache_->SetBackgroundWork([this] { recorder_->WaitIdle(); });
  SetState(TEngineStates{esMake});
  SetState(State() + esReading);
  TlxTextLink& text = *text_link_;
  const std::int32_t lowest = text.GetMinIndex();
  const std::int32_t highest = text.GetMaxIndex();
  const bool any_record = lowest != TlxTextLink::kUnknownIndex && highest >= lowest;
  indexed_->SetMax(any_record ? highest - lowest : 0);
  indexed_->ClearBits();
  PositionTextLink();
  const bool from_lowest = !(words_link_->Segmented() && first_segment_ > 0);
  while (!text.Eof() && !Aborted() && (counter_limit_ <= 0 || processed_count_ < counter_limit_) &&
         segment_ <= last_segment_) {
    ++processed_count_;
    text.Process(*this);
    MarkLocation(*indexed_, static_cast<std::int64_t>(location_) - lowest);
    recorder_->EndRecord(offset_);
    text.Next();
    // Selecting the next record's location moves past the last segment, which ends the loop before
    // that record is processed.
    if (segment_ == last_segment_ && !text.Eof()) SetLocation(text.GetLocation());
    Busy();
  }
  recorder_->Stop();
  if (cache_ != nullptr && cache_->GetCount() > 0) Post(true);
  // Only a build of every record knows which records exist.
  if (any_record && from_lowest && text.Eof() && !Aborted()) words_link_->SaveLocations(lowest, highest, *indexed_);
  completed = true;
}

void TlxCustomMake::PositionTextLink() {
  TlxTextLink& text = *text_link_;
  if (words_link_->Segmented() && first_segment_ > 0) {
    const std::int64_t first =
        static_cast<std::int64_t>(text.GetMinIndex()) + static_cast<std::int64_t>(first_segment_) * segment_size_;
    const auto target = static_cast<std::int32_t>(
        std::min<std::int64_t>(first, std::numeric_limits<std::int32_t>::max()));
    // A link that cannot go to a location walks from the lowest one instead.
    if (!text.GotoNearestLocation(target)) text.Lowest();
    while (!text.Eof() && text.GetLocation() < first) text.Next();
  } else {
    text.Lowest();
  }
  if (!text.Eof()) SetLocation(text.GetLocation());
}

void TlxCustomMake::HandleWord(const std::string& word) {
  if (cache_ == nullptr) RaiseLexhoundError(kErrCacheNotAssigned);
  recorder_->Add(word);
}

void TlxCustomMake::RecordWords(const std::string* words, const std::uint32_t* hashes, std::size_t count,
                                std::int32_t repeats, std::int32_t offset) {
  if (cache_ == nullptr) return;
  // Words stamped after this are the record's own.
  const std::int32_t start = cache_->Counter();
  start_stamp_.store(start, std::memory_order_relaxed);
  cache_->Prefetch(words, hashes, count);
  for (std::size_t i = 0; i < count; ++i) {
    // Nothing recorded: an omit word.
    if (cache_->RecordLocation(words[i], hashes[i], offset, start, *bits_)) cache_->Compress(*this);
  }
  cache_->CountRepeats(repeats);
}

void TlxCustomMake::WaitForRecording() {
  recorder_->EndRecord(offset_);
  recorder_->Wait();
}

void TlxCustomMake::SetSegment(std::int32_t value) {
  if (value != segment_ && cache_ != nullptr) {
    WaitForRecording();
    if (cache_->GetCount() > 0) Post(false);
  }
  TlxEngine::SetSegment(value);
}

void TlxCustomMake::Post(bool final) {
  WaitForRecording();
  SetState(State() - esReading);
  SetState(State() + esWriting);
  {
    // The words link commits when writing ends, also when a row fails.
    TFinally end_writing([this] { SetState(State() - esWriting); });
    if (cache_ != nullptr) PostInWordOrder();
  }
  if (!final) SetState(State() + esReading);
}

void TlxCustomMake::PostInWordOrder() {
  // The cache walks in hash order; rows written in word order reach the words table's index
  // sequentially instead of at random pages. The blocks leave the cache first and are given back
  // one by one as their rows are written, the rest also when a row fails. On a second core the sets
  // are compressed a few chunks of rows ahead of the writing.
  std::vector<std::pair<std::string, void*>> rows = detail::TakeInWordOrder(*cache_);
  std::size_t posted = 0;
  TFinally free_unposted([this, &rows, &posted] {
    for (std::size_t i = posted; i < rows.size(); ++i) cache_->FreeMemory(rows[i].second);
  });
  if (!rows.empty()) {
    CheckNil(bits_, kErrInvalidParameter);
    if (BufferSize() < bits_->CompressBufferSize()) ResizeBuffer(bits_->CompressBufferSize());
  }
  // The cache hands some sets over in a form of its own: it works out the image of each.
  const auto image_of = [this](void* block, void* target) { return cache_->ImageOf(block, target, *bits_); };
  // Declared after free_unposted: the thread stops before the blocks it reads are given back.
  std::optional<detail::TRowImages> images;
  if (rows.size() >= 2 * detail::TRowImages::kChunkRows && BooleanParam("BackgroundCompressing", true) &&
      std::thread::hardware_concurrency() > 1) {
    try {
      images.emplace(rows, bits_->CompressBufferSize(), image_of);
    } catch (const std::system_error&) {
      // No second thread to be had: each set is compressed as its row is written.
    }
  }
  for (; posted < rows.size(); ++posted) {
    const auto& [word, block] = rows[posted];
    const void* image = nullptr;
    if (images) {
      // Giving the block back reads its size: the block is loaded a few rows ahead, as the thread
      // that compressed it read it long ago.
      constexpr std::size_t kAhead = 8;
      if (posted + kAhead < rows.size()) __builtin_prefetch(rows[posted + kAhead].second, 1);
      // Taken also when the row is not written (an aborted build): the thread is then done with the
      // block, which may be given back.
      image = images->Image(posted);
    }
    // The block by copy: clang before 16 (the fuzz build's) cannot capture a structured binding.
    InsertImage(word, [&, block = block] {
      if (image == nullptr) image = image_of(block, Buffer()) > 0 ? Buffer() : block;
      words_link_->SaveData(image);
    });
    cache_->FreeMemory(block);
  }
  // What remains are the words without a block (the omit words).
  cache_->Iterate([](const std::string&, void*, bool&) { return true; }, false, true);
}

void TlxCustomMake::DiscardCache() {
  if (cache_ == nullptr || cache_->GetCount() == 0) return;
  cache_->TakeBlocks([this](const std::string&, void* block) { cache_->FreeMemory(block); });
  cache_->Iterate([](const std::string&, void*, bool&) { return true; }, false, true);
}

void TlxCustomMake::AddOmitWords() {
  if (cache_ == nullptr) return;
  for (int i = 0; i < omit_list_.Count(); ++i) {
    std::string word = omit_list_.Get(i);
    if (word.empty()) continue;
    UpperCaseText(word);
    try {
      cache_->Add(word, nullptr);
    } catch (const EStContainerError& e) {
      if (e.Code() != EStContainerError::kDuplicateKey) throw;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Properties

void TlxCustomMake::WriteProperties() {
  TMemoryStream stream;
  WritePropertiesRecord(stream);
  stream.SetPosition(0);
  words_link_->SaveProperties(stream);
}

void TlxCustomMake::MakeProperties() {
  CheckNil(text_link_, kErrTextLinkNotAssigned);
  CheckNil(words_link_, kErrWordsLinkNotAssigned);
  // The table is created with or without segment numbers to match the record written into it.
  words_link_->SetSegmented(segment_size_ != kNoSegments);
  words_link_->BeforeState(*this, esMake);
  TFinally finish([this] { words_link_->AfterState(*this, esMake); });
  WriteProperties();
}

// ---------------------------------------------------------------------------------------------
// State notices

void TlxCustomMake::BeforeState(TlxEngine& engine, TEngineState state) {
  switch (state) {
    case esMake:
      CheckWiring();
      if (bits_ == nullptr) SetBits(MakeOwned<TlxBits>(*this));
      words_link_->SetSegmented(segment_size_ != kNoSegments);
      processed_count_ = 0;
      break;
    case esReading:
      AddOmitWords();
      break;
    default:
      break;
  }
  TlxEngine::BeforeState(engine, state);
}

void TlxCustomMake::AfterState(TlxEngine& engine, TEngineState state) {
  if (state != esMake) {
    TlxEngine::AfterState(engine, state);
    return;
  }
  // The links finish (indexes, commit, closing the exclusive table) also when the record fails.
  TFinally pass_on([this, &engine, state] { TlxEngine::AfterState(engine, state); });
  ResizeBuffer(0);
  WriteProperties();
}

}  // namespace lexhound
