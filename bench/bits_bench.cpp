// Bit-set throughput on sets of one million bits (125,000 storage bytes).
//
// Data: sets filled from std::mt19937 with fixed seeds.
//   StBits_*: the platform set's And / Or / Recount; bytes/s counts the storage bytes of one set.
//   Compress_* / Decompress_*: bytes/s counts the bitmap bytes the image stands for (ByteSize()),
//   so that every method is measured against the same amount of set.
//     Sparse1     3 bits                               method 1
//     Sparse2     200 bits spread 5000 apart           method 3 (gaps; the list form is chosen first)
//     Sparse3     1000 random bits                     method 5 or 4 (beyond 256 elements)
//     Runs        long runs of ones and zeros          method 5
//     Dense50     every bit with probability 0.5       method 4 (run-length coding fails)
//     Dense97     every bit with probability 0.97      method 5

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/lxBits.h"

namespace lexhound {
namespace {

constexpr std::int32_t kMax = 1'000'000 - 1;

TcvBits Random(double density, std::uint32_t seed) {
  TcvBits bits(kMax);
  std::mt19937 rng(seed);
  std::bernoulli_distribution coin(density);
  for (std::int32_t i = 0; i <= kMax; ++i) {
    if (coin(rng)) bits.SetBit(i);
  }
  return bits;
}

TcvBits Spaced(std::int32_t n, std::int32_t step) {
  TcvBits bits(kMax);
  for (std::int32_t i = 0; i < n; ++i) bits.SetBit(i * step);
  return bits;
}

TcvBits Runs() {
  TcvBits bits(kMax);
  std::mt19937 rng(11);
  std::uniform_int_distribution<std::int32_t> length(100, 20000);
  std::int32_t at = 0;
  bool ones = false;
  while (at <= kMax) {
    const std::int32_t to = std::min(kMax, at + length(rng));
    if (ones) bits.ControlRange(at, to, true);
    ones = !ones;
    at = to + 1;
  }
  return bits;
}

TcvBits Case(int which) {
  switch (which) {
    case 0: return Spaced(3, 400'000);
    case 1: return Spaced(200, 5000);
    case 2: return Random(0.001, 3);
    case 3: return Runs();
    case 4: return Random(0.5, 4);
    default: return Random(0.97, 5);
  }
}

const char* const kCaseNames[] = {"Sparse1", "Sparse2", "Sparse3", "Runs", "Dense50", "Dense97"};

void StBits_And(benchmark::State& state) {
  TStBits a = Random(0.5, 1), b = Random(0.5, 2);
  for (auto _ : state) {
    a.AndBits(b);
    benchmark::DoNotOptimize(a.Count());
    a.OrBits(b);  // keeps the data from decaying to zero; measured in StBits_Or as well
  }
  state.SetBytesProcessed(state.iterations() * a.ByteSize() * 2);
}
BENCHMARK(StBits_And);

void StBits_Or(benchmark::State& state) {
  TStBits a = Random(0.5, 1), b = Random(0.5, 2);
  for (auto _ : state) {
    a.OrBits(b);
    benchmark::DoNotOptimize(a.Count());
  }
  state.SetBytesProcessed(state.iterations() * a.ByteSize());
}
BENCHMARK(StBits_Or);

void StBits_Recount(benchmark::State& state) {
  TcvBits a = Random(0.5, 1);
  for (auto _ : state) {
    a.Recount();
    benchmark::DoNotOptimize(a.Count());
  }
  state.SetBytesProcessed(state.iterations() * a.ByteSize());
}
BENCHMARK(StBits_Recount);

void Compress(benchmark::State& state) {
  const TcvBits bits = Case(static_cast<int>(state.range(0)));
  std::vector<std::uint8_t> img(static_cast<std::size_t>(bits.CompressBufferSize()));
  std::int32_t size = 0;
  for (auto _ : state) {
    size = bits.CompressTo(img.data());
    benchmark::DoNotOptimize(img.data());
  }
  state.SetLabel(std::string(kCaseNames[state.range(0)]) + " method " +
                 std::to_string(image::ReadInt(img.data(), image::kMethod)) + " size " +
                 std::to_string(size));
  state.SetBytesProcessed(state.iterations() * bits.ByteSize());
}
BENCHMARK(Compress)->DenseRange(0, 5);

void Decompress(benchmark::State& state) {
  const TcvBits bits = Case(static_cast<int>(state.range(0)));
  std::vector<std::uint8_t> img(static_cast<std::size_t>(bits.CompressBufferSize()));
  const std::int32_t size = bits.CompressTo(img.data());
  img.resize(static_cast<std::size_t>(size));
  TcvBits target(kMax);
  for (auto _ : state) {
    target.DecompressFrom(img.data(), img.size());
    benchmark::DoNotOptimize(target.Count());
  }
  state.SetLabel(std::string(kCaseNames[state.range(0)]) + " method " +
                 std::to_string(image::ReadInt(img.data(), image::kMethod)));
  state.SetBytesProcessed(state.iterations() * bits.ByteSize());
}
BENCHMARK(Decompress)->DenseRange(0, 5);

}  // namespace
}  // namespace lexhound

BENCHMARK_MAIN();
