/*
 * Tests TcvBits: golden compressed images, the points where the encoder changes method, the
 * run-length coder against a byte-by-byte oracle, round trips against std::set, resistance to
 * truncated, altered and random images, copy images and switching, ranges, segments, appending,
 * and text forms. CompressAndCheck underlies most checks. Every image it returns has passed the
 * size checks and has been rebuilt by CompressList from the set's element list, with every byte
 * after the stamp matching. Compressed images have a 24-byte header with stamp, count, size,
 * first, last and method fields, and "stored" forms drop the 4-byte stamp.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/lxBits.h"
#include "engine/lxConst.h"

namespace lexhound {
namespace {

using Elements = std::vector<std::int32_t>;

// A set of capacity max + 1 holding the given elements.
TcvBits Make(std::int32_t max, const Elements& elements) {
  TcvBits bits(max);
  for (std::int32_t e : elements) bits.SetBit(e);
  return bits;
}

// Uppercase two-digit bytes separated by single spaces, with no leading space. The 4-byte buffer
// fits " XX" plus its terminator.
std::string Hex(const std::uint8_t* p, std::size_t n) {
  std::string s;
  char b[4];
  for (std::size_t i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, i == 0 ? "%02X" : " %02X", p[i]);
    s += b;
  }
  return s;
}

Elements ElementsOf(const TStBits& bits) {
  Elements out;
  for (std::int32_t i = bits.FirstSet(); i >= 0; i = bits.NextSet(i)) out.push_back(i);
  return out;
}

// The compressed image of `bits` in a buffer of exactly CompressBufferSize bytes. The encoder of
// element lists must write the same image from the set's elements.
std::vector<std::uint8_t> CompressAndCheck(const TcvBits& bits) {
  std::vector<std::uint8_t> img(static_cast<std::size_t>(bits.CompressBufferSize()), 0xEE);
  const std::int32_t size = bits.CompressTo(img.data());
  // The image is at least the 24-byte header, never more than the worst-case buffer, and records
  // its own length in the Size field.
  EXPECT_GE(size, 24);
  EXPECT_LE(size, bits.CompressBufferSize());
  EXPECT_EQ(image::ReadInt(img.data(), image::kSize), size);
  img.resize(static_cast<std::size_t>(size));

  const Elements elements = ElementsOf(bits);
  std::vector<std::uint8_t> from_list(static_cast<std::size_t>(bits.CompressBufferSize()), 0xEE);
  // CompressList takes the ascending elements, their count and the set's byte size, and must reach
  // the same encoding without the bitmap.
  const std::int32_t list_size = TcvBits::CompressList(elements.data(), static_cast<std::int32_t>(elements.size()),
                                                       bits.ByteSize(), from_list.data());
  EXPECT_EQ(list_size, size);
  from_list.resize(static_cast<std::size_t>(list_size));
  // The stamp slot is neither encoder's.
  EXPECT_TRUE(std::equal(img.begin() + 4, img.end(), from_list.begin() + 4)) << "the list encoder differs";
  return img;
}

// The stored form: the image without its stamp.
std::string StoredHex(const TcvBits& bits) {
  // The stamp is skipped because the compressor leaves that slot untouched.
  const auto img = CompressAndCheck(bits);
  return Hex(img.data() + 4, img.size() - 4);
}

std::int32_t StoredMethod(const std::vector<std::uint8_t>& img) {
  return image::ReadInt(img.data(), image::kMethod);
}

// Returns 0 when nothing is thrown, otherwise the ELexhound code. Any other exception propagates
// and fails the test.
int ErrorCodeOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const ELexhound& e) {
    return e.ErrorCode();
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Golden images, derived by hand from the layout.

struct Golden {
  const char* name;
  std::int32_t max;
  Elements elements;
  const char* stored_hex;
};

TEST(cvBitsFormat, GoldenImages) {
  const Golden cases[] = {
      {"three bits within 2 bytes: method 4",
       100,
       {3, 5, 9},
       "FD FF FF FF 1A 00 00 00 03 00 00 00 09 00 00 00 04 00 00 00 28 02"},
      {"three bits far apart: method 1 with the middle",
       10000,
       {100, 5000, 9000},
       "FD FF FF FF 1C 00 00 00 64 00 00 00 28 23 00 00 01 00 00 00 88 13 00 00"},
      {"five bits with small gaps: method 3",
       60000,
       {10, 20, 30, 40, 50000},
       "FB FF FF FF 20 00 00 00 0A 00 00 00 50 C3 00 00 03 00 00 00 0A 00 0A 00 0A 00 28 C3"},
      {"a hundred bits from 0: method 5",
       99,
       {},  // filled below
       "9C FF FF FF 1C 00 00 00 00 00 00 00 63 00 00 00 05 00 00 00 8C FF 01 0F"},
      {"empty set", 500, {}, "00 00 00 00 18 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00"},
      {"one bit", 500, {77}, "FF FF FF FF 18 00 00 00 4D 00 00 00 4D 00 00 00 01 00 00 00"},
      {"two bits", 5000, {5, 1000}, "FE FF FF FF 18 00 00 00 05 00 00 00 E8 03 00 00 01 00 00 00"},
      {"Last - First - n = 65535: the list, not gaps",
       70000,
       {0, 65537, 65538, 65539},
       "FC FF FF FF 20 00 00 00 00 00 00 00 03 00 01 00 02 00 00 00 01 00 01 00 02 00 01 00"},
      {"a gap of 65536 never truncated into the gap form",
       70000,
       {0, 1, 2, 65538},
       "FC FF FF FF 20 00 00 00 00 00 00 00 02 00 01 00 02 00 00 00 01 00 00 00 02 00 00 00"},
  };
  for (const Golden& c : cases) {
    SCOPED_TRACE(c.name);
    Elements elements = c.elements;
    // A name starting with "a hundred" (rfind at 0 is a prefix test) gets elements 0..99, which
    // are not written out in the table.
    if (std::string(c.name).rfind("a hundred", 0) == 0) {
      for (int i = 0; i < 100; ++i) elements.push_back(i);
    }
    EXPECT_EQ(StoredHex(Make(c.max, elements)), c.stored_hex);
  }
}

TEST(cvBitsFormat, AlternatingBytesFallBackFromRunLengthToBitmap) {
  // 55 AA 55 AA ... over 100 bytes: the estimate picks run-length coding, which cannot shrink it.
  TcvBits bits(799);
  for (std::int32_t byte = 0; byte < 100; ++byte) {
    for (int b = 0; b < 8; ++b) {
      if (((byte % 2 == 0 ? 0x55 : 0xAA) >> b) & 1) bits.SetBit(byte * 8 + b);
    }
  }
  const auto img = CompressAndCheck(bits);
  ASSERT_EQ(img.size(), 124u);
  EXPECT_EQ(StoredMethod(img), 4);
  EXPECT_EQ(Hex(img.data() + 24, 100), Hex(bits.Bytes(), 100));
  EXPECT_EQ(Hex(img.data() + 4, 20), "70 FE FF FF 7C 00 00 00 00 00 00 00 1F 03 00 00 04 00 00 00");
}

// Sets placed at each point where the encoder changes its choice.
struct Threshold {
  const char* name;
  std::int32_t max;
  std::function<Elements()> elements;
  std::int32_t method;
  std::int32_t size;
};

// n elements at 0, step, 2 * step, and so on.
Elements Spaced(std::int32_t n, std::int32_t step) {
  Elements e;
  for (std::int32_t i = 0; i < n; ++i) e.push_back(i * step);
  return e;
}

// Pairs of adjacent bits, i * step and i * step + 1.
Elements Pairs(std::int32_t pairs, std::int32_t step) {
  Elements e;
  for (std::int32_t i = 0; i < pairs; ++i) {
    e.push_back(i * step);
    e.push_back(i * step + 1);
  }
  return e;
}

TEST(cvBitsFormat, RepresentationThresholds) {
  // Worked sizes: {0, 1, 23} spans bytes 0..2, giving 24 + 3 = 27. {0, 1, 24} spans 4 bytes, so
  // the bitmap ties with the 4-byte one-element form at 28 and method 1 is expected. Four elements
  // as gaps take 24 + 2 * 3 = 30. 50 pairs are 100 elements, giving 24 + 2 * 99 = 222. A full set
  // of 1000 bits is one run of 2 bytes, giving 26.
  const Threshold cases[] = {
      {"n = 3 within 3 bytes: bitmap", 100,
       [] {
         return Elements{0, 1, 23};
       },
       4, 27},
      {"n = 3 over 4 bytes: middle element", 100,
       [] {
         return Elements{0, 1, 24};
       },
       1, 28},
      {"n = 4, Last - First - n = 65534 and gaps fit: gaps", 70000,
       [] {
         return Elements{0, 20000, 40000, 65538};
       },
       3, 30},
      {"n = 4, Last - First - n = 65535: the list path still tries gaps", 70000,
       [] {
         // Here Last - First - n = 65539 - 0 - 4 = 65535, the same bound as the golden list case,
         // yet every gap still fits in 16 bits.
         return Elements{0, 20000, 40000, 65539};
       },
       3, 30},
      {"n = 4 dense in one byte: bitmap", 100,
       [] {
         return Elements{0, 1, 2, 3};
       },
       4, 25},
      // Elements 1000 apart: run-length coding costs 4 bytes per element, more than the list,
      // so up to 256 elements the list path applies and yields gaps; beyond 256 it is not tried.
      {"255 elements 1000 apart", 300000, [] { return Spaced(255, 1000); }, 3, 24 + 2 * 254},
      {"256 elements 1000 apart", 300000, [] { return Spaced(256, 1000); }, 3, 24 + 2 * 255},
      {"257 elements 1000 apart", 300000, [] { return Spaced(257, 1000); }, 5, 24 + 4 * 256 + 2},
      // Pairs of adjacent bits 1400 apart: run-length coding beats the list; afterwards the gap
      // form is tried and wins.
      {"50 pairs after run-length coding: gaps", 100000, [] { return Pairs(50, 1400); }, 3, 222},
      {"all bits set: one run", 999, [] { return Spaced(1000, 1); }, 5, 24 + 2},
  };
  for (const Threshold& c : cases) {
    SCOPED_TRACE(c.name);
    const TcvBits bits = Make(c.max, c.elements());
    const auto img = CompressAndCheck(bits);
    EXPECT_EQ(StoredMethod(img), c.method);
    EXPECT_EQ(static_cast<std::int32_t>(img.size()), c.size);
    // Each threshold image must also load back to an equal set with the same count.
    TcvBits back(c.max);
    back.DecompressFrom(img.data(), img.size());
    EXPECT_TRUE(back.Equals(bits));
    EXPECT_EQ(back.Count(), bits.Count());
  }
}

TEST(cvBitsFormat, RunLengthCoder) {
  struct Case {
    std::vector<std::uint8_t> in;
    // As in the oracle below, EncodeRle returns -1 for input of at most 1 byte, or once the output
    // would reach n - 1 bytes. A run of 2..127 equal bytes becomes 128 + length followed by the
    // byte. Other bytes go in literal groups of a count byte (at most 127) followed by the bytes
    // themselves.
    std::int64_t encoded_length;  // -1: fails
    const char* hex;
  };
  std::vector<std::uint8_t> long_run(300, 0x00);
  std::vector<std::uint8_t> literals;
  for (int i = 0; i < 300; ++i) literals.push_back(static_cast<std::uint8_t>(i % 2 ? 0x12 : 0x34));
  std::vector<std::uint8_t> mixed(200, 0x00);
  for (int i = 0; i < 130; ++i) mixed[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  // 200 bytes that differ from their neighbours (two literal groups, 202 bytes), then a run.
  auto literals_then_run = [](std::size_t run) {
    std::vector<std::uint8_t> in;
    for (int i = 0; i < 200; ++i) in.push_back(static_cast<std::uint8_t>(i % 2 ? 0x12 : 0x34));
    in.insert(in.end(), run, 0x77);
    return in;
  };
  // Worked limits: 200 alternating bytes take literal groups of 127 and 73, which is 202 bytes,
  // and the closing run adds 2 to make 204. With a run of 4 (n = 204) or 5 (n = 205), 204 reaches
  // n - 1 and fails. With 6 (n = 206) it stays below 205 and succeeds. A 300-byte zero run splits
  // into 127 + 127 + 46, and 128 + 46 = 0xAE.
  const Case cases[] = {
      {literals_then_run(4), -1, ""},  // 204 output bytes reach n - 1 = 203
      {literals_then_run(5), -1, ""},
      {literals_then_run(6), 204, nullptr},
      {{}, -1, ""},
      {{7}, -1, ""},
      {{7, 7}, -1, ""},  // 2 output bytes would reach n - 1
      {{7, 7, 7, 7}, 2, "84 07"},
      {{1, 2, 2, 2, 2, 2, 2}, 4, "01 01 86 02"},
      {{5, 5, 5, 5, 5, 1, 2}, 5, "85 05 02 01 02"},
      {{5, 5, 5, 1, 2, 3}, -1, ""},  // 6 bytes would pass 5
      {{5, 5, 5, 5, 5, 5, 5, 1, 2}, 5, "87 05 02 01 02"},
      {long_run, 6, "FF 00 FF 00 AE 00"},
      {literals, -1, ""},
  };
  for (const Case& c : cases) {
    // The output buffer is a little larger than the input so that a failing encode has room to
    // overrun.
    std::vector<std::uint8_t> out(c.in.size() + 8, 0);
    const std::int64_t length = detail::EncodeRle(c.in.data(), c.in.size(), out.data());
    EXPECT_EQ(length, c.encoded_length) << Hex(c.in.data(), c.in.size());
    if (length > 0 && c.hex != nullptr) {
      EXPECT_EQ(Hex(out.data(), static_cast<std::size_t>(length)), c.hex);
    }
  }
  // 130 distinct bytes then 70 zeros: a full literal group of 127, one of 3, then a run.
  std::vector<std::uint8_t> out(mixed.size(), 0);
  const std::int64_t length = detail::EncodeRle(mixed.data(), mixed.size(), out.data());
  ASSERT_EQ(length, 1 + 127 + 1 + 3 + 2);
  EXPECT_EQ(out[0], 0x7F);
  EXPECT_EQ(Hex(out.data() + 128, 6), "03 7F 80 81 C6 00");
}

// The run-length rule one byte at a time, as an oracle for the word-wide encoder.
std::int64_t ReferenceRle(const std::vector<std::uint8_t>& in, std::vector<std::uint8_t>& out) {
  const std::size_t n = in.size();
  out.clear();
  if (n <= 1) return -1;
  std::size_t literal = SIZE_MAX;
  for (std::size_t i = 0; i < n;) {
    if (i + 1 < n && in[i] == in[i + 1]) {
      std::size_t run = 1;
      while (run < 127 && i + run < n && in[i + run] == in[i]) ++run;
      out.push_back(static_cast<std::uint8_t>(128 + run));
      out.push_back(in[i]);
      i += run;
      literal = SIZE_MAX;
    } else {
      if (literal == SIZE_MAX || out[literal] == 127) {
        literal = out.size();
        out.push_back(0);
      }
      ++out[literal];
      out.push_back(in[i++]);
    }
    if (out.size() >= n - 1) return -1;
  }
  return static_cast<std::int64_t>(out.size());
}

// Compares EncodeRle with ReferenceRle on 3000 random inputs, output bytes included. The success
// bounds make sure both successes and failures are common.
TEST(cvBitsFormat, RunLengthCoderAgreesWithByteByByteRule) {
  std::mt19937 rng(77);
  int successes = 0;
  for (int round = 0; round < 3000; ++round) {
    // Runs of random lengths over a small alphabet; some inputs barely compress, some fail.
    const std::size_t n = rng() % (round < 1000 ? 64 : 3000);
    // Every third input is mostly single bytes over a wide alphabet: near or past the limit.
    const bool rough = round % 3 == 0;
    const unsigned alphabet = rough ? 2 + rng() % 255 : 1 + rng() % 4;
    const unsigned max_run = rough ? 1 + rng() % 2 : 1 + rng() % 300;
    std::vector<std::uint8_t> in;
    while (in.size() < n) {
      // In the smooth mode, multiplying by 0x55 spreads the alphabet of at most 4 values over
      // distinct bytes (0, 0x55, 0xAA, 0xFF).
      const auto value = static_cast<std::uint8_t>(rng() % alphabet * (rough ? 1 : 0x55));
      const std::size_t len = std::min<std::size_t>(1 + rng() % max_run, n - in.size());
      in.insert(in.end(), len, value);
    }
    std::vector<std::uint8_t> expected;
    const std::int64_t expected_length = ReferenceRle(in, expected);
    std::vector<std::uint8_t> out(n + 32, 0);
    const std::int64_t length = detail::EncodeRle(in.data(), n, out.data());
    ASSERT_EQ(length, expected_length) << "input " << Hex(in.data(), in.size());
    if (length > 0) {
      ++successes;
      ASSERT_EQ(Hex(out.data(), static_cast<std::size_t>(length)), Hex(expected.data(), expected.size()));
    }
  }
  EXPECT_GT(successes, 500);
  EXPECT_LT(successes, 2500);
}

// ---------------------------------------------------------------------------------------------
// Round trips against std::set.

TEST(cvBitsFormat, RandomRoundTripsAtEveryDensity) {
  // Round trips each random set through the image, checking the count field, size bounds and
  // elements against a std::set model.
  std::mt19937 rng(20240611);
  const std::int32_t maxes[] = {0, 7, 8, 63, 100, 1000, 4095, 70000, 200003};
  const double densities[] = {0.0, 0.00001, 0.0001, 0.001, 0.01, 0.1, 0.3, 0.5, 0.8, 0.97, 1.0};
  for (std::int32_t max : maxes) {
    for (double density : densities) {
      for (int round = 0; round < (max > 10000 ? 1 : 3); ++round) {
        std::set<std::int32_t> model;
        std::bernoulli_distribution coin(density);
        TcvBits bits(max);
        // Sparse sets by drawing positions, dense ones by walking every bit.
        if (density < 0.01) {
          std::uniform_int_distribution<std::int32_t> pick(0, max);
          // Adding round makes later sparse rounds non-empty even where density * max rounds to 0.
          // Duplicate picks merge in the set.
          const auto n = static_cast<int>(density * max) + round;
          for (int k = 0; k < n; ++k) model.insert(pick(rng));
        } else {
          for (std::int32_t i = 0; i <= max; ++i) {
            if (coin(rng)) model.insert(i);
          }
        }
        for (std::int32_t e : model) bits.SetBit(e);
        SCOPED_TRACE(testing::Message() << "max " << max << " n " << model.size());

        const auto img = CompressAndCheck(bits);
        const std::int32_t n = static_cast<std::int32_t>(model.size());
        // The count is stored negated.
        EXPECT_EQ(image::ReadInt(img.data(), image::kCount), -n);
        if (n >= 3) {
          // No image is larger than the bitmap of the set's span (the one-element form for
          // three bits needs 4 bytes), nor than a list or gap form that the rules offer.
          const std::int64_t first = *model.begin();
          const std::int64_t last = *model.rbegin();
          // d is the number of bytes the span touches: the last element's byte minus the first
          // element's byte, plus 1.
          const std::int64_t d = last / 8 - first / 8 + 1;
          const auto size = static_cast<std::int64_t>(img.size());
          EXPECT_LE(size, 24 + std::max<std::int64_t>(d, 4));
          if (n >= 4 && n <= 256) {
            bool gaps_fit = true;
            for (auto it = std::next(model.begin()); it != model.end(); ++it) {
              gaps_fit = gaps_fit && *it - *std::prev(it) <= 65535;
            }
            const std::int64_t g = 24 + 2 * (n - 1);
            // The gap form is offered only when every gap fits in 16 bits, Last - First - n stays
            // below 65535, and 24 + 2 * (n - 1) does not exceed the copy image size.
            if (last - first - n < 65535 && gaps_fit && g <= bits.CopyBufferSize()) {
              EXPECT_LE(size, g);
            }
            if (last - first - n >= 65535) {
              EXPECT_LE(size, 24 + 4 * (n - 2));
            }
          }
        }
        TcvBits back(max);
        // A stale bit at max shows that decompressing replaces the contents instead of adding to
        // them.
        back.SetBit(max);  // stale contents must be replaced
        back.DecompressFrom(img.data(), img.size());
        EXPECT_EQ(back.Count(), n);
        EXPECT_EQ(ElementsOf(back), Elements(model.begin(), model.end()));
        // The in-memory form trusts the Size field after checking it.
        TcvBits again(max);
        again.DecompressFrom(img.data());
        EXPECT_TRUE(again.Equals(bits));
      }
    }
  }
}

// Element 4000 does not fit in a set of max 3999, so the load fails and the set keeps {7}.
// DecompressFromEx grows Max to the image's Last instead.
TEST(cvBitsFormat, DecompressChecksCapacity) {
  const TcvBits bits = Make(5000, {10, 20, 4000});
  const auto img = CompressAndCheck(bits);
  TcvBits small(3999);
  small.SetBit(7);
  EXPECT_EQ(ErrorCodeOf([&] { small.DecompressFrom(img.data(), img.size()); }), kErrDecompressBufferTooSmall);
  EXPECT_EQ(ElementsOf(small), Elements{7});
  small.DecompressFromEx(img.data(), img.size());
  EXPECT_EQ(small.Max(), 4000);
  EXPECT_EQ(ElementsOf(small), (Elements{10, 20, 4000}));
}

// ---------------------------------------------------------------------------------------------
// Corrupt images: every truncation and every single-byte change gives a clean error or a valid
// set, never a read outside the image (the images sit in buffers of their exact length, so the
// address sanitizer sees any overrun).

std::vector<TcvBits> CorpusSets() {
  // The corpus covers every method exercised above, plus dense runs and pairs.
  std::vector<TcvBits> sets;
  sets.push_back(Make(100, {}));
  sets.push_back(Make(100, {42}));
  sets.push_back(Make(100, {3, 5, 9}));
  sets.push_back(Make(10000, {100, 5000, 9000}));
  sets.push_back(Make(60000, {10, 20, 30, 40, 50000}));
  sets.push_back(Make(70000, {0, 65537, 65538, 65539}));
  sets.push_back(Make(99, Spaced(100, 1)));
  TcvBits alternating(799);
  // i + (i / 8) % 2 sets even bits in even bytes and odd bits in odd bytes, so neighbouring bytes
  // differ.
  for (std::int32_t i = 0; i < 800; i += 2) alternating.SetBit(i + (i / 8) % 2);
  sets.push_back(alternating);
  sets.push_back(Make(100000, Pairs(50, 1400)));
  TcvBits runs(4000);
  runs.ControlRange(100, 1999, true);
  runs.ControlRange(2500, 2600, true);
  runs.SetBit(3999);
  sets.push_back(runs);
  return sets;
}

// A loaded set must have a stored count that matches a recount, and must survive its own round
// trip.
void ExpectValid(const TcvBits& bits) {
  TcvBits check(bits);
  check.Recount();
  ASSERT_EQ(check.Count(), bits.Count());
  // A set that loaded must also survive its own round trip.
  const auto img = CompressAndCheck(bits);
  TcvBits back(bits.Max());
  back.DecompressFrom(img.data(), img.size());
  ASSERT_TRUE(back.Equals(bits));
}

// Every proper prefix of every corpus image, length 0 included, must fail with
// kErrInconsistentBlobSize and leave the target holding only bit 0.
TEST(cvBitsCorruption, TruncationAtEveryLength) {
  for (const TcvBits& bits : CorpusSets()) {
    const auto img = CompressAndCheck(bits);
    for (std::size_t length = 0; length < img.size(); ++length) {
      std::vector<std::uint8_t> cut(img.begin(), img.begin() + static_cast<std::ptrdiff_t>(length));
      TcvBits target(bits.Max());
      target.SetBit(0);
      const int code = ErrorCodeOf([&] { target.DecompressFrom(cut.data(), cut.size()); });
      EXPECT_EQ(code, kErrInconsistentBlobSize) << "length " << length;
      EXPECT_EQ(ElementsOf(target), Elements{0}) << "a failed load changed the set";
    }
  }
}

TEST(cvBitsCorruption, EverySingleByteChange) {
  const std::uint8_t flips[] = {0x01, 0x02, 0x10, 0x80, 0xFF};
  std::size_t loaded = 0;
  std::size_t rejected = 0;
  for (const TcvBits& bits : CorpusSets()) {
    const auto img = CompressAndCheck(bits);
    // Starts at byte 4: the stamp is not part of the checked format.
    for (std::size_t pos = 4; pos < img.size(); ++pos) {
      for (std::uint8_t flip : flips) {
        std::vector<std::uint8_t> bad = img;
        bad[pos] ^= flip;
        // Each altered image goes through both the fixed-capacity and the growing loader. Errors
        // may only be the two format codes, and anything that loads must be a valid set.
        for (bool grow : {false, true}) {
          TcvBits target(bits.Max());
          try {
            if (grow) {
              target.DecompressFromEx(bad.data(), bad.size());
            } else {
              target.DecompressFrom(bad.data(), bad.size());
            }
            ++loaded;
          } catch (const ELexhound& e) {
            ++rejected;
            EXPECT_TRUE(e.ErrorCode() == kErrInconsistentBlobSize ||
                        e.ErrorCode() == kErrDecompressBufferTooSmall)
                << e.ErrorCode();
            continue;
          }
          ExpectValid(target);
        }
      }
    }
  }
  EXPECT_GT(rejected, loaded);  // most changes are caught
}

TEST(cvBitsCorruption, LyingHeaders) {
  // Header fields that contradict the payload, each on an otherwise valid image.
  struct Lie {
    const char* name;
    std::size_t offset;
    std::int32_t value;
    int code;
  };
  // The gaps image is 32 bytes (24 + 2 * 4), so a Size of 33 claims bytes the image lacks, and 20
  // is below the header.
  const TcvBits gaps = Make(60000, {10, 20, 30, 40, 50000});  // method 3
  const TcvBits runs = Make(99, Spaced(100, 1));              // method 5
  const Lie lies[] = {
      {"count too high", image::kCount, -6, kErrInconsistentBlobSize},
      {"count too low", image::kCount, -4, kErrInconsistentBlobSize},
      {"positive count", image::kCount, 5, kErrInconsistentBlobSize},
      {"count of int min", image::kCount, INT32_MIN, kErrInconsistentBlobSize},
      {"size beyond the bytes", image::kSize, 33, kErrInconsistentBlobSize},
      {"size below the header", image::kSize, 20, kErrInconsistentBlobSize},
      {"negative size", image::kSize, -1, kErrInconsistentBlobSize},
      {"method 0", image::kMethod, 0, kErrInconsistentBlobSize},
      {"method 6", image::kMethod, 6, kErrInconsistentBlobSize},
      {"method 2 for gaps", image::kMethod, 2, kErrInconsistentBlobSize},
      {"negative first", image::kFirst, -10, kErrInconsistentBlobSize},
      {"first beyond last", image::kFirst, 50001, kErrInconsistentBlobSize},
      {"last beyond the gaps", image::kLast, 50001, kErrInconsistentBlobSize},
      {"last beyond max", image::kLast, 60001, kErrDecompressBufferTooSmall},
  };
  // Each lie is written into a fresh image. The last lie, a Last past max 60000, is reported as a
  // capacity error, not a format error. Every failure leaves the target empty.
  for (const Lie& lie : lies) {
    SCOPED_TRACE(lie.name);
    auto img = CompressAndCheck(gaps);
    image::WriteInt(img.data(), lie.offset, lie.value);
    TcvBits target(60000);
    EXPECT_EQ(ErrorCodeOf([&] { target.DecompressFrom(img.data(), img.size()); }), lie.code);
    EXPECT_EQ(target.Count(), 0);
  }
  // Run-length payloads: a run that overflows the span, and one that ends early.
  auto img = CompressAndCheck(runs);  // 8C FF 01 0F
  // Raising the run byte by one (128 + 13) makes the run overflow the 100-bit span. Lowering it by
  // one leaves the payload short of Last.
  img[24] = 0x8D;
  TcvBits target(99);
  EXPECT_EQ(ErrorCodeOf([&] { target.DecompressFrom(img.data(), img.size()); }),
            kErrDecompressBufferTooSmall);
  img[24] = 0x8B;
  EXPECT_EQ(ErrorCodeOf([&] { target.DecompressFrom(img.data(), img.size()); }), kErrInconsistentBlobSize);
  img[24] = 0x8C;
  // A literal group with a count of 5 but only one payload byte after it.
  img[26] = 0x05;  // a literal group longer than the payload
  EXPECT_EQ(ErrorCodeOf([&] { target.DecompressFrom(img.data(), img.size()); }), kErrInconsistentBlobSize);
  // An in-memory image whose Size claims far more than its span allows.
  auto small = CompressAndCheck(Make(100, {3, 5, 9}));
  std::vector<std::uint8_t> padded(small);
  padded.resize(4096, 0);
  image::WriteInt(padded.data(), image::kSize, 4000);
  EXPECT_EQ(ErrorCodeOf([&] { target.DecompressFrom(padded.data()); }), kErrInconsistentBlobSize);
}

// Random headers with methods 1..5 over random payloads. Any image that loads must pass
// ExpectValid.
TEST(cvBitsCorruption, RandomImagesNeverCrash) {
  // Random headers over random payloads, biased towards plausible values.
  std::mt19937 rng(99);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<std::int32_t> small(0, 300);
  for (int round = 0; round < 20000; ++round) {
    const std::size_t length = 24 + static_cast<std::size_t>(small(rng) % 64);
    std::vector<std::uint8_t> img(length);
    for (auto& b : img) b = static_cast<std::uint8_t>(byte(rng));
    image::WriteInt(img.data(), image::kCount, -(small(rng) % 40));
    image::WriteInt(img.data(), image::kSize, static_cast<std::int32_t>(length) - small(rng) % 3);
    const std::int32_t first = small(rng);
    image::WriteInt(img.data(), image::kFirst, first);
    image::WriteInt(img.data(), image::kLast, first + small(rng));
    image::WriteInt(img.data(), image::kMethod, 1 + small(rng) % 5);
    TcvBits target(400);
    try {
      target.DecompressFrom(img.data(), img.size());
    } catch (const ELexhound&) {
      continue;
    }
    ExpectValid(target);
  }
}

// ---------------------------------------------------------------------------------------------
// Copy images and switching.

TEST(cvBitsImages, CopyImagesAndSwitching) {
  TcvBits bits = Make(99, {1, 50, 99});
  std::vector<std::uint8_t> copy(static_cast<std::size_t>(bits.CopyBufferSize()));
  image::WriteInt(copy.data(), image::kStamp, 1234);
  // CopyTo returns 25: 100 bits need 13 bytes, plus the 12-byte header. Bit 1 sets 0x02 in the
  // first bitmap byte.
  EXPECT_EQ(bits.CopyTo(copy.data()), 13 + 12);
  EXPECT_EQ(Hex(copy.data(), 12), "D2 04 00 00 03 00 00 00 19 00 00 00");  // stamp untouched
  EXPECT_EQ(copy[12], 0x02);

  TcvBits other(99);
  other.CopyFrom(copy.data());
  EXPECT_TRUE(other.Equals(bits));
  TcvBits wrong(104);
  // Max 104 gives 105 bits, so 14 bytes against the image's 13: both calls throw
  // kErrInvalidBlockSize, and nothing switches.
  EXPECT_EQ(ErrorCodeOf([&] { wrong.CopyFrom(copy.data()); }), kErrInvalidBlockSize);
  EXPECT_EQ(ErrorCodeOf([&] { wrong.SwitchTo(copy.data()); }), kErrInvalidBlockSize);
  EXPECT_FALSE(wrong.Switched());

  // Switched, the set works on the image's bytes; switching back restores its own.
  TcvBits own = Make(99, {7});
  own.SwitchTo(copy.data());
  EXPECT_TRUE(own.Switched());
  // While switched, Count comes from the image and SavedCount keeps the set's own 1. SetBit(2)
  // writes into the image: 0x02 | 0x04 = 0x06.
  EXPECT_EQ(own.Count(), 3);
  EXPECT_EQ(own.SavedCount(), 1);
  own.SetBit(2);
  EXPECT_EQ(copy[12], 0x06);
  // The image's count field is updated by hand before switching again, and the saved own state is
  // not overwritten.
  image::WriteInt(copy.data(), image::kCount, own.Count());
  own.SwitchTo(copy.data());  // again: the saved storage and count stay the own ones
  EXPECT_EQ(own.SavedCount(), 1);
  own.SwitchBack();
  EXPECT_FALSE(own.Switched());
  EXPECT_EQ(ElementsOf(own), Elements{7});

  // Resizing while switched works on the own storage, and leaves the image alone.
  own.SwitchTo(copy.data());
  // SetMax ends the switch and resizes the own storage, which still holds {7}.
  own.SetMax(200);
  EXPECT_FALSE(own.Switched());
  EXPECT_EQ(ElementsOf(own), Elements{7});

  // ChangeTo: same size switches, another size loads a copy.
  TcvBits big(299);
  big.SetBit(280);
  // A capacity of 300 differs from the image's, so the image is copied in, replacing 280.
  big.ChangeTo(copy.data());
  EXPECT_FALSE(big.Switched());
  EXPECT_EQ(ElementsOf(big), (Elements{1, 2, 50, 99}));
  TcvBits same(99);
  same.ChangeTo(copy.data());
  EXPECT_TRUE(same.Switched());
}

// Each target starts full (SetBits), yet afterwards holds only the source's elements up to its own
// max, so ResizeFrom replaces instead of merging.
TEST(cvBitsImages, ResizeFromAnyCapacity) {
  const TcvBits source = Make(299, {0, 8, 100, 250, 299});
  std::vector<std::uint8_t> copy(static_cast<std::size_t>(source.CopyBufferSize()));
  source.CopyTo(copy.data());
  for (std::int32_t max : {7, 99, 100, 250, 255, 299, 300, 1000}) {
    SCOPED_TRACE(max);
    TcvBits target(max);
    target.SetBits();
    target.ResizeFrom(copy.data());
    Elements expected;
    for (std::int32_t e : {0, 8, 100, 250, 299}) {
      if (e <= max) expected.push_back(e);
    }
    EXPECT_EQ(ElementsOf(target), expected);
    EXPECT_EQ(target.Count(), static_cast<std::int32_t>(expected.size()));
  }
}

// ---------------------------------------------------------------------------------------------
// Ranges, segments, appending.

TEST(cvBitsRanges, ControlRangeMatchesBitByBit) {
  // ControlRange must match the bit-by-bit ControlRangeEz over random ranges that start and end
  // anywhere in a byte.
  std::mt19937 rng(5);
  for (std::int32_t max : {0, 7, 63, 64, 200, 1001}) {
    std::uniform_int_distribution<std::int32_t> pick(0, max);
    for (int round = 0; round < 60; ++round) {
      std::int32_t from = pick(rng), to = pick(rng);
      if (to < from) std::swap(from, to);
      const bool value = round % 2 == 0;
      TcvBits fast(max), slow(max);
      for (int k = 0; k < max / 3; ++k) {
        const std::int32_t b = pick(rng);
        fast.SetBit(b);
        slow.SetBit(b);
      }
      fast.ControlRange(from, to, value);
      slow.ControlRangeEz(from, to, value);
      ASSERT_TRUE(fast.Equals(slow)) << from << ".." << to;
      ASSERT_EQ(fast.Count(), slow.Count());
      for (std::int32_t i = from; i <= to; ++i) ASSERT_EQ(fast.BitIsSet(i), value);
    }
  }
  TcvBits bits(100);
  // A negative start, a reversed range and an end past max 100 all throw, and none sets a bit.
  const std::int32_t bad_ranges[][2] = {{-1, 5}, {5, 4}, {0, 101}};
  for (const auto& r : bad_ranges) {
    EXPECT_EQ(ErrorCodeOf([&] { bits.ControlRange(r[0], r[1], true); }), kErrInvalidParameter);
  }
  EXPECT_EQ(bits.Count(), 0);
}

TEST(cvBitsRanges, AssembleAndBreakApartSegments) {
  // Three segments of 16 bits assembled into one set and broken apart again.
  TcvBits whole(47);
  const Elements segs[] = {{0, 15}, {3}, {0, 8, 15}};
  for (std::int32_t s = 0; s < 3; ++s) {
    // Parts have max 16 (17 bits) placed 16 apart: segment 1's {3} lands at 19, and segment 2's
    // {0, 8, 15} at 32, 40 and 47.
    TcvBits part = Make(16, segs[s]);
    whole.Assemble(part, s * 16);
  }
  EXPECT_EQ(ElementsOf(whole), (Elements{0, 15, 19, 32, 40, 47}));
  EXPECT_EQ(whole.Count(), 6);
  // Assembling over existing bits replaces them; bits past the part's capacity stay.
  whole.Assemble(Make(7, {1}), 16);
  EXPECT_EQ(ElementsOf(whole), (Elements{0, 15, 17, 32, 40, 47}));
  EXPECT_EQ(whole.Count(), 6);
  // A part larger than the rest is cut at Max, and its bits beyond do not leak into the tail.
  TcvBits tail(43);
  // Only bits 32..43 fit: part elements 0 and 11 land at 32 and 43, and 12 and 20 are cut.
  tail.Assemble(Make(30, {0, 11, 12, 20}), 32);
  EXPECT_EQ(ElementsOf(tail), (Elements{32, 43}));
  EXPECT_EQ(tail.Count(), 2);

  TcvBits part(15);
  // BreakApart copies bits 32..47 of the whole set into the part.
  whole.BreakApart(part, 32);
  EXPECT_EQ(ElementsOf(part), (Elements{0, 8, 15}));
  TcvBits wide = Make(99, {90});
  // Bits 40..47 hold 40 and 47, which become 0 and 7, and the old 90 is cleared.
  whole.BreakApart(wide, 40);  // fewer bits remain than wide holds: cleared first
  EXPECT_EQ(ElementsOf(wide), (Elements{0, 7}));
  // Each of these three positions is rejected by both Assemble and BreakApart with
  // kErrInvalidParameter.
  for (std::int32_t at : {-8, 3, 48}) {
    EXPECT_EQ(ErrorCodeOf([&] { whole.Assemble(part, at); }), kErrInvalidParameter);
    EXPECT_EQ(ErrorCodeOf([&] { whole.BreakApart(part, at); }), kErrInvalidParameter);
  }
}

TEST(cvBitsRanges, AppendFamilyAgreesWithBitByBit) {
  std::mt19937 rng(31);
  for (std::int32_t other_max : {0, 6, 7, 15, 63, 100}) {
    for (std::int32_t after : {-1, 6, 7, 9, 23, 100}) {
      for (std::int32_t from : {0, 1, 7, 8, 13}) {
        TcvBits other(other_max);
        std::bernoulli_distribution coin(0.5);
        for (std::int32_t i = 0; i <= other_max; ++i) {
          if (coin(rng)) other.SetBit(i);
        }
        TcvBits fast(50), slow(50);
        for (std::int32_t i = 0; i <= 50; i += 3) {
          fast.SetBit(i);
          slow.SetBit(i);
        }
        // AppendEx places other's bits from..other_max starting at after + 1. The loop below
        // checks each placed bit, and Max grows to cover the last one when any bits are taken.
        fast.AppendEx(other, after, from);
        slow.AppendEz(other, after, from);
        SCOPED_TRACE(testing::Message() << other_max << " " << after << " " << from);
        ASSERT_TRUE(fast.Equals(slow));
        ASSERT_EQ(fast.Count(), slow.Count());
        for (std::int32_t e = from; e <= other_max; ++e) {
          ASSERT_EQ(slow.BitIsSet(after + e - from + 1), other.BitIsSet(e));
        }
        if (from <= other_max) {
          EXPECT_EQ(slow.Max(), std::max(50, after + other_max - from + 1));
        }
      }
    }
  }
  TcvBits a = Make(7, {0, 7});
  // Bit 1 of the appended set lands at 7 + 1 + 1 = 9, and Max grows to 15.
  a.Append(Make(7, {1}), 7);
  EXPECT_EQ(ElementsOf(a), (Elements{0, 7, 9}));
  EXPECT_EQ(a.Max(), 15);
  // Appending the set to itself must read the elements before they are extended: 0, 7 and 9
  // reappear at 16, 23 and 25.
  a.Append(a, 15);  // appending a set to itself
  EXPECT_EQ(ElementsOf(a), (Elements{0, 7, 9, 16, 23, 25}));
}

// ---------------------------------------------------------------------------------------------
// Text forms and comparisons.

TEST(cvBitsText, CommaTexts) {
  TcvBits bits = Make(200, {0, 3, 17, 200});
  EXPECT_EQ(bits.CommaText(), "0,3,17,200");
  EXPECT_EQ(bits.CommaTextEx(2, 100, false), "300,117");
  // The second argument is added to each listed element: 0, 3, 17 and 200 minus 1.
  EXPECT_EQ(bits.CommaTextEx(0, -1, true), "-1,2,16,199");
  EXPECT_EQ(TcvBits(10).CommaText(), "");

  // Spaces, tabs and empty items are skipped. Text that is not a number throws EConvertError, and
  // a value outside 0..200 throws EStContainerError.
  bits.SetCommaText(" 5 ,,, 9,\t12 ,");
  EXPECT_EQ(ElementsOf(bits), (Elements{5, 9, 12}));
  EXPECT_EQ(bits.Count(), 3);
  EXPECT_THROW(bits.SetCommaText("1,x2"), EConvertError);
  EXPECT_THROW(bits.SetCommaText("1,201"), EStContainerError);
  EXPECT_THROW(bits.SetCommaText("-3"), EStContainerError);
  EXPECT_EQ(ElementsOf(bits), (Elements{5, 9, 12}));  // failed writes change nothing
}

TEST(cvBitsText, UuencodedString) {
  TcvBits bits = Make(100, {3, 5, 9});
  EXPECT_EQ(bits.GetString(), "`````/W___\\:`````P````D````$````*`(`");
  TcvBits back(0);
  // Loading a string into a set of max 0 grows it to the image's Last.
  back.SetString(bits.GetString());
  EXPECT_EQ(back.Max(), 9);  // grown to the image's Last
  EXPECT_EQ(ElementsOf(back), (Elements{3, 5, 9}));

  std::mt19937 rng(3);
  for (std::int32_t n : {0, 1, 2, 3, 50, 300, 2000}) {
    TcvBits src(5000);
    std::uniform_int_distribution<std::int32_t> pick(0, 5000);
    for (int k = 0; k < n; ++k) src.SetBit(pick(rng));
    TcvBits dst(5000);
    dst.SetString(src.GetString());
    EXPECT_TRUE(dst.Equals(src));
  }
  // Malformed strings fail as inconsistent images, and an empty string leaves the set with no
  // elements.
  EXPECT_EQ(ErrorCodeOf([&] { back.SetString("abc"); }), kErrInconsistentBlobSize);
  EXPECT_EQ(ErrorCodeOf([&] { back.SetString("````"); }), kErrInconsistentBlobSize);
  back.SetString("");
  EXPECT_EQ(back.Count(), 0);
}

TEST(cvBitsText, CompareAndRecount) {
  EXPECT_EQ(Make(15, {1}).CompareBits(Make(15, {1})), 0);
  EXPECT_LT(Make(15, {1}).CompareBits(Make(15, {2})), 0);
  EXPECT_GT(Make(15, {9}).CompareBits(Make(15, {8})), 0);
  // The comparison runs over the shorter storage, so 90, beyond the 8-bit set, is not seen.
  EXPECT_EQ(Make(7, {1}).CompareBits(Make(100, {1, 90})), 0);  // over the shorter storage

  // On an empty set, both fast searches return -1.
  EXPECT_EQ(Make(100, {}).FastFirstSet(), -1);
  EXPECT_EQ(Make(100, {}).FastLastSet(), -1);
  EXPECT_EQ(Make(100, {4, 77}).FastFirstSet(), 4);
  EXPECT_EQ(Make(100, {4, 77}).FastLastSet(), 77);

  // A copy image with bits beyond Max in its last byte: Recount drops them.
  TcvBits bits(9);
  std::vector<std::uint8_t> copy(static_cast<std::size_t>(bits.CopyBufferSize()));
  image::WriteInt(copy.data(), image::kCount, 2);
  image::WriteInt(copy.data(), image::kSize, bits.CopyBufferSize());
  copy[12] = 0x01;
  copy[13] = 0xF2;  // bit 9 and four bits beyond Max
  bits.SwitchTo(copy.data());
  bits.Recount();
  EXPECT_EQ(bits.Count(), 2);
  EXPECT_EQ(copy[13], 0x02);
}

}  // namespace
}  // namespace lexhound
