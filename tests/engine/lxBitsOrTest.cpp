// TcvBits::OrDecompress and TcvBits::ElementsOf against their definitions: DecompressFrom into a set of
// its own, then OrBits or a walk of its bits.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <functional>
#include <random>
#include <set>
#include <vector>

#include "engine/lxBits.h"
#include "engine/lxConst.h"

namespace lexhound {
namespace {

std::vector<std::uint8_t> Compress(const TcvBits& bits) {
  std::vector<std::uint8_t> img(static_cast<std::size_t>(bits.CompressBufferSize()));
  img.resize(static_cast<std::size_t>(bits.CompressTo(img.data())));
  return img;
}

std::int32_t MethodOf(const std::vector<std::uint8_t>& img) {
  return image::ReadInt(img.data(), image::kMethod);
}

// A set of capacity max + 1 drawn at `density`; dense sets get some long runs of ones and zeros,
// so that the run-length form is chosen, and sparse ones the element forms.
TcvBits RandomSet(std::int32_t max, double density, std::mt19937& rng) {
  TcvBits bits(max);
  if (density <= 0) return bits;
  if (density < 0.01) {
    std::uniform_int_distribution<std::int32_t> pick(0, max);
    const int n = 1 + static_cast<int>(density * max);
    for (int k = 0; k < n; ++k) bits.SetBit(pick(rng));
    return bits;
  }
  std::bernoulli_distribution coin(density);
  std::bernoulli_distribution runs(0.3);
  std::uniform_int_distribution<std::int32_t> run_length(8, 400);
  for (std::int32_t i = 0; i <= max; ++i) {
    if (runs(rng) && coin(rng)) {
      const std::int32_t end = std::min(max, i + run_length(rng));
      const bool value = coin(rng);
      for (; i <= end; ++i) bits.ControlBit(i, value);
      continue;
    }
    if (coin(rng)) bits.SetBit(i);
  }
  return bits;
}

struct Outcome {
  int code = 0;
  std::int32_t returned = 0;
};

Outcome Attempt(const std::function<std::int32_t()>& f) {
  Outcome out;
  try {
    out.returned = f();
  } catch (const ELexhound& e) {
    out.code = e.ErrorCode();
  }
  return out;
}

// ORs `img` into copies of `target` both ways and compares the sets, counts and errors. A failed
// OR must leave the target as it was.
void ExpectSameAsDecompressThenOr(const std::vector<std::uint8_t>& img, const TcvBits& target) {
  TcvBits expected(target);
  TcvBits row(target.Max());
  const Outcome reference = Attempt([&] {
    row.DecompressFrom(img.data(), img.size());
    expected.OrBits(row);
    return row.Count();
  });
  TcvBits actual(target);
  const Outcome direct = Attempt([&] { return actual.OrDecompress(img.data(), img.size()); });
  ASSERT_EQ(direct.code, reference.code);
  if (direct.code != 0) {
    ASSERT_TRUE(actual.Equals(target)) << "a failed OR changed the set";
    ASSERT_EQ(actual.Count(), target.Count());
    return;
  }
  ASSERT_EQ(direct.returned, reference.returned);
  ASSERT_TRUE(actual.Equals(expected));
  ASSERT_EQ(actual.Count(), expected.Count());
  TcvBits recount(actual);
  recount.Recount();
  ASSERT_EQ(recount.Count(), actual.Count());
}

TEST(cvBitsOr, AgreesWithDecompressThenOrForEveryMethod) {
  std::mt19937 rng(7);
  const std::int32_t maxes[] = {0, 7, 63, 1000, 70000, 200003};
  const double densities[] = {0.0, 0.00002, 0.0003, 0.003, 0.02, 0.2, 0.5, 0.9, 1.0};
  const double target_densities[] = {0.0, 0.01, 0.5};
  std::set<std::int32_t> methods;
  for (std::int32_t max : maxes) {
    for (double density : densities) {
      for (int round = 0; round < 3; ++round) {
        const TcvBits row = RandomSet(max, density, rng);
        const auto img = Compress(row);
        methods.insert(MethodOf(img));
        for (double td : target_densities) {
          SCOPED_TRACE(testing::Message() << "max " << max << " density " << density << " target " << td
                                          << " method " << MethodOf(img));
          ExpectSameAsDecompressThenOr(img, RandomSet(max, td, rng));
        }
        // The in-memory form trusts the Size field as DecompressFrom does.
        TcvBits target(max);
        EXPECT_EQ(target.OrDecompress(img.data()), row.Count());
        EXPECT_TRUE(target.Equals(row));
      }
    }
  }
  EXPECT_EQ(methods, (std::set<std::int32_t>{1, 2, 3, 4, 5}));
}

// Lists `img` both ways (the in-memory form, as a stored row is read) and compares the elements
// and errors. A failed listing must append nothing.
void ExpectSameAsDecompressThenWalk(const std::vector<std::uint8_t>& img, std::int32_t max) {
  // Room for every image a set of this capacity can have, whatever its Size field claims.
  std::vector<std::uint8_t> room(img);
  room.resize(std::max(room.size(), static_cast<std::size_t>(TcvBits(max).CompressBufferSize())) + 8, 0);
  std::vector<std::int32_t> expected;
  TcvBits row(max);
  const Outcome reference = Attempt([&] {
    row.DecompressFrom(room.data());
    for (std::int32_t e = row.FirstSet(); e >= 0; e = row.NextSet(e)) expected.push_back(e);
    return 0;
  });
  std::vector<std::int32_t> listed{-7};
  const Outcome direct = Attempt([&] {
    TcvBits::ElementsOf(room.data(), max, listed);
    return 0;
  });
  ASSERT_EQ(direct.code, reference.code);
  if (direct.code != 0) {
    ASSERT_EQ(listed, std::vector<std::int32_t>{-7}) << "a failed listing appended elements";
    return;
  }
  expected.insert(expected.begin(), -7);
  ASSERT_EQ(listed, expected);
}

TEST(cvBitsElements, AgreesWithDecompressThenWalkForEveryMethod) {
  std::mt19937 rng(5);
  std::set<std::int32_t> methods;
  for (std::int32_t max : {0, 7, 63, 1000, 70000, 200003}) {
    for (double density : {0.0, 0.00002, 0.0003, 0.003, 0.02, 0.2, 0.5, 0.9, 1.0}) {
      for (int round = 0; round < 3; ++round) {
        const auto img = Compress(RandomSet(max, density, rng));
        methods.insert(MethodOf(img));
        SCOPED_TRACE(testing::Message() << "max " << max << " density " << density << " method " << MethodOf(img));
        ExpectSameAsDecompressThenWalk(img, max);
      }
    }
  }
  EXPECT_EQ(methods, (std::set<std::int32_t>{1, 2, 3, 4, 5}));
}

TEST(cvBitsElements, CorruptImagesGiveTheSameErrorsAndAppendNothing) {
  std::mt19937 rng(13);
  std::vector<TcvBits> rows;
  for (double density : {0.0003, 0.003, 0.05, 0.5, 0.95}) rows.push_back(RandomSet(3000, density, rng));
  TcvBits three(3000);
  for (std::int32_t e : {5, 900, 2000}) three.SetBit(e);
  rows.push_back(three);
  for (const TcvBits& row : rows) {
    const auto img = Compress(row);
    SCOPED_TRACE(testing::Message() << "method " << MethodOf(img) << " size " << img.size());
    for (std::size_t pos = 4; pos < img.size(); ++pos) {
      for (std::uint8_t flip : {0x01, 0x04, 0x20, 0x80, 0xFF}) {
        std::vector<std::uint8_t> bad = img;
        bad[pos] ^= flip;
        SCOPED_TRACE(testing::Message() << "byte " << pos << " ^ " << int{flip});
        ExpectSameAsDecompressThenWalk(bad, 3000);
      }
    }
  }
  // A capacity too small for the image.
  ExpectSameAsDecompressThenWalk(Compress(rows[3]), 999);
}

TEST(cvBitsOr, ReachesTheLastByteOfTheSet) {
  // Spans that end in the set's last byte, at capacities that are and are not whole bytes.
  for (std::int32_t max : {7, 8, 15, 127, 4001, 4095}) {
    TcvBits row(max);
    row.ControlRange(max / 2, max, true);
    for (std::int32_t i = 0; i < max / 2; i += 3) row.SetBit(i);
    TcvBits target(max);
    target.SetBit(max);
    target.SetBit(0);
    SCOPED_TRACE(max);
    ExpectSameAsDecompressThenOr(Compress(row), target);
  }
}

TEST(cvBitsOr, CorruptImagesGiveTheSameErrorsAndChangeNothing) {
  std::mt19937 rng(11);
  std::vector<TcvBits> rows;
  for (double density : {0.0003, 0.003, 0.05, 0.5, 0.95}) rows.push_back(RandomSet(3000, density, rng));
  rows.push_back(RandomSet(200, 0.0, rng));
  TcvBits three(3000);
  for (std::int32_t e : {5, 900, 2000}) three.SetBit(e);
  rows.push_back(three);
  const TcvBits target = RandomSet(3000, 0.1, rng);
  const std::uint8_t flips[] = {0x01, 0x04, 0x20, 0x80, 0xFF};
  for (const TcvBits& row : rows) {
    const auto img = Compress(row);
    SCOPED_TRACE(testing::Message() << "method " << MethodOf(img) << " size " << img.size());
    for (std::size_t length = 0; length < img.size(); ++length) {
      std::vector<std::uint8_t> cut(img.begin(), img.begin() + static_cast<std::ptrdiff_t>(length));
      ExpectSameAsDecompressThenOr(cut, target);
    }
    for (std::size_t pos = 4; pos < img.size(); ++pos) {
      for (std::uint8_t flip : flips) {
        std::vector<std::uint8_t> bad = img;
        bad[pos] ^= flip;
        SCOPED_TRACE(testing::Message() << "byte " << pos << " ^ " << int{flip});
        ExpectSameAsDecompressThenOr(bad, target);
      }
    }
  }
  // A capacity too small for the image.
  TcvBits small(999);
  small.SetBit(3);
  const auto img = Compress(rows[3]);
  EXPECT_EQ(Attempt([&] { return small.OrDecompress(img.data(), img.size()); }).code,
            kErrDecompressBufferTooSmall);
  EXPECT_EQ(small.Count(), 1);
}

TEST(cvBitsOr, RunLengthGroupsCutShortBySize) {
  // Method 5 over bits 0..319: one literal group of 40 bytes (0x28, then 40 bytes with no two equal
  // neighbours: bits 0 and 316 are First and Last). The Size field then claims fewer payload bytes than
  // the group needs, while the buffer still holds them all.
  std::vector<std::uint8_t> img(24 + 41);
  std::int32_t count = 0;
  img[24] = 40;
  for (int k = 0; k < 40; ++k) {
    const auto b = static_cast<std::uint8_t>(k % 2 == 0 ? 0x81 : 0x18);
    img[25 + static_cast<std::size_t>(k)] = b;
    count += std::popcount(static_cast<unsigned>(b));
  }
  image::WriteInt(img.data(), image::kCount, -count);
  image::WriteInt(img.data(), image::kFirst, 0);
  image::WriteInt(img.data(), image::kLast, 316);
  image::WriteInt(img.data(), image::kMethod, 5);
  const TcvBits target(1000);
  for (std::int32_t payload : {41, 40, 30, 18, 2, 1}) {
    SCOPED_TRACE(payload);
    image::WriteInt(img.data(), image::kSize, 24 + payload);
    ExpectSameAsDecompressThenOr(img, target);
  }
  // The whole group is a valid image.
  image::WriteInt(img.data(), image::kSize, 24 + 41);
  TcvBits whole(1000);
  EXPECT_EQ(whole.OrDecompress(img.data(), img.size()), count);
}

TEST(cvBitsOr, RandomImagesGiveTheSameOutcome) {
  // Random headers over random payloads, biased towards plausible values, method 5 most of all.
  std::mt19937 rng(99);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<std::int32_t> small(0, 300);
  const TcvBits target = RandomSet(400, 0.2, rng);
  for (int round = 0; round < 20000; ++round) {
    const std::size_t length = 24 + static_cast<std::size_t>(small(rng) % 64);
    std::vector<std::uint8_t> img(length);
    for (auto& b : img) b = static_cast<std::uint8_t>(byte(rng));
    image::WriteInt(img.data(), image::kCount, -(small(rng) % 40));
    image::WriteInt(img.data(), image::kSize, static_cast<std::int32_t>(length) - small(rng) % 3);
    const std::int32_t first = small(rng);
    image::WriteInt(img.data(), image::kFirst, first);
    image::WriteInt(img.data(), image::kLast, first + small(rng) % 64);
    image::WriteInt(img.data(), image::kMethod, round % 2 == 0 ? 5 : 1 + small(rng) % 5);
    ExpectSameAsDecompressThenOr(img, target);
  }
}

}  // namespace
}  // namespace lexhound
