// TlxBits: the bit-set holder component of the engines.

#include <algorithm>

#include "engine/lxBits.h"
#include "engine/lxConst.h"

namespace lexhound {

// TlxBits keeps one TcvBits, bits_, and passes capacity, count, copy, compress and decompress
// calls on to it. Most methods first call SwitchBack so that bits_ works on its own storage again,
// while Compress and ControlBit may first point it at a caller's block with ChangeTo or SwitchTo.
// Decompress with a positive segment size expands the image into a second set, segment_bits_, made
// on first use, and assembles it into bits_ at segment times segment_size. BeforeState sizes the
// capacity from the engine's text index range, and AfterState shrinks it after esMake.
TlxBits::TlxBits(TComponent* owner) : TlxBaseBits(owner), bits_(0) {}

TlxBits::~TlxBits() = default;

std::int32_t TlxBits::GetCapacity() { return bits_.Max() + 1; }

std::int32_t TlxBits::GetCount() { return bits_.Count(); }

void TlxBits::SetCapacity(std::int32_t n) {
  bits_.SwitchBack();
  // An n below 1 leaves the capacity as it is, and SetMax is skipped when it already fits: n = 100
  // with Max() 99 changes nothing.
  if (n >= 1 && n - 1 != bits_.Max()) bits_.SetMax(n - 1);
}

// Bits outside the capacity are not set (no error: callers probe locations freely).
bool TlxBits::BitIsSet(std::int32_t n) { return n >= 0 && n <= bits_.Max() && bits_.BitIsSet(n); }

std::int32_t TlxBits::Compress(const void* source, void* target) {
  if (source != nullptr) {
    // Only a copy image can be the working storage; a compressed block is already compressed.
    if (image::IsCompressed(source)) RaiseLexhoundError(kErrInvalidBlockSize);
    bits_.ChangeTo(const_cast<void*>(source));
  } else {
    bits_.SwitchBack();
  }
  const std::int32_t size = bits_.CompressTo(target);
  if (source != nullptr) {
    // CompressTo does not write the stamp field, so the source block's stamp is carried into the
    // compressed target here.
    image::WriteInt(target, image::kStamp, image::ReadInt(source, image::kStamp));
  }
  return size;
}

std::int32_t TlxBits::CompressBufferSize() { return bits_.CompressBufferSize(); }

std::int32_t TlxBits::CopyBufferSize() { return bits_.CopyBufferSize(); }

std::int32_t TlxBits::CopyTo(void* image) {
  bits_.SwitchBack();
  return bits_.CopyTo(image);
}

void TlxBits::Clear() {
  bits_.SwitchBack();
  bits_.ClearBits();
}

// Target, when given, is a block of CopyBufferSize() bytes. When Source is that same block and
// holds a compressed image (one exactly that long), it is expanded through the own storage first.
void TlxBits::ControlBit(const void* source, void* target, bool value, std::int32_t bit) {
  if (target != nullptr) {
    bits_.SwitchTo(target);
  } else {
    bits_.SwitchBack();
  }
  if (source == nullptr) {
    bits_.ClearBits();
  } else if (source != target) {
    if (image::IsCompressed(source)) {
      bits_.DecompressFrom(source);
    } else {
      bits_.ResizeFrom(source);
    }
  } else if (image::IsCompressed(source)) {
    bits_.SwitchBack();
    bits_.DecompressFrom(source);
    // The block is read by DecompressFrom before CopyTo overwrites it with a copy image. Only then
    // can bits_ work on it in place.
    bits_.CopyTo(target);
    bits_.SwitchTo(target);
  }
  bits_.ControlBit(bit, value);
  // The count field of the target block is rewritten to match the set after the bit changes.
  if (target != nullptr) image::WriteInt(target, image::kCount, bits_.Count());
}

void TlxBits::Decompress(const void* image, std::int32_t segment, std::int32_t segment_size) {
  if (segment_size < 1) {
    bits_.SwitchBack();
    bits_.DecompressFrom(image);
    return;
  }
  // The product is formed in 64 bits: segment 3 of size 1000 starts at bit 3000, which must not
  // exceed Max().
  const std::int64_t at = static_cast<std::int64_t>(segment) * segment_size;
  if (segment < 0 || at > bits_.Max()) RaiseLexhoundError(kErrInvalidParameter);
  if (!segment_bits_) {
    segment_bits_ = std::make_unique<TcvBits>(segment_size);
  } else if (segment_bits_->Max() != segment_size) {
    segment_bits_->SetMax(segment_size);
  }
  segment_bits_->DecompressFrom(image);
  bits_.SwitchBack();
  bits_.Assemble(*segment_bits_, static_cast<std::int32_t>(at));
}

void TlxBits::ResizeFrom(const void* image) {
  bits_.SwitchBack();
  bits_.ResizeFrom(image);
}

void TlxBits::BeforeState(TlxEngine& engine, TEngineState state) {
  TlxTextLink* text = engine.TextLink();
  if (text == nullptr) return;
  // Indices 10 to 20 give a range of 10 and so 11 bits. esMake and esUpdate cap this at the
  // segment size, and other states leave the capacity alone.
  const std::int64_t range = static_cast<std::int64_t>(text->GetMaxIndex()) - text->GetMinIndex();
  std::int64_t capacity;
  switch (state) {
    case TEngineState::esMake:
    case TEngineState::esUpdate:
      capacity = std::min<std::int64_t>(range + 1, engine.SegmentSize());
      break;
    case TEngineState::esSearch:
      capacity = range + 1;
      break;
    default:
      return;
  }
  // The capacity is clamped to kNoSegments before it is narrowed to 32 bits.
  SetCapacity(static_cast<std::int32_t>(std::min<std::int64_t>(capacity, kNoSegments)));
}

void TlxBits::AfterState(TlxEngine&, TEngineState state) {
  if (state != TEngineState::esMake) return;
  bits_.SwitchBack();
  // After esMake the capacity returns to a single bit.
  bits_.SetMax(0);
}

}  // namespace lexhound
