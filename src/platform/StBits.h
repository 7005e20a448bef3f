#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/Exception.h"

namespace lexhound {

// A fixed-capacity bit set.
//
// Capacity is Max() + 1 bits. The storage is ByteSize() = (Max() + 8) div 8 bytes; bit n lies in
// byte n div 8 under the mask 1 << (n mod 8), least significant bit first. This layout is part of
// the stored formats built on the set (copy images, compressed images) and never changes. Bits of
// the last byte beyond Max() are kept zero.
//
// Count() is the number of set bits, kept current by every operation.
//
// The storage normally belongs to the set. A derived class may point it at outside memory of the
// same byte size for a while (AttachStorage / DetachStorage); the outside memory need not be
// aligned, and operations never read or write beyond ByteSize() bytes of it.
//
// Errors: a bit index outside 0..Max(), or a negative Max, raises EStContainerError with code
// kBadBitIndex; nothing is changed then.
class TStBits {
 public:
  // Container error codes of the bit set.
  static constexpr int kBadBitIndex = 60;

  // A set of max_bit + 1 cleared bits.
  explicit TStBits(std::int32_t max_bit = 0);
  TStBits(const TStBits& other);
  TStBits& operator=(const TStBits& other);
  virtual ~TStBits();

  std::int32_t Count() const { return count_; }
  std::int32_t Max() const { return max_; }
  std::int32_t ByteSize() const { return ByteSizeFor(max_); }
  static std::int32_t ByteSizeFor(std::int32_t max_bit) {
    return static_cast<std::int32_t>((static_cast<std::int64_t>(max_bit) + 8) / 8);
  }

  // Changes the capacity to max_bit + 1 bits, keeping the bits that fit; new bits are zero.
  // Works on the own storage afterwards (see AttachStorage).
  virtual void SetMax(std::int32_t max_bit);

  // Single bits. Each raises for an index outside 0..Max().
  void SetBit(std::int32_t n);
  void ClearBit(std::int32_t n);
  void ToggleBit(std::int32_t n);
  void ControlBit(std::int32_t n, bool value);
  bool BitIsSet(std::int32_t n) const;

  // Searches; each returns -1 when there is no such bit. Next/Prev start after/before n, which
  // may lie outside 0..Max() (NextSet(-1) is FirstSet()).
  std::int32_t FirstSet() const;
  std::int32_t LastSet() const;
  std::int32_t NextSet(std::int32_t n) const;
  std::int32_t PrevSet(std::int32_t n) const;
  std::int32_t FirstClear() const;
  std::int32_t LastClear() const;
  std::int32_t NextClear(std::int32_t n) const;
  std::int32_t PrevClear(std::int32_t n) const;

  // Whole-set operations with another set. They work over the bits both sets can hold: And clears
  // every own bit that `other` cannot hold; Or and Sub ignore bits of `other` beyond Max().
  void AndBits(const TStBits& other);
  void OrBits(const TStBits& other);
  void SubBits(const TStBits& other);
  void InvertBits();

  void SetBits();    // every bit 0..Max()
  void ClearBits();  // no bit

  // Becomes a copy of `other`: same Max, bits and Count (on the own storage).
  void CopyBits(const TStBits& other);

  // Equal capacity and equal bits.
  bool Equals(const TStBits& other) const;

  // The ByteSize() storage bytes (valid until the capacity changes or the storage is switched).
  const std::uint8_t* Bytes() const { return bits_; }

 protected:
  std::uint8_t* MutableBytes() { return bits_; }
  void SetCountUnchecked(std::int32_t count) { count_ = count; }

  // Works on `outside` (ByteSize() bytes, any alignment) instead of the own storage until
  // DetachStorage; `count` becomes Count(). The own storage is kept, untouched.
  void AttachStorage(std::uint8_t* outside, std::int32_t count);
  // Back to the own storage with Count() = `count`.
  void DetachStorage(std::int32_t count);
  bool StorageAttached() const { return bits_ != own_.get(); }
  const std::uint8_t* OwnBytes() const { return own_.get(); }

  // Clears the bits beyond Max() in the last byte, then counts the bits.
  std::int32_t CountStorage();

  // Raises the container error for index n.
  [[noreturn]] static void BadIndex(std::int64_t n);

 private:
  void CheckIndex(std::int32_t n) const {
    if (n < 0 || n > max_) BadIndex(n);
  }

  std::unique_ptr<std::uint8_t[]> own_;
  std::uint8_t* bits_ = nullptr;
  std::int32_t max_ = 0;
  std::int32_t count_ = 0;
};

namespace detail {

// Word-wide helpers over byte storage of any alignment; `bytes` is a byte count.
std::int64_t PopCountBytes(const std::uint8_t* p, std::size_t bytes);
// Index of the lowest / highest nonzero byte, or -1.
std::int64_t FirstNonZeroByte(const std::uint8_t* p, std::size_t bytes);
std::int64_t LastNonZeroByte(const std::uint8_t* p, std::size_t bytes);

}  // namespace detail

}  // namespace lexhound
