/*
 * Keeps a set of bits 0..max_ as bytes, with bit n in byte n >> 3 at position n & 7, plus a cached
 * count of set bits that each mutator updates instead of recounting. The bytes are normally owned
 * through own_, but between AttachStorage and DetachStorage bits_ points at memory the caller
 * supplies, and every operation goes through bits_. Searches and combinations scan 64-bit words
 * loaded with memcpy and fall back to single bytes at the ends. The masking mutators keep the bits
 * above max_ in the last byte zero, which lets popcounts and comparisons work on whole bytes.
 */
#include "platform/StBits.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

namespace lexhound {

namespace {

// Storage may be outside memory at any alignment: whole words are moved with memcpy, which the
// compiler turns into single unaligned loads and stores.
inline std::uint64_t Load64(const std::uint8_t* p) {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

inline void Store64(std::uint8_t* p, std::uint64_t w) { std::memcpy(p, &w, sizeof w); }

// Mask of the bits 0..(max_bit mod 8) of the last storage byte.
inline std::uint8_t TailMask(std::int32_t max_bit) {
  // Example: max_bit 10 gives 10 & 7 = 2 and (2 << 2) - 1 = 0x07, which covers bits 8..10 in the
  // last byte.
  return static_cast<std::uint8_t>((2u << (max_bit & 7)) - 1u);
}

// Index of the first byte from `from` on whose value xor `flip` is nonzero, or -1.
std::int64_t ScanForward(const std::uint8_t* p, std::size_t from, std::size_t bytes,
                         std::uint8_t flip) {
  // Copying flip into every byte lets one xor look for bytes other than 0x00 (flip 0) or other
  // than 0xFF (flip 0xFF).
  const std::uint64_t flip64 = 0x0101010101010101ull * flip;
  std::size_t i = from;
  for (; i + 8 <= bytes; i += 8) {
    const std::uint64_t w = Load64(p + i) ^ flip64;
    // On a little-endian host, byte i + k sits in bits 8k..8k+7 of the loaded word, so countr_zero
    // / 8 is the offset of the first differing byte.
    if (w != 0) return static_cast<std::int64_t>(i + std::countr_zero(w) / 8);
  }
  for (; i < bytes; ++i) {
    if ((p[i] ^ flip) != 0) return static_cast<std::int64_t>(i);
  }
  return -1;
}

// Index of the last byte before `end` whose value xor `flip` is nonzero, or -1.
std::int64_t ScanBackward(const std::uint8_t* p, std::size_t end, std::uint8_t flip) {
  const std::uint64_t flip64 = 0x0101010101010101ull * flip;
  std::size_t i = end;
  for (; i >= 8; i -= 8) {
    const std::uint64_t w = Load64(p + i - 8) ^ flip64;
    // The word covers bytes i - 8..i - 1, and countl_zero / 8 counts the matching bytes at its
    // top, so i - 1 minus that count is the last differing byte.
    if (w != 0) return static_cast<std::int64_t>(i - 1 - std::countl_zero(w) / 8);
  }
  while (i > 0) {
    --i;
    if ((p[i] ^ flip) != 0) return static_cast<std::int64_t>(i);
  }
  return -1;
}

// Next bit at or after `start` whose value is `!clear`, limited to bits 0..max_bit; -1 if none.
std::int32_t FindForward(const std::uint8_t* p, std::int32_t max_bit, std::int64_t start,
                         bool clear) {
  if (start < 0) start = 0;
  if (start > max_bit) return -1;
  const std::uint8_t flip = clear ? 0xFF : 0x00;
  const std::size_t bytes = static_cast<std::size_t>(TStBits::ByteSizeFor(max_bit));
  const std::size_t byte = static_cast<std::size_t>(start >> 3);
  // 0xFF << (start & 7) drops the bits below start in start's own byte: start 10 keeps bits 2..7
  // of byte 1 (mask 0xFC).
  const unsigned first = static_cast<unsigned>((p[byte] ^ flip) & (0xFFu << (start & 7)) & 0xFFu);
  std::int64_t bit;
  if (first != 0) {
    bit = static_cast<std::int64_t>(byte) * 8 + std::countr_zero(first);
  } else {
    const std::int64_t b = ScanForward(p, byte + 1, bytes, flip);
    if (b < 0) return -1;
    bit = b * 8 + std::countr_zero(static_cast<unsigned>(p[b] ^ flip));
  }
  // When searching for clear bits, the zero bits above max_bit in the last byte read as clear, so
  // a hit past max_bit means no clear bit was found.
  return bit > max_bit ? -1 : static_cast<std::int32_t>(bit);
}

// Last bit at or before `start` whose value is `!clear`; -1 if none.
std::int32_t FindBackward(const std::uint8_t* p, std::int32_t max_bit, std::int64_t start,
                          bool clear) {
  // Clamping to max_bit keeps the tail bits out of the search. A negative start, as PrevSet(0)
  // passes, finds nothing.
  if (start > max_bit) start = max_bit;
  if (start < 0) return -1;
  const std::uint8_t flip = clear ? 0xFF : 0x00;
  const std::size_t byte = static_cast<std::size_t>(start >> 3);
  const unsigned last = static_cast<unsigned>((p[byte] ^ flip) & ((2u << (start & 7)) - 1u));
  // 31 - countl_zero of a 32-bit value is the index of its highest set bit: 0x05 gives 2.
  if (last != 0) return static_cast<std::int32_t>(byte * 8 + 31 - std::countl_zero(last));
  const std::int64_t b = ScanBackward(p, byte, flip);
  if (b < 0) return -1;
  return static_cast<std::int32_t>(
      b * 8 + 31 - std::countl_zero(static_cast<unsigned>(p[b] ^ flip)));
}

enum class Combine { kAnd, kOr, kSub };

template <Combine op>
inline std::uint64_t Apply(std::uint64_t a, std::uint64_t b) {
  if constexpr (op == Combine::kAnd) return a & b;
  if constexpr (op == Combine::kOr) return a | b;
  // kSub keeps the bits of a that b lacks.
  return a & ~b;
}

// Combines `other` into `own` over their common bytes and returns the new bit count of `own`.
template <Combine op>
std::int64_t CombineInto(std::uint8_t* own, std::int32_t own_max, const std::uint8_t* other,
                         std::int32_t other_max) {
  const std::size_t own_bytes = static_cast<std::size_t>(TStBits::ByteSizeFor(own_max));
  const std::size_t other_bytes = static_cast<std::size_t>(TStBits::ByteSizeFor(other_max));
  const std::size_t common = std::min(own_bytes, other_bytes);
  std::int64_t count = 0;
  std::size_t i = 0;
  // Whole words, all but the last common byte, which needs the tail masks.
  for (; i + 8 < common; i += 8) {
    const std::uint64_t w = Apply<op>(Load64(own + i), Load64(other + i));
    Store64(own + i, w);
    count += std::popcount(w);
  }
  for (; i + 1 < common; ++i) {
    own[i] = static_cast<std::uint8_t>(Apply<op>(own[i], other[i]));
    count += std::popcount(static_cast<unsigned>(own[i]));
  }
  // Example: own_max 10 (2 bytes) and other_max 20 (3 bytes) share 2 bytes. Byte 1 of other is
  // used whole, but the result is masked with TailMask(10) = 0x07 because it is own's last byte.
  std::uint8_t b = other[i];
  if (i == other_bytes - 1) b &= TailMask(other_max);
  std::uint8_t r = static_cast<std::uint8_t>(Apply<op>(own[i], b));
  if (i == own_bytes - 1) r &= TailMask(own_max);
  own[i] = r;
  count += std::popcount(static_cast<unsigned>(r));
  ++i;
  // Bytes of own past the common range meet no bits of other: an And clears them, while an Or or
  // Sub leaves them as they are and only counts them.
  if (i < own_bytes) {
    if constexpr (op == Combine::kAnd) {
      std::memset(own + i, 0, own_bytes - i);
    } else {
      count += detail::PopCountBytes(own + i, own_bytes - i);
    }
  }
  return count;
}

}  // namespace

namespace detail {

std::int64_t PopCountBytes(const std::uint8_t* p, std::size_t bytes) {
  std::int64_t count = 0;
  std::size_t i = 0;
  // Four words per round, then single words, then single bytes.
  for (; i + 32 <= bytes; i += 32) {
    count += std::popcount(Load64(p + i)) + std::popcount(Load64(p + i + 8)) +
             std::popcount(Load64(p + i + 16)) + std::popcount(Load64(p + i + 24));
  }
  for (; i + 8 <= bytes; i += 8) count += std::popcount(Load64(p + i));
  for (; i < bytes; ++i) count += std::popcount(static_cast<unsigned>(p[i]));
  return count;
}

std::int64_t FirstNonZeroByte(const std::uint8_t* p, std::size_t bytes) {
  return ScanForward(p, 0, bytes, 0);
}

std::int64_t LastNonZeroByte(const std::uint8_t* p, std::size_t bytes) {
  return ScanBackward(p, bytes, 0);
}

}  // namespace detail

TStBits::TStBits(std::int32_t max_bit) {
  if (max_bit < 0) BadIndex(max_bit);
  // The trailing () value-initialises the bytes, so a new set starts with every bit clear.
  own_.reset(new std::uint8_t[static_cast<std::size_t>(ByteSizeFor(max_bit))]());
  bits_ = own_.get();
  max_ = max_bit;
}

// Copies ByteSize() bytes from wherever other.bits_ points into fresh owned storage, so a copy
// never shares attached storage.
TStBits::TStBits(const TStBits& other) : max_(other.max_), count_(other.count_) {
  const std::size_t bytes = static_cast<std::size_t>(other.ByteSize());
  own_.reset(new std::uint8_t[bytes]);
  std::memcpy(own_.get(), other.bits_, bytes);
  bits_ = own_.get();
}

TStBits& TStBits::operator=(const TStBits& other) {
  CopyBits(other);
  return *this;
}

TStBits::~TStBits() = default;

// The error carries kBadBitIndex as its container error code.
void TStBits::BadIndex(std::int64_t n) {
  throw EStContainerError("Bit index out of range: " + std::to_string(n), kBadBitIndex);
}

void TStBits::SetMax(std::int32_t max_bit) {
  if (max_bit < 0) BadIndex(max_bit);
  // An attached set is copied into owned storage even when the size is unchanged, so afterwards
  // bits_ points at own_.
  if (max_bit == max_ && !StorageAttached()) return;
  const std::size_t new_bytes = static_cast<std::size_t>(ByteSizeFor(max_bit));
  const std::size_t keep = std::min(new_bytes, static_cast<std::size_t>(ByteSize()));
  std::unique_ptr<std::uint8_t[]> fresh(new std::uint8_t[new_bytes]);
  std::memcpy(fresh.get(), bits_, keep);
  // Growing adds only zero bytes, so the count stays valid.
  std::memset(fresh.get() + keep, 0, new_bytes - keep);
  const bool shrunk = max_bit < max_;
  own_ = std::move(fresh);
  bits_ = own_.get();
  max_ = max_bit;
  // Shrinking can cut off set bits and can leave bits above the new max in the last kept byte, so
  // CountStorage clears those bits and recounts.
  if (shrunk) count_ = CountStorage();
}

void TStBits::SetBit(std::int32_t n) { ControlBit(n, true); }
void TStBits::ClearBit(std::int32_t n) { ControlBit(n, false); }

void TStBits::ToggleBit(std::int32_t n) {
  CheckIndex(n);
  const std::uint8_t mask = static_cast<std::uint8_t>(1u << (n & 7));
  std::uint8_t& b = bits_[n >> 3];
  // The adjustment is decided from the bit's old value, before it flips.
  count_ += (b & mask) ? -1 : 1;
  b ^= mask;
}

void TStBits::ControlBit(std::int32_t n, bool value) {
  CheckIndex(n);
  const std::uint8_t mask = static_cast<std::uint8_t>(1u << (n & 7));
  std::uint8_t& b = bits_[n >> 3];
  const bool was = (b & mask) != 0;
  // Setting a set bit or clearing a clear one changes nothing, so count_ is left exact.
  if (was == value) return;
  if (value) {
    b |= mask;
    ++count_;
  } else {
    b &= static_cast<std::uint8_t>(~mask);
    --count_;
  }
}

bool TStBits::BitIsSet(std::int32_t n) const {
  CheckIndex(n);
  return (bits_[n >> 3] >> (n & 7)) & 1u;
}

std::int32_t TStBits::FirstSet() const { return FindForward(bits_, max_, 0, false); }
std::int32_t TStBits::LastSet() const { return FindBackward(bits_, max_, max_, false); }
std::int32_t TStBits::NextSet(std::int32_t n) const {
  // n + 1 is computed in 64 bits so that n = INT32_MAX does not overflow; a start past max_
  // returns -1.
  return FindForward(bits_, max_, static_cast<std::int64_t>(n) + 1, false);
}
std::int32_t TStBits::PrevSet(std::int32_t n) const {
  // n = 0 gives a start of -1, which returns -1.
  return FindBackward(bits_, max_, static_cast<std::int64_t>(n) - 1, false);
}
std::int32_t TStBits::FirstClear() const { return FindForward(bits_, max_, 0, true); }
std::int32_t TStBits::LastClear() const { return FindBackward(bits_, max_, max_, true); }
std::int32_t TStBits::NextClear(std::int32_t n) const {
  return FindForward(bits_, max_, static_cast<std::int64_t>(n) + 1, true);
}
std::int32_t TStBits::PrevClear(std::int32_t n) const {
  return FindBackward(bits_, max_, static_cast<std::int64_t>(n) - 1, true);
}

void TStBits::AndBits(const TStBits& other) {
  // Bits of other beyond own's size are ignored. CombineInto returns a fresh count of own, so no
  // separate counting pass is needed.
  count_ = static_cast<std::int32_t>(
      CombineInto<Combine::kAnd>(bits_, max_, other.bits_, other.max_));
}

void TStBits::OrBits(const TStBits& other) {
  count_ = static_cast<std::int32_t>(
      CombineInto<Combine::kOr>(bits_, max_, other.bits_, other.max_));
}

void TStBits::SubBits(const TStBits& other) {
  count_ = static_cast<std::int32_t>(
      CombineInto<Combine::kSub>(bits_, max_, other.bits_, other.max_));
}

void TStBits::InvertBits() {
  const std::size_t bytes = static_cast<std::size_t>(ByteSize());
  std::size_t i = 0;
  for (; i + 8 <= bytes; i += 8) Store64(bits_ + i, ~Load64(bits_ + i));
  for (; i < bytes; ++i) bits_[i] = static_cast<std::uint8_t>(~bits_[i]);
  // The ~ also set the unused bits above max_; masking them back keeps the tail zero.
  bits_[bytes - 1] &= TailMask(max_);
  // Every in-range bit flips: max_ 10 with 3 bits set leaves 11 - 3 = 8.
  count_ = max_ + 1 - count_;
}

void TStBits::SetBits() {
  const std::size_t bytes = static_cast<std::size_t>(ByteSize());
  std::memset(bits_, 0xFF, bytes);
  // The last byte gets only the in-range bits.
  bits_[bytes - 1] = TailMask(max_);
  count_ = max_ + 1;
}

void TStBits::ClearBits() {
  std::memset(bits_, 0, static_cast<std::size_t>(ByteSize()));
  count_ = 0;
}

void TStBits::CopyBits(const TStBits& other) {
  if (&other == this) return;
  // SetMax runs only when the sizes differ, so a same-size copy is written into the current
  // storage, attached or not.
  if (other.max_ != max_) SetMax(other.max_);
  std::memcpy(bits_, other.bits_, static_cast<std::size_t>(ByteSize()));
  count_ = other.count_;
}

bool TStBits::Equals(const TStBits& other) const {
  // Comparing bytes is exact because the bits above max_ are kept zero.
  return max_ == other.max_ &&
         std::memcmp(bits_, other.bits_, static_cast<std::size_t>(ByteSize())) == 0;
}

void TStBits::AttachStorage(std::uint8_t* outside, std::int32_t count) {
  // own_ stays allocated for DetachStorage. Every later operation reads and writes ByteSize()
  // bytes through bits_, so the outside memory must hold that many. The count is taken as given,
  // not recounted.
  bits_ = outside;
  count_ = count;
}

void TStBits::DetachStorage(std::int32_t count) {
  // The owned bytes still hold what they held before attaching; changes made in the outside
  // storage are not copied back, and the count is the caller's.
  bits_ = own_.get();
  count_ = count;
}

std::int32_t TStBits::CountStorage() {
  const std::size_t bytes = static_cast<std::size_t>(ByteSize());
  // The tail bits above max_ are cleared before counting, so counting also writes to the storage.
  bits_[bytes - 1] &= TailMask(max_);
  return static_cast<std::int32_t>(detail::PopCountBytes(bits_, bytes));
}

}  // namespace lexhound
