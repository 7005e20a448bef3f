// TlxEngine: wiring, state protocol, locations, cache write-back and the properties record writer.

#include "engine/lxBase.h"

#include <cstdlib>
#include <cstring>

#include "engine/lxConst.h"
#include "platform/Cleanup.h"
#include "platform/Clock.h"
#include "platform/Filer.h"

namespace lexhound {

namespace {

// Block images start with three 32-bit values: stamp, count, size.
std::int32_t BlockField(const void* block, int index) {
  std::int32_t value;
  std::memcpy(&value, static_cast<const std::uint8_t*>(block) + 4 * index, sizeof value);
  return value;
}

void SetBlockField(void* block, int index, std::int32_t value) {
  std::memcpy(static_cast<std::uint8_t*>(block) + 4 * index, &value, sizeof value);
}

// Size of the writer's buffer for the properties record.
constexpr int kPropertiesWriteBufferSize = 1024;
// Format version written into the properties record, and the second header number. Stored: never
// change.
constexpr std::int32_t kPropertiesVersion = 2200;
constexpr std::int32_t kPropertiesHeader2 = 32;

}  // namespace

TlxEngine::TlxEngine(TComponent* owner)
    : TlxBase(owner), like_key_(&Soundex), upper_case_proc_(&FastUpperCase) {
  SetWordDelims("");
}

TlxEngine::~TlxEngine() = default;

// ---------------------------------------------------------------------------------------------
// Wiring

void TlxEngine::Attach(TComponent* old_value, TComponent* new_value) {
  if (old_value == new_value) return;
  // Keep hearing of the old object while another reference still points at it.
  const bool still_used = old_value == bits_ || old_value == cache_ || old_value == text_link_ ||
                          old_value == words_link_;
  if (old_value != nullptr && !still_used) RemoveFreeNotification(old_value);
  if (new_value != nullptr) new_value->FreeNotification(this);
}

void TlxEngine::SetBits(TlxBaseBits* value) {
  TlxBaseBits* old = bits_;
  bits_ = value;
  Attach(old, value);
}

void TlxEngine::SetCache(TlxBaseCache* value) {
  TlxBaseCache* old = cache_;
  cache_ = value;
  Attach(old, value);
}

void TlxEngine::SetTextLink(TlxTextLink* value) {
  TlxTextLink* old = text_link_;
  text_link_ = value;
  Attach(old, value);
}

void TlxEngine::SetWordsLink(TlxWordsLink* value) {
  TlxWordsLink* old = words_link_;
  words_link_ = value;
  Attach(old, value);
}

void TlxEngine::Notification(TComponent* component, TOperation operation) {
  TlxBase::Notification(component, operation);
  if (operation != TOperation::opRemove || component == nullptr) return;
  if (component != cache_ && component != bits_ && component != words_link_ && component != text_link_) return;
  // The references go also when the flush fails.
  TFinally clear([this, component] {
    if (component == cache_) cache_ = nullptr;
    if (component == bits_) bits_ = nullptr;
    if (component == words_link_) words_link_ = nullptr;
    if (component == text_link_) text_link_ = nullptr;
  });
  // Unwritten words would be lost with the cache (or with the objects needed to write them).
  if (!Designing() && !IsDestroying() && cache_ != nullptr && bits_ != nullptr && words_link_ != nullptr) {
    cache_->Iterate([this](const std::string& w, void* b, bool& d) { return iFlush(w, b, d); }, false,
                    true);
  }
}

// ---------------------------------------------------------------------------------------------
// State protocol

void TlxEngine::SetState(TEngineStates value) {
  const TEngineStates old = State();
  if (value == old) return;
  const std::uint32_t aborts = abort_requests_;
  // Notices may raise; State still becomes `value` so that a later call can restore cleanly. An
  // Abort from a handler of this change built on the old state: it must outlive the assignment.
  TFinally assign([this, value, aborts] {
    state_ = abort_requests_ != aborts ? value + TEngineState::esAbort : value;
  });
  for (TEngineState s : (value - old) * state_mask_) BeforeState(*this, s);
  for (TEngineState s : (old - value) * state_mask_) AfterState(*this, s);
  // A handler may hand the event over to another one (a progress window takes it over on the first
  // change it sees): the call runs on a copy, which that assignment leaves alive.
  if (const TStateChangeEvent handler = OnStateChange) handler(this, value);
}

void TlxEngine::Abort() {
  ++abort_requests_;
  SetState(State() + TEngineState::esAbort);
}

void TlxEngine::BeforeState(TlxEngine& engine, TEngineState state) {
  auto tell = [&engine, state](TlxBase* target) {
    if (target != nullptr && target->StateMask().Contains(state)) target->BeforeState(engine, state);
  };
  tell(words_link_);
  tell(text_link_);
  tell(bits_);
  tell(cache_);
  // One compressed image of the largest possible set always fits the work buffer.
  if (bits_ != nullptr) ResizeBuffer(bits_->CompressBufferSize());
}

void TlxEngine::AfterState(TlxEngine& engine, TEngineState state) {
  auto tell = [&engine, state](TlxBase* target) {
    if (target != nullptr && target->StateMask().Contains(state)) target->AfterState(engine, state);
  };
  tell(cache_);
  tell(bits_);
  tell(words_link_);
  tell(text_link_);
}

void TlxEngine::Reset() {
  location_unset_ = true;
  if (bits_ != nullptr) bits_->Reset();
  if (cache_ != nullptr) cache_->Reset();
  if (text_link_ != nullptr) text_link_->Reset();
  if (words_link_ != nullptr) words_link_->Reset();
}

// ---------------------------------------------------------------------------------------------
// Locations

void TlxEngine::SetLocation(std::int32_t value) {
  if (value == location_ && !location_unset_) return;
  CheckNil(text_link_, kErrTextLinkNotAssigned);
  // In 64 bits: the distance between two 32-bit locations does not fit 32 bits.
  const std::int64_t distance = static_cast<std::int64_t>(value) - text_link_->GetMinIndex();
  SetSegment(static_cast<std::int32_t>(distance / segment_size_));
  const std::int64_t offset = distance - static_cast<std::int64_t>(segment_) * segment_size_;
  SetOffset(offset < 0 ? -1 : static_cast<std::int32_t>(offset));
  location_ = value;
  location_unset_ = false;
}

void TlxEngine::SetSegment(std::int32_t value) { segment_ = value; }

void TlxEngine::SetOffset(std::int32_t value) {
  if (value < 0) RaiseLexhoundError(kErrInvalidParameter);
  offset_ = value;
}

void TlxEngine::SetSegmentSize(std::int32_t value) {
  // 2147483632 (7FFFFFF0) is the largest multiple of 16; beyond it no rounding fits.
  if (value <= 0 || value > 2147483632) {
    segment_size_ = kNoSegments;
  } else {
    segment_size_ = RoundUp(value);
  }
}

void TlxEngine::SetAnsi(bool) { RaiseLexhoundError(kErrReadOnlyProperty); }
void TlxEngine::SetUnicode(bool) { RaiseLexhoundError(kErrReadOnlyProperty); }

void TlxEngine::ApplyUnicode(bool value) {
  if (value == unicode_) return;
  const std::string delims = GetWordDelims();
  unicode_ = value;
  if (value) ansi_ = false;
  SetWordDelims(delims);
  if (value && like_key_ == &Soundex) like_key_ = &UnicodeLikeKey;
  if (!value && like_key_ == &UnicodeLikeKey) like_key_ = &Soundex;
}

void TlxEngine::SetMinWordLen(std::int32_t value) {
  if (value > 0) min_word_len_ = value;
}

void TlxEngine::SetOmitList(const TStrings* list) {
  if (list == nullptr) {
    omit_list_.Clear();
  } else {
    omit_list_.Assign(*list);
  }
}

void TlxEngine::SetUpperCase(TUpperCaseProc proc) {
  if (proc != nullptr) upper_case_proc_ = proc;
}

void TlxEngine::SetLikeKey(TLikeKeyFunc func) {
  if (func != nullptr) like_key_ = func;
}

std::uint32_t TlxEngine::ElapsedTime(std::uint32_t start) { return GetTickCount() - start; }

// ---------------------------------------------------------------------------------------------
// Cache write-back

bool HoldsCompressedImage(const void* block, TlxBaseBits* bits) {
  const std::int32_t count = BlockField(block, 1);
  return count < 0 || (count == 0 && (bits == nullptr || BlockField(block, 2) != bits->CopyBufferSize()));
}

void TlxEngine::SaveImage(void* block) {
  if (HoldsCompressedImage(block, bits_)) {
    words_link_->SaveData(block);
    return;
  }
  CheckNil(bits_, kErrInvalidParameter);
  if (BufferSize() < bits_->CompressBufferSize()) ResizeBuffer(bits_->CompressBufferSize());
  bits_->Compress(block, Buffer());
  words_link_->SaveData(Buffer());
}

void TlxEngine::InsertRow(const std::string& word, void* block) {
  if (block == nullptr) return;
  InsertImage(word, [this, block] { SaveImage(block); });
}

void TlxEngine::InsertImage(const std::string& word, const std::function<void()>& save_image) {
  InsertImage(word, like_key_(word), segment_, save_image);
}

void TlxEngine::InsertImage(const std::string& word, const std::string& like, std::int32_t segment,
                            const std::function<void()>& save_image) {
  if (State().Contains(TEngineState::esWriting) && Aborted()) return;
  CheckNil(words_link_, kErrWordsLinkNotAssigned);
  words_link_->Insert();
  words_link_->SetLike(like);
  words_link_->SetSegment(segment);
  words_link_->SetWord(word);
  save_image();
  words_link_->Post();
}

bool TlxEngine::iUpdate(const std::string& word, void* block, bool&) {
  if (block == nullptr) return true;
  const std::int32_t stamp = BlockField(block, 0);
  if (stamp >= 0) return true;
  CheckNil(words_link_, kErrWordsLinkNotAssigned);
  if (words_link_->GotoWord(word, segment_, false)) {
    words_link_->Edit();
    SaveImage(block);
    words_link_->Post();
  } else {
    // The insert of iPost, without giving the block back: the caller still owns it.
    InsertRow(word, block);
  }
  SetBlockField(block, 0, -stamp);
  return true;
}

bool TlxEngine::iPost(const std::string& word, void* block, bool& del) {
  InsertRow(word, block);
  if (block != nullptr && State().Contains(TEngineState::esMake) && cache_ != nullptr) {
    cache_->FreeMemory(block);
    // The entry must not keep pointing at the freed block, also if the walk stops early.
    del = true;
  }
  return true;
}

bool TlxEngine::iFlush(const std::string& word, void* block, bool& del) {
  if (block == nullptr) return true;
  iUpdate(word, block, del);
  if (cache_ != nullptr) cache_->FreeMemory(block);
  del = true;
  return true;
}

bool TlxEngine::iPurge(const std::string& word, void* block, bool& del) {
  if (block == nullptr || cache_ == nullptr) return true;
  if (std::llabs(BlockField(block, 0)) > cache_->PurgeMark()) return true;
  iUpdate(word, block, del);
  cache_->FreeMemory(block);
  del = true;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Properties record
//
// Tagged values in order (tags as the writer chooses them):
//   1  integer 2200        format version
//   2  integer 32          second header number, read and discarded
//   3  list of texts       indexed field names (text link)
//   3a Boolean             only in version 200 records (text link)
//   4  text                location field name (text link)
//   5  -                   the words link's part (empty for every link of this system)
//   6  integer             MinWordLen
//   7  list of texts       omit words, upper-cased
//   8  integer             SegmentSize when the words link is segmented, else 0
//   9  text                WordDelims, encoded
//   10 Boolean             Ansi; in the Unicode mode the integer kUnicodeTextForm instead
//   11 Boolean             WordPairs (version 2040 and later)
//
// Fields TITLE and BODY, location field ID, MinWordLen 1, no omit words, no segments, default
// delimiters, Ansi true, WordPairs false:
//   03 98 08 | 02 20 | 01 06 05 "TITLE" 06 04 "BODY" 00 | 06 02 "ID" | 02 01 | 01 00 | 02 00 |
//   06 28 <40 characters> | 09 | 08

void TlxEngine::WritePropertiesRecord(TStream& stream) {
  CheckNil(text_link_, kErrTextLinkNotAssigned);
  CheckNil(words_link_, kErrWordsLinkNotAssigned);
  TWriter writer(stream, kPropertiesWriteBufferSize);
  writer.WriteInteger(kPropertiesVersion);
  writer.WriteInteger(kPropertiesHeader2);
  text_link_->WriteStream(*this, writer);
  words_link_->WriteStream(*this, writer);
  writer.WriteInteger(min_word_len_);
  writer.WriteListBegin();
  for (int i = 0; i < omit_list_.Count(); ++i) {
    std::string word = omit_list_.Get(i);
    UpperCaseText(word);
    writer.WriteString(word);
  }
  writer.WriteListEnd();
  writer.WriteInteger(words_link_->Segmented() ? segment_size_ : 0);
  writer.WriteString(GetWordDelims());
  // An index in the Unicode mode writes an integer where Ansi stands: a reader that does not know
  // the mode stops there with a read error instead of taking UTF-8 words for Windows-1252 ones.
  if (unicode_)
    writer.WriteInteger(kUnicodeTextForm);
  else
    writer.WriteBoolean(ansi_);
  writer.WriteBoolean(word_pairs_);
  writer.FlushBuffer();
}

}  // namespace lexhound
