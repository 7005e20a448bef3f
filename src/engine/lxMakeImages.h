#pragma once

// The compressed sets of a build's rows, worked out on a second thread a few chunks of rows ahead
// of the rows being written. Writing a row (the words link's fields and the table's insert) takes
// several times as long as compressing its set; with a second core the compressing (and the
// reading of each block, which has long left the processor's caches) no longer adds to it.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/lxBase.h"

namespace lexhound::detail {

// Takes every block out of `cache` (TlxBaseCache::TakeBlocks) and sorts the words by word, so that
// their rows reach the words table's index sequentially instead of at random pages; on a second
// core the halves of many rows are sorted side by side, then merged. The blocks are the caller's.
std::vector<std::pair<std::string, void*>> TakeInWordOrder(TlxBaseCache& cache);

class TRowImages {
 public:
  using TRow = std::pair<std::string, void*>;
  // Writes the compressed image of `block` into `target` (room for the `room` given to the
  // constructor) and returns its size, or returns 0 when the block itself is the image to store.
  using TImageFunc = std::function<std::int32_t(void* block, void* target)>;

  // Starts the thread on `rows`, which must stay as they are until the object is gone.
  TRowImages(std::span<const TRow> rows, std::int32_t room, TImageFunc image_of);
  // Stops the thread (also when the rows were not all taken).
  ~TRowImages();
  TRowImages(const TRowImages&) = delete;
  TRowImages& operator=(const TRowImages&) = delete;

  // The image of row `i`. Rows are taken in order; an image stays valid until the rows of the next
  // chunk are taken. Raises what working out the image raised.
  const void* Image(std::size_t i);

  // Rows per chunk and chunks under way: the thread waits when it is this far ahead.
  static constexpr std::size_t kChunkRows = 256;
  static constexpr std::uint32_t kSlots = 4;

 private:
  struct TSlot {
    std::vector<std::uint8_t> bytes;
    // Per row of the chunk: the offset of its image in bytes, or -1 when the block is the image.
    std::vector<std::ptrdiff_t> at;
  };

  void Run();
  void Fill(TSlot& slot, std::size_t begin, std::size_t end);

  std::span<const TRow> rows_;
  std::size_t room_;
  TImageFunc image_of_;
  TSlot slots_[kSlots];
  // Chunks filled by the thread and chunks the writer is done with.
  std::atomic<std::uint32_t> filled_{0};
  std::atomic<std::uint32_t> released_{0};
  std::atomic<bool> stop_{false};
  // What the thread raised, set before failed_chunk_ names the chunk it was filling.
  std::exception_ptr error_;
  std::atomic<std::int64_t> failed_chunk_{-1};
  // The writer's side: the chunk whose rows it takes, and the chunks it knows to be filled.
  std::uint32_t taking_ = 0;
  std::uint32_t filled_known_ = 0;
  std::thread thread_;
};

}  // namespace lexhound::detail
