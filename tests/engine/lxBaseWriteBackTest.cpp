// Writing cached word sets back to the words table, and reading a word's set.

#include <gtest/gtest.h>

#include "engine/lxBase.h"
#include "engine/lxConst.h"
#include "lxBaseFixtures.h"

namespace lexhound::test {
namespace {

using Bytes = std::vector<std::uint8_t>;
using S = TEngineState;

Bytes Image(std::initializer_list<std::int32_t> fields, Bytes tail = {}) {
  Bytes b(fields.size() * 4);
  int i = 0;
  for (std::int32_t f : fields) SetField32(b.data(), i++, f);
  b.insert(b.end(), tail.begin(), tail.end());
  return b;
}
// A compressed image of a set of up to two bits, method 1.
Bytes Compressed(std::int32_t stamp, std::int32_t count, std::int32_t first, std::int32_t last) {
  return Image({stamp, -count, 24, first, last, 1});
}
// The stored form of Compressed: the image from its fifth byte.
Bytes Stored(std::int32_t count, std::int32_t first, std::int32_t last) {
  Bytes b = Compressed(0, count, first, last);
  return Bytes(b.begin() + 4, b.end());
}

// An engine wired to all four attachments; the cache lives on the heap so that it can be freed
// while the engine uses it.
struct WriteBackRig {
  CollectingEngine engine;
  MemoryTextLink* text = MakeOwned<MemoryTextLink>(engine);
  MemoryWordsLink* words = MakeOwned<MemoryWordsLink>(engine);
  RecordingBits* bits = MakeOwned<RecordingBits>(engine);
  MapCache* cache = new MapCache(nullptr);

  WriteBackRig() {
    engine.SetTextLink(text);
    engine.SetWordsLink(words);
    engine.SetBits(bits);
    engine.SetCache(cache);
    words->SetSegmented(true);
  }
  ~WriteBackRig() { delete engine.Cache(); }

  void Put(const std::string& word, const Bytes& image) { cache->entries[word] = cache->MakeBlock(image); }
  Bytes RowData(const std::string& word, std::int32_t segment) { return words->rows.at({word, segment}).data; }
};

TEST(CacheWriteBack, RemovingTheCacheWritesEveryUnwrittenWord) {
  WriteBackRig w;
  w.words->AddRow("OLD", 2, Stored(1, 3, 3));
  w.engine.SetSegment(2);
  w.Put("OLD", Compressed(-5, 2, 3, 9));                             // changed, compressed
  w.Put("NEW", Image({-6, 2, w.bits->CopyBufferSize()}, Bytes(8, 0)));  // changed, copy image
  w.Put("CLEAN", Compressed(4, 1, 1, 1));                            // unchanged
  w.cache->entries["OMIT"] = nullptr;                                // known, never indexed
  SetField32(w.cache->entries["NEW"], 3, 0x0505);

  delete w.cache;
  EXPECT_EQ(w.engine.Cache(), nullptr);
  ASSERT_EQ(w.words->rows.size(), 2u);
  EXPECT_EQ(w.RowData("OLD", 2), Stored(2, 3, 9));
  EXPECT_EQ(w.words->Edits(), 1);
  EXPECT_EQ(w.words->Inserts(), 1);
  const auto& row = w.words->rows.at({"NEW", 2});
  EXPECT_EQ(row.like, "NE000");
  EXPECT_EQ(row.count, 2);
  EXPECT_EQ(w.bits->compressions, 1);  // the copy image went through the bit-set holder
  EXPECT_EQ(row.data, (Bytes{0xFE, 0xFF, 0xFF, 0xFF, 32, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0,
                             0x05, 0x05, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(w.words->rows.count({"CLEAN", 2}), 0u);
}

TEST(CacheWriteBack, NoFlushAtDesignTimeOrWhileTheEngineGoes) {
  {
    WriteBackRig w;
    w.engine.SetDesigning(true);
    w.Put("WORD", Compressed(-1, 1, 0, 0));
    delete w.cache;
    EXPECT_EQ(w.engine.Cache(), nullptr);
    EXPECT_TRUE(w.words->rows.empty());
  }
  {
    // The engine owns the cache here: freeing the engine must not write through half-freed parts.
    Log log;
    auto* engine = new CollectingEngine(nullptr);
    auto* words = MakeOwned<MemoryWordsLink>(*engine);
    auto* bits = MakeOwned<RecordingBits>(*engine);
    auto* cache = MakeOwned<MapCache>(*engine);
    engine->SetWordsLink(words);
    engine->SetBits(bits);
    engine->SetCache(cache);
    cache->entries["WORD"] = cache->MakeBlock(Compressed(-1, 1, 0, 0));
    words->AfterPost = [&log](TObject*) { log.push_back("post"); };
    delete engine;
    EXPECT_TRUE(log.empty());
  }
}

TEST(CacheWriteBack, RemovingALinkClearsItsReference) {
  WriteBackRig w;
  w.Put("WORD", Compressed(-1, 1, 0, 0));
  w.engine.SetTextLink(nullptr);
  delete w.text;
  EXPECT_EQ(w.engine.TextLink(), nullptr);
  // The words link goes: the cache is flushed through it first.
  delete w.words;
  EXPECT_EQ(w.engine.WordsLink(), nullptr);
  EXPECT_EQ(w.cache->GetCount(), 0);
}

TEST(CacheWriteBack, PostDuringAMakeInsertsEveryWordAndGivesTheBlocksBack) {
  WriteBackRig w;
  w.engine.SetState({S::esMake, S::esWriting});
  w.engine.SetSegment(1);
  w.Put("ALPHA", Image({-3, 1, w.bits->CopyBufferSize()}, Bytes(8, 0)));
  w.Put("BETA", Compressed(-4, 1, 6, 6));
  w.cache->entries["OMIT"] = nullptr;
  w.cache->Iterate([&w](const std::string& word, void* b, bool& d) { return w.engine.iPost(word, b, d); }, false,
                   true);
  EXPECT_EQ(w.cache->freed, 2);
  EXPECT_EQ(w.cache->MemoryUsed(), 0);
  EXPECT_EQ(w.cache->GetCount(), 0);
  ASSERT_EQ(w.words->rows.size(), 2u);
  EXPECT_EQ(w.words->rows.at({"ALPHA", 1}).segment, 1);
  EXPECT_EQ(w.words->rows.at({"BETA", 1}).like, "BE300");
  EXPECT_EQ(w.RowData("BETA", 1), Stored(1, 6, 6));
}

TEST(CacheWriteBack, AbortedPostWritesNothingButStillGivesTheBlocksBack) {
  WriteBackRig w;
  w.engine.SetState({S::esMake, S::esWriting});
  w.engine.Abort();
  w.Put("ALPHA", Compressed(-3, 1, 0, 0));
  w.cache->Iterate([&w](const std::string& word, void* b, bool& d) { return w.engine.iPost(word, b, d); }, false,
                   true);
  EXPECT_TRUE(w.words->rows.empty());
  EXPECT_EQ(w.cache->freed, 1);
}

TEST(CacheWriteBack, FlushInsertsMissingRowsWithoutFreeingTwice) {
  // During a make a missing row is inserted; the block is given back once, by the flush.
  WriteBackRig w;
  w.engine.SetState({S::esMake});
  w.Put("ONE", Compressed(-2, 1, 4, 4));
  w.engine.FlushCache();
  EXPECT_EQ(w.cache->freed, 1);
  EXPECT_EQ(w.words->rows.size(), 1u);
  EXPECT_EQ(w.cache->GetCount(), 0);
}

TEST(CacheWriteBack, PurgeWritesAndDropsOnlyOldBlocks) {
  WriteBackRig w;
  w.Put("OLDDIRTY", Compressed(-3, 1, 0, 0));
  w.Put("OLDCLEAN", Compressed(10, 1, 1, 1));
  w.Put("YOUNG", Compressed(-11, 1, 2, 2));
  w.cache->entries["OMIT"] = nullptr;
  w.cache->SetPurgeMark(10);
  w.engine.PurgeCache();
  EXPECT_EQ(w.cache->entries.size(), 2u);
  EXPECT_EQ(w.cache->entries.count("YOUNG"), 1u);
  EXPECT_EQ(w.cache->entries.count("OMIT"), 1u);
  EXPECT_EQ(w.words->rows.size(), 1u);
  EXPECT_EQ(w.words->rows.count({"OLDDIRTY", 0}), 1u);
  EXPECT_EQ(w.cache->freed, 2);
  EXPECT_EQ(Field32(w.cache->entries["YOUNG"], 0), -11);  // still unwritten
}

TEST(CacheWriteBack, UpdateMarksTheBlockWritten) {
  WriteBackRig w;
  w.Put("WORD", Compressed(-7, 1, 0, 0));
  bool del = false;
  void* block = w.cache->entries["WORD"];
  w.engine.iUpdate("WORD", block, del);
  EXPECT_EQ(Field32(block, 0), 7);
  EXPECT_FALSE(del);
  EXPECT_EQ(w.words->Inserts(), 1);
  // Nothing left to write: a second update does not touch the table.
  w.engine.iUpdate("WORD", block, del);
  EXPECT_EQ(w.words->Inserts() + w.words->Edits(), 1);
}

TEST(CacheWriteBack, ResetFlushesTheCache) {
  WriteBackRig w;
  w.Put("WORD", Compressed(-7, 1, 0, 0));
  w.engine.Reset();
  EXPECT_EQ(w.words->rows.size(), 1u);
  EXPECT_EQ(w.cache->GetCount(), 0);
}

TEST(ReadBits, SegmentedWordIsAssembledFromAllItsRows) {
  WriteBackRig w;
  w.engine.SetSegmentSize(16);
  w.words->AddRow("CAT", 0, Stored(1, 1, 1));
  w.words->AddRow("CAT", 1, Stored(1, 5, 5));
  w.words->AddRow("CAT", 3, Stored(1, 9, 9));
  w.words->AddRow("DOG", 0, Stored(1, 2, 2));
  ASSERT_TRUE(w.words->GotoWord("CAT", -1, true));
  w.engine.ReadBits();
  EXPECT_EQ(w.bits->clears, 1);
  ASSERT_EQ(w.bits->loads.size(), 3u);
  const std::int32_t expected[][3] = {{1, 0, 16}, {5, 1, 16}, {9, 3, 16}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(w.bits->loads[i].first, expected[i][0]);
    EXPECT_EQ(w.bits->loads[i].segment, expected[i][1]);
    EXPECT_EQ(w.bits->loads[i].segment_size, expected[i][2]);
  }
  EXPECT_EQ(w.words->GetWord(), "DOG");  // left on the first row after the word

  w.bits->loads.clear();
  w.engine.ReadBits();  // the last word: stops at the end of the table
  ASSERT_EQ(w.bits->loads.size(), 1u);
  EXPECT_TRUE(w.words->Eof());
}

TEST(ReadBits, UnsegmentedWordIsOneRow) {
  WriteBackRig w;
  w.words->SetSegmented(false);
  w.words->AddRow("CAT", 0, Stored(1, 7, 7));
  w.words->AddRow("CATS", 0, Stored(1, 8, 8));
  ASSERT_TRUE(w.words->GotoWord("CAT", -1, true));
  w.engine.ReadBits();
  ASSERT_EQ(w.bits->loads.size(), 1u);
  EXPECT_EQ(w.bits->loads[0].first, 7);
  EXPECT_EQ(w.bits->loads[0].segment_size, 0);
  EXPECT_EQ(w.bits->clears, 0);
  EXPECT_EQ(w.words->GetWord(), "CAT");
}

}  // namespace
}  // namespace lexhound::test
