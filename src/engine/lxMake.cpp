#include "engine/lxMake.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <utility>

#include "engine/lxBits.h"
#include "engine/lxConst.h"
#include "platform/Streams.h"

namespace lexhound {

namespace {

using enum TEngineState;

// Runs a clean-up step when the scope ends. When the scope ends by an exception, an error of the
// clean-up itself is dropped so that the first error is the one the caller sees; otherwise it
// propagates.
template <typename F>
class Finally {
 public:
  explicit Finally(F f) : f_(std::move(f)), uncaught_(std::uncaught_exceptions()) {}
  ~Finally() noexcept(false) {
    if (std::uncaught_exceptions() > uncaught_) {
      try {
        f_();
      } catch (...) {  // NOLINT(bugprone-empty-catch): the error already under way is reported
      }
    } else {
      f_();
    }
  }
  Finally(const Finally&) = delete;
  Finally& operator=(const Finally&) = delete;

 private:
  F f_;
  int uncaught_;
};

}  // namespace

TlxCustomMake::TlxCustomMake(TComponent* owner) : TlxEngine(owner) {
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

void TlxCustomMake::SetAnsi(bool value) { ansi_ = value; }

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
  bool completed = false;
  // Leaving esMake writes the properties record and lets the links finish, also after an error; the
  // reading and writing phases go with it so that the engine is idle afterwards.
  Finally leave([this, &completed] {
    if (!completed) DiscardCache();
    SetState(State() - TEngineStates{esMake, esReading, esWriting});
  });
  SetState(TEngineStates{esMake});
  SetState(State() + esReading);
  PositionTextLink();
  TlxTextLink& text = *text_link_;
  while (!text.Eof() && !Aborted() && (counter_limit_ <= 0 || processed_count_ < counter_limit_) &&
         segment_ <= last_segment_) {
    ++processed_count_;
    start_stamp_ = cache_ != nullptr ? cache_->Counter() : 0;
    text.Process(*this);
    text.Next();
    // Selecting the next record's location moves past the last segment, which ends the loop before
    // that record is processed.
    if (segment_ == last_segment_ && !text.Eof()) SetLocation(text.GetLocation());
    Busy();
  }
  if (cache_ != nullptr && cache_->GetCount() > 0) Post(true);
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
  void* found = nullptr;
  void* block = nullptr;
  cache_->Retrieve(word, found, block, start_stamp_, true);
  // No block: an omit word, or one already recorded for this record.
  if (block == nullptr) return;
  bits_->ControlBit(found, block, true, offset_);
  if (found != nullptr && found != block) cache_->FreeMemory(found);
  cache_->Compress(*this);
}

void TlxCustomMake::SetSegment(std::int32_t value) {
  if (value != segment_ && cache_ != nullptr && cache_->GetCount() > 0) {
    Post(false);
    // Posting empties the cache and restarts its counter: the record being processed starts anew.
    start_stamp_ = cache_->Counter();
  }
  TlxEngine::SetSegment(value);
}

void TlxCustomMake::Post(bool final) {
  SetState(State() - esReading);
  SetState(State() + esWriting);
  {
    // The words link commits when writing ends, also when a row fails.
    Finally end_writing([this] { SetState(State() - esWriting); });
    if (cache_ != nullptr) {
      cache_->Iterate([this](const std::string& word, void* block, bool& del) { return iPost(word, block, del); },
                      false, true);
    }
  }
  if (!final) SetState(State() + esReading);
}

void TlxCustomMake::DiscardCache() {
  if (cache_ == nullptr || cache_->GetCount() == 0) return;
  cache_->Iterate([](const std::string&, void*, bool&) { return true; }, true, true);
}

void TlxCustomMake::AddOmitWords() {
  if (cache_ == nullptr) return;
  for (int i = 0; i < omit_list_.Count(); ++i) {
    std::string word = omit_list_.Get(i);
    if (word.empty()) continue;
    upper_case_proc_(word.data(), static_cast<std::ptrdiff_t>(word.size()));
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
  Finally finish([this] { words_link_->AfterState(*this, esMake); });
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
  Finally pass_on([this, &engine, state] { TlxEngine::AfterState(engine, state); });
  ResizeBuffer(0);
  WriteProperties();
}

}  // namespace lexhound
