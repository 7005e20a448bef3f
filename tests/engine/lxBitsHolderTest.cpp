/*
 * Tests TlxBits, the engine's bit-set holder: how its capacity follows the engine's states and the
 * text link's range of locations, and how ControlBit, Compress and Decompress move bits between
 * the holder and copy or compressed images. The helpers build copy images (a 12-byte header with
 * stamp, count and size, then the bitmap) and compressed images from TcvBits sets, and list the
 * elements back. The fixture wires a CollectingEngine to a MemoryTextLink holding locations
 * 10..1009 and to the holder. Most tests set the capacity directly, but the first one lets engine
 * state changes set it.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/lxBits.h"
#include "lxBaseFixtures.h"

namespace lexhound {
namespace {

using test::CollectingEngine;
using test::MemoryTextLink;
using Block = std::vector<std::uint8_t>;
using Elements = std::vector<std::int32_t>;

// Walks FirstSet and NextSet until a negative result, so the elements come out ascending. An empty
// set gives an empty vector.
Elements ElementsOf(const TStBits& bits) {
  Elements out;
  for (std::int32_t i = bits.FirstSet(); i >= 0; i = bits.NextSet(i)) out.push_back(i);
  return out;
}

// Elements of a copy image.
Elements ElementsOfCopy(const Block& block) {
  // A copy image is a 12-byte header followed by the bitmap, so a block of B bytes holds (B - 12)
  // * 8 bits, and its highest index is that count minus 1.
  TcvBits bits(static_cast<std::int32_t>(block.size() - 12) * 8 - 1);
  bits.CopyFrom(block.data());
  return ElementsOf(bits);
}

// The stamp is written before CopyTo, which leaves the stamp slot alone, so the image keeps the
// given stamp.
Block CopyImage(std::int32_t max, const Elements& elements, std::int32_t stamp = 0) {
  TcvBits bits(max);
  for (std::int32_t e : elements) bits.SetBit(e);
  Block block(static_cast<std::size_t>(bits.CopyBufferSize()));
  image::WriteInt(block.data(), image::kStamp, stamp);
  bits.CopyTo(block.data());
  return block;
}

// The buffer is sized for the worst case, CompressBufferSize, then cut to the length that
// CompressTo returns. The stamp is set first, like CopyImage does.
Block CompressedImage(const TcvBits& bits, std::int32_t stamp = 0) {
  Block block(static_cast<std::size_t>(bits.CompressBufferSize()));
  image::WriteInt(block.data(), image::kStamp, stamp);
  block.resize(static_cast<std::size_t>(bits.CompressTo(block.data())));
  return block;
}

class BitsHolder : public testing::Test {
 protected:
  // 1000 records at locations 10..1009 make the make and search capacities 1000.
  BitsHolder() {
    for (std::int32_t location = 10; location <= 1009; ++location) {
      text.records.push_back({location, {}});
    }
    engine.SetTextLink(&text);
    engine.SetBits(&holder);
  }

  CollectingEngine engine;
  MemoryTextLink text{nullptr};
  TlxBits holder;
};

// esMake sizes the set to the 1000 locations, and leaving the state frees it down to capacity 1
// with no bits. esUpdate uses the engine's segment size and keeps it afterwards. esSearch covers
// the whole range again.
TEST_F(BitsHolder, CapacityFollowsTheEngineStates) {
  engine.SetState({TEngineState::esMake});
  EXPECT_EQ(holder.GetCapacity(), 1000);  // locations 10..1009
  // The engine's buffer must hold any compressed image of the holder's set.
  EXPECT_GE(engine.BufferSize(), holder.CompressBufferSize());
  // The bit set here shows that leaving a make drops the contents as well as the storage.
  holder.Bits().SetBit(999);
  engine.SetState({});
  EXPECT_EQ(holder.GetCapacity(), 1);  // a build's storage is released
  EXPECT_EQ(holder.GetCount(), 0);

  engine.SetSegmentSize(112);
  engine.SetState({TEngineState::esUpdate});
  EXPECT_EQ(holder.GetCapacity(), 112);
  engine.SetState({});
  EXPECT_EQ(holder.GetCapacity(), 112);  // kept after an update
  engine.SetState({TEngineState::esSearch});
  EXPECT_EQ(holder.GetCapacity(), 1000);  // searches see the whole range
  engine.SetState({});

  // With no text link the state change leaves the capacity at its last value.
  engine.SetTextLink(nullptr);
  engine.SetState({TEngineState::esSearch});
  EXPECT_EQ(holder.GetCapacity(), 1000);  // no text link: nothing changes
}

// Shrinking from 100 to 50 keeps bit 5 and drops bit 99. A capacity of 0 is ignored, Reset keeps
// both the capacity and the bits, and BitIsSet returns false for 50 (past max 49) and for -1
// instead of throwing.
TEST_F(BitsHolder, CapacityKeepsBitsThatFit) {
  holder.SetCapacity(100);
  holder.Bits().SetBit(5);
  holder.Bits().SetBit(99);
  holder.SetCapacity(50);
  EXPECT_EQ(ElementsOf(holder.Bits()), Elements{5});
  holder.SetCapacity(0);
  EXPECT_EQ(holder.GetCapacity(), 50);
  holder.Reset();
  EXPECT_EQ(holder.GetCapacity(), 50);
  EXPECT_TRUE(holder.BitIsSet(5));
  EXPECT_FALSE(holder.BitIsSet(50));
  EXPECT_FALSE(holder.BitIsSet(-1));
}

// ControlBit loads the target from the source, sets or clears one bit, then rewrites the target's
// count and size fields. Every target starts as {100} with stamp 42. No case keeps 100, so the
// source replaces the target's contents. A larger copy image loses 399, which lies beyond max 199.
TEST_F(BitsHolder, ControlBitLoadsEachKindOfSource) {
  holder.SetCapacity(200);
  TcvBits stored(199);
  for (std::int32_t e : {5, 150, 190}) stored.SetBit(e);

  struct Case {
    const char* name;
    Block source;  // empty: no source
    bool same_block;
    Elements expected;
  };
  const Case cases[] = {
      {"no source: the empty set", {}, false, {77}},
      {"a copy image of this size", CopyImage(199, {1, 2}), false, {1, 2, 77}},
      {"a copy image of another size", CopyImage(400, {3, 150, 399}), false, {3, 77, 150}},
      {"a compressed image", CompressedImage(stored), false, {5, 77, 150, 190}},
      {"the target itself", CopyImage(199, {9, 199}), true, {9, 77, 199}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // In the same-block case the source pointer is the target's own data, so the load reads and
    // writes one buffer.
    Block target = c.same_block ? c.source : CopyImage(199, {100}, 42);
    const void* source = c.source.empty() ? nullptr : (c.same_block ? target.data() : c.source.data());
    holder.ControlBit(source, target.data(), true, 77);
    EXPECT_EQ(ElementsOfCopy(target), c.expected);
    EXPECT_EQ(image::ReadInt(target.data(), image::kCount),
              static_cast<std::int32_t>(c.expected.size()));
    EXPECT_EQ(image::ReadInt(target.data(), image::kSize), holder.CopyBufferSize());
    // The same-block image carries CopyImage's default stamp of 0, so only the other cases check
    // 42.
    if (!c.same_block) {
      EXPECT_EQ(image::ReadInt(target.data(), image::kStamp), 42);
    }
  }
  // Clearing through a compressed source of real content.
  TcvBits set(199);
  for (std::int32_t e : {10, 20, 30, 40, 190}) set.SetBit(e);
  const Block compressed = CompressedImage(set);
  Block target = CopyImage(199, {});
  // With value false, bit 20 is cleared from the loaded set {10, 20, 30, 40, 190}.
  holder.ControlBit(compressed.data(), target.data(), false, 20);
  EXPECT_EQ(ElementsOfCopy(target), (Elements{10, 30, 40, 190}));
  // Without a target the holder's own bits change.
  holder.ControlBit(compressed.data(), nullptr, true, 0);
  EXPECT_EQ(ElementsOf(holder.Bits()), (Elements{0, 10, 20, 30, 40, 190}));
  EXPECT_EQ(holder.GetCount(), 6);
  // A target of another size is rejected before anything is written.
  Block small = CopyImage(99, {1});
  // A copy image of max 99 has a different size from the holder's 200-bit images, so it throws,
  // and the check below shows the block is unchanged.
  EXPECT_THROW(holder.ControlBit(nullptr, small.data(), true, 5), ELexhound);
  EXPECT_EQ(ElementsOfCopy(small), Elements{1});
}

TEST_F(BitsHolder, ControlBitExpandsACompressedBlockInPlace) {
  // A compressed image exactly as long as a copy image sits in a block that the cache hands back
  // as both the source and the target.
  holder.SetCapacity(800);  // 100 storage bytes, copy images of 112
  // With seed 8, random bits fill the first 88 bytes. Bits 0 and 703 are forced on, so the span is
  // exactly those 88 bytes, and a bitmap image of it is 24 + 88 = 112 bytes, the same as a copy
  // image of 12 + 100. The ASSERT confirms the encoder produced that length.
  std::mt19937 rng(8);
  TcvBits set(799);
  for (std::int32_t i = 0; i < 88 * 8; ++i) {
    if (rng() % 2) set.SetBit(i);
  }
  set.SetBit(0);
  set.SetBit(88 * 8 - 1);
  Block block = CompressedImage(set, -7);
  ASSERT_EQ(static_cast<std::int32_t>(block.size()), holder.CopyBufferSize());
  // Source and target are one block, so the expansion must not overwrite compressed bytes it has
  // yet to read.
  holder.ControlBit(block.data(), block.data(), true, 799);
  set.SetBit(799);
  EXPECT_EQ(ElementsOfCopy(block), ElementsOf(set));
  EXPECT_EQ(image::ReadInt(block.data(), image::kCount), set.Count());
  EXPECT_EQ(image::ReadInt(block.data(), image::kStamp), -7);
  // After loading, the holder works directly on the block's bytes.
  EXPECT_TRUE(holder.Bits().Switched());
}

TEST_F(BitsHolder, CompressCopiesTheStamp) {
  holder.SetCapacity(1000);
  Block source = CopyImage(999, {3, 5, 9}, -1234);
  Block target(static_cast<std::size_t>(holder.CompressBufferSize()));
  // 26 bytes is the 24-byte header plus the two-byte bitmap spanning bits 3..9. The bytes after
  // the stamp equal the stored golden image of {3, 5, 9} in lxBitsTest.
  const std::int32_t size = holder.Compress(source.data(), target.data());
  EXPECT_EQ(size, 26);
  EXPECT_EQ(test::Hex(Block(target.begin(), target.begin() + size)),
            "2E FB FF FF FD FF FF FF 1A 00 00 00 03 00 00 00 09 00 00 00 04 00 00 00 28 02");
  // A source of another capacity is converted; no source compresses the holder's own bits.
  Block other = CopyImage(99, {1, 2, 3, 4});
  holder.Compress(other.data(), target.data());
  // Compressed images store the count negated, so four elements read as -4.
  EXPECT_EQ(image::ReadInt(target.data(), image::kCount), -4);
  holder.Clear();
  holder.Bits().SetBit(500);
  // A single bit needs no payload, so the image is the bare 24-byte header with First set to 500.
  EXPECT_EQ(holder.Compress(nullptr, target.data()), 24);
  EXPECT_EQ(image::ReadInt(target.data(), image::kFirst), 500);
  // A compressed block is not a source.
  EXPECT_THROW(holder.Compress(target.data(), source.data()), ELexhound);
}

TEST_F(BitsHolder, DecompressPlacesSegments) {
  holder.SetCapacity(48);
  const Elements rows[] = {{0, 15}, {2, 3, 4, 5, 6, 7}, {15}};
  // Each row is a 17-bit set (max 16) placed at segment * 16. Rows {0, 15}, {2..7} and {15} land
  // at 0, 15, 18..23 and 47.
  for (std::int32_t s = 0; s < 3; ++s) {
    TcvBits row(16);
    for (std::int32_t e : rows[s]) row.SetBit(e);
    const Block img = CompressedImage(row);
    holder.Decompress(img.data(), s, 16);
  }
  EXPECT_EQ(ElementsOf(holder.Bits()), (Elements{0, 15, 18, 19, 20, 21, 22, 23, 47}));
  EXPECT_EQ(holder.GetCount(), 9);
  ASSERT_NE(holder.SegmentBits(), nullptr);
  // The holder keeps a segment-sized set of max 16 for loading rows.
  EXPECT_EQ(holder.SegmentBits()->Max(), 16);

  // Unsegmented: the whole set is replaced.
  TcvBits whole(47);
  whole.SetBit(33);
  const Block img = CompressedImage(whole);
  // A segment size of 0 means no segments: the image replaces the whole set instead of one slice.
  holder.Decompress(img.data(), 0, 0);
  EXPECT_EQ(ElementsOf(holder.Bits()), Elements{33});

  // A row beyond its segment, or a segment beyond the capacity.
  TcvBits long_row(40);
  // A row whose Last (40) exceeds the 16-bit segment fails with kErrDecompressBufferTooSmall.
  // Segment 3 would start at 48, past max 47, and fails with kErrInvalidParameter. Neither failure
  // changes the set.
  long_row.SetBit(40);
  const Block bad = CompressedImage(long_row);
  try {
    holder.Decompress(bad.data(), 0, 16);
    ADD_FAILURE() << "no error";
  } catch (const ELexhound& e) {
    EXPECT_EQ(e.ErrorCode(), kErrDecompressBufferTooSmall);
  }
  try {
    holder.Decompress(img.data(), 3, 16);
    ADD_FAILURE() << "no error";
  } catch (const ELexhound& e) {
    EXPECT_EQ(e.ErrorCode(), kErrInvalidParameter);
  }
  EXPECT_EQ(ElementsOf(holder.Bits()), Elements{33});
}

}  // namespace
}  // namespace lexhound
