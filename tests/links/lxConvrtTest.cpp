// Converting indexes on real SQLite files: a search engine over the made index is the source, the
// converter writes through the SQLite driver's make words link, and the result is compared with what
// a fresh build of the same records writes.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "LinksFixture.h"
#include "engine/lxConst.h"
#include "engine/lxConvrt.h"
#include "lxSQLiteFixture.h"
#include "search/lxRank.h"

namespace lexhound::test {
namespace {

using Docs = std::vector<SQLiteRig::Doc>;
using Hits = std::vector<std::int32_t>;

// Records 1..3073: words in every record, in every 7th, in one run of 500 records, in every 50th
// (with a character above 127), and one word in the last record alone. With segments of 1024 the
// last location is bit 3072, the only bit of segment 3.
Docs ManyDocs() {
  Docs docs;
  for (std::int32_t id = 1; id <= 3073; ++id) {
    std::string body = "common r" + std::to_string(id % 97) + " run" + std::to_string(id / 500);
    if (id % 7 == 0) body += " seventh";
    if (id % 50 == 0) body += " caf\xC3\xA9";
    if (id == 3073) body += " lastword";
    docs.push_back({id, "t" + std::to_string(id % 3), body});
  }
  return docs;
}

// How an index is built.
struct ConvertSettings {
  std::int32_t segment_size = 0;  // 0: no segments
  bool ansi = true;
  bool word_pairs = false;
  std::int32_t min_word_len = 1;
  std::vector<std::string> omit;

  void ApplyTo(TlxMake& make) const {
    if (segment_size > 0) make.SetSegmentSize(segment_size);
    make.SetAnsi(ansi);
    make.SetWordPairs(word_pairs);
    make.SetMinWordLen(min_word_len);
    TStringList list;
    for (const std::string& w : omit) list.Add(w);
    make.SetOmitList(&list);
  }
};

ConvertSettings Segments(std::int32_t segment_size) {
  ConvertSettings s;
  s.segment_size = segment_size;
  return s;
}

// The made index of `docs` in the rig's "words" table, a search over it as the source, and a
// converter writing into table "converted" of the same file (or, after Into, another one).
class ConvertRig {
 public:
  explicit ConvertRig(const Docs& docs, const ConvertSettings& source = {}) : rig_(docs) {
    source.ApplyTo(rig_.Make());
    rig_.Make().Execute();
    TComponent& root = rig_.Root();
    text_ = MakeOwned<TlxTextSQLiteLink>(root);
    text_->SetSQLiteTable(Table(rig_.Db(), "docs"));
    words_ = MakeOwned<TlxWordsSQLiteLink>(root);
    words_->SetSQLiteTable(Table(rig_.Db(), "words"));
    search_ = MakeOwned<TlxSearch>(root);
    search_->SetTextLink(text_);
    search_->SetWordsLink(words_);
    target_ = MakeOwned<TlxMakeWordsSQLiteLink>(root);
    target_->SetTransactions(1000);
    target_->SetSQLiteTable(Table(rig_.Db(), "converted"));
    convert_ = MakeOwned<TlxConvert>(root);
    convert_->SetEngine(search_);
    convert_->SetTextLink(text_);
    convert_->SetWordsLink(target_);
  }

  // Points the converter at table `table` of `db`.
  void Into(TSQLiteDatabase& db, const std::string& table) { target_->SetSQLiteTable(Table(db, table)); }

  // A table object over `table` of `db`, owned by the rig.
  TSQLiteTable* Table(TSQLiteDatabase& db, const std::string& table) {
    auto* t = MakeOwned<TSQLiteTable>(rig_.Root());
    t->SetDatabase(&db);
    t->SetTableName(table);
    return t;
  }

  SQLiteRig& Rig() { return rig_; }
  TlxTextSQLiteLink& Text() { return *text_; }
  TlxWordsSQLiteLink& Words() { return *words_; }
  TlxSearch& Search() { return *search_; }
  TlxMakeWordsSQLiteLink& Target() { return *target_; }
  TlxConvert& Convert() { return *convert_; }

 private:
  SQLiteRig rig_;
  TlxTextSQLiteLink* text_ = nullptr;
  TlxWordsSQLiteLink* words_ = nullptr;
  TlxSearch* search_ = nullptr;
  TlxMakeWordsSQLiteLink* target_ = nullptr;
  TlxConvert* convert_ = nullptr;
};

// The rows a fresh build of `docs` with `settings` writes.
std::vector<StoredRow> FreshRows(const Docs& docs, const ConvertSettings& settings) {
  SQLiteRig fresh(docs);
  settings.ApplyTo(fresh.Make());
  fresh.Make().Execute();
  return fresh.WordRows();
}

Hits SearchHits(TlxSearch& search, const std::string& query, TSearchLogic logic) {
  search.SetSearchFor(query);
  search.SetSearchLogic(logic);
  search.Execute();
  Hits hits;
  search.MatchingLocations(&hits);
  return hits;
}

std::string Describe(const StoredRow& row) {
  return row.word + "/" + std::to_string(row.segment) + " count " + std::to_string(row.count) + " size " +
         std::to_string(row.size) + " like " + row.like;
}

// A converted index is exactly the index a build with the converter's segment size writes, rows and
// properties record alike: whatever the source's segmentation, its Ansi setting (words above 127
// stored untransliterated), its word pairs, minimum length and omit words.
TEST(ConvertSQLite, EqualsAFreshBuildWithTheTargetSegmentSize) {
  const Docs docs = ManyDocs();
  struct Case {
    const char* name;
    ConvertSettings source;
    std::int32_t target_segment_size;
  };
  std::vector<Case> cases = {
      {"unsegmented to 1024", {}, 1024},
      {"1024 to unsegmented", Segments(1024), 0},
      {"1024 to 512", Segments(1024), 512},
      {"512 to 2048", Segments(512), 2048},
      {"unsegmented to one segment of 4096", {}, 4096},
      {"Ansi off", {}, 1024},
      {"pairs, length and omit words", Segments(2048), 1024},
  };
  cases[5].source.ansi = false;
  cases[6].source.word_pairs = true;
  cases[6].source.min_word_len = 3;
  cases[6].source.omit = {"common", "seventh"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConvertRig rig(docs, c.source);
    if (c.target_segment_size > 0) rig.Convert().SetSegmentSize(c.target_segment_size);
    rig.Convert().Execute();
    EXPECT_EQ(rig.Convert().State(), TEngineStates{});
    EXPECT_EQ(rig.Search().State(), TEngineStates{});
    ConvertSettings target = c.source;
    target.segment_size = c.target_segment_size;
    const std::vector<StoredRow> expected = FreshRows(docs, target);
    const std::vector<StoredRow> converted = rig.Rig().WordRows("converted");
    ASSERT_EQ(converted.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(converted[i], expected[i]) << Describe(converted[i]) << " against " << Describe(expected[i]);
      EXPECT_NE(converted[i].count, 0) << Describe(converted[i]);
    }
    EXPECT_EQ(Hex(converted.back().blob), Hex(expected.back().blob));  // the properties record
  }
}

// Rows per segment on 3073 locations in segments of 1024: a word of every record gets segments 0 to
// 3 (3 holding location 3073 alone), a word of one run of 500 records only the segments the run
// touches, and the last record's word only segment 3.
TEST(ConvertSQLite, OneRowPerNonEmptySegment) {
  ConvertRig rig(ManyDocs());
  rig.Convert().SetSegmentSize(1024);
  rig.Convert().Execute();
  std::map<std::string, std::vector<std::int32_t>> segments;
  for (const StoredRow& row : rig.Rig().WordRows("converted"))
    if (row.size > 0) segments[row.word].push_back(row.segment);
  EXPECT_EQ(segments.at("COMMON"), (std::vector<std::int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(segments.at("RUN1"), (std::vector<std::int32_t>{0}));       // 500..999
  EXPECT_EQ(segments.at("RUN2"), (std::vector<std::int32_t>{0, 1}));    // 1000..1499
  EXPECT_EQ(segments.at("LASTWORD"), (std::vector<std::int32_t>{3}));
  EXPECT_EQ(rig.Convert().ProcessedCount(), static_cast<std::int32_t>(segments.size()));
}

// An index moved into another database answers every kind of query as the original does, NOT over
// keys with gaps included: the records' stored locations go with it.
TEST(ConvertSQLite, IntoAnotherDatabaseFindsTheSameRecords) {
  Docs docs = ManyDocs();
  // Gaps in the keys: a NOT search must not list records that do not exist.
  std::erase_if(docs, [](const SQLiteRig::Doc& d) { return d.id % 11 == 0 || d.id > 3000; });
  ConvertRig rig(docs, Segments(512));
  TempDir other_dir;
  auto* other = MakeOwned<TSQLiteDatabase>(rig.Rig().Root());
  other->SetDatabaseName(other_dir.File("other.db"));
  rig.Into(*other, "moved");
  rig.Convert().SetSegmentSize(2048);
  rig.Convert().Execute();

  const auto stored_locations = [&rig](TSQLiteDatabase& db, const std::string& words) {
    sqlite3_stmt* stmt = nullptr;
    std::string result;
    sqlite3_prepare_v2(db.Handle(), "SELECT hex(locations) FROM lexhound_locations WHERE words = ?1", -1, &stmt,
                       nullptr);
    sqlite3_bind_text(stmt, 1, words.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(stmt) == SQLITE_ROW) result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    return result;
  };
  EXPECT_FALSE(stored_locations(rig.Rig().Db(), "words").empty());
  EXPECT_EQ(stored_locations(*other, "moved"), stored_locations(rig.Rig().Db(), "words"));

  auto* moved_words = MakeOwned<TlxWordsSQLiteLink>(rig.Rig().Root());
  moved_words->SetSQLiteTable(rig.Table(*other, "moved"));
  auto* moved = MakeOwned<TlxSearch>(rig.Rig().Root());
  moved->SetTextLink(&rig.Text());
  moved->SetWordsLink(moved_words);
  struct Query {
    std::string text;
    TSearchLogic logic;
  };
  const std::vector<Query> queries = {
      {"seventh", TSearchLogic::slAnd},    {"seventh r5", TSearchLogic::slAnd}, {"run2 run5", TSearchLogic::slOr},
      {"seventh", TSearchLogic::slNot},    {"r1*", TSearchLogic::slAnd},        {"caf\xE9", TSearchLogic::slAnd},
      {"common r5", TSearchLogic::slPhrase},
  };
  for (const Query& q : queries) {
    SCOPED_TRACE(q.text);
    const Hits original = SearchHits(rig.Search(), q.text, q.logic);
    EXPECT_FALSE(original.empty());
    EXPECT_EQ(SearchHits(*moved, q.text, q.logic), original);
  }
  EXPECT_EQ(moved->SegmentSize(), 2048);
}

// A CounterLimit of 100 stops once 100 source rows have been read: exactly 100 words from an
// unsegmented source, the words whose rows reach the 100th from a segmented one. The copy is
// incomplete, so no stored locations go with it.
TEST(ConvertSQLite, CounterLimitStopsAfterAboutThatManySourceRows) {
  for (const std::int32_t source_segments : {0, 512}) {
    SCOPED_TRACE(source_segments);
    ConvertRig rig(ManyDocs(), Segments(source_segments));
    rig.Convert().SetSegmentSize(1024);
    rig.Convert().SetCounterLimit(100);
    rig.Convert().Execute();
    const std::int32_t read = rig.Convert().ProcessedCount();
    // The words of the first `read` source rows, in the table's order.
    std::set<std::string> source_words, target_words;
    std::int32_t rows = 0;
    for (const StoredRow& row : rig.Rig().WordRows())
      if (row.size > 0 && rows++ < read) source_words.insert(row.word);
    for (const StoredRow& row : rig.Rig().WordRows("converted"))
      if (row.size > 0) target_words.insert(row.word);
    EXPECT_GE(read, 100);
    if (source_segments == 0) {
      EXPECT_EQ(read, 100);
    }
    // A word has at most 7 rows of 512 locations.
    EXPECT_LT(read, 100 + 7);
    EXPECT_EQ(target_words, source_words);
    EXPECT_TRUE(rig.Rig().Select("SELECT 1 FROM lexhound_locations WHERE words = 'converted'").empty());
  }
}

// Wiring the converter cannot work with raises 30480 before either engine changes state or any
// table is touched.
TEST(ConvertSQLite, BadWiringRaisesInvalidParameterAndTouchesNothing) {
  struct Case {
    const char* name;
    std::function<void(ConvertRig&)> unwire;
  };
  const std::vector<Case> cases = {
      {"no source", [](ConvertRig& r) { r.Convert().SetEngine(nullptr); }},
      {"source without text link", [](ConvertRig& r) { r.Search().SetTextLink(nullptr); }},
      {"source without words link", [](ConvertRig& r) { r.Search().SetWordsLink(nullptr); }},
      {"source without bit-set holder", [](ConvertRig& r) { r.Search().SetBits(nullptr); }},
      {"no text link", [](ConvertRig& r) { r.Convert().SetTextLink(nullptr); }},
      {"no words link", [](ConvertRig& r) { r.Convert().SetWordsLink(nullptr); }},
      {"no bit-set holder", [](ConvertRig& r) { r.Convert().SetBits(nullptr); }},
      {"another text link object",
       [](ConvertRig& r) {
         auto* text = MakeOwned<TlxTextSQLiteLink>(r.Rig().Root());
         text->SetSQLiteTable(r.Table(r.Rig().Db(), "docs"));
         r.Convert().SetTextLink(text);
       }},
      {"the source's own words link", [](ConvertRig& r) { r.Convert().SetWordsLink(&r.Words()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConvertRig rig({{1, "a", "alpha beta"}, {2, "b", "beta gamma"}});
    rig.Rig().Exec("CREATE TABLE converted (keep TEXT)");
    rig.Rig().Exec("INSERT INTO converted VALUES ('x')");
    const std::vector<StoredRow> source = rig.Rig().WordRows();
    std::vector<TEngineStates> seen;
    rig.Convert().OnStateChange = [&seen](TObject*, TEngineStates s) { seen.push_back(s); };
    rig.Search().OnStateChange = [&seen](TObject*, TEngineStates s) { seen.push_back(s); };
    c.unwire(rig);
    EXPECT_LEXHOUND(rig.Convert().Execute(), kErrInvalidParameter);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(rig.Rig().Select("SELECT keep FROM converted"), (std::vector<std::vector<std::string>>{{"x"}}));
    EXPECT_EQ(rig.Rig().WordRows(), source);
  }
}

// An abort stops the copy after the current word: the rows written so far stay (committed), the
// properties record is written, no index is added and nothing is stored about the records. The next
// Execute re-creates the table in the source's own database while the source is read, and copies
// everything.
TEST(ConvertSQLite, AbortKeepsTheRowsCopiedSoFarAndThePropertiesRecord) {
  ConvertRig rig(ManyDocs());
  rig.Convert().SetSegmentSize(1024);
  std::int32_t posted = 0;
  rig.Target().AfterPost = [&](TObject*) {
    if (++posted == 10) rig.Convert().Abort();
  };
  rig.Convert().Execute();
  EXPECT_TRUE(rig.Convert().Aborted());
  EXPECT_EQ(rig.Search().State(), TEngineStates{});
  const std::vector<StoredRow> rows = rig.Rig().WordRows("converted");
  std::set<std::string> words;
  for (const StoredRow& row : rows)
    if (row.size > 0) words.insert(row.word);
  // The aborting row's word is cut short (its next segments are not written): 10 rows in all.
  EXPECT_EQ(rows.size(), 11u);
  EXPECT_LT(words.size(), 10u);
  EXPECT_EQ(rows.back().size, 0);  // the properties row
  EXPECT_EQ(rig.Rig().Indexes("converted"), (std::set<std::string>{"converted:lxWord"}));
  EXPECT_FALSE(rig.Rig().Db().InTransaction());
  EXPECT_TRUE(rig.Rig().Select("SELECT 1 FROM lexhound_locations WHERE words = 'converted'").empty());

  rig.Target().AfterPost = nullptr;
  rig.Convert().Execute();
  EXPECT_FALSE(rig.Convert().Aborted());
  ConvertSettings target;
  target.segment_size = 1024;
  EXPECT_EQ(rig.Rig().WordRows("converted"), FreshRows(ManyDocs(), target));
}

// The converter forgets a source that goes away.
TEST(ConvertSQLite, ForgetsARemovedSource) {
  ConvertRig rig({{1, "a", "alpha"}});
  auto source = std::make_unique<TlxSearch>();
  rig.Convert().SetEngine(source.get());
  source.reset();
  EXPECT_EQ(rig.Convert().Engine(), nullptr);
}

}  // namespace
}  // namespace lexhound::test
