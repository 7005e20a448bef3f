/*
 * Checks TStBits against a std::vector<bool> model over random fills at several capacities and
 * densities, single-bit changes, and, or, sub and invert with sets of other sizes, whole-set
 * operations, resizing, copying and index errors. ExpectMatches is the one oracle. After each step
 * it compares every bit, the raw storage bytes, the count and each search from every start
 * position with arrays built from the model. Fixed seeds make every random run repeatable.
 */
#include "platform/StBits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace lexhound {
namespace {

using Model = std::vector<bool>;

// Fills `bits` and its model with random bits of the given density (0..1).
void Fill(TStBits& bits, Model& model, double density, std::mt19937& rng) {
  std::bernoulli_distribution coin(density);
  // Cleared first so that bits from an earlier fill do not survive into the new one.
  bits.ClearBits();
  // Max is the highest valid index, so the model holds Max + 1 bits; Max 0 is a one-bit set.
  model.assign(static_cast<std::size_t>(bits.Max()) + 1, false);
  for (std::int32_t i = 0; i <= bits.Max(); ++i) {
    if (coin(rng)) {
      bits.SetBit(i);
      model[static_cast<std::size_t>(i)] = true;
    }
  }
}

std::int32_t ModelCount(const Model& m) {
  std::int32_t c = 0;
  for (bool b : m) c += b;
  return c;
}

// Every observable of the set agrees with the model: bits, count, storage bytes and the searches
// from every position.
void ExpectMatches(const TStBits& bits, const Model& model) {
  const auto size = static_cast<std::int32_t>(model.size());
  ASSERT_EQ(bits.Max(), size - 1);
  ASSERT_EQ(bits.Count(), ModelCount(model));
  for (std::int32_t i = 0; i < size; ++i) {
    ASSERT_EQ(bits.BitIsSet(i), model[static_cast<std::size_t>(i)]) << "bit " << i;
    // Storage is read directly: bit i sits in byte i / 8 at position i % 8 from the low end, e.g.
    // bit 10 is bit 2 of byte 1.
    const bool in_byte = (bits.Bytes()[i / 8] >> (i % 8)) & 1;
    ASSERT_EQ(in_byte, model[static_cast<std::size_t>(i)]) << "storage bit " << i;
  }
  // Bits beyond Max in the last byte stay zero.
  const int tail = (size % 8 == 0) ? 0 : 8 - size % 8;
  if (tail > 0) {
    EXPECT_EQ(bits.Bytes()[bits.ByteSize() - 1] >> (8 - tail), 0);
  }

  // next[v][i]: first bit >= i of value v; prev[v][i]: last bit <= i - 1 of value v (-1 none).
  std::vector<std::int32_t> next[2], prev[2];
  for (int v = 0; v < 2; ++v) {
    next[v].assign(static_cast<std::size_t>(size) + 1, -1);
    prev[v].assign(static_cast<std::size_t>(size) + 1, -1);
    // next is filled backwards and prev forwards, each entry from its neighbour, so each start
    // position costs one step.
    for (std::int32_t i = size - 1; i >= 0; --i)
      next[v][i] = model[static_cast<std::size_t>(i)] == (v == 1) ? i : next[v][i + 1];
    for (std::int32_t i = 1; i <= size; ++i)
      prev[v][i] = model[static_cast<std::size_t>(i - 1)] == (v == 1) ? i - 1 : prev[v][i - 1];
  }
  auto after = [&](std::int32_t i, int v) {  // first bit > i of value v
    // Starts at or beyond the last bit find nothing, and negative starts such as -2 search from
    // bit 0.
    return i + 1 >= size ? -1 : next[v][std::max(i + 1, 0)];
  };
  auto before = [&](std::int32_t i, int v) {  // last bit < i of value v
    // Starts at or below 0 find nothing, and starts past the end search from the last bit.
    return i <= 0 ? -1 : prev[v][std::min(i, size)];
  };
  // The first and last searches must agree with a search from -1 and one from past the end.
  EXPECT_EQ(bits.FirstSet(), after(-1, 1));
  EXPECT_EQ(bits.LastSet(), before(size, 1));
  EXPECT_EQ(bits.FirstClear(), after(-1, 0));
  EXPECT_EQ(bits.LastClear(), before(size, 0));
  // Starts from -2 to size + 1 include out-of-range positions, which the searches accept without
  // raising.
  for (std::int32_t i = -2; i <= size + 1; ++i) {
    ASSERT_EQ(bits.NextSet(i), after(i, 1)) << "NextSet " << i;
    ASSERT_EQ(bits.PrevSet(i), before(i, 1)) << "PrevSet " << i;
    ASSERT_EQ(bits.NextClear(i), after(i, 0)) << "NextClear " << i;
    ASSERT_EQ(bits.PrevClear(i), before(i, 0)) << "PrevClear " << i;
  }
}

// Capacities around byte and word boundaries and a few larger ones.
const std::int32_t kMaxes[] = {0, 1, 6, 7, 8, 62, 63, 64, 65, 127, 130, 200, 511, 1000, 4099};
// 0 and 1 give empty and full sets, and 0.001 a very sparse one.
const double kDensities[] = {0.0, 0.001, 0.05, 0.5, 0.95, 1.0};

TEST(StBits, SingleBitOperationsAndSearchesMatchModel) {
  std::mt19937 rng(17);
  for (std::int32_t max : kMaxes) {
    for (double density : kDensities) {
      SCOPED_TRACE(testing::Message() << "max " << max << " density " << density);
      TStBits bits(max);
      Model model;
      Fill(bits, model, density, rng);
      ExpectMatches(bits, model);
      // Random toggles, clears and sets, with repeats so that no-op changes are covered.
      std::uniform_int_distribution<std::int32_t> pick(0, max);
      for (int k = 0; k < 200; ++k) {
        const std::int32_t i = pick(rng);
        const auto u = static_cast<std::size_t>(i);
        // k % 4 cycles through the four changes; for ControlBit, k % 3 gives both values over the
        // run, e.g. k = 3 sets and k = 7 clears.
        switch (k % 4) {
          case 0: bits.ToggleBit(i); model[u] = !model[u]; break;
          case 1: bits.ClearBit(i); model[u] = false; break;
          case 2: bits.SetBit(i); model[u] = true; break;
          default: bits.ControlBit(i, k % 3 == 0); model[u] = (k % 3 == 0); break;
        }
      }
      ExpectMatches(bits, model);
    }
  }
}

TEST(StBits, CombinationsMatchModelAcrossCapacities) {
  std::mt19937 rng(4242);
  // Unequal sizes appear in both directions, including a one-bit set.
  const std::int32_t pairs[][2] = {{63, 63}, {64, 64}, {100, 100}, {100, 37}, {37, 100},
                                   {1000, 1003}, {1003, 1000}, {4099, 70}, {0, 9}, {9, 0}};
  for (const auto& p : pairs) {
    for (double density : {0.1, 0.5, 0.9}) {
      SCOPED_TRACE(testing::Message() << p[0] << " with " << p[1] << " density " << density);
      TStBits a(p[0]), b(p[1]);
      Model ma, mb;
      Fill(a, ma, density, rng);
      Fill(b, mb, 1.0 - density, rng);
      // Bits beyond b's Max count as clear, and each result keeps a's size.
      auto other = [&](std::size_t i) { return i < mb.size() && mb[i]; };

      TStBits r(a);
      Model mr = ma;
      r.AndBits(b);
      for (std::size_t i = 0; i < mr.size(); ++i) mr[i] = mr[i] && other(i);
      ExpectMatches(r, mr);

      // Assignment resets r to a before each operation.
      r = a;
      mr = ma;
      r.OrBits(b);
      for (std::size_t i = 0; i < mr.size(); ++i) mr[i] = mr[i] || other(i);
      ExpectMatches(r, mr);

      r = a;
      mr = ma;
      r.SubBits(b);
      for (std::size_t i = 0; i < mr.size(); ++i) mr[i] = mr[i] && !other(i);
      ExpectMatches(r, mr);

      r = a;
      mr = ma;
      r.InvertBits();
      mr.flip();
      ExpectMatches(r, mr);
    }
  }
}

TEST(StBits, WholeSetOperationsAndResizing) {
  std::mt19937 rng(7);
  for (std::int32_t max : kMaxes) {
    SCOPED_TRACE(testing::Message() << "max " << max);
    TStBits bits(max);
    Model model(static_cast<std::size_t>(max) + 1, true);
    bits.SetBits();
    ExpectMatches(bits, model);
    bits.ClearBits();
    model.assign(model.size(), false);
    ExpectMatches(bits, model);

    Fill(bits, model, 0.5, rng);
    // Growing keeps every bit and adds clear ones; shrinking drops the bits beyond the new Max.
    for (std::int32_t new_max : {max + 1, max + 64, max + 1000, max / 2, 0, max}) {
      bits.SetMax(new_max);
      model.resize(static_cast<std::size_t>(new_max) + 1, false);
      ExpectMatches(bits, model);
    }

    TStBits copy(3);
    // CopyBits takes over the source's size as well as its bits, as ExpectMatches checks.
    copy.CopyBits(bits);
    EXPECT_TRUE(copy.Equals(bits));
    ExpectMatches(copy, model);
  }
}

TEST(StBits, BadIndexRaisesAndChangesNothing) {
  TStBits bits(99);
  bits.SetBit(5);
  // Just below the range, one past Max, and far beyond it.
  for (std::int32_t bad : {-1, 100, 1 << 30}) {
    EXPECT_THROW(bits.SetBit(bad), EStContainerError);
    EXPECT_THROW(bits.ClearBit(bad), EStContainerError);
    EXPECT_THROW(bits.ToggleBit(bad), EStContainerError);
    EXPECT_THROW((void)bits.BitIsSet(bad), EStContainerError);
  }
  EXPECT_THROW(bits.SetMax(-1), EStContainerError);
  EXPECT_THROW(TStBits(-5), EStContainerError);
  try {
    bits.SetBit(100);
  } catch (const EStContainerError& e) {
    EXPECT_EQ(e.Code(), TStBits::kBadBitIndex);
  }
  // None of the failed calls changed the set.
  EXPECT_EQ(bits.Count(), 1);
  EXPECT_EQ(bits.Max(), 99);
  EXPECT_EQ(bits.FirstSet(), 5);
}

}  // namespace
}  // namespace lexhound
