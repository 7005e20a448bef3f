// The append engine on real SQLite files: records added at the end of a made table and appended
// leave the words table as a fresh build of the whole table would write it, row for row and byte
// for byte, with the stored record locations.

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/lxAppend.h"
#include "engine/lxConst.h"
#include "lxSQLiteFixture.h"

namespace lexhound::test {
namespace {

// A made index over the first records of the build rig's text table, and an append engine wired to
// it the way an application wires one: links over the existing tables, a cache.
class AppendRig {
 public:
  struct Options {
    std::int32_t segment_size = 0;
    bool word_pairs = false;
    bool omit = false;
    // A cache small enough for the memory rule to compress sets while records are read.
    bool small_cache = false;
  };

  AppendRig(const std::vector<SQLiteRig::Doc>& made, const Options& options) : rig_(made), options_(options) {
    rig_.Exec("PRAGMA synchronous = OFF");
    Configure(rig_.Make());
    rig_.Make().Execute();
    TComponent& root = rig_.Root();
    text_ = MakeOwned<TlxTextSQLiteLink>(root);
    text_->SetSQLiteTable(&rig_.TextTable());
    words_table_ = MakeOwned<TSQLiteTable>(root);
    words_table_->SetDatabase(&rig_.Db());
    words_table_->SetTableName("words");
    words_ = MakeOwned<TlxWordsSQLiteLink>(root);
    words_->SetSQLiteTable(words_table_);
    cache_ = MakeOwned<TlxCache>(root);
    if (options.small_cache) cache_->SetMemoryLimit(1);
    append_ = MakeOwned<TlxAppend>(root);
    append_->SetTextLink(text_);
    append_->SetWordsLink(words_);
    append_->SetCache(cache_);
  }

  // The make's settings for this rig, also those of the fresh build it is compared with.
  void Configure(TlxMake& make) const {
    if (options_.omit) {
      TStringList omit;
      omit.Add("the");
      omit.Add("a");
      make.SetOmitList(&omit);
    }
    if (options_.segment_size > 0) make.SetSegmentSize(options_.segment_size);
    make.SetWordPairs(options_.word_pairs);
  }

  // Records added behind the index's back.
  void Add(const std::vector<SQLiteRig::Doc>& docs) {
    for (const SQLiteRig::Doc& d : docs)
      rig_.Exec("INSERT INTO docs VALUES (" + std::to_string(d.id) + ", " + SQLiteRig::Quote(d.title) + ", " +
                SQLiteRig::Quote(d.body) + ")");
  }

  void Append(std::int32_t start) {
    // The text link caches the table's range: it grew since the last run.
    text_->Reset();
    append_->SetStartLocation(start);
    append_->Execute();
  }

  void ExpectAsFreshBuild(const std::string& context) {
    test::ExpectAsFreshBuild(rig_, "words", context, [this](TlxMake& make) { Configure(make); });
  }

  // The locations of `word`'s row in an index without segments.
  std::vector<std::int32_t> LocationsOf(const std::string& word) {
    const auto index = rig_.Index(text_->GetMinIndex());
    const auto it = index.find(word);
    return it == index.end() ? std::vector<std::int32_t>{} : it->second.begin()->second;
  }

  SQLiteRig& Rig() { return rig_; }
  TlxAppend& Engine() { return *append_; }
  TlxCache& Cache() { return *cache_; }

 private:
  SQLiteRig rig_;
  Options options_;
  TlxTextSQLiteLink* text_ = nullptr;
  TSQLiteTable* words_table_ = nullptr;
  TlxWordsSQLiteLink* words_ = nullptr;
  TlxCache* cache_ = nullptr;
  TlxAppend* append_ = nullptr;
};

// Random texts over a small vocabulary, so that most words recur across made and appended records.
class Texts {
 public:
  explicit Texts(unsigned seed) : random_(seed) {}
  std::string Next(int words) {
    static const std::vector<std::string> vocabulary = {
        "apple", "pear", "plum",  "the", "red",   "green", "ripe",  "sweet", "sour", "tree",    "leaf",
        "stone", "seed", "juice", "a",   "juicy", "big",   "small", "old",   "new",  "orchard", "autumn"};
    std::string s;
    for (int i = 0; i < words; ++i) {
      if (i > 0) s += ' ';
      s += vocabulary[random_() % vocabulary.size()];
    }
    return s;
  }
  unsigned Below(unsigned n) { return static_cast<unsigned>(random_() % n); }

 private:
  std::mt19937 random_;
};

// Made over the first records, appended from a start at, above or below the next record: the index
// equals a fresh build, under every setting that changes what a record contributes.
TEST(Append, AppendedIndexEqualsAFreshBuild) {
  struct Case {
    const char* name;
    AppendRig::Options options;
    std::int32_t first;      // lowest location
    std::int32_t made;       // records made first (ids first, first + 1, ... with gaps)
    std::int32_t added;      // records added after them
    std::int32_t start_gap;  // StartLocation: the first added record's id minus this
  };
  const Case cases[] = {
      {"plain", {}, 1, 30, 12, 0},
      {"start at a byte boundary", {}, 1, 24, 7, 0},
      {"start in the gap before the first added record", {}, 3, 30, 10, 1},
      {"omit words", {.omit = true}, 1, 30, 12, 0},
      {"word pairs", {.word_pairs = true}, 1, 30, 12, 0},
      {"word pairs and omit words", {.word_pairs = true, .omit = true}, 5, 20, 20, 0},
      {"small cache", {.small_cache = true}, 1, 40, 60, 0},
      {"segmented, appended into the last segment", {.segment_size = 64}, 1, 20, 5, 0},
      {"segmented, appended across segments", {.segment_size = 16}, 1, 30, 40, 0},
      {"segmented, word pairs, omit words",
       {.segment_size = 16, .word_pairs = true, .omit = true},
       2,
       25,
       30,
       2},
  };
  for (const Case& c : cases) {
    Texts texts(20261215);
    std::vector<SQLiteRig::Doc> made;
    std::vector<SQLiteRig::Doc> added;
    std::int32_t id = c.first;
    for (std::int32_t i = 0; i < c.made + c.added; ++i) {
      (i < c.made ? made : added)
          .push_back({id, texts.Next(2), texts.Next(1 + static_cast<int>(texts.Below(9)))});
      id += 1 + static_cast<std::int32_t>(texts.Below(3) == 0);
    }
    AppendRig r(made, c.options);
    r.Add(added);
    r.Append(added.front().id - c.start_gap);
    if (HasFailure()) return;
    r.ExpectAsFreshBuild(c.name);
    EXPECT_EQ(r.Engine().State(), TEngineStates{}) << c.name;
    EXPECT_EQ(r.Cache().GetCount(), 0) << c.name;
  }
}

// Two loads appended one after the other, with the same engine and cache.
TEST(Append, RepeatedAppends) {
  AppendRig r(Fruit(), {});
  r.Add({{7, "Cherry", "Cherries are red"}, {8, "Quince", "A quince, yellow"}});
  r.Append(7);
  r.Add({{9, "Fig", "Figs are sweet and green"}, {15, "Apple", "Another apple"}});
  r.Append(9);
  r.ExpectAsFreshBuild("two appends");
}

// Lowest location 1 and start 13: offsets count from 9, and record 13 lands on bit 12 of its words.
TEST(Append, StartRoundedDownToAWholeByte) {
  AppendRig r({{1, "one", "first"}, {2, "two", "second"}}, {});
  r.Add({{13, "thirteen", "first thirteen"}, {14, "fourteen", "second"}});
  r.Append(13);
  EXPECT_EQ(r.Engine().AppendBase(), 9);
  // A word only in the appended records gets a row of their locations alone.
  EXPECT_EQ(r.LocationsOf("THIRTEEN"), (std::vector<std::int32_t>{13}));
  EXPECT_EQ(r.LocationsOf("FIRST"), (std::vector<std::int32_t>{1, 13}));
  EXPECT_EQ(r.LocationsOf("SECOND"), (std::vector<std::int32_t>{2, 14}));
  r.ExpectAsFreshBuild("start 13");
}

// Nothing to read: nothing is collected or written, and the engine is idle again.
TEST(Append, StartBeyondTheLastRecord) {
  AppendRig r(Fruit(), {});
  const auto before = StoredRows(r.Rig(), "words");
  const auto locations = StoredLocations(r.Rig(), "words");
  r.Append(6);
  r.Append(1000);
  EXPECT_EQ(StoredRows(r.Rig(), "words"), before);
  EXPECT_EQ(StoredLocations(r.Rig(), "words"), locations);
  EXPECT_EQ(r.Engine().State(), TEngineStates{});
}

// Appending again from below the highest indexed record: the stored locations say that records
// appended exist and that stored ones from the start on that were not read are gone.
TEST(Append, StoredLocationsFollowTheRecordsRead) {
  AppendRig r(Fruit(), {});
  r.Rig().Exec("DELETE FROM docs WHERE id = 4");
  r.Add({{6, "Plum", "The plum the plum"}});
  r.Append(3);
  const std::int32_t lowest = 1;
  const auto row = StoredLocations(r.Rig(), "words");
  ASSERT_EQ(row.size(), 1u);
  EXPECT_EQ(row[0][0], "1");
  EXPECT_EQ(row[0][1], "6");
  const std::string blob =
      r.Rig().Select("SELECT locations FROM lexhound_locations WHERE words = 'words'")[0][0];
  TcvBits stored(5);
  stored.DecompressFrom(blob.data(), blob.size());
  EXPECT_EQ(stored.CommaTextEx(0, lowest, true), "1,2,5,6");
}

TEST(Append, Errors) {
  struct Case {
    const char* name;
    std::function<void(AppendRig&)> wire;
    std::int32_t start;
    int code;
  };
  const Case cases[] = {
      {"no cache", [](AppendRig& r) { r.Engine().SetCache(nullptr); }, 5, kErrCacheNotAssigned},
      {"no text link", [](AppendRig& r) { r.Engine().SetTextLink(nullptr); }, 5, kErrTextLinkNotAssigned},
      {"no words link", [](AppendRig& r) { r.Engine().SetWordsLink(nullptr); }, 5, kErrWordsLinkNotAssigned},
      {"start below the lowest location", [](AppendRig&) {}, 0, kErrInvalidParameter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppendRig r(Fruit(), {});
    r.Add({{7, "Cherry", "Cherries are red"}});
    const auto before = StoredRows(r.Rig(), "words");
    c.wire(r);
    ExpectLexhoundError([&r, &c] { r.Append(c.start); }, c.code);
    EXPECT_EQ(r.Engine().State(), TEngineStates{});
    EXPECT_EQ(StoredRows(r.Rig(), "words"), before);
  }
}

// An abort while reading writes nothing and leaves the cache empty; the engine appends normally
// afterwards.
TEST(Append, AbortWhileReading) {
  AppendRig r(Fruit(), {});
  r.Add({{7, "Cherry", "Cherries are red"}, {8, "Quince", "A quince"}, {9, "Fig", "Figs"}});
  const auto before = StoredRows(r.Rig(), "words");
  const auto locations = StoredLocations(r.Rig(), "words");
  int records = 0;
  r.Engine().AfterBatch = [&r, &records](TObject*) {
    if (++records == 2) r.Engine().Abort();
  };
  r.Append(7);
  EXPECT_EQ(records, 2);
  EXPECT_TRUE(r.Engine().Aborted());
  EXPECT_EQ(StoredRows(r.Rig(), "words"), before);
  EXPECT_EQ(StoredLocations(r.Rig(), "words"), locations);
  EXPECT_EQ(r.Cache().GetCount(), 0);
  r.Engine().AfterBatch = nullptr;
  r.Append(7);
  r.ExpectAsFreshBuild("after an aborted append");
}

}  // namespace
}  // namespace lexhound::test
