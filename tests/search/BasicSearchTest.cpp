// Query splitting, look-up and combination under the plain logics, search modes, bookkeeping.

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "SearchRig.h"
#include "engine/lxConst.h"
#include "platform/Clock.h"

namespace lexhound::test {
namespace {

const std::vector<Doc> kAnimals = {
    {1, "cat", "the cat sat on the mat"},
    {2, "dog", "a dog and a cat"},
    {3, "bird", "a bird in the hand"},
    {4, "fish", "the big cat ate the fish"},
    {5, "none", "nothing to see here"},
};

struct PlainCase {
  const char* query;
  TSearchLogic logic;
  Hits expected;
};

TEST(BasicSearch, PlainLogicsOverRealIndex) {
  SearchRig rig(kAnimals);
  const PlainCase cases[] = {
      {"cat", TSearchLogic::slAnd, {1, 2, 4}},
      {"CAT", TSearchLogic::slAnd, {1, 2, 4}},
      {"cat dog", TSearchLogic::slAnd, {2}},
      {"cat, the", TSearchLogic::slAnd, {1, 4}},
      {"cat unicorn", TSearchLogic::slAnd, {}},
      {"cat dog", TSearchLogic::slOr, {1, 2, 4}},
      {"unicorn bird", TSearchLogic::slOr, {3}},
      {"cat bird", TSearchLogic::slNot, {5}},
      {"unicorn", TSearchLogic::slNot, {1, 2, 3, 4, 5}},
      {"", TSearchLogic::slAnd, {}},
      {"", TSearchLogic::slNot, {}},
      {" ,;. ", TSearchLogic::slAnd, {}},
      {"cat ", TSearchLogic::slAnd, {1, 2, 4}},
  };
  for (const PlainCase& c : cases) {
    EXPECT_EQ(rig.Run(c.query, c.logic), c.expected) << "query '" << c.query << "' logic " << int(c.logic);
  }
}

// A text table without a rowid is walked by its primary key, whether or not the key is the
// location: the index holds every record and phrases are checked in the right records' texts.
TEST(BasicSearch, TextTableWithoutRowid) {
  for (const char* key : {"PRIMARY KEY (id)", "PRIMARY KEY (title, id)"}) {
    SCOPED_TRACE(key);
    TempDir dir;
    const std::string source = dir.File("source.db");
    {
      TSQLiteDatabase db;
      db.SetDatabaseName(source);
      db.ExecuteDirect(
          std::string("CREATE TABLE docs (id INTEGER NOT NULL, title TEXT NOT NULL, body TEXT, ") + key +
          ") WITHOUT ROWID");
      for (const Doc& d : kAnimals)
        db.ExecuteDirect("INSERT INTO docs VALUES (" + std::to_string(d.id) + ", '" + d.title + "', '" +
                         d.body + "')");
    }
    SearchRig rig(source, {});
    EXPECT_EQ(rig.Run("cat"), (Hits{1, 2, 4}));
    EXPECT_EQ(rig.Run("cat bird", TSearchLogic::slOr), (Hits{1, 2, 3, 4}));
    EXPECT_EQ(rig.Run("the cat", TSearchLogic::slPhrase), (Hits{1}));
    EXPECT_EQ(rig.Run("a cat", TSearchLogic::slPhrase), (Hits{2}));
  }
}

TEST(BasicSearch, MissingWordsAndCounters) {
  SearchRig rig(kAnimals);
  EXPECT_EQ(rig.Run("cat unicorn dog yeti"), Hits{});
  TlxSearch& s = rig.Search();
  ASSERT_EQ(s.MissingWords().Count(), 2);
  EXPECT_EQ(s.MissingWords().Get(0), "UNICORN");
  EXPECT_EQ(s.MissingWords().Get(1), "YETI");
  EXPECT_EQ(s.SearchedCount(), 4);
  EXPECT_EQ(s.IgnoredCount(), 0);
  EXPECT_EQ(s.MatchCount(), 0);

  // Under OR a missing word changes nothing.
  EXPECT_EQ(rig.Run("unicorn dog", TSearchLogic::slOr), Hits{2});
  EXPECT_EQ(s.MissingWords().Count(), 1);
  EXPECT_EQ(s.MatchCount(), 1);
}

TEST(BasicSearch, IgnoredWordsUnderMinimumLengthAndOmitList) {
  IndexSettings settings;
  settings.min_word_len = 3;
  settings.omit = {"the"};
  SearchRig rig(kAnimals, settings);
  TlxSearch& s = rig.Search();
  // "a" is too short, "the" omitted: nothing searched.
  EXPECT_EQ(rig.Run("a the"), Hits{});
  EXPECT_EQ(s.SearchedCount(), 0);
  EXPECT_EQ(s.IgnoredCount(), 2);
  EXPECT_EQ(rig.Run("a the", TSearchLogic::slOr), Hits{});
  EXPECT_EQ(rig.Run("a the", TSearchLogic::slNot), (Hits{1, 2, 3, 4, 5}));
  // Ignored words do not restrict the others.
  EXPECT_EQ(rig.Run("the cat"), (Hits{1, 2, 4}));
  EXPECT_EQ(s.SearchedCount(), 1);
  EXPECT_EQ(s.IgnoredCount(), 1);
  // A short word with a wildcard is searched.
  EXPECT_EQ(rig.Run("ca*"), (Hits{1, 2, 4}));
}

TEST(BasicSearch, LongQueryWordIsCutTo40ThenToTheWordWidth) {
  const std::string long_word(45, 'x');
  IndexSettings settings;
  settings.word_field_size = 20;
  SearchRig rig({{1, "a", long_word}, {2, "b", std::string(20, 'x') + "y"}, {3, "c", "short"}}, settings);
  // Both stored words are cut to the 20-character width, so both records hold the same word.
  EXPECT_EQ(rig.Run(long_word), (Hits{1, 2}));
  EXPECT_EQ(rig.Run(std::string(19, 'x')), Hits{});
}

TEST(BasicSearch, NarrowAndWidenKeepMatchingWords) {
  SearchRig rig(kAnimals);
  TlxSearch& s = rig.Search();
  EXPECT_EQ(rig.Run("cat"), (Hits{1, 2, 4}));
  EXPECT_EQ(rig.Run("dog", TSearchLogic::slAnd, TSearchMode::smNarrow), Hits{2});
  TStringList words;
  s.MatchingWords(&words);
  EXPECT_EQ(words.Count(), 2);
  EXPECT_GE(words.IndexOf("CAT"), 0);
  EXPECT_GE(words.IndexOf("DOG"), 0);

  EXPECT_EQ(rig.Run("cat"), (Hits{1, 2, 4}));
  EXPECT_EQ(rig.Run("bird", TSearchLogic::slAnd, TSearchMode::smWiden), (Hits{1, 2, 3, 4}));
  s.MatchingWords(&words);
  EXPECT_EQ(words.Count(), 2);

  // Narrowing with a uniting logic: previous AND (the new OR).
  EXPECT_EQ(rig.Run("cat"), (Hits{1, 2, 4}));
  EXPECT_EQ(rig.Run("fish dog", TSearchLogic::slOr, TSearchMode::smNarrow), (Hits{2, 4}));
  // Widening with NOT: previous OR (records with none of the words).
  EXPECT_EQ(rig.Run("bird"), Hits{3});
  EXPECT_EQ(rig.Run("the a", TSearchLogic::slNot, TSearchMode::smWiden), (Hits{3, 5}));
  // A new search starts the bookkeeping afresh.
  EXPECT_EQ(rig.Run("fish"), Hits{4});
  s.MatchingWords(&words);
  EXPECT_EQ(words.Count(), 1);
}

// Hits are listed wherever they lie in the result's bytes: in the first run of 64 bytes, alone in the
// last eight bytes of the next, in the eight-byte word after the last whole run, in the last byte
// and on the highest location.
TEST(BasicSearch, HitsAreListedAcrossTheWholeLocationRange) {
  // Locations 1..1093: 137 bytes, two runs of 64, one word of 8 and one byte.
  constexpr std::int32_t kLast = 1093;
  const Hits edge = {1, 2, 500, 1000, 1030, kLast};
  const Hits tail = {2, 1090, kLast};
  std::vector<Doc> docs;
  for (std::int32_t id = 1; id <= kLast; ++id) {
    std::string body = "filler";
    if (std::find(edge.begin(), edge.end(), id) != edge.end()) body += " edge";
    if (std::find(tail.begin(), tail.end(), id) != tail.end()) body += " tail";
    docs.push_back({id, "record", body});
  }
  SearchRig rig(docs);
  EXPECT_EQ(rig.Run("edge"), edge);
  EXPECT_EQ(rig.Run("tail"), tail);
  EXPECT_EQ(rig.Run("edge tail"), (Hits{2, kLast}));
  EXPECT_EQ(rig.Run("edge tail", TSearchLogic::slOr), (Hits{1, 2, 500, 1000, 1030, 1090, kLast}));
  EXPECT_EQ(rig.Run("record edge"), edge);
  EXPECT_EQ(rig.Run("edge unicorn", TSearchLogic::slOr), edge);
  // Mostly runs of set bytes, with holes.
  Hits none_of_them;
  for (std::int32_t id = 1; id <= kLast; ++id) {
    const bool held = std::find(edge.begin(), edge.end(), id) != edge.end() ||
                      std::find(tail.begin(), tail.end(), id) != tail.end();
    if (!held) none_of_them.push_back(id);
  }
  EXPECT_EQ(rig.Run("edge tail", TSearchLogic::slNot), none_of_them);
  // A narrowed search starts from the previous result, not from every record.
  EXPECT_EQ(rig.Run("tail"), tail);
  EXPECT_EQ(rig.Run("edge", TSearchLogic::slAnd, TSearchMode::smNarrow), (Hits{2, kLast}));
}

TEST(BasicSearch, MatchingWordsCarryQueryPositions) {
  SearchRig rig(kAnimals);
  TlxSearch& s = rig.Search();
  EXPECT_EQ(rig.Run("the cat"), (Hits{1, 4}));
  TStringList words;
  s.MatchingWords(&words);
  ASSERT_EQ(words.Count(), 2);
  const int the = words.IndexOf("THE");
  const int cat = words.IndexOf("CAT");
  ASSERT_GE(the, 0);
  ASSERT_GE(cat, 0);
  EXPECT_EQ(reinterpret_cast<std::intptr_t>(words.GetObject(the)), 1);
  EXPECT_EQ(reinterpret_cast<std::intptr_t>(words.GetObject(cat)), 2);
  EXPECT_EQ(s.WordCount(), 2);
  EXPECT_EQ(s.MatchingWordCount(), 2);
}

TEST(BasicSearch, MissingLinksRaiseBeforeAnythingChanges) {
  SearchRig rig(kAnimals);
  EXPECT_EQ(rig.Run("cat"), (Hits{1, 2, 4}));
  TlxSearch& s = rig.Search();
  s.SetTextLink(nullptr);
  try {
    s.Execute();
    FAIL() << "no error";
  } catch (const ELexhound& e) {
    EXPECT_EQ(e.ErrorCode(), kErrTextLinkNotAssigned);
  }
  EXPECT_EQ(s.MatchCount(), 3);
  EXPECT_FALSE(s.State().Contains(TEngineState::esSearch));
  s.SetTextLink(&rig.TextLink());
  s.SetWordsLink(nullptr);
  try {
    s.Execute();
    FAIL() << "no error";
  } catch (const ELexhound& e) {
    EXPECT_EQ(e.ErrorCode(), kErrWordsLinkNotAssigned);
  }
}

TEST(BasicSearch, CacheServesRepeatedWords) {
  SearchRig rig(kAnimals);
  EXPECT_EQ(rig.Run("cat"), (Hits{1, 2, 4}));
  const std::int32_t reads = rig.WordsLink().Reads();
  EXPECT_EQ(rig.Run("cat dog"), Hits{2});
  // Only DOG was read from the table.
  EXPECT_EQ(rig.WordsLink().Reads(), reads + 1);
  EXPECT_EQ(rig.Run("cat"), (Hits{1, 2, 4}));
  EXPECT_EQ(rig.WordsLink().Reads(), reads + 1);
}

TEST(BasicSearch, PreviewHandlerReplacesWords) {
  SearchRig rig(kAnimals);
  rig.Search().OnPreviewWord = [](TObject*, std::string& word) {
    if (word == "KITTY") word = "CAT";
  };
  EXPECT_EQ(rig.Run("kitty"), (Hits{1, 2, 4}));
}

TEST(BasicSearch, ParseHandlerThatConsumesNothingDoesNotHang) {
  SearchRig rig(kAnimals);
  rig.Search().OnParseWord = [](TObject*, char*&, std::uint32_t&, bool wildcards) {
    EXPECT_TRUE(wildcards);
    return std::string("CAT");
  };
  EXPECT_EQ(rig.Run("whatever"), (Hits{1, 2, 4}));
  rig.Search().OnParseWord = [](TObject*, char*& p, std::uint32_t& left, bool) {
    p += left + 10;  // past the end
    left = 0;
    return std::string("CAT");
  };
  EXPECT_THROW(rig.Run("whatever"), ELexhound);
}

TEST(BasicSearch, TimeLimitAbortsOrCallsHandler) {
  std::vector<Doc> docs;
  for (int i = 1; i <= 200; ++i) docs.push_back({i, "w" + std::to_string(i), "common word" + std::to_string(i)});
  SearchRig rig(docs);
  TlxSearch& s = rig.Search();
  int timeouts = 0;
  s.SetTimeLimit(1);
  s.OnSearch = [](TObject*) {
    const std::uint32_t start = GetTickCount();
    while (GetTickCount() - start < 2) {
    }
  };
  s.OnTimeout = [&](TObject*) { ++timeouts; };
  rig.Run("word1*");
  EXPECT_GT(timeouts, 0);
  // Without a handler the engine aborts: the scan stops after the row at which time ran out.
  s.OnTimeout = nullptr;
  const Hits hits = rig.Run("word*", TSearchLogic::slOr);
  EXPECT_TRUE(s.Aborted());
  EXPECT_LT(hits.size(), 200u);
  // The next search starts afresh.
  s.SetTimeLimit(0);
  EXPECT_EQ(rig.Run("word*", TSearchLogic::slOr).size(), 200u);
  EXPECT_FALSE(s.Aborted());
}

// A search reads its tables in one snapshot: while it runs, a writer on another connection cannot
// commit; once it ends, also by an error, nothing of it is left to hold writers back.
TEST(BasicSearch, ReadsInOneSnapshotAndLeavesNoLockBehind) {
  SearchRig rig(kAnimals);
  OtherWriter other(rig.Path());
  const auto write = [&other] { return other.Write("INSERT INTO docs (title, body) VALUES ('x', 'y')"); };
  TlxSearch& s = rig.Search();
  struct Case {
    const char* query;
    TSearchLogic logic;
    Hits expected;
  };
  const Case cases[] = {{"ca*", TSearchLogic::slAnd, {1, 2, 4}}, {"the cat", TSearchLogic::slPhrase, {1}}};
  for (const Case& c : cases) {
    int calls = 0, writes = 0;
    s.OnSearch = [&](TObject*) {
      ++calls;
      writes += write();
    };
    EXPECT_EQ(rig.Run(c.query, c.logic), c.expected) << c.query;
    EXPECT_GT(calls, 0) << c.query;
    EXPECT_EQ(writes, 0) << c.query;
    EXPECT_TRUE(write()) << c.query;
  }
  s.OnSearch = [](TObject*) { throw std::runtime_error("stop"); };
  EXPECT_THROW(rig.Run("the cat", TSearchLogic::slPhrase), std::runtime_error);
  EXPECT_TRUE(write());
}

}  // namespace
}  // namespace lexhound::test
