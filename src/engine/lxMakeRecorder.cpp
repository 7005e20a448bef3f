/*
 * Collects each parsed record's distinct words into batches and passes them to the record
 * callback, either at once or on one worker thread. Add drops repeats within a record through the
 * open-addressing table seen_, whose slots count as free unless marked with seen_record_, so
 * starting a new record costs one increment. EndRecord closes a record, and Submit swaps filling_
 * with recording_ under mutex_ once the thread is idle. busy_, stop_ and error_ are shared under
 * mutex_ and signalled through changed_; the parsing side sees everything recorded, and any error
 * raised, only through Wait or Stop.
 */
#include "engine/lxMakeRecorder.h"

#include <bit>
#include <utility>

#include "engine/lxBase.h"
#include "platform/Cleanup.h"

namespace lexhound::detail {

namespace {
// Words handed over at a time: the thread wakes once per batch, not per record.
constexpr std::size_t kBatchWords = 16384;
}  // namespace

void TWordRecorder::TBatch::Add(const std::string& word, std::uint32_t hash) {
  // The vectors only grow; strings left from earlier batches are reassigned, so they keep their
  // capacity.
  if (count == words.size()) {
    words.emplace_back();
    hashes.emplace_back();
  }
  words[count].assign(word);
  hashes[count++] = hash;
}

void TWordRecorder::TBatch::Clear() {
  count = 0;
  records.clear();
}

TWordRecorder::TWordRecorder(TRecordFunc record) : record_(std::move(record)) {}

TWordRecorder::~TWordRecorder() { Abandon(); }

void TWordRecorder::Start(bool background) {
  Abandon();
  error_ = nullptr;
  // Without a second core recording stays on the calling thread even when background is asked for.
  background_ = background && std::thread::hardware_concurrency() > 1;
  if (!background_) return;
  stop_ = false;
  thread_ = std::thread([this] { Run(); });
}

void TWordRecorder::Stop() {
  // Abandon runs even when Wait raises, so the thread is stopped either way.
  TFinally stop([this] { Abandon(); });
  Wait();
}

void TWordRecorder::Abandon() {
  if (thread_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      // Set under the mutex so Run's wait predicate cannot miss it.
      stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  background_ = false;
  busy_ = false;
  // The next record starts with an empty set; repeats counted for a record in progress are
  // dropped.
  ForgetSeen();
  repeats_ = 0;
  filling_.Clear();
  recording_.Clear();
}

void TWordRecorder::Add(const std::string& word) {
  const std::uint32_t hash = WordHash(word);
  if (Seen(word, hash)) {
    ++repeats_;
    return;
  }
  filling_.Add(word, hash);
}

bool TWordRecorder::Seen(const std::string& word, std::uint32_t hash) {
  // Grown at half full, so linear probing always reaches a free slot and the loop below ends.
  if (seen_count_ * 2 >= seen_.size()) GrowSeen();
  const std::size_t mask = seen_.size() - 1;
  for (std::size_t i = SeenSlot(hash);; i = (i + 1) & mask) {
    TSeenSlot& slot = seen_[i];
    if (slot.record != seen_record_) {
      // Add appends the word next, so filling_.count is exactly the index it will take.
      slot = TSeenSlot{seen_record_, hash, static_cast<std::uint32_t>(filling_.count)};
      ++seen_count_;
      return false;
    }
    if (slot.hash == hash && filling_.words[slot.index] == word) return true;
  }
}

void TWordRecorder::GrowSeen() {
  std::vector<TSeenSlot> old = std::move(seen_);
  // A size of 256 gives a shift of 56, so SeenSlot keeps the top 8 bits of the product.
  seen_.assign(old.empty() ? 256 : old.size() * 2, TSeenSlot{});
  seen_shift_ = 64 - std::countr_zero(seen_.size());
  const std::size_t mask = seen_.size() - 1;
  for (const TSeenSlot& slot : old) {
    if (slot.record != seen_record_) continue;
    std::size_t i = SeenSlot(slot.hash);
    while (seen_[i].record == seen_record_) i = (i + 1) & mask;
    seen_[i] = slot;
  }
}

void TWordRecorder::ForgetSeen() {
  // After wrapping, old marks could equal the new one, so every slot is cleared; 0 is the mark of
  // unused slots, so counting restarts at 1.
  if (++seen_record_ == 0) {
    seen_.assign(seen_.size(), TSeenSlot{});
    seen_record_ = 1;
  }
  seen_count_ = 0;
}

void TWordRecorder::EndRecord(std::int32_t offset) {
  ForgetSeen();
  const std::int32_t repeats = std::exchange(repeats_, 0);
  // A record that added no words since the last ended one is not stored, and its offset is lost.
  if (filling_.count == filling_.Ended()) return;
  filling_.records.push_back(TRecord{offset, repeats, filling_.count});
  if (!background_) {
    Record(filling_);
    filling_.Clear();
  } else if (filling_.count >= kBatchWords) {
    Submit();
  }
}

void TWordRecorder::Wait() {
  if (background_) {
    // Records ended since the last hand-over are handed over first.
    if (!filling_.records.empty()) Submit();
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
  }
  RethrowError();
}

void TWordRecorder::WaitIdle() {
  if (!background_) return;
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !busy_; });
}

void TWordRecorder::Record(TBatch& batch) {
  std::size_t begin = 0;
  // Each record's words run from the previous record's end up to its own end.
  for (const TRecord& record : batch.records) {
    record_(batch.words.data() + begin, batch.hashes.data() + begin, record.end - begin, record.repeats,
            record.offset);
    begin = record.end;
  }
}

void TWordRecorder::Submit() {
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !busy_; });
    std::swap(filling_, recording_);
    // Once recording has failed, the batch is not marked busy, so the thread records nothing more;
    // the error is raised below.
    busy_ = error_ == nullptr;
    filling_.Clear();
    // Words of a record not yet ended stay with the parsing side; they are taken over before the
    // thread, which clears the batch it has recorded, is woken.
    ForgetSeen();
    // Words from Ended() to count belong to the record still being parsed; noting them in seen_
    // again keeps its repeats detected.
    for (std::size_t i = recording_.Ended(); i < recording_.count; ++i) {
      Seen(recording_.words[i], recording_.hashes[i]);
      filling_.Add(recording_.words[i], recording_.hashes[i]);
    }
  }
  changed_.notify_all();
  RethrowError();
}

void TWordRecorder::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return busy_ || stop_; });
    if (stop_) return;
    // Unlocked while recording so the parsing side can take the mutex and fill filling_ meanwhile.
    lock.unlock();
    std::exception_ptr error;
    try {
      Record(recording_);
    } catch (...) {
      error = std::current_exception();
    }
    lock.lock();
    if (error) error_ = error;
    recording_.Clear();
    busy_ = false;
    changed_.notify_all();
  }
}

void TWordRecorder::RethrowError() {
  std::exception_ptr error;
  {
    std::lock_guard lock(mutex_);
    // Taken out under the lock, so each error is raised once.
    error = std::exchange(error_, nullptr);
  }
  if (error) std::rethrow_exception(error);
}

}  // namespace lexhound::detail
