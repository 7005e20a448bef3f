/*
 * Orders a build's cached words and works out their compressed images on a helper thread ahead of
 * the writer. TakeInWordOrder drains the cache into (word, block) pairs sorted by word. TRowImages
 * then fills up to kSlots chunk slots of kChunkRows rows each through image_of_, while Image,
 * called by the writer in row order, releases finished chunks and waits for filled ones. The two
 * threads coordinate only through the atomics filled_, released_, stop_ and failed_chunk_, using
 * atomic wait and notify.
 */
#include "engine/lxMakeImages.h"

#include <algorithm>
#include <system_error>

namespace lexhound::detail {

std::vector<std::pair<std::string, void*>> TakeInWordOrder(TlxBaseCache& cache) {
  std::vector<std::pair<std::string, void*>> rows;
  rows.reserve(static_cast<std::size_t>(cache.GetCount()));
  cache.TakeBlocks([&rows](const std::string& word, void* block) { rows.emplace_back(word, block); });
  const auto by_word = [](const auto& a, const auto& b) { return a.first < b.first; };
  const auto middle = rows.begin() + static_cast<std::ptrdiff_t>(rows.size() / 2);
  std::thread second_half;
  // Only takes of 65536 rows or more on a multi-core machine split the sort; if the thread cannot
  // be started, the whole vector is sorted below.
  if (rows.size() >= 65536 && std::thread::hardware_concurrency() > 1) {
    try {
      second_half = std::thread([&] { std::sort(middle, rows.end(), by_word); });
    } catch (const std::system_error&) {
      // Sorted here as a whole.
    }
  }
  if (!second_half.joinable()) {
    std::sort(rows.begin(), rows.end(), by_word);
    return rows;
  }
  std::sort(rows.begin(), middle, by_word);
  second_half.join();
  // Both halves are sorted by the same key, so the merge gives the order one full sort would.
  std::inplace_merge(rows.begin(), middle, rows.end(), by_word);
  return rows;
}

TRowImages::TRowImages(std::span<const TRow> rows, std::int32_t room, TImageFunc image_of)
    : rows_(rows), room_(static_cast<std::size_t>(room)), image_of_(std::move(image_of)) {
  thread_ = std::thread([this] { Run(); });
}

TRowImages::~TRowImages() {
  stop_.store(true, std::memory_order_relaxed);
  // A change of released_ wakes the thread, which then sees stop_.
  released_.fetch_add(1, std::memory_order_release);
  released_.notify_one();
  thread_.join();
}

const void* TRowImages::Image(std::size_t i) {
  const auto chunk = static_cast<std::uint32_t>(i / kChunkRows);
  // Reaching chunk n releases every chunk below n: with kSlots 4 the thread may then fill up to
  // chunk n+3, whose slot (n+3)%4 last held chunk n-1.
  if (chunk != taking_) {
    // The rows of the earlier chunks are written: their slots may be filled again.
    taking_ = chunk;
    released_.store(chunk, std::memory_order_release);
    released_.notify_one();
  }
  // filled_known_ remembers the last count seen, so the atomic is read again only once rows pass
  // it.
  if (chunk >= filled_known_) {
    std::uint32_t filled;
    while ((filled = filled_.load(std::memory_order_acquire)) <= chunk) filled_.wait(filled, std::memory_order_acquire);
    filled_known_ = filled;
  }
  // Run advances filled_ past a failed chunk, so the wait above ends; error_ was stored before the
  // release store of failed_chunk_ read here.
  if (failed_chunk_.load(std::memory_order_acquire) == static_cast<std::int64_t>(chunk)) std::rethrow_exception(error_);
  const std::ptrdiff_t at = slots_[chunk % kSlots].at[i - std::size_t{chunk} * kChunkRows];
  // An offset of -1 means image_of_ returned 0 or less, so the row's own block is handed back.
  return at < 0 ? rows_[i].second : slots_[chunk % kSlots].bytes.data() + at;
}

void TRowImages::Run() {
  const std::size_t chunks = (rows_.size() + kChunkRows - 1) / kChunkRows;
  for (std::uint32_t chunk = 0; chunk < chunks; ++chunk) {
    // The thread stays fewer than kSlots chunks ahead of released_: with released_ 0 it fills
    // chunks 0 to 3, then waits.
    for (std::uint32_t released = released_.load(std::memory_order_acquire);
         std::int64_t{chunk} - std::int64_t{released} >= kSlots; released = released_.load(std::memory_order_acquire)) {
      released_.wait(released, std::memory_order_acquire);
    }
    // Checked after every wait, so the destructor's bump of released_ ends the loop even when the
    // writer stopped early.
    if (stop_.load(std::memory_order_relaxed)) return;
    const std::size_t begin = std::size_t{chunk} * kChunkRows;
    try {
      Fill(slots_[chunk % kSlots], begin, std::min(rows_.size(), begin + kChunkRows));
    } catch (...) {
      error_ = std::current_exception();
      failed_chunk_.store(chunk, std::memory_order_release);
      filled_.store(chunk + 1, std::memory_order_release);
      filled_.notify_one();
      return;
    }
    filled_.store(chunk + 1, std::memory_order_release);
    filled_.notify_one();
  }
}

void TRowImages::Fill(TSlot& slot, std::size_t begin, std::size_t end) {
  slot.at.clear();
  std::size_t used = 0;
  for (std::size_t i = begin; i < end; ++i) {
    // Before each row the buffer gets room_ free bytes past used; offsets rather than pointers are
    // stored, so a resize leaves earlier rows valid.
    if (slot.bytes.size() < used + room_) slot.bytes.resize(std::max(used + room_, 2 * slot.bytes.size()));
    const std::int32_t size = image_of_(rows_[i].second, slot.bytes.data() + used);
    if (size <= 0) {
      slot.at.push_back(-1);
      continue;
    }
    // A 37-byte image moves used on by 48.
    slot.at.push_back(static_cast<std::ptrdiff_t>(used));
    // The next image starts 16-byte aligned, as a block would.
    used += (static_cast<std::size_t>(size) + 15) & ~std::size_t{15};
  }
}

}  // namespace lexhound::detail
