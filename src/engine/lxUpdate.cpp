/*
 * Keeps the words table in step with record changes: record events and batch calls select a
 * record's location, hand its text to the text link, and HandleWord reacts to each word by setting
 * or clearing that location's bit in the word's set. During an edit, the old text's words are
 * marked in record_words_ before the change and the new text's words after it. Words found in both
 * keep their bits, new ones are set at once, and old ones left over are cleared by DeleteWords.
 * Omit words sit in the same list under their own marker, so they are never written. Every step
 * runs inside esUpdate, and TlxCustomUpdate does the word-level writing, either straight into the
 * words table or through the cache, whose delayed writes are flushed in word order.
 */
#include "engine/lxUpdate.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/lxBits.h"
#include "engine/lxConst.h"
#include "platform/Cleanup.h"

namespace lexhound {

using enum TEngineState;
using enum TUpdateAction;

namespace {

// Slots of the record's word list: a record holds a few hundred different words at most.
constexpr int kRecordWordsHashSize = 701;

// The hash's data pointer carries a plain marker number (kOmitWord, kOldWord or kNewWord) and
// points at nothing; MarkerOf turns it back into the number.
void* Marker(std::intptr_t marker) { return reinterpret_cast<void*>(marker); }
std::intptr_t MarkerOf(void* data) { return reinterpret_cast<std::intptr_t>(data); }

// WriteCache treats a negative stamp as a set that was changed but not yet written.
std::int32_t Stamp(const void* block) { return image::ReadInt(block, image::kStamp); }

}  // namespace

// The engine owns its TlxBits set.
TlxBaseUpdate::TlxBaseUpdate(TComponent* owner) : TlxReadEngine(owner), record_words_(kRecordWordsHashSize) {
  SetBits(MakeOwned<TlxBits>(*this));
}

TlxBaseUpdate::~TlxBaseUpdate() = default;

// Runs one record step inside esUpdate: the links are open and the index's settings read while it
// runs; esUpdate goes again afterwards, also when the step fails.
template <class F>
static void InUpdate(TlxBaseUpdate& engine, F&& work) {
  engine.SetState(engine.State() + esUpdate);
  TFinally leave([&engine] { engine.SetState(engine.State() - esUpdate); });
  work();
}

// The words link is told its properties are not loaded, and both lists are emptied before esUpdate
// is entered, so the settings and omit words come from the index that is linked now.
void TlxBaseUpdate::Initialize() {
  if (words_link_ != nullptr) words_link_->SetPropertiesLoaded(false);
  // The omit words of the new index replace those of the old.
  record_words_.Clear();
  marked_.clear();
  InUpdate(*this, [] {});
}

void TlxBaseUpdate::ReadProperties() {
  CheckNil(text_link_, kErrTextLinkNotAssigned);
  CheckNil(words_link_, kErrWordsLinkNotAssigned);
  TlxReadEngine::ReadProperties();
  // Omit words are loaded only into an empty list; a word repeated in the omit list is added once.
  if (record_words_.Count() > 0) return;
  for (int i = 0; i < omit_list_.Count(); ++i) {
    const std::string& word = omit_list_.Get(i);
    void* data = nullptr;
    if (!record_words_.FastExists(word, data)) record_words_.FastAdd(word, Marker(kOmitWord));
  }
}

// A start of edit or a delete marks each unlisted word as old. An end of edit turns a listed word
// back to new, so it is kept, and sets the bit of an unlisted word. An insert sets each word once,
// because a repeated word is already listed. Omit words are listed in every case and are left
// alone.
void TlxBaseUpdate::HandleWord(const std::string& word) {
  void* data = nullptr;
  switch (action_) {
    case uaStartEdit:
    case uaDelete:
      if (!record_words_.FastExists(word, data)) Mark(word, kOldWord);
      break;
    case uaEndEdit:
      if (record_words_.FastExists(word, data)) {
        // In the old text and the new: the index keeps the word as it is.
        if (MarkerOf(data) != kOmitWord) record_words_.FastUpdate(word, Marker(kNewWord));
      } else {
        Mark(word, kNewWord);
        UpdateWord(word, true);
      }
      break;
    case uaInsert:
      if (!record_words_.FastExists(word, data)) {
        Mark(word, kNewWord);
        UpdateWord(word, true);
      }
      break;
    case uaNone:
      break;
  }
}

// Each added word is also remembered in marked_, so the record's own words can be taken out again
// while the omit words stay.
void TlxBaseUpdate::Mark(const std::string& word, std::intptr_t marker) {
  record_words_.FastAdd(word, Marker(marker));
  marked_.push_back(word);
}

void TlxBaseUpdate::ForgetMarkedWords() {
  for (const std::string& word : marked_) record_words_.Delete(word);
  marked_.clear();
}

// At the end of an edit the old marks are still needed to match against the new text; every other
// pass starts from the omit words alone.
void TlxBaseUpdate::Process() {
  CheckNil(text_link_, kErrTextLinkNotAssigned);
  if (action_ != uaEndEdit) ForgetMarkedWords();
  text_link_->Process(*this);
}

void TlxBaseUpdate::DeleteWords() {
  // Taken out first: clearing a word may raise, and the lists must not change under the walk.
  std::vector<std::string> old_words;
  for (const std::string& word : marked_) {
    void* data = nullptr;
    if (record_words_.Exists(word, data) && MarkerOf(data) == kOldWord) old_words.push_back(word);
  }
  for (const std::string& word : old_words) record_words_.Delete(word);
  // The words left in marked_ are the new ones, and they stay listed until the next pass forgets
  // them.
  std::erase_if(marked_, [this](const std::string& word) { return !record_words_.Exists(word); });
  // The lists are already settled when UpdateWord raises, so no old word stays listed.
  for (const std::string& word : old_words) UpdateWord(word, false);
}

void TlxBaseUpdate::SelectRecord() {
  CheckNil(text_link_, kErrTextLinkNotAssigned);
  SetLocation(text_link_->GetLocation());
}

// Only a location above the previous highest needs bigger sets. With highest 1000, location 1001
// makes the bits, the buffer and the cache prepare again, while 1000 returns at once.
void TlxBaseUpdate::GrowFor(std::int32_t previous_highest) {
  if (location_ <= previous_highest || bits_ == nullptr) return;
  bits_->BeforeState(*this, esUpdate);
  ResizeBuffer(bits_->CompressBufferSize());
  if (cache_ != nullptr) cache_->BeforeState(*this, esUpdate);
}

// Only engines whose KeepsLocations is true pass the change on, together with the text link's
// lowest index.
void TlxBaseUpdate::NoteLocations(const std::vector<std::int32_t>& locations, bool exists) {
  if (!KeepsLocations() || words_link_ == nullptr || text_link_ == nullptr) return;
  words_link_->NoteLocations(text_link_->GetMinIndex(), locations, exists);
}

void TlxBaseUpdate::DoAfterBatch() {
  if (AfterBatch) AfterBatch(this);
}

// ---------------------------------------------------------------------------------------------
// Record events

void TlxBaseUpdate::BeforeInsert() { action_ = uaInsert; }

// Marks the words of the text as it stands before the edit as old; AfterPost or AfterCancel then
// ends the edit.
void TlxBaseUpdate::BeforeEdit() {
  InUpdate(*this, [this] {
    action_ = uaStartEdit;
    SelectRecord();
    Process();
  });
}

void TlxBaseUpdate::AfterPost() {
  TFinally idle([this] { action_ = uaNone; });
  bool inserted = false;
  InUpdate(*this, [this, &inserted] {
    // At the end of an edit the location is selected again. Any other action goes the insert way,
    // but only uaInsert makes HandleWord write words and gets the location noted.
    if (action_ == uaStartEdit) {
      SelectRecord();
      action_ = uaEndEdit;
    } else {
      // Checked before the location is selected: a record below the lowest one has no offset.
      const std::int32_t location = text_link_->GetLocation();
      // GrowFor compares the new location with the highest location CheckLocation returns.
      const std::int32_t highest = text_link_->CheckLocation(location, true);
      SetLocation(location);
      GrowFor(highest);
      inserted = action_ == uaInsert;
    }
    Process();
    // Leftover old words are cleared only after the new text has turned the shared words back to
    // new.
    if (action_ == uaEndEdit) DeleteWords();
    if (inserted) NoteLocations({location_}, true);
  });
}

void TlxBaseUpdate::BeforeDelete() {
  // A delete during an edit reuses the marks BeforeEdit made. AfterDelete then clears them without
  // noting the location.
  if (action_ == uaStartEdit) return;
  InUpdate(*this, [this] {
    action_ = uaDelete;
    SelectRecord();
    Process();
  });
}

void TlxBaseUpdate::AfterDelete() {
  // Read before the finally resets action_.
  const bool deleting = action_ == uaDelete;
  {
    TFinally idle([this] { action_ = uaNone; });
    InUpdate(*this, [this, deleting] {
      DeleteWords();
      if (deleting) NoteLocations({location_}, false);
    });
  }
  // The text link is told the location is free only after its words are cleared and esUpdate has
  // been left.
  text_link_->CheckLocation(location_, false);
}

// Marks made by BeforeEdit never touched the words table, so dropping them is enough.
void TlxBaseUpdate::AfterCancel() {
  action_ = uaNone;
  ForgetMarkedWords();
}

// ---------------------------------------------------------------------------------------------
// Batches

void TlxBaseUpdate::BatchAddPrim(bool check) {
  InUpdate(*this, [this, check] {
    // No BeforeInsert comes before a batch add, so the action is set here.
    action_ = uaInsert;
    const std::int32_t location = text_link_->GetLocation();
    // A record above the highest location needs room in the sets, checked or not.
    const std::int32_t highest = text_link_->GetMaxIndex();
    if (check) text_link_->CheckLocation(location, true);
    SetLocation(location);
    GrowFor(highest);
    Process();
    NoteLocations({location_}, true);
    DoAfterBatch();
  });
}

// Unlike AfterDelete, the location is released before the text is processed.
void TlxBaseUpdate::BatchDelete() {
  InUpdate(*this, [this] {
    action_ = uaDelete;
    SelectRecord();
    text_link_->CheckLocation(location_, false);
    Process();
    DeleteWords();
    NoteLocations({location_}, false);
    DoAfterBatch();
  });
}

// locations holds offsets from the text link's lowest index. Each word row in an affected segment
// loses all of those bits in one read and write.
void TlxBaseUpdate::ClearLocations(const TStBits* locations) {
  if (locations == nullptr || locations->Count() == 0) return;
  CheckNil(words_link_, kErrWordsLinkNotAssigned);
  CheckNil(bits_, kErrInvalidParameter);
  InUpdate(*this, [this, locations] {
    TlxWordsLink& words = *words_link_;
    auto& holder = dynamic_cast<TlxBits&>(*bits_);
    const std::int64_t range = text_link_->GetIndexRange();
    // segments rounds range + 1 up: range 999 with segment_size_ 256 gives per_segment 256 and
    // (999 + 256) / 256 = 4 segments, which cover 1024 bits.
    const std::int64_t per_segment = std::min<std::int64_t>(range, segment_size_ - 1) + 1;
    const std::int64_t segments = (range + per_segment) / per_segment;
    std::vector<TcvBits> split;
    split.reserve(static_cast<std::size_t>(segments));
    for (std::int64_t s = 0; s < segments; ++s) split.emplace_back(static_cast<std::int32_t>(per_segment - 1));
    for (std::int32_t bit = locations->FirstSet(); bit >= 0; bit = locations->NextSet(bit)) {
      const std::int64_t s = bit / per_segment;
      // A bit beyond the last segment is ignored.
      if (s < segments) split[static_cast<std::size_t>(s)].SetBit(static_cast<std::int32_t>(bit - s * per_segment));
    }
    if (BufferSize() < bits_->CompressBufferSize()) ResizeBuffer(bits_->CompressBufferSize());
    TcvBits& main = holder.Bits();
    words.First();
    while (!words.Eof()) {
      // A negative segment reads as segment 0.
      const std::int64_t s = std::max(0, words.GetSegment());
      if (s < segments && split[static_cast<std::size_t>(s)].Count() > 0) {
        words.ReadData(Buffer(), BufferSize());
        holder.Decompress(Buffer(), 0, 0);
        const std::int32_t before = main.Count();
        main.SubBits(split[static_cast<std::size_t>(s)]);
        // A row whose set did not change is not written; a row left empty is deleted instead of
        // saved.
        if (main.Count() != before) {
          if (main.Count() == 0) {
            // The following row is current now; the properties row is not one to walk.
            words.Delete();
            if (!words.Eof() && words.GetIndexSize() == 0) words.Next();
            Busy();
            continue;
          }
          bits_->Compress(nullptr, Buffer());
          words.Edit();
          words.SaveData(Buffer());
          words.Post();
        }
      }
      Busy();
      words.Next();
    }
    std::vector<std::int32_t> gone;
    const std::int32_t lowest = text_link_->GetMinIndex();
    // Offsets go back to absolute locations here: offset 5 with lowest 100 notes 105.
    for (std::int32_t bit = locations->FirstSet(); bit >= 0; bit = locations->NextSet(bit)) gone.push_back(lowest + bit);
    NoteLocations(gone, false);
  });
}

// ---------------------------------------------------------------------------------------------
// Word-level writing

TlxCustomUpdate::TlxCustomUpdate(TComponent* owner) : TlxBaseUpdate(owner) {}

// Changes bit offset_ in the word's set of segment_, read from the cache or the table. The row is
// then deleted, left marked for WriteCache, or written.
void TlxCustomUpdate::UpdateWord(const std::string& word, bool value) {
  CheckNil(words_link_, kErrWordsLinkNotAssigned);
  CheckNil(bits_, kErrInvalidParameter);
  TlxWordsLink& words = *words_link_;
  void* found = nullptr;
  void* block = nullptr;
  bool cached = false;
  if (cache_ != nullptr) {
    cache_->Compress(*this);
    cached = cache_->Retrieve(word, found, block, std::numeric_limits<std::int32_t>::max(), true);
    // A word the index never holds (an omit word).
    if (block == nullptr) return;
  }
  auto drop_cached = [this, &word, &block] {
    if (cache_ == nullptr) return;
    cache_->FreeMemory(block);
    cache_->Delete(word);
    block = nullptr;
  };
  if (BufferSize() < bits_->CompressBufferSize()) ResizeBuffer(bits_->CompressBufferSize());
  bool row_found = false;
  if (!cached) {
    // Clearing a bit of a word that has no row means the index and the text disagree.
    if (words.GotoWord(word, segment_, false)) {
      words.ReadData(Buffer(), BufferSize());
      found = Buffer();
      row_found = true;
    } else if (!value) {
      drop_cached();
      RaiseLexhoundError(kErrDictionaryInvalidated);
    }
  }
  const void* replaced = block;
  std::int32_t count;
  if (ChangesInList(found, block)) {
    count = ChangeInList(word, found, block, value);
  } else {
    bits_->ControlBit(found, block, value, offset_);
    count = bits_->GetCount();
  }
  // A cached old image kept apart from the block it was changed into is freed.
  if (cached && found != nullptr && found != replaced) cache_->FreeMemory(found);

  if (count == 0) {
    drop_cached();
    // With no row and an empty set there is nothing to delete.
    if (!row_found && !words.GotoWord(word, segment_, false)) return;
    words.Delete();
    return;
  }
  if (cache_ != nullptr && delayed_writes_) {
    // A negative stamp marks the block for WriteCache; abs keeps a block that is already marked
    // marked.
    image::WriteInt(block, image::kStamp, -std::abs(Stamp(block)));
    return;
  }
  const void* stored = block;
  // A block that already holds a compressed image is stored as it is.
  if (block == nullptr || !HoldsCompressedImage(block, bits_)) {
    bits_->Compress(block, Buffer());
    stored = Buffer();
  }
  if (row_found || words.GotoWord(word, segment_, false)) {
    words.Edit();
  } else {
    words.Insert();
    words.SetLike(like_key_(word));
    words.SetSegment(segment_);
    words.SetWord(word);
  }
  words.SaveData(stored);
  words.Post();
}

bool TlxCustomUpdate::ChangesInList(const void* found, const void* block) {
  // A short element list (the set of a rare word) is changed as a list: its copy image would cost
  // a block of the whole capacity, cleared, expanded and scanned again to compress it.
  constexpr std::int32_t kListShare = 16;
  // Only cached words qualify, and only when found and block differ and offset_ lies inside the
  // capacity; a word without a set becomes a list of one. With a copy buffer of 65536 bytes, list
  // images of up to 4096 bytes qualify.
  if (cache_ == nullptr || found == block || offset_ < 0 || offset_ >= bits_->GetCapacity()) return false;
  if (found == nullptr) return true;
  return image::ReadInt(found, image::kCount) < 0 && image::ReadInt(found, image::kMethod) >= 1 &&
         image::ReadInt(found, image::kMethod) <= 3 &&
         std::int64_t{image::ReadInt(found, image::kSize)} * kListShare <= bits_->CopyBufferSize();
}

std::int32_t TlxCustomUpdate::ChangeInList(const std::string& word, const void* found, void*& block, bool value) {
  elements_.clear();
  if (found != nullptr) {
    try {
      TcvBits::ElementsOf(found, bits_->GetCapacity() - 1, elements_);
    } catch (...) {
      // The fresh block holds nothing: the word must not stay cached with it.
      cache_->FreeMemory(block);
      cache_->Delete(word);
      block = nullptr;
      throw;
    }
  }
  // elements_ stays sorted: setting 5 in {3, 9} gives {3, 5, 9}. Setting a present element, or
  // clearing an absent one, changes nothing.
  const auto at = std::lower_bound(elements_.begin(), elements_.end(), offset_);
  const bool present = at != elements_.end() && *at == offset_;
  if (value && !present) {
    elements_.insert(at, offset_);
  } else if (!value && present) {
    elements_.erase(at);
  }
  const auto count = static_cast<std::int32_t>(elements_.size());
  // An empty list makes no new block; UpdateWord then drops the entry and the row.
  if (count == 0) return 0;
  const std::int32_t size =
      TcvBits::CompressList(elements_.data(), count, bits_->CopyBufferSize() - image::kCopyHeader, Buffer());
  void* packed = nullptr;
  cache_->GetMemory(packed, size);
  // Bytes from the count field on are copied, and the old stamp carries over, so a pending mark
  // survives.
  std::memcpy(static_cast<std::uint8_t*>(packed) + image::kCount, Buffer() + image::kCount,
              static_cast<std::size_t>(size) - image::kCount);
  image::WriteInt(packed, image::kStamp, Stamp(block));
  cache_->FreeMemory(block);
  cache_->Replace(word, packed);
  block = packed;
  return count;
}

void TlxCustomUpdate::WriteCache() {
  if (cache_ == nullptr) return;
  // Written in word order: each row's neighbours in the words table follow it, instead of a page
  // of the table being read and changed again for every word of a random order.
  std::vector<std::pair<std::string, void*>> changed;
  cache_->Iterate(
      [&changed](const std::string& w, void* b, bool&) {
        // Only blocks with a negative stamp are collected.
        if (b != nullptr && Stamp(b) < 0) changed.emplace_back(w, b);
        return true;
      },
      false, false);
  std::sort(changed.begin(), changed.end());
  for (auto& [word, block] : changed) {
    bool drop = false;
    iUpdate(word, block, drop);
  }
}

void TlxCustomUpdate::SetDelayedWrites(bool value) {
  if (value == delayed_writes_) return;
  // Pending blocks are written first, so none is left marked once writes go straight to the table.
  if (!value) WriteCache();
  delayed_writes_ = value;
}

void TlxCustomUpdate::SetSegment(std::int32_t value) {
  if (value != segment_ && cache_ != nullptr) {
    // The cached sets belong to the segment being left.
    cache_->Iterate([this](const std::string& w, void* b, bool& d) { return iFlush(w, b, d); }, false, true);
  }
  TlxBaseUpdate::SetSegment(value);
}

}  // namespace lexhound
