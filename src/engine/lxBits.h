#pragma once

// Record bit sets: TcvBits, the location set of one word with its copy and compressed images, and
// TlxBits, the bit-set holder component through which engines and cache use it.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/lxBase.h"
#include "platform/StBits.h"

namespace lexhound {

// Copy image: the set's storage as it is kept in the word cache. All integers 32-bit signed
// little-endian.
//
//   offset  size  field
//        0     4  stamp  the cache's; bit-set operations neither read nor write it
//        4     4  Count  number of set bits, >= 0
//        8     4  Size   ByteSize() + 12, the image length
//       12     B  bits   the storage bytes (bit n in byte n div 8, mask 1 << (n mod 8))
//
// Compressed image: what a words row stores from offset 4 on (Size - 4 bytes).
//
//   offset  size  field
//        0     4  stamp  as above
//        4     4  Count  the number of set bits, negated (<= 0)
//        8     4  Size   24 + payload length
//       12     4  First  lowest set bit (0 for an empty set)
//       16     4  Last   highest set bit (First when fewer than 2 bits are set)
//       20     4  Method 1..5
//       24     *  payload
//
//   Method 1: no payload (Count <= 2, Size 24), or the middle element as 32-bit (Count 3, Size 28).
//   Method 2: the Count - 2 elements strictly between First and Last, ascending, 32-bit each.
//   Method 3: Count - 1 unsigned 16-bit gaps, each element after First minus its predecessor.
//   Method 4: the storage bytes from First div 8 to Last div 8 inclusive.
//   Method 5: those bytes run-length encoded: groups led by a control byte c; c >= 128 is followed
//             by one byte repeated c - 128 times; c < 128 by c literal bytes.
//
// Example, {3, 5, 9}: FD FF FF FF | 1A 00 00 00 | 03 00 00 00 | 09 00 00 00 | 04 00 00 00 | 28 02
// (stored form: the image without its stamp). These layouts and the encoder's choices are stored
// in every index and never change.
namespace image {
inline constexpr std::size_t kStamp = 0;
inline constexpr std::size_t kCount = 4;
inline constexpr std::size_t kSize = 8;
inline constexpr std::size_t kCopyBits = 12;
inline constexpr std::size_t kFirst = 12;
inline constexpr std::size_t kLast = 16;
inline constexpr std::size_t kMethod = 20;
inline constexpr std::size_t kPayload = 24;
inline constexpr std::int32_t kCopyHeader = 12;
inline constexpr std::int32_t kCompressedHeader = 24;

// Location list: the word cache's own form of a set during a build, neither of the two images: never
// stored, and handed out only to the build, which compresses it (TlxBaseCache::TakeBlocks). The
// header of a compressed image with Method -1 and Size the block's allocated length (a multiple of
// 16), followed by all Count elements ascending, 32-bit each: appending a location costs one store.
inline constexpr std::int32_t kListMethod = -1;
inline constexpr std::size_t kListElements = 24;

inline std::int32_t ReadInt(const void* image, std::size_t offset) {
  std::int32_t v;
  std::memcpy(&v, static_cast<const std::uint8_t*>(image) + offset, sizeof v);
  return v;
}
inline void WriteInt(void* image, std::size_t offset, std::int32_t value) {
  std::memcpy(static_cast<std::uint8_t*>(image) + offset, &value, sizeof value);
}
// Whether an image is compressed (or, in the cache, a location list): its count is negative.
inline bool IsCompressed(const void* image) { return ReadInt(image, kCount) < 0; }
// Whether a cached block is a location list.
inline bool IsList(const void* image) { return IsCompressed(image) && ReadInt(image, kMethod) == kListMethod; }
}  // namespace image

// A location set with its two images.
//
// Errors are ELexhound:
//   30470 "Decompress buffer too small": a compressed image whose Last lies beyond Max, or whose
//         run-length payload expands beyond the bytes its First and Last describe.
//   30465 "Inconsistent Blob size": a compressed image that does not agree with itself or with its
//         length: Size below 24 or beyond the bytes available, a method outside 1..5, a negative
//         First, First > Last, a positive Count field, a payload length other than the method's
//         for the Count, payload elements out of order, or bits that do not add up to the Count,
//         First and Last of the header.
//   30477 "Invalid block size": a copy image of the wrong size for CopyFrom / SwitchTo.
//   30480 "Invalid parameter": bad positions or ranges for Assemble, BreakApart, ControlRange,
//         Append*.
// A failed load changes nothing, except that a run-length payload found inconsistent while it is
// expanded leaves the set empty.
class TcvBits : public TStBits {
 public:
  explicit TcvBits(std::int32_t max_bit = 0);
  TcvBits(const TcvBits& other) : TStBits(other) {}
  TcvBits& operator=(const TcvBits& other) {
    TStBits::operator=(other);
    return *this;
  }
  // Switches back first: an outside image is never freed by the set.
  ~TcvBits() override;

  // Switches back first.
  void SetMax(std::int32_t max_bit) override;

  // ByteSize() + 12: a copy image.
  std::int32_t CopyBufferSize() const { return ByteSize() + image::kCopyHeader; }
  // ByteSize() + 24: the largest compressed image of a set of this capacity.
  std::int32_t CompressBufferSize() const { return ByteSize() + image::kCompressedHeader; }

  // Writes the compressed image (all but the stamp) into `image`, which holds CompressBufferSize()
  // bytes; returns its Size.
  std::int32_t CompressTo(void* image) const;

  // The compressed image of the set of a capacity of `byte_size` bytes whose elements are the `n`
  // ascending, distinct values of `elements` (each below 8 * byte_size), exactly as CompressTo
  // would write it; `target` holds byte_size + 24 bytes. Costs time in n, plus the span from the
  // first to the last element when the encoder chooses a byte form.
  static std::int32_t CompressList(const std::int32_t* elements, std::int32_t n, std::int32_t byte_size,
                                   void* target);

  // Loads a compressed image of `length` available bytes (the whole image from its stamp on).
  void DecompressFrom(const void* image, std::size_t length);
  // As above for an in-memory image whose Size field is its length: the Size is trusted only when
  // it lies between 24 and the largest image a set reaching Last can have.
  void DecompressFrom(const void* image);
  // Raises Max to the image's Last first when it is smaller.
  void DecompressFromEx(const void* image, std::size_t length);
  void DecompressFromEx(const void* image);
  // Appends the elements of an in-memory image (as DecompressFrom trusts it) of a set of capacity
  // max_bit + 1 to `elements`, ascending, without storage of a set: costs time in the elements,
  // plus the span from First to Last for the byte forms. Raises as DecompressFrom, before anything
  // is appended.
  static void ElementsOf(const void* image, std::int32_t max_bit, std::vector<std::int32_t>& elements);

  // ORs a compressed image of `length` available bytes into the set without expanding it into
  // storage of its own: the elements of methods 1 to 3 are set one by one, a method 4 span is ORed
  // bytewise and a method 5 payload run by run (runs of zero bytes cost nothing). The image is
  // checked exactly as DecompressFrom checks it, with the same errors, and all of it before the set
  // is touched: a failed OR changes nothing. Returns the image's Count (its set's number of bits).
  std::int32_t OrDecompress(const void* image, std::size_t length);
  // As above for an in-memory image whose Size field is its length (trusted as DecompressFrom does).
  std::int32_t OrDecompress(const void* image);

  // Writes the copy image (all but the stamp); returns its Size.
  std::int32_t CopyTo(void* image) const;
  // Loads a copy image of exactly this capacity (30477 otherwise).
  void CopyFrom(const void* image);
  // Loads a copy image of any capacity: bits that fit are kept, missing bits are zero.
  void ResizeFrom(const void* image);

  // Works directly on the storage of a copy image of this capacity (30477 otherwise) until
  // SwitchBack: Count becomes the image's Count; the own storage and Count wait in SavedBits() /
  // SavedCount(). The image must outlive the switch; its Count field is not updated by the set.
  void SwitchTo(void* image);
  void SwitchBack();
  // SwitchTo when the image has this capacity, else SwitchBack and ResizeFrom.
  void ChangeTo(void* image);
  bool Switched() const { return StorageAttached(); }
  const std::uint8_t* SavedBits() const { return OwnBytes(); }
  std::int32_t SavedCount() const { return saved_count_; }

  // Copies part's storage into this one from byte at div 8 (at: a multiple of 8, 0..Max()), as
  // many bits as fit; bits of this set outside part's capacity keep their values. Count follows.
  void Assemble(const TStBits& part, std::int32_t at);
  // The reverse: part receives the bits from `at` on (cleared first when fewer remain than it
  // holds).
  void BreakApart(TcvBits& part, std::int32_t at) const;

  // Puts bit i of `other` at bit after + 1 + i (after >= -1), raising Max when needed.
  void Append(const TStBits& other, std::int32_t after);
  // Bits from..other.Max() of `other` to after + 1 onwards (from = 0 is Append).
  void AppendEx(const TStBits& other, std::int32_t after, std::int32_t from);
  // AppendEx one bit at a time.
  void AppendEz(const TStBits& other, std::int32_t after, std::int32_t from);

  // Sets or clears bits from..to; 30480 unless 0 <= from <= to <= Max().
  void ControlRange(std::int32_t from, std::int32_t to, bool value);
  // The same one bit at a time, without raising: the range is clipped to 0..Max().
  void ControlRangeEz(std::int32_t from, std::int32_t to, bool value);

  // Lowest / highest set bit, -1 when Count() <= 0.
  std::int32_t FastFirstSet() const;
  std::int32_t FastLastSet() const;

  // The set bits ascending as decimal numbers joined by ",".
  std::string CommaText() const;
  // Clears, then sets every comma-separated, trimmed decimal number (runs of commas are skipped).
  // A malformed number raises EConvertError, one outside 0..Max() EStContainerError; the set is
  // then left as it was.
  void SetCommaText(std::string_view text);
  // At most `limit` elements (0: all), each plus `offset`, ascending or descending.
  std::string CommaTextEx(std::int32_t limit, std::int32_t offset, bool ascending) const;

  // The compressed image uuencoded over its Size bytes (the stamp slot zero), rounded up to 3.
  std::string GetString() const;
  // Decodes a GetString text and loads it as DecompressFromEx does. An empty text clears the set;
  // a length that is not a multiple of 4 raises 30465.
  void SetString(std::string_view text);

  // Compares the storages byte by byte over the shorter one: negative, zero or positive.
  int CompareBits(const TStBits& other) const;

  // Clears the bits beyond Max() in the last byte, then counts.
  void Recount();

 private:
  void CopyRange(const TStBits& other, std::int32_t after, std::int32_t from, bool bytewise);

  std::int32_t saved_count_ = 0;
};

// Run-length coding of the method 5 payload. Encode writes to `out` (room for n - 2 bytes) and
// returns the encoded length, or -1 when the input is shorter than 2 bytes or the output would
// reach n - 1 bytes.
namespace detail {
std::int64_t EncodeRle(const std::uint8_t* in, std::size_t n, std::uint8_t* out);
}  // namespace detail

// The bit-set holder of an engine: a main set and, for segmented words tables, a set for one
// segment's row.
class TlxBits : public TlxBaseBits {
  LEXHOUND_CLASS(TlxBits, TlxBaseBits)

 public:
  explicit TlxBits(TComponent* owner = nullptr);
  ~TlxBits() override;

  std::int32_t GetCapacity() override;
  std::int32_t GetCount() override;
  // Switches back; n >= 1 makes the capacity n bits (bits that fit are kept, new bits zero).
  void SetCapacity(std::int32_t n) override;
  bool BitIsSet(std::int32_t n) override;
  std::int32_t Compress(const void* source, void* target) override;
  std::int32_t CompressBufferSize() override;
  std::int32_t CopyBufferSize() override;
  std::int32_t CopyTo(void* image) override;
  void Clear() override;
  // `target` (when given) becomes the working storage: a copy image of the current capacity.
  void ControlBit(const void* source, void* target, bool value, std::int32_t bit) override;
  void Decompress(const void* image, std::int32_t segment, std::int32_t segment_size) override;
  void ResizeFrom(const void* image) override;

  // esMake, esUpdate: capacity min(index range + 1, SegmentSize); esSearch: index range + 1.
  void BeforeState(TlxEngine& engine, TEngineState state) override;
  // esMake: shrink to one bit, freeing a large build's storage.
  void AfterState(TlxEngine& engine, TEngineState state) override;

  TcvBits& Bits() { return bits_; }
  const TcvBits& Bits() const { return bits_; }
  // Null until a segmented row was first decompressed.
  TcvBits* SegmentBits() { return segment_bits_.get(); }

 private:
  TcvBits bits_;
  std::unique_ptr<TcvBits> segment_bits_;
};

}  // namespace lexhound
