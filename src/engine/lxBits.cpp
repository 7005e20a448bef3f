/*
 * Implements the TcvBits operations that work on copy images, on ranges of bits and on the comma
 * and uuencoded text forms. Images are read and written only through image::ReadInt and WriteInt
 * at the header's fixed offsets. Most operations that change bits keep Count current by taking the
 * popcount of the affected bytes before and after and applying the difference; the others call
 * Recount. SwitchTo makes an outside copy image the working storage and saves the set's own Count,
 * and SwitchBack restores it; the destructor, SetMax and ChangeTo switch back first.
 */
#include "engine/lxBits.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <vector>

#include "engine/lxConst.h"
#include "engine/lxUtils.h"

namespace lexhound {

namespace {

[[noreturn]] void InvalidParameter() { RaiseLexhoundError(kErrInvalidParameter); }

// Mask of the bits 0..(max_bit mod 8) within a last byte: for max_bit 10, 10 & 7 is 2 and (2 << 2)
// - 1 is 0b111, which covers bits 8, 9 and 10.
inline std::uint8_t TailMask(std::int32_t max_bit) {
  return static_cast<std::uint8_t>((2u << (max_bit & 7)) - 1u);
}

// Bit n lives in byte n >> 3 at position n & 7, the layout the image header describes.
inline bool GetBit(const std::uint8_t* bits, std::int64_t n) { return (bits[n >> 3] >> (n & 7)) & 1u; }

std::string_view Trim(std::string_view s) {
  // Every byte at or below the space, control characters included, counts as blank.
  const auto space = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

TcvBits::TcvBits(std::int32_t max_bit) : TStBits(max_bit) {}

TcvBits::~TcvBits() { SwitchBack(); }

void TcvBits::SetMax(std::int32_t max_bit) {
  SwitchBack();
  TStBits::SetMax(max_bit);
}

std::int32_t TcvBits::CopyTo(void* target) const {
  auto* img = static_cast<std::uint8_t*>(target);
  image::WriteInt(img, image::kCount, Count());
  image::WriteInt(img, image::kSize, CopyBufferSize());
  std::memcpy(img + image::kCopyBits, Bytes(), static_cast<std::size_t>(ByteSize()));
  return CopyBufferSize();
}

void TcvBits::CopyFrom(const void* source) {
  const auto* img = static_cast<const std::uint8_t*>(source);
  // The image must have exactly this capacity; its Count is taken as stored, without recounting.
  if (image::ReadInt(img, image::kSize) != CopyBufferSize()) {
    RaiseLexhoundError(kErrInvalidBlockSize);
  }
  std::memcpy(MutableBytes(), img + image::kCopyBits, static_cast<std::size_t>(ByteSize()));
  SetCountUnchecked(image::ReadInt(img, image::kCount));
}

void TcvBits::ResizeFrom(const void* source) {
  const auto* img = static_cast<const std::uint8_t*>(source);
  const std::int32_t size = image::ReadInt(img, image::kSize);
  if (size == CopyBufferSize()) {
    CopyFrom(source);
    return;
  }
  // A Size below the 12-byte header cannot hold a copy image and raises before anything is copied.
  if (size < image::kCopyHeader) RaiseLexhoundError(kErrInvalidBlockSize);
  const std::size_t theirs = static_cast<std::size_t>(size - image::kCopyHeader);
  const std::size_t ours = static_cast<std::size_t>(ByteSize());
  std::uint8_t* bits = MutableBytes();
  std::memcpy(bits, img + image::kCopyBits, std::min(ours, theirs));
  // A smaller image fits whole, so its Count stays right once the rest is zeroed; a larger one is
  // cut at ByteSize(), so the bits kept must be counted again.
  if (theirs < ours) {
    std::memset(bits + theirs, 0, ours - theirs);
    SetCountUnchecked(image::ReadInt(img, image::kCount));
  } else {
    Recount();
  }
}

void TcvBits::SwitchTo(void* target) {
  auto* img = static_cast<std::uint8_t*>(target);
  if (image::ReadInt(img, image::kSize) != CopyBufferSize()) {
    RaiseLexhoundError(kErrInvalidBlockSize);
  }
  // Only the first switch saves the own Count, so switching from one image to another still lets
  // SwitchBack restore the set's own Count.
  if (!Switched()) saved_count_ = Count();
  AttachStorage(img + image::kCopyBits, image::ReadInt(img, image::kCount));
}

void TcvBits::SwitchBack() {
  if (Switched()) DetachStorage(saved_count_);
}

void TcvBits::ChangeTo(void* target) {
  if (image::ReadInt(target, image::kSize) == CopyBufferSize()) {
    SwitchTo(target);
  } else {
    SwitchBack();
    ResizeFrom(target);
  }
}

void TcvBits::Assemble(const TStBits& part, std::int32_t at) {
  // Positions must be byte-aligned because the copy below works in whole bytes.
  if (at < 0 || at > Max() || at % 8 != 0) InvalidParameter();
  const std::int32_t span = std::min(part.Max(), Max() - at);
  const std::size_t bytes = static_cast<std::size_t>(ByteSizeFor(span));
  std::uint8_t* dest = MutableBytes() + at / 8;
  const std::int64_t before = detail::PopCountBytes(dest, bytes);
  // The last byte may hold bits beyond part's capacity, or beyond Max(): those keep their values.
  const std::uint8_t keep = static_cast<std::uint8_t>(~TailMask(span));
  const std::uint8_t old_last = dest[bytes - 1];
  std::memcpy(dest, part.Bytes(), bytes);
  dest[bytes - 1] = static_cast<std::uint8_t>((dest[bytes - 1] & ~keep) | (old_last & keep));
  const std::int64_t after = detail::PopCountBytes(dest, bytes);
  SetCountUnchecked(static_cast<std::int32_t>(Count() - before + after));
}

void TcvBits::BreakApart(TcvBits& part, std::int32_t at) const {
  if (at < 0 || at > Max() || at % 8 != 0) InvalidParameter();
  // Clearing first leaves part's bytes beyond the copied span at zero: for Max 15 and at 8 only 8
  // bits remain, while a part with Max 15 holds 16, so it is cleared.
  if (static_cast<std::int64_t>(Max()) - at + 1 < static_cast<std::int64_t>(part.Max()) + 1) {
    part.ClearBits();
  }
  const std::int32_t span = std::min(part.Max(), Max() - at);
  const std::size_t bytes = static_cast<std::size_t>(ByteSizeFor(span));
  std::memcpy(part.MutableBytes(), Bytes() + at / 8, bytes);
  part.Recount();
}

void TcvBits::CopyRange(const TStBits& other, std::int32_t after, std::int32_t from, bool bytewise) {
  if (after < -1 || from < 0) InvalidParameter();
  if (from > other.Max()) return;
  // after = -1 puts the first copied bit at bit 0.
  const std::int64_t dest_first = static_cast<std::int64_t>(after) + 1;
  const std::int64_t length = static_cast<std::int64_t>(other.Max()) - from + 1;
  const std::int64_t dest_last = dest_first + length - 1;
  // A last destination bit beyond the int32 range raises before the set is changed.
  if (dest_last > 2147483647) InvalidParameter();
  const std::int64_t end = static_cast<std::int64_t>(other.Max()) + 1;
  // `other` may be this set, which is about to grow: read from a copy then.
  std::vector<std::uint8_t> copy;
  const std::uint8_t* src = other.Bytes();
  if (&other == this) {
    copy.assign(src, src + other.ByteSize());
    src = copy.data();
  }
  if (dest_last > Max()) SetMax(static_cast<std::int32_t>(dest_last));
  // Read after the SetMax, so it refers to the storage as grown.
  std::uint8_t* dest = MutableBytes();
  std::int64_t s = from;
  std::int64_t t = dest_first;
  auto put = [&](std::int64_t dst, bool v) {
    const auto mask = static_cast<std::uint8_t>(1u << (dst & 7));
    if (v) {
      dest[dst >> 3] |= mask;
    } else {
      dest[dst >> 3] &= static_cast<std::uint8_t>(~mask);
    }
  };
  // The byte copy is used only when source and destination share their offset within a byte: for
  // from 5 and after 12, bits 5..7 go singly to 13..15, then s = 8 and t = 16 are both
  // byte-aligned for the memcpy, and the bits left over go singly again.
  if (bytewise && (s & 7) == (t & 7)) {
    for (; s < end && (s & 7) != 0; ++s, ++t) put(t, GetBit(src, s));
    const std::int64_t whole = (end - s) / 8;
    std::memcpy(dest + (t >> 3), src + (s >> 3), static_cast<std::size_t>(whole));
    s += whole * 8;
    t += whole * 8;
  }
  for (; s < end; ++s, ++t) put(t, GetBit(src, s));
  // Copied bits may have overwritten set bits as well as clear ones, so the Count is computed
  // again.
  Recount();
}

void TcvBits::Append(const TStBits& other, std::int32_t after) { AppendEx(other, after, 0); }

void TcvBits::AppendEx(const TStBits& other, std::int32_t after, std::int32_t from) {
  CopyRange(other, after, from, true);
}

void TcvBits::AppendEz(const TStBits& other, std::int32_t after, std::int32_t from) {
  CopyRange(other, after, from, false);
}

void TcvBits::ControlRange(std::int32_t from, std::int32_t to, bool value) {
  if (from < 0 || to < from || to > Max()) InvalidParameter();
  std::uint8_t* bits = MutableBytes();
  const std::uint8_t fill = value ? 0xFF : 0x00;
  const std::int32_t first_byte = from / 8;
  const std::int32_t last_byte = to / 8;
  // For from 3 and to 10, bytes 0 and 1 are touched: low_mask 0xF8 covers bits 3..7 and high_mask
  // 0x07 covers bits 8..10; bytes - 2 middle bytes are filled whole, none here.
  const auto low_mask = static_cast<std::uint8_t>(0xFFu << (from & 7));
  const auto high_mask = static_cast<std::uint8_t>((2u << (to & 7)) - 1u);
  std::int64_t before;
  std::int64_t after;
  if (first_byte == last_byte) {
    const auto mask = static_cast<std::uint8_t>(low_mask & high_mask);
    before = std::popcount(static_cast<unsigned>(bits[first_byte]));
    bits[first_byte] = static_cast<std::uint8_t>((bits[first_byte] & ~mask) | (fill & mask));
    after = std::popcount(static_cast<unsigned>(bits[first_byte]));
  } else {
    const std::size_t bytes = static_cast<std::size_t>(last_byte - first_byte + 1);
    before = detail::PopCountBytes(bits + first_byte, bytes);
    bits[first_byte] = static_cast<std::uint8_t>((bits[first_byte] & ~low_mask) | (fill & low_mask));
    std::memset(bits + first_byte + 1, fill, bytes - 2);
    bits[last_byte] = static_cast<std::uint8_t>((bits[last_byte] & ~high_mask) | (fill & high_mask));
    after = detail::PopCountBytes(bits + first_byte, bytes);
  }
  SetCountUnchecked(static_cast<std::int32_t>(Count() - before + after));
}

void TcvBits::ControlRangeEz(std::int32_t from, std::int32_t to, bool value) {
  // A 64-bit index lets the loop step past a Max() of the largest int32 without overflowing.
  for (std::int64_t i = std::max(from, 0); i <= std::min(to, Max()); ++i) {
    ControlBit(static_cast<std::int32_t>(i), value);
  }
}

// An empty set returns -1 without scanning the storage.
std::int32_t TcvBits::FastFirstSet() const { return Count() <= 0 ? -1 : FirstSet(); }
std::int32_t TcvBits::FastLastSet() const { return Count() <= 0 ? -1 : LastSet(); }

std::string TcvBits::CommaText() const { return CommaTextEx(0, 0, true); }

std::string TcvBits::CommaTextEx(std::int32_t limit, std::int32_t offset, bool ascending) const {
  std::string out;
  std::int32_t written = 0;
  char number[24];
  for (std::int32_t i = ascending ? FastFirstSet() : FastLastSet(); i >= 0;
       i = ascending ? NextSet(i) : PrevSet(i)) {
    // The limit is checked before each number, so limit 2 stops ahead of the third element.
    if (limit > 0 && written == limit) break;
    if (written++ > 0) out += ',';
    // The offset is added in 64 bits so the sum cannot overflow; 24 characters hold any 64-bit
    // decimal.
    const auto r = std::to_chars(number, number + sizeof number, static_cast<std::int64_t>(i) + offset);
    out.append(number, r.ptr);
  }
  return out;
}

void TcvBits::SetCommaText(std::string_view text) {
  std::vector<std::int32_t> elements;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const std::string_view item = Trim(text.substr(0, comma));
    // Without a further comma the rest is the last item and the loop ends.
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    if (item.empty()) continue;
    std::int32_t v = 0;
    const auto r = std::from_chars(item.data(), item.data() + item.size(), v);
    if (r.ec != std::errc() || r.ptr != item.data() + item.size()) {
      throw EConvertError("'" + std::string(item) + "' is not a valid integer value");
    }
    if (v < 0 || v > Max()) BadIndex(v);
    elements.push_back(v);
  }
  // Every item was parsed and range-checked before this point, so a raise above leaves the set
  // unchanged.
  ClearBits();
  for (std::int32_t v : elements) SetBit(v);
}

std::string TcvBits::GetString() const {
  // Three spare zero bytes let the encoding read a last group of 3 bytes past the image's Size.
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(CompressBufferSize()) + 3, 0);
  const std::int32_t size = CompressTo(buffer.data());
  std::string out;
  UUEncodeEx(buffer.data(), size, out);
  return out;
}

void TcvBits::SetString(std::string_view text) {
  if (text.empty()) {
    ClearBits();
    return;
  }
  if (text.size() % 4 != 0) RaiseLexhoundError(kErrInconsistentBlobSize);
  // Each 4 encoded characters decode to 3 bytes.
  std::vector<std::uint8_t> buffer(text.size() / 4 * 3);
  UUDecode(text.data(), buffer.data(), static_cast<int>(text.size()));
  DecompressFromEx(buffer.data(), buffer.size());
}

int TcvBits::CompareBits(const TStBits& other) const {
  // Only the shorter storage is compared, so sets that differ only in the longer one's extra bytes
  // compare equal.
  const std::size_t n = static_cast<std::size_t>(std::min(ByteSize(), other.ByteSize()));
  return std::memcmp(Bytes(), other.Bytes(), n);
}

void TcvBits::Recount() { SetCountUnchecked(CountStorage()); }

}  // namespace lexhound
