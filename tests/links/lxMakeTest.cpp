// Full builds on real SQLite files through the SQLite driver, checked row by row against an
// independent model of the expected index.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/lxConst.h"
#include "lxSQLiteFixture.h"

namespace lexhound::test {
namespace {

using Docs = std::vector<SQLiteRig::Doc>;
// word -> segment -> locations
using Model = std::map<std::string, std::map<std::int32_t, std::vector<std::int32_t>>>;

const std::string kDelimiters = std::string(" ,.;:?![]{}()<>/+-*=\\|_&#%$@^~`\"'\r\n\t", 36);

// The index a build with default delimiters, the given word width and segment size must produce:
// ASCII texts, upper-cased, cut at delimiters and to the width; pairs of consecutive words of one
// field when `pairs`.
Model Expected(const Docs& docs, std::int32_t width, std::int32_t segment_size, bool pairs,
               std::int32_t min_location) {
  Model model;
  auto add = [&](const std::string& word, std::int32_t id) {
    const std::int32_t segment = segment_size > 0 ? (id - min_location) / segment_size : 0;
    std::vector<std::int32_t>& ids = model[word][segment];
    if (ids.empty() || ids.back() != id) ids.push_back(id);
  };
  for (const auto& doc : docs) {
    for (const std::string* field : {&doc.title, &doc.body}) {
      std::string previous;
      std::string word;
      auto flush = [&] {
        if (word.empty()) return;
        std::string w = word.substr(0, std::min<std::size_t>(word.size(), 40));
        w = w.substr(0, std::min<std::size_t>(w.size(), static_cast<std::size_t>(width)));
        add(w, doc.id);
        if (pairs && !previous.empty()) {
          if (static_cast<std::int32_t>(previous.size() + w.size()) + 2 > width) {
            const std::size_t h = static_cast<std::size_t>(width / 2 - 1);
            add("." + previous.substr(0, h) + w.substr(0, h) + ".", doc.id);
          } else {
            add("." + previous + w + ".", doc.id);
          }
        }
        previous = w;
        word.clear();
      };
      for (char c : *field) {
        if (kDelimiters.find(c) != std::string::npos) {
          flush();
        } else {
          word += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
      }
      flush();
    }
  }
  return model;
}

// The properties row's word: two characters 127, "Properties", two characters 127.
const std::string kMarker = "\x7F\x7FProperties\x7F\x7F";

// Index properties record of a build over TITLE and BODY with location field ID, MinWordLen 1, no
// omit words, default delimiters, Ansi on, pairs off; `segment_size` 0 when not segmented.
std::string ExpectedProperties(const std::string& segment_size_bytes, bool pairs) {
  std::string r = "\x03\x98\x08\x02\x20\x01\x06\x05TITLE\x06\x04"
                  "BODY";
  r += '\0';
  r += "\x06\x02ID\x02\x01\x01";
  r += '\0';
  r += segment_size_bytes;
  r += "\x06\x28 ,.;:?![]{}()<>/+-*=\\|_&#%$@^^~`\"'^M^J^I";
  r += '\x09';
  r += pairs ? '\x09' : '\x08';
  return r;
}

const Docs kSmallDocs = {
    {1, "Robert's cat", "The cat sat on the mat."},
    {2, "Dogs", "A dog and a cat; the dog barked at the cat."},
    {3, "Tommy", "Hello, world! HELLO again"},
    {4, "Empty", ""},
    {5, "Xylophone-players", "Supercalifragilisticexpialidocious words"},
};

TEST(MakeSQLite, SmallTableRowByRow) {
  SQLiteRig rig(kSmallDocs);
  rig.Words().SetReverseField(true);
  rig.Make().Execute();
  EXPECT_TRUE(rig.Make().State().Empty());
  EXPECT_EQ(rig.Make().ProcessedCount(), 5);

  const Model model = Expected(kSmallDocs, 20, 0, false, 1);
  const std::vector<StoredRow> rows = rig.WordRows();
  ASSERT_EQ(rows.size(), model.size() + 1);
  EXPECT_FALSE(rig.HasColumn("words", "lxSegment"));

  const std::map<std::string, std::string> likes = {
      {"ROBERT", "RO163"}, {"TOMMY", "TO500"}, {"CAT", "CA300"}, {"HELLO", "HE400"}, {"S", "00000"},
      {"A", "00000"},      {"AT", "AT000"},    {"DOGS", "DO200"}, {"BARKED", "BA623"}};
  int rows_with_blob = 0;
  for (const StoredRow& row : rows) {
    SCOPED_TRACE(row.word);
    if (row.size == 0) {
      EXPECT_EQ(row.word, kMarker);
      EXPECT_EQ(row.count, -1);
      EXPECT_EQ(Hex(row.blob), Hex(ExpectedProperties(std::string("\x02\x00", 2), false)));
      continue;
    }
    auto it = model.find(row.word);
    ASSERT_NE(it, model.end()) << "unexpected row";
    const std::vector<std::int32_t>& locations = it->second.at(0);
    EXPECT_EQ(DecodeLocations(row.Stored(28), 1), locations);
    EXPECT_EQ(row.count, static_cast<std::int64_t>(locations.size()));
    EXPECT_EQ(row.segment, -1);
    EXPECT_EQ(row.reverse, std::string(row.word.rbegin(), row.word.rend()));
    EXPECT_EQ(row.like.size(), 5u);
    if (likes.count(row.word) != 0) {
      EXPECT_EQ(row.like, likes.at(row.word));
    }
    // The first 28 stored bytes sit in lxBytes; only a longer set uses the blob.
    EXPECT_EQ(row.bytes.size(), 28u);
    if (row.size <= 28) {
      EXPECT_TRUE(row.blob.empty());
    } else {
      EXPECT_EQ(static_cast<std::int64_t>(row.blob.size()), row.size - 28);
      ++rows_with_blob;
    }
  }
  EXPECT_EQ(model.at("CAT").at(0), (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(model.count("SUPERCALIFRAGILISTIC"), 1u);  // cut to the word width
  // After the build the table is open in word order with its three indexes.
  EXPECT_EQ(rig.Indexes("words"), (std::set<std::string>{"words:lxWord", "words:lxLike", "words:lxReverse"}));
  EXPECT_TRUE(rig.Words().GetActive());
  EXPECT_EQ(rig.WordsTable().IndexFieldNames(), "lxWord");
  EXPECT_EQ(rows_with_blob, 0);
}

TEST(MakeSQLite, SegmentedWithWordPairs) {
  Docs docs;
  for (std::int32_t id = 3; id <= 260; ++id) {
    std::string body = "every w" + std::to_string(id % 7) + " information retrieval";
    if ((id * 7) % 11 < 5) body += " scattered";
    if (id % 50 == 0) body += " rare";
    docs.push_back({id, "Title " + std::to_string(id / 100), body});
  }
  SQLiteRig rig(docs);
  rig.Make().SetSegmentSize(100);  // rounded up to 112
  rig.Make().SetWordPairs(true);
  rig.Make().Execute();
  ASSERT_EQ(rig.Make().SegmentSize(), 112);

  const Model model = Expected(docs, 20, 112, true, 3);
  EXPECT_EQ(rig.Index(3), model);
  // Several rows per word, one per segment, each with the segment number and the like key.
  const std::vector<StoredRow> rows = rig.WordRows();
  std::size_t expected_rows = 1;
  for (const auto& [word, segments] : model) expected_rows += segments.size();
  EXPECT_EQ(rows.size(), expected_rows);
  std::vector<std::int32_t> every_segments;
  int rows_with_blob = 0;
  for (const StoredRow& row : rows) {
    if (row.word == "EVERY") every_segments.push_back(row.segment);
    if (row.size > 28) ++rows_with_blob;
    if (row.size == 0) {
      EXPECT_EQ(row.segment, 0);
      EXPECT_EQ(Hex(row.blob), Hex(ExpectedProperties("\x02\x70", true)));
    }
  }
  EXPECT_EQ(every_segments, (std::vector<std::int32_t>{0, 1, 2}));
  EXPECT_GT(rows_with_blob, 0);  // sets longer than lxBytes continue in the blob
  // Pair of two long words, each cut to 9 characters.
  EXPECT_EQ(model.count(".INFORMATIRETRIEVAL."), 1u);
  EXPECT_EQ(model.at("RARE").size(), 3u);
}

TEST(MakeSQLite, EdgeCases) {
  struct Case {
    const char* name;
    std::int32_t records;
    std::int32_t segment_size;
    std::int32_t counter_limit;
    std::int16_t first_segment, last_segment;
    std::vector<std::string> omit;
    Model expected;  // for the text "word <id> and"
  };
  auto ids = [](std::int32_t from, std::int32_t to) {
    std::vector<std::int32_t> v;
    for (std::int32_t i = from; i <= to; ++i) v.push_back(i);
    return v;
  };
  auto numbers = [](std::int32_t from, std::int32_t to, std::int32_t segment) {
    Model m;
    for (std::int32_t i = from; i <= to; ++i) m[std::to_string(i)][segment] = {i};
    return m;
  };
  auto with = [](Model m, const std::string& word, std::map<std::int32_t, std::vector<std::int32_t>> rows) {
    m[word] = std::move(rows);
    return m;
  };
  const Case cases[] = {
      {"empty text table", 0, 0, 0, 0, 32767, {}, {}},
      {"counter limit 10 of 25", 25, 0, 10, 0, 32767, {"and"},
       with(numbers(1, 10, 0), "WORD", {{0, ids(1, 10)}})},
      {"segment 1 of 1..48", 48, 16, 0, 1, 1, {"and"}, with(numbers(17, 32, 1), "WORD", {{1, ids(17, 32)}})},
      {"omit word in every segment", 40, 16, 0, 0, 32767, {"AND", "word"},
       numbers(1, 40, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Docs docs;
    for (std::int32_t id = 1; id <= c.records; ++id) docs.push_back({id, "", "word " + std::to_string(id) + " and word"});
    SQLiteRig rig(docs);
    rig.Make().SetSegmentSize(c.segment_size);
    rig.Make().SetCounterLimit(c.counter_limit);
    rig.Make().SetLastSegment(c.last_segment);
    rig.Make().SetFirstSegment(c.first_segment);
    TStringList omit;
    for (const std::string& w : c.omit) omit.Add(w);
    rig.Make().SetOmitList(&omit);
    rig.Make().Execute();

    Model expected = c.expected;
    if (c.segment_size > 0) {
      // Numbers are in the segment of their location.
      Model placed;
      for (auto& [word, segments] : expected)
        for (auto& [segment, locations] : segments)
          for (std::int32_t l : locations) placed[word][(l - 1) / 16].push_back(l);
      expected = placed;
    }
    EXPECT_EQ(rig.Index(1), expected);
    EXPECT_EQ(rig.PropertiesBlob().empty(), false);
    EXPECT_TRUE(rig.Make().State().Empty());
    if (c.records == 0) {
      // Only the properties row; a walk over the words finds nothing.
      EXPECT_EQ(rig.WordRows().size(), 1u);
      rig.Words().First();
      EXPECT_TRUE(rig.Words().Eof());
    }
  }
}

TEST(MakeSQLite, MissingWiringTouchesNoTable) {
  struct Case {
    const char* name;
    int code;
    const char* message;
  };
  const Case cases[] = {{"cache", kErrCacheNotAssigned, "Cache not assigned"},
                        {"text link", kErrTextLinkNotAssigned, "TextLink not assigned"},
                        {"words link", kErrWordsLinkNotAssigned, "WordsLink not assigned"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SQLiteRig rig(kSmallDocs);
    if (c.code == kErrCacheNotAssigned) rig.Make().SetCache(nullptr);
    if (c.code == kErrTextLinkNotAssigned) rig.Make().SetTextLink(nullptr);
    if (c.code == kErrWordsLinkNotAssigned) rig.Make().SetWordsLink(nullptr);
    try {
      rig.Make().Execute();
      FAIL() << "no error";
    } catch (const ELexhound& e) {
      EXPECT_EQ(e.ErrorCode(), c.code);
      EXPECT_STREQ(e.what(), c.message);
    }
    EXPECT_FALSE(rig.TableExists("words"));
    EXPECT_TRUE(rig.Make().State().Empty());
  }
}

TEST(MakeSQLite, MakeWhileTheWordsTableIsOpenElsewhereChangesNothing) {
  SQLiteRig rig(kSmallDocs);
  rig.Make().Execute();
  const std::vector<StoredRow> before = rig.WordRows();
  TSQLiteTable reader;
  reader.SetDatabase(&rig.Db());
  reader.SetTableName("words");
  reader.Open();
  EXPECT_THROW(rig.Make().Execute(), EDatabaseError);
  EXPECT_TRUE(rig.Make().State().Empty());
  EXPECT_TRUE(reader.Active());
  reader.Close();
  EXPECT_EQ(rig.WordRows(), before);
  // Once the table is free, the make goes through.
  rig.Make().Execute();
  EXPECT_EQ(rig.WordRows(), before);
}

TEST(MakeSQLite, MakeWhileAnotherProgramHasTheWordsTableOpenChangesNothing) {
  SQLiteRig rig(kSmallDocs);
  rig.Make().Execute();
  rig.WordsTable().Close();
  const std::vector<StoredRow> before = rig.WordRows();
  int opened[2];
  int finish[2];
  ASSERT_EQ(pipe(opened), 0);
  ASSERT_EQ(pipe(finish), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The other program opens the words table through its own connection and keeps it open.
    int status = 1;
    try {
      TSQLiteDatabase db;
      db.SetDatabaseName(rig.Path());
      TSQLiteTable words;
      words.SetDatabase(&db);
      words.SetTableName("words");
      words.Open();
      status = write(opened[1], "o", 1) == 1 ? 0 : 1;
      char c = 0;
      if (read(finish[0], &c, 1) != 1) status = 1;
    } catch (...) {
    }
    _exit(status);
  }
  char c = 0;
  ASSERT_EQ(read(opened[0], &c, 1), 1);
  EXPECT_THROW(rig.Make().Execute(), EDatabaseError);
  EXPECT_EQ(rig.WordRows(), before);
  ASSERT_EQ(write(finish[1], "f", 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (int fd : {opened[0], opened[1], finish[0], finish[1]}) close(fd);
  rig.Make().Execute();
  EXPECT_EQ(rig.WordRows(), before);
}

TEST(MakeSQLite, OnlyABuildOfEveryRecordStoresTheLocations) {
  SQLiteRig rig({{3, "a", "x"}, {4, "b", "y"}, {7, "c", "z"}});
  const std::string stored = "SELECT lowest, highest, length(locations) FROM lexhound_locations WHERE words = 'words'";
  rig.Make().Execute();
  const auto rows = rig.Select(stored);
  ASSERT_EQ(rows.size(), 1U);
  EXPECT_EQ(rows[0][0], "3");
  EXPECT_EQ(rows[0][1], "7");
  rig.Make().SetCounterLimit(2);
  rig.Make().Execute();
  EXPECT_TRUE(rig.Select(stored).empty());
}

TEST(MakeSQLite, TooManyOmitWords) {
  SQLiteRig rig;
  TStringList omit;
  for (int i = 0; i <= 500; ++i) omit.Add("w" + std::to_string(i));
  try {
    rig.Make().SetOmitList(&omit);
    FAIL() << "no error";
  } catch (const ELexhound& e) {
    EXPECT_EQ(e.ErrorCode(), 30501);
    EXPECT_STREQ(e.what(), "Too many omit words");
  }
  EXPECT_EQ(rig.Make().OmitList().Count(), 0);
}

TEST(MakeSQLite, AbortWritesThePropertiesButNoRowAndNoIndex) {
  Docs docs;
  for (std::int32_t id = 1; id <= 30; ++id) docs.push_back({id, "t", "body text"});
  SQLiteRig rig(docs);
  rig.Text().AfterProcess = [&rig](TObject*) {
    if (rig.Text().ProcessedCount() == 7) rig.Make().Abort();
  };
  rig.Make().Execute();
  EXPECT_EQ(rig.Make().ProcessedCount(), 7);
  EXPECT_TRUE(rig.Make().Aborted());
  const std::vector<StoredRow> rows = rig.WordRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].word, kMarker);
  EXPECT_EQ(rig.Indexes("words"), (std::set<std::string>{"words:lxWord"}));
  EXPECT_FALSE(rig.Db().InTransaction());

  // The next build clears the abort and completes the index.
  rig.Text().AfterProcess = nullptr;
  rig.Make().Execute();
  EXPECT_FALSE(rig.Make().Aborted());
  EXPECT_EQ(rig.Index(1).at("BODY").at(0).size(), 30u);
}

// A build records words and compresses rows on second threads while the engine's thread runs the
// handlers of its events: a progress display reads the cache's counters and statistics after every
// record and row and at every change of state, and its Cancel button aborts in the middle of a
// segment. The rows of the segment written before are complete; nothing of the aborted one is.
TEST(MakeSQLite, EventsReadTheCacheAndAbortWhileTheSecondThreadsWork) {
  constexpr std::int32_t kSegment = 4000;
  constexpr std::int32_t kAbortAt = 5500;
  Docs docs;
  for (std::int32_t id = 1; id <= 6000; ++id) {
    // 40 different words per record: the recording thread gets several batches in each segment.
    std::string body = "u" + std::to_string(id);
    for (std::int32_t k = 0; k < 38; ++k) body += " w" + std::to_string((id * 37 + k * 101) % 5003);
    docs.push_back({id, "t" + std::to_string(id % 50), body});
  }
  SQLiteRig rig(docs);
  rig.Make().SetSegmentSize(kSegment);
  // Small enough for the memory rule to run on the recording thread.
  rig.Cache().SetMemoryLimit(64);
  TlxCache& cache = rig.Cache();
  std::int64_t reads = 0;
  int walks = 0;
  const auto read_counters = [&] {
    reads += cache.GetCount() + cache.MemoryUsed() + cache.PeakMemory() + cache.Counter() + cache.HitCount() +
             cache.AddCount() + cache.CompressMark() + cache.MemoryLimit();
  };
  const auto walk = [&] {
    ++walks;
    TCacheStats stats;
    cache.GetCacheStats(stats);
    EXPECT_EQ(stats.Normal + stats.Compressed + stats.Empty + cache.GetListCount(), cache.GetCount());
    EXPECT_EQ(stats.MemoryUsed, cache.MemoryUsed());
  };
  rig.Text().AfterProcess = [&](TObject*) {
    read_counters();
    const std::int32_t processed = rig.Text().ProcessedCount();
    if (processed % 500 == 0) walk();
    if (processed == kAbortAt) rig.Make().Abort();
  };
  rig.Words().AfterPost = [&](TObject*) { read_counters(); };
  rig.Make().OnStateChange = [&](TObject*, TEngineStates) {
    read_counters();
    walk();
  };
  rig.Make().Execute();

  EXPECT_TRUE(rig.Make().Aborted());
  EXPECT_EQ(rig.Make().ProcessedCount(), kAbortAt);
  EXPECT_GT(reads, 0);
  EXPECT_GT(walks, 10);
  const Docs written(docs.begin(), docs.begin() + kSegment);
  EXPECT_EQ(rig.Index(1), Expected(written, 20, kSegment, false, 1));
  EXPECT_EQ(cache.GetCount(), 0);
}

// The connection reads without its memory map while a build runs, and gets it back afterwards,
// also after a failure.
std::string MmapSize(SQLiteRig& rig) { return rig.Select("PRAGMA mmap_size").at(0).at(0); }

TEST(MakeSQLite, BuildRunsWithoutTheMemoryMap) {
  SQLiteRig rig(kSmallDocs);
  const std::string mapped = MmapSize(rig);
  ASSERT_NE(mapped, "0");
  std::vector<std::string> during;
  rig.Text().AfterProcess = [&](TObject*) { during.push_back(MmapSize(rig)); };
  rig.Make().Execute();
  EXPECT_EQ(during, std::vector<std::string>(kSmallDocs.size(), "0"));
  EXPECT_TRUE(rig.Db().MemoryMapped());
  EXPECT_EQ(MmapSize(rig), mapped);
  // A connection the application has unmapped stays so.
  rig.Db().SetMemoryMapped(false);
  rig.Make().Execute();
  EXPECT_FALSE(rig.Db().MemoryMapped());
  EXPECT_EQ(MmapSize(rig), "0");
}

TEST(MakeSQLite, ErrorWhileReadingLeavesAnIdleEngineAndItsProperties) {
  SQLiteRig rig(kSmallDocs);
  rig.Text().OnProcessField = [&rig](TObject*, TlxEngine& engine, TField* field) {
    if (rig.Text().GetLocation() == 3) throw std::runtime_error("field unreadable");
    rig.Text().ProcessField(engine, field);
  };
  EXPECT_THROW(rig.Make().Execute(), std::runtime_error);
  EXPECT_TRUE(rig.Db().MemoryMapped());
  EXPECT_TRUE(rig.Make().State().Empty());
  EXPECT_EQ(rig.Cache().GetCount(), 0);
  EXPECT_EQ(Hex(rig.PropertiesBlob()), Hex(ExpectedProperties(std::string("\x02\x00", 2), false)));
  EXPECT_FALSE(rig.Db().InTransaction());
  EXPECT_FALSE(rig.WordsTable().Exclusive());
}

TEST(MakeSQLite, MakePropertiesPreparesAnEmptyIndex) {
  SQLiteRig rig(kSmallDocs);
  rig.Make().SetSegmentSize(1024);
  rig.Make().MakeProperties();
  const std::vector<StoredRow> rows = rig.WordRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].segment, 0);
  EXPECT_EQ(Hex(rows[0].blob), Hex(ExpectedProperties(std::string("\x03\x00\x04", 3), false)));
  EXPECT_TRUE(rig.HasColumn("words", "lxSegment"));
  EXPECT_EQ(rig.Indexes("words"), (std::set<std::string>{"words:lxWord", "words:lxLike"}));
}

}  // namespace
}  // namespace lexhound::test
