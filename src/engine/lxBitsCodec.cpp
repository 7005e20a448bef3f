// The compressed image of TcvBits: the encoder's choice among the five methods, the run-length
// coder, and the checked decoder.

#include <smmintrin.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/lxBits.h"
#include "engine/lxConst.h"

namespace lexhound {

static_assert(std::endian::native == std::endian::little,
              "images are little-endian and are read and written in place");

namespace {

inline std::uint64_t Load64(const std::uint8_t* p) {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighs = 0x8080808080808080ull;

// Bytes equal to in[i] from i on (at least 1), counted up to `cap`.
inline std::size_t RunLength(const std::uint8_t* in, std::size_t i, std::size_t n, std::size_t cap) {
  const std::uint64_t pattern = kOnes * in[i];
  std::size_t len = 1;
  while (len < cap) {
    if (i + len + 8 <= n) {
      const std::uint64_t diff = Load64(in + i + len) ^ pattern;
      if (diff != 0) {
        len += static_cast<std::size_t>(std::countr_zero(diff)) / 8;
        break;
      }
      len += 8;
    } else {
      while (len < cap && i + len < n && in[i + len] == in[i]) ++len;
      break;
    }
  }
  return std::min(len, cap);
}

// The first j >= from at which a pair of equal bytes begins (in[j] == in[j + 1]), or n.
inline std::size_t NextPair(const std::uint8_t* in, std::size_t from, std::size_t n) {
  std::size_t j = from;
  for (; j + 9 <= n; j += 8) {
    // Byte k of x is zero exactly where in[j + k] == in[j + k + 1]; the lowest flag of the
    // zero-byte test is exact.
    const std::uint64_t x = Load64(in + j) ^ Load64(in + j + 1);
    const std::uint64_t zero = (x - kOnes) & ~x & kHighs;
    if (zero != 0) return j + static_cast<std::size_t>(std::countr_zero(zero)) / 8;
  }
  for (; j + 1 < n; ++j) {
    if (in[j] == in[j + 1]) return j;
  }
  return n;
}

// Flags of 64 positions from p: bit k is set when p[k] == p[k + 1] (reads 65 bytes).
inline std::uint64_t PairWindow(const std::uint8_t* p) {
  std::uint64_t flags = 0;
  for (int k = 0; k < 4; ++k) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k + 1));
    flags |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b))))
             << (16 * k);
  }
  return flags;
}

inline void CopySmall(std::uint8_t* out, const std::uint8_t* in, std::size_t n) {
  if (n > 16) {
    std::memcpy(out, in, n);
    return;
  }
  for (std::size_t k = 0; k < n; ++k) out[k] = in[k];
}

}  // namespace

namespace detail {

std::int64_t EncodeRle(const std::uint8_t* in, std::size_t n, std::uint8_t* out) {
  if (n <= 1) return -1;
  const std::size_t limit = n - 1;  // the output may never reach this length
  std::size_t o = 0;
  std::size_t i = 0;
  // Each step writes the bytes up to the next pair of equal bytes as literals (possibly none),
  // then the run that starts there. Pairs are read from a window of 64 flags (flag k: byte
  // base + k equals its successor), so a step costs a few bit operations. The output only grows,
  // so running out of room is tested once per step while far from the limit; short literal
  // stretches are written with one 16-byte store and a control byte that the next step
  // overwrites when the stretch is empty.
  std::size_t base = 0;
  std::uint64_t pairs = 0;
  bool window = false;
  while (o + 160 < limit) {
    if (!window || i >= base + 64) {
      if (i + 80 > n) break;
      base = i;
      pairs = PairWindow(in + i);
      window = true;
    }
    const std::uint64_t ahead = pairs >> (i - base);
    const std::size_t literals =
        ahead != 0 ? static_cast<std::size_t>(std::countr_zero(ahead)) : NextPair(in, i, n) - i;
    if (literals <= 16) {
      out[o] = static_cast<std::uint8_t>(literals);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + o + 1),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)));
      o += (literals != 0) + literals;
    } else {
      for (std::size_t k = 0; k < literals;) {
        const std::size_t take = std::min<std::size_t>(literals - k, 127);
        if (o + 1 + take >= limit) return -1;
        out[o] = static_cast<std::uint8_t>(take);
        std::memcpy(out + o + 1, in + i + k, take);
        o += 1 + take;
        k += take;
      }
    }
    i += literals;
    if (i >= n) return static_cast<std::int64_t>(o);
    // The run ends at the first byte whose flag is clear; beyond the window, count it directly.
    const std::uint64_t ends = i < base + 64 ? ~pairs >> (i - base) : 0;
    const std::size_t run =
        ends != 0 ? static_cast<std::size_t>(std::countr_zero(ends)) + 1 : RunLength(in, i, n, 127);
    if (o + 2 >= limit) return -1;  // only after a long literal stretch
    out[o] = static_cast<std::uint8_t>(128 + run);
    out[o + 1] = in[i];
    o += 2;
    i += run;
  }
  // Near the limit or the end: one byte at a time, with the limit tested before every write.
  std::size_t literal = SIZE_MAX;  // position of the open literal group's control byte
  while (i < n) {
    if (i + 1 < n && in[i] == in[i + 1]) {
      const std::size_t run = RunLength(in, i, n, 127);
      if (o + 2 >= limit) return -1;
      out[o++] = static_cast<std::uint8_t>(128 + run);
      out[o++] = in[i];
      i += run;
      literal = SIZE_MAX;
      continue;
    }
    const std::size_t end = NextPair(in, i + 1, n);
    while (i < end) {
      if (literal == SIZE_MAX || out[literal] == 127) {
        if (o + 2 >= limit) return -1;
        literal = o;
        out[o++] = 0;
      }
      const std::size_t take = std::min<std::size_t>(end - i, 127u - out[literal]);
      if (o + take >= limit) return -1;
      CopySmall(out + o, in + i, take);
      out[literal] = static_cast<std::uint8_t>(out[literal] + take);
      o += take;
      i += take;
    }
  }
  return static_cast<std::int64_t>(o);
}

}  // namespace detail

namespace {

using image::kCompressedHeader;
using image::kPayload;

[[noreturn]] void Corrupt() { RaiseLexhoundError(kErrInconsistentBlobSize); }
[[noreturn]] void TooSmall() { RaiseLexhoundError(kErrDecompressBufferTooSmall); }

inline std::uint16_t ReadU16(const std::uint8_t* p) {
  std::uint16_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline void WriteU16(std::uint8_t* p, std::uint16_t v) { std::memcpy(p, &v, sizeof v); }

inline void PutBit(std::uint8_t* bits, std::int32_t n) {
  bits[n >> 3] = static_cast<std::uint8_t>(bits[n >> 3] | (1u << (n & 7)));
}

// Writes the elements of a set with 3 <= n <= 256 bits: the gap form (method 3) when `try_gaps`
// and every gap fits 16 bits, otherwise the 32-bit list without First and Last (method 2). Returns
// the Size and sets `method`.
template <class Source>
std::int64_t WriteElements(Source& bits, std::uint8_t* img, std::int32_t first, std::int32_t n, bool try_gaps,
                           std::int32_t& method) {
  std::array<std::int32_t, 256> after_first;  // the n - 1 elements after First, ascending
  std::int32_t e = first;
  bool gaps_fit = try_gaps;
  for (std::int32_t k = 0; k < n - 1; ++k) {
    const std::int32_t next = bits.NextSet(e);
    if (next - e > 65535) gaps_fit = false;
    after_first[static_cast<std::size_t>(k)] = next;
    e = next;
  }
  if (gaps_fit) {
    std::int32_t prev = first;
    for (std::int32_t k = 0; k < n - 1; ++k) {
      const std::int32_t v = after_first[static_cast<std::size_t>(k)];
      WriteU16(img + kPayload + 2 * static_cast<std::size_t>(k), static_cast<std::uint16_t>(v - prev));
      prev = v;
    }
    method = 3;
    return kCompressedHeader + 2 * static_cast<std::int64_t>(n - 1);
  }
  for (std::int32_t k = 0; k < n - 2; ++k) {
    image::WriteInt(img, kPayload + 4 * static_cast<std::size_t>(k),
                    after_first[static_cast<std::size_t>(k)]);
  }
  method = 2;
  return kCompressedHeader + 4 * static_cast<std::int64_t>(n - 2);
}

// The checked reading of a compressed image: everything about it is verified before the set is
// touched, so a failed load changes nothing.
struct Plan {
  std::int32_t n = 0;
  std::int32_t first = 0;
  std::int32_t last = 0;
  std::int32_t method = 1;
  const std::uint8_t* payload = nullptr;
  std::size_t payload_length = 0;
};

// Checks the bytes [first div 8, last div 8] as they will be stored: `low` is the first of them,
// `high` the last, `bit_count` the bits in all of them.
void CheckSpan(const Plan& p, std::uint8_t low, std::uint8_t high, std::int64_t bit_count) {
  const unsigned below_first = (1u << (p.first & 7)) - 1u;
  const unsigned through_last = (2u << (p.last & 7)) - 1u;
  if (bit_count != p.n || !((low >> (p.first & 7)) & 1u) || (low & below_first) != 0 ||
      !((high >> (p.last & 7)) & 1u) || (high & ~through_last & 0xFFu) != 0) {
    Corrupt();
  }
}

// Reads and verifies the header and payload of `img` (length bytes available) for a set of
// capacity max_bit + 1.
Plan Verify(const std::uint8_t* img, std::size_t length, std::int32_t max_bit) {
  if (length < static_cast<std::size_t>(kCompressedHeader)) Corrupt();
  const std::int32_t count_field = image::ReadInt(img, image::kCount);
  const std::int32_t size = image::ReadInt(img, image::kSize);
  Plan p;
  p.first = image::ReadInt(img, image::kFirst);
  p.last = image::ReadInt(img, image::kLast);
  p.method = image::ReadInt(img, image::kMethod);
  if (size < kCompressedHeader || static_cast<std::size_t>(size) > length) Corrupt();
  if (p.method < 1 || p.method > 5 || count_field > 0 || p.first < 0 || p.last < p.first) {
    Corrupt();
  }
  const std::int64_t n = -static_cast<std::int64_t>(count_field);
  const std::int64_t span = static_cast<std::int64_t>(p.last) - p.first + 1;
  if (n > span || (n <= 1 && p.first != p.last) || (n >= 2 && p.first == p.last)) Corrupt();
  p.n = static_cast<std::int32_t>(n);
  if (p.last > max_bit) TooSmall();
  p.payload = img + kPayload;
  p.payload_length = static_cast<std::size_t>(size - kCompressedHeader);
  const std::int64_t payload = size - kCompressedHeader;
  const std::int64_t d = p.last / 8 - p.first / 8 + 1;

  switch (p.method) {
    case 1:
      if (n > 3 || payload != (n == 3 ? 4 : 0)) Corrupt();
      if (n == 3) {
        const std::int32_t mid = image::ReadInt(p.payload, 0);
        if (mid <= p.first || mid >= p.last) Corrupt();
      }
      break;
    case 2: {
      if (n < 2 || payload != 4 * (n - 2)) Corrupt();
      std::int32_t prev = p.first;
      for (std::int64_t k = 0; k < n - 2; ++k) {
        const std::int32_t e = image::ReadInt(p.payload, 4 * static_cast<std::size_t>(k));
        if (e <= prev || e >= p.last) Corrupt();
        prev = e;
      }
      break;
    }
    case 3: {
      if (n < 2 || payload != 2 * (n - 1)) Corrupt();
      std::int64_t e = p.first;
      for (std::int64_t k = 0; k < n - 1; ++k) {
        const std::uint16_t gap = ReadU16(p.payload + 2 * static_cast<std::size_t>(k));
        e += gap;
        if (gap == 0 || e > p.last) Corrupt();
      }
      if (e != p.last) Corrupt();
      break;
    }
    case 4:
      if (n < 1 || payload != d) Corrupt();
      CheckSpan(p, p.payload[0], p.payload[d - 1],
                detail::PopCountBytes(p.payload, static_cast<std::size_t>(d)));
      break;
    default:
      // The run-length payload is checked while it is expanded (ExpandRle).
      if (n < 1 || payload < 1) Corrupt();
      break;
  }
  return p;
}

// Expands a run-length payload into `out`, which must receive exactly `room` bytes; `writable`
// (>= room) bytes from `out` on may be written, and the bytes beyond `room` are left undefined.
// Raises for a payload that overflows `room`, ends inside a group or falls short.
void ExpandRle(const Plan& p, std::uint8_t* out, std::size_t room, std::size_t writable) {
  const std::uint8_t* in = p.payload;
  const std::size_t n = p.payload_length;
  std::size_t i = 0;
  std::size_t o = 0;
  // Whole 16-byte stores of either the literal bytes or the repeated byte, whichever the group
  // holds, so that the short groups of dense sets cost no branch on their kind.
  while (i + 17 <= n && o + 16 <= writable) {
    const unsigned c = in[i];
    const std::size_t len = c & 127u;
    const bool run = c >= 128;
    if (len > room - o) TooSmall();
    const __m128i literal = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 1));
    const __m128i repeated = _mm_set1_epi8(static_cast<char>(in[i + 1]));
    const __m128i pick = _mm_set1_epi8(static_cast<char>(run ? -1 : 0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + o), _mm_blendv_epi8(literal, repeated, pick));
    if (len > 16) {
      if (run) {
        std::memset(out + o, in[i + 1], len);
      } else {
        if (len > n - i - 1) Corrupt();
        std::memcpy(out + o, in + i + 1, len);
      }
    }
    i += run ? 2 : 1 + len;
    o += len;
  }
  while (i < n) {
    const unsigned c = in[i++];
    const std::size_t len = c & 127u;
    if (c >= 128) {
      if (i >= n) Corrupt();
      if (len > room - o) TooSmall();
      std::memset(out + o, in[i++], len);
    } else {
      if (len > n - i) Corrupt();
      if (len > room - o) TooSmall();
      std::memcpy(out + o, in + i, len);
      i += len;
    }
    o += len;
  }
  if (o != room) Corrupt();
}

// The encoder's choice among the five methods for the set that `source` describes: its Count(),
// First() and Last(), its capacity ByteSize(), NextSet(e) for the element after e, and Span(),
// the storage bytes from First div 8 to Last div 8.
template <class Source>
std::int32_t CompressImage(Source& source, void* target) {
  auto* img = static_cast<std::uint8_t*>(target);
  const std::int32_t n = source.Count();
  std::int32_t method = 1;
  const std::int32_t first = n < 1 ? 0 : source.First();
  std::int32_t last = first;
  std::int64_t size = kCompressedHeader;
  const std::int64_t byte_size = source.ByteSize();

  if (n >= 2) last = source.Last();
  if (n >= 3) {
    const std::int64_t first_byte = first / 8;
    const std::int64_t d = last / 8 - first_byte + 1;
    auto copy_bytes = [&] {
      std::memcpy(img + kPayload, source.Span(), static_cast<std::size_t>(d));
      method = 4;
      return kCompressedHeader + d;
    };
    if (n == 3) {
      if (d < 4) {
        size = copy_bytes();
      } else {
        image::WriteInt(img, kPayload, source.NextSet(first));
        size = kCompressedHeader + 4;
      }
    } else {
      constexpr std::int64_t kNone = 2147483647;
      std::int64_t g = kNone;
      std::int64_t f = kNone;
      method = 4;
      size = kCompressedHeader + d;
      if (n <= 256) {
        if (static_cast<std::int64_t>(last) - first - n < 65535) {
          g = kCompressedHeader + 2 * static_cast<std::int64_t>(n - 1);
          if (g > byte_size + image::kCopyHeader) {
            g = kNone;
          } else if (g < size) {
            size = g;
            method = 3;
          }
        } else {
          f = kCompressedHeader + 4 * static_cast<std::int64_t>(n - 2);
          if (f < size) {
            size = f;
            method = 2;
          }
        }
      }
      std::int64_t m = (static_cast<std::int64_t>(last - first) / 4) / 127 + kCompressedHeader;
      if (n < d) {
        m += n;
      } else if (n > 7 * d) {
        m += 8 * d - n;
      }
      if (m < size) {
        size = m;
        method = 5;
      }

      const bool room_for_gaps = 6 * static_cast<std::int64_t>(n - 1) < byte_size;
      switch (method) {
        case 2:
          size = WriteElements(source, img, first, n, room_for_gaps, method);
          break;
        case 3:
          size = WriteElements(source, img, first, n, true, method);
          break;
        case 4:
          size = copy_bytes();
          break;
        default: {
          const std::int64_t encoded =
              detail::EncodeRle(source.Span(), static_cast<std::size_t>(d), img + kPayload);
          size = encoded < 0 ? copy_bytes() : kCompressedHeader + encoded;
          const std::int64_t gap_size = kCompressedHeader + 2 * static_cast<std::int64_t>(n - 1);
          if (g < size) {
            size = WriteElements(source, img, first, n, true, method);
          } else if (f < size) {
            size = WriteElements(source, img, first, n, room_for_gaps, method);
          } else if (n < 256 && gap_size < size && size + 2 * (n - 1) < byte_size + kCompressedHeader) {
            // The gap form is kept only when every gap fits and it is smaller.
            std::array<std::uint8_t, 2 * 255> gaps;
            bool fit = true;
            std::int32_t prev = first;
            for (std::int32_t k = 0; k < n - 1 && fit; ++k) {
              const std::int32_t e = source.NextSet(prev);
              fit = e - prev <= 65535;
              WriteU16(gaps.data() + 2 * k, static_cast<std::uint16_t>(e - prev));
              prev = e;
            }
            if (fit) {
              std::memcpy(img + kPayload, gaps.data(), 2 * static_cast<std::size_t>(n - 1));
              size = gap_size;
              method = 3;
            }
          }
          break;
        }
      }
    }
  }
  image::WriteInt(img, image::kCount, -n);
  image::WriteInt(img, image::kSize, static_cast<std::int32_t>(size));
  image::WriteInt(img, image::kFirst, first);
  image::WriteInt(img, image::kLast, last);
  image::WriteInt(img, image::kMethod, method);
  return static_cast<std::int32_t>(size);
}

// A TcvBits as the encoder's source.
class SetSource {
 public:
  explicit SetSource(const TcvBits& bits) : bits_(bits) {}
  std::int32_t Count() const { return bits_.Count(); }
  std::int32_t First() {
    first_ = bits_.FastFirstSet();
    return first_;
  }
  std::int32_t Last() const { return bits_.FastLastSet(); }
  std::int64_t ByteSize() const { return bits_.ByteSize(); }
  std::int32_t NextSet(std::int32_t e) const { return bits_.NextSet(e); }
  // Asked for only after First.
  const std::uint8_t* Span() const { return bits_.Bytes() + first_ / 8; }

 private:
  const TcvBits& bits_;
  std::int32_t first_ = 0;
};

// An ascending list of distinct elements as the encoder's source. The storage bytes are built
// only when the encoder asks for them (methods 4 and 5), and only over the span of the list.
class ListSource {
 public:
  ListSource(const std::int32_t* elements, std::int32_t n, std::int64_t byte_size)
      : elements_(elements), n_(n), byte_size_(byte_size) {}
  std::int32_t Count() const { return n_; }
  std::int32_t First() const { return elements_[0]; }
  std::int32_t Last() const { return elements_[n_ - 1]; }
  std::int64_t ByteSize() const { return byte_size_; }
  // The encoder walks the elements in order, so a cursor finds the next one.
  std::int32_t NextSet(std::int32_t e) {
    if (cursor_ > 0 && elements_[cursor_ - 1] > e) cursor_ = 0;
    while (cursor_ < n_ && elements_[cursor_] <= e) ++cursor_;
    return cursor_ < n_ ? elements_[cursor_] : -1;
  }
  const std::uint8_t* Span() {
    if (span_.empty()) {
      const std::int32_t base = elements_[0] / 8;
      span_.assign(static_cast<std::size_t>(elements_[n_ - 1] / 8 - base + 1), 0);
      for (std::int32_t k = 0; k < n_; ++k) PutBit(span_.data(), elements_[k] - 8 * base);
    }
    return span_.data();
  }

 private:
  const std::int32_t* elements_;
  std::int32_t n_;
  std::int64_t byte_size_;
  std::int32_t cursor_ = 0;
  std::vector<std::uint8_t> span_;
};

}  // namespace

std::int32_t TcvBits::CompressTo(void* target) const {
  SetSource source(*this);
  return CompressImage(source, target);
}

std::int32_t TcvBits::CompressList(const std::int32_t* elements, std::int32_t n, std::int32_t byte_size,
                                   void* target) {
  ListSource source(elements, n, byte_size);
  return CompressImage(source, target);
}

void TcvBits::DecompressFrom(const void* source, std::size_t length) {
  const Plan p = Verify(static_cast<const std::uint8_t*>(source), length, Max());
  std::uint8_t* bits = MutableBytes();
  const std::size_t bytes = static_cast<std::size_t>(ByteSize());
  if (p.method >= 4) {
    const std::size_t lo = static_cast<std::size_t>(p.first / 8);
    const std::size_t hi = static_cast<std::size_t>(p.last / 8);
    if (p.method == 4) {
      std::memcpy(bits + lo, p.payload, hi - lo + 1);
    } else {
      // Checked as it is expanded: a payload found inconsistent leaves the set empty.
      try {
        ExpandRle(p, bits + lo, hi - lo + 1, bytes - lo);
        CheckSpan(p, bits[lo], bits[hi], detail::PopCountBytes(bits + lo, hi - lo + 1));
      } catch (...) {
        ClearBits();
        throw;
      }
    }
    std::memset(bits, 0, lo);
    std::memset(bits + hi + 1, 0, bytes - hi - 1);
  } else {
    std::memset(bits, 0, bytes);
    if (p.n >= 1) PutBit(bits, p.first);
    if (p.n >= 2) PutBit(bits, p.last);
    if (p.n >= 3) {
      if (p.method == 1) {
        PutBit(bits, image::ReadInt(p.payload, 0));
      } else if (p.method == 2) {
        for (std::size_t k = 0; k + 4 <= p.payload_length; k += 4) {
          PutBit(bits, image::ReadInt(p.payload, k));
        }
      } else {
        std::int32_t e = p.first;
        for (std::size_t k = 0; k + 2 <= p.payload_length; k += 2) {
          e += ReadU16(p.payload + k);
          PutBit(bits, e);
        }
      }
    }
  }
  SetCountUnchecked(p.n);
}

namespace {

// The length an in-memory image claims, when it is plausible: no valid image is longer than its
// header plus the bytes from First div 8 to Last div 8 (at least 4, the one-element form).
std::size_t TrustedLength(const void* source) {
  const std::int32_t size = image::ReadInt(source, image::kSize);
  const std::int32_t first = image::ReadInt(source, image::kFirst);
  const std::int32_t last = image::ReadInt(source, image::kLast);
  if (size < kCompressedHeader || first < 0 || last < first) {
    return static_cast<std::size_t>(kCompressedHeader);
  }
  const std::int64_t bound = kCompressedHeader + std::max<std::int64_t>(last / 8 - first / 8 + 1, 4);
  if (size > bound) Corrupt();
  return static_cast<std::size_t>(size);
}

}  // namespace

void TcvBits::DecompressFrom(const void* source) { DecompressFrom(source, TrustedLength(source)); }

void TcvBits::DecompressFromEx(const void* source, std::size_t length) {
  const auto* img = static_cast<const std::uint8_t*>(source);
  const std::int32_t last =
      length >= static_cast<std::size_t>(kCompressedHeader) ? image::ReadInt(img, image::kLast) : 0;
  if (last > Max()) {
    Verify(img, length, last);  // a corrupt image must not grow the set
    SetMax(last);
  }
  DecompressFrom(source, length);
}

void TcvBits::DecompressFromEx(const void* source) { DecompressFromEx(source, TrustedLength(source)); }

void TcvBits::ElementsOf(const void* source, std::int32_t max_bit, std::vector<std::int32_t>& elements) {
  const Plan p = Verify(static_cast<const std::uint8_t*>(source), TrustedLength(source), max_bit);
  if (p.method >= 4) {
    const std::size_t lo = static_cast<std::size_t>(p.first / 8);
    const std::size_t d = static_cast<std::size_t>(p.last / 8) + 1 - lo;
    const std::uint8_t* span = p.payload;
    std::unique_ptr<std::uint8_t[]> expanded;
    if (p.method == 5) {
      // Expanded as DecompressFrom expands it into a set of this capacity, so that a corrupt payload
      // raises the same error.
      const std::size_t writable = static_cast<std::size_t>(ByteSizeFor(max_bit)) - lo;
      expanded = std::make_unique_for_overwrite<std::uint8_t[]>(writable);
      ExpandRle(p, expanded.get(), d, writable);
      CheckSpan(p, expanded[0], expanded[d - 1], detail::PopCountBytes(expanded.get(), d));
      span = expanded.get();
    }
    for (std::size_t k = 0; k < d; ++k) {
      for (unsigned byte = span[k]; byte != 0; byte &= byte - 1)
        elements.push_back(static_cast<std::int32_t>(8 * (lo + k)) + std::countr_zero(byte));
    }
    return;
  }
  if (p.n >= 1) elements.push_back(p.first);
  if (p.n >= 3) {
    if (p.method == 1) {
      elements.push_back(image::ReadInt(p.payload, 0));
    } else if (p.method == 2) {
      for (std::size_t k = 0; k + 4 <= p.payload_length; k += 4) elements.push_back(image::ReadInt(p.payload, k));
    } else {
      std::int32_t e = p.first;
      for (std::size_t k = 0; k + 4 <= p.payload_length; k += 2) {
        e += ReadU16(p.payload + k);
        elements.push_back(e);
      }
    }
  }
  if (p.n >= 2) elements.push_back(p.last);
}

namespace {

// What a run-length payload expands to, for CheckSpan: its first and last byte and its bits.
struct RleSpan {
  std::uint8_t low = 0;
  std::uint8_t high = 0;
  std::int64_t bits = 0;
};

// Makes the checks of ExpandRle, in its order and with its errors, without writing anything.
RleSpan CheckRle(const Plan& p, std::size_t room, std::size_t writable) {
  const std::uint8_t* in = p.payload;
  const std::size_t n = p.payload_length;
  std::size_t i = 0;
  std::size_t o = 0;
  RleSpan span;
  auto take = [&](const std::uint8_t* bytes, bool run, std::size_t len) {
    if (len == 0) return;
    if (o == 0) span.low = bytes[0];
    span.high = run ? bytes[0] : bytes[len - 1];
    span.bits += run ? std::popcount(static_cast<unsigned>(bytes[0])) * static_cast<std::int64_t>(len)
                     : detail::PopCountBytes(bytes, len);
  };
  // ExpandRle's 16-byte loop: an overflow is found before a truncated literal.
  while (i + 17 <= n && o + 16 <= writable) {
    const unsigned c = in[i];
    const std::size_t len = c & 127u;
    const bool run = c >= 128;
    if (len > room - o) TooSmall();
    if (!run && len > 16 && len > n - i - 1) Corrupt();
    take(in + i + 1, run, len);
    i += run ? 2 : 1 + len;
    o += len;
  }
  while (i < n) {
    const unsigned c = in[i++];
    const std::size_t len = c & 127u;
    if (c >= 128) {
      if (i >= n) Corrupt();
      if (len > room - o) TooSmall();
      take(in + i, true, len);
      ++i;
    } else {
      if (len > n - i) Corrupt();
      if (len > room - o) TooSmall();
      take(in + i, false, len);
      i += len;
    }
    o += len;
  }
  if (o != room) Corrupt();
  return span;
}

// ORs `len` bytes of `src` into `dst`; returns the number of bits that were not set before.
std::int64_t OrBytes(std::uint8_t* dst, const std::uint8_t* src, std::size_t len) {
  std::int64_t added = 0;
  std::size_t k = 0;
  for (; k + 8 <= len; k += 8) {
    const std::uint64_t a = Load64(dst + k);
    const std::uint64_t b = Load64(src + k);
    added += std::popcount(b & ~a);
    const std::uint64_t r = a | b;
    std::memcpy(dst + k, &r, sizeof r);
  }
  for (; k < len; ++k) {
    added += std::popcount(static_cast<unsigned>(src[k] & ~dst[k] & 0xFFu));
    dst[k] = static_cast<std::uint8_t>(dst[k] | src[k]);
  }
  return added;
}

// ORs `value` into `len` bytes of `dst`; returns the number of bits that were not set before.
std::int64_t OrFill(std::uint8_t* dst, std::uint8_t value, std::size_t len) {
  if (value == 0) return 0;
  const std::uint64_t pattern = kOnes * value;
  std::int64_t added = 0;
  std::size_t k = 0;
  for (; k + 8 <= len; k += 8) {
    const std::uint64_t a = Load64(dst + k);
    added += std::popcount(pattern & ~a);
    const std::uint64_t r = a | pattern;
    std::memcpy(dst + k, &r, sizeof r);
  }
  for (; k < len; ++k) {
    added += std::popcount(static_cast<unsigned>(value & ~dst[k] & 0xFFu));
    dst[k] = static_cast<std::uint8_t>(dst[k] | value);
  }
  return added;
}

// ORs a checked run-length payload into `out`; returns the bits that were not set before.
std::int64_t OrRle(const Plan& p, std::uint8_t* out) {
  const std::uint8_t* in = p.payload;
  const std::size_t n = p.payload_length;
  std::int64_t added = 0;
  std::size_t i = 0;
  std::size_t o = 0;
  while (i < n) {
    const unsigned c = in[i];
    const std::size_t len = c & 127u;
    if (c >= 128) {
      added += OrFill(out + o, in[i + 1], len);
      i += 2;
    } else {
      added += OrBytes(out + o, in + i + 1, len);
      i += 1 + len;
    }
    o += len;
  }
  return added;
}

}  // namespace

std::int32_t TcvBits::OrDecompress(const void* source, std::size_t length) {
  const Plan p = Verify(static_cast<const std::uint8_t*>(source), length, Max());
  std::uint8_t* bits = MutableBytes();
  std::int64_t added = 0;
  if (p.method >= 4) {
    const std::size_t lo = static_cast<std::size_t>(p.first / 8);
    const std::size_t hi = static_cast<std::size_t>(p.last / 8);
    if (p.method == 4) {
      added = OrBytes(bits + lo, p.payload, hi - lo + 1);
    } else {
      const RleSpan span = CheckRle(p, hi - lo + 1, static_cast<std::size_t>(ByteSize()) - lo);
      CheckSpan(p, span.low, span.high, span.bits);
      added = OrRle(p, bits + lo);
    }
  } else {
    auto put = [&](std::int32_t e) {
      std::uint8_t& b = bits[e >> 3];
      const unsigned mask = 1u << (e & 7);
      added += (b & mask) == 0;
      b = static_cast<std::uint8_t>(b | mask);
    };
    if (p.n >= 1) put(p.first);
    if (p.n >= 2) put(p.last);
    if (p.n >= 3) {
      if (p.method == 1) {
        put(image::ReadInt(p.payload, 0));
      } else if (p.method == 2) {
        for (std::size_t k = 0; k + 4 <= p.payload_length; k += 4) put(image::ReadInt(p.payload, k));
      } else {
        std::int32_t e = p.first;
        for (std::size_t k = 0; k + 2 <= p.payload_length; k += 2) {
          e += ReadU16(p.payload + k);
          put(e);
        }
      }
    }
  }
  SetCountUnchecked(static_cast<std::int32_t>(Count() + added));
  return p.n;
}

std::int32_t TcvBits::OrDecompress(const void* source) { return OrDecompress(source, TrustedLength(source)); }

}  // namespace lexhound
