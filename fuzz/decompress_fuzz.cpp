// Feeds arbitrary bytes to the compressed-image decoder. Input: two bytes choosing the capacity,
// then the image from its stamp on. A load must either raise ELexhound or give a set that is
// consistent (its count matches its bits) and survives its own compression round trip.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/lxBits.h"
#include "engine/lxConst.h"

namespace {

using lexhound::TcvBits;

void CheckLoaded(const TcvBits& bits) {
  TcvBits recount(bits);
  recount.Recount();
  if (recount.Count() != bits.Count()) std::abort();
  std::vector<std::uint8_t> img(static_cast<std::size_t>(bits.CompressBufferSize()));
  const std::int32_t size = bits.CompressTo(img.data());
  if (size < 24 || size > bits.CompressBufferSize()) std::abort();
  TcvBits back(bits.Max());
  back.DecompressFrom(img.data(), static_cast<std::size_t>(size));
  if (!back.Equals(bits) || back.Count() != bits.Count()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::int32_t max = (data[0] | (data[1] << 8)) & 0x3FFF;
  // The image in a buffer of its exact length, so that any overrun is seen.
  const std::vector<std::uint8_t> image(data + 2, data + size);
  TcvBits bits(max);
  try {
    bits.DecompressFrom(image.data(), image.size());
    CheckLoaded(bits);
  } catch (const lexhound::ELexhound&) {
  }
  // Growing loads, within a capacity that keeps the run short.
  if (image.size() >= 24 && lexhound::image::ReadInt(image.data(), lexhound::image::kLast) < (1 << 20)) {
    TcvBits grown(max);
    try {
      grown.DecompressFromEx(image.data(), image.size());
      CheckLoaded(grown);
    } catch (const lexhound::ELexhound&) {
    }
  }
  return 0;
}
