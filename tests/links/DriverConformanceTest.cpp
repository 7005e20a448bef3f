// One suite, every driver: a build, searches of every logic, updates, appends and conversions
// through each driver's links on its own database, compared with the reference driver (the first
// entry) row for row and hit for hit, and with hits known by hand.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/DBError.h"
#include "data/Fields.h"
#include "data/pg/Connection.h"
#include "data/pg/Query.h"
#include "drivers/lxPG/lxPG.h"
#include "engine/lxAppend.h"
#include "engine/lxCache.h"
#include "engine/lxConst.h"
#include "engine/lxConvrt.h"
#include "engine/lxMake.h"
#include "engine/lxUpdate.h"
#include "engine/lxUtils.h"
#include "links/DriverContexts.h"
#include "platform/StBits.h"
#include "search/lxRank.h"
#include "support/PgMessageTrace.h"
#include "support/TestSupport.h"

namespace lexhound::test {
namespace {

struct Doc {
  std::int32_t id;
  std::string title;  // UTF-8, as stored
  std::string body;
};

struct Settings {
  const char* name;
  std::int32_t segment_size = 0;
  bool reverse = true;
  bool word_pairs = false;

  void ApplyTo(TlxMake& make) const {
    if (segment_size > 0) make.SetSegmentSize(segment_size);
    make.SetWordPairs(word_pairs);
  }
};

const Settings kPlain{"plain"};
const Settings kSegmented{"segmented", 100};

// Texts whose hits are known, spread over gaps wider than a block of the SQL text links, and a
// generated run of records that fills several segments and many rows.
std::vector<Doc> Corpus() {
  std::vector<Doc> docs = {
      {1, "Horse and cart", "The grey horse pulled the cart down the lane"},
      {2, "Sailing ship", "A ship with a white sail crossed the grey sea"},
      {3, "Horse on a ship", "Strange sight: a horse on a ship at sea"},
      {4, "Cart wheels", "The wheels of the old cart turned slowly"},
      {7, "Caf\xC3\xA9 cr\xC3\xA8me", "A caf\xC3\xA9 by the sea serves cr\xC3\xA8me br\xC3\xBBl\xC3\xA9\x65"},
      {150, "Shipyard", "Ships are built in the yard near the harbour"},
      {151, "Horses", "Wild horses run on the grey plain"},
      {420, "Sea horse", "The sea horse is a small fish"},
      {900, "Lane", "A quiet lane behind the shipyard"},
  };
  static const char* const kSyllables[] = {"ka", "lo", "mi", "nu", "pe", "ro", "su", "ti", "va", "zo"};
  std::uint32_t seed = 12345;
  auto next = [&seed] { return (seed = seed * 1103515245 + 12345) >> 16; };
  for (std::int32_t id = 10; id < 110; ++id) {
    std::string body;
    for (int w = 0; w < 12; ++w) {
      std::string word;
      for (std::uint32_t s = 0, n = 2 + next() % 2; s < n; ++s) word += kSyllables[next() % 10];
      body += (w > 0 ? " " : "") + word;
    }
    docs.push_back({id, "Record " + std::to_string(id), body});
  }
  return docs;
}

using Hits = std::vector<std::int32_t>;

// A driver's database with the text table docs(id, title, body) and its words tables, driven
// through the driver's links and read back through plain queries.
class IndexRig {
 public:
  IndexRig(const TDriverEntry& entry, const std::vector<Doc>& docs) : context_(entry.open()) {
    Exec("CREATE TABLE docs (id INTEGER PRIMARY KEY, title VARCHAR(60), body " + context_->TextType() + ")");
    for (const Doc& d : docs) Put(d);
  }

  void Exec(const std::string& sql) { context_->Connection().ExecuteDirect(sql); }
  TDriverContext& Context() { return *context_; }

  void Put(const Doc& d) { Write("INSERT INTO docs VALUES (:id, :title, :body)", d); }
  void Change(const Doc& d) { Write("UPDATE docs SET title = :title, body = :body WHERE id = :id", d); }

  void Make(const Settings& settings, const std::string& words = "words") {
    TComponent owner;
    TlxWordsDataSetLink* words_link = context_->NewWordsLink(owner, words, true);
    words_link->SetReverseField(settings.reverse);
    if (words_link->Capabilities().Contains(TCapability::cpTrans)) words_link->SetTransactions(50);
    // The key in capitals, as some drivers store every field name the index keeps.
    TlxMake& make = NewDocsMake(owner, *context_, *words_link, "ID");
    settings.ApplyTo(make);
    make.Execute();
  }

  Hits Search(const std::string& query, TSearchLogic logic) {
    TComponent owner;
    auto* search = MakeOwned<TlxSearch>(owner);
    search->SetTextLink(context_->NewTextLink(owner, "docs", false));
    search->SetWordsLink(context_->NewWordsLink(owner, "words", false));
    search->SetCache(MakeOwned<TlxCache>(owner));
    search->SetSearchFor(query);
    search->SetSearchLogic(logic);
    search->Execute();
    Hits hits;
    search->MatchingLocations(&hits);
    return hits;
  }

  // A walk over the hits of `query` (by rank when `rank`, backward when `backward`) as "location
  // title" entries; `walking` runs with the search before the walk.
  std::vector<std::string> Walk(const std::string& query, TSearchLogic logic, TRankMode rank, bool backward,
                                const std::function<void(TlxSearch&)>& walking = {}) {
    TComponent owner;
    auto* search = MakeOwned<TlxSearch>(owner);
    TlxTextDataSetLink* text = context_->NewTextLink(owner, "docs", false);
    search->SetTextLink(text);
    search->SetWordsLink(context_->NewWordsLink(owner, "words", false));
    search->SetCache(MakeOwned<TlxCache>(owner));
    search->SetSearchFor(query);
    search->SetSearchLogic(logic);
    search->SetRankMode(rank);
    search->Execute();
    if (walking) walking(*search);
    std::vector<std::string> walked;
    for (bool found = backward ? search->FindLast() : search->FindFirst(); found;
         found = backward ? search->FindPrior() : search->FindNext())
      walked.push_back(std::to_string(text->GetLocation()) + " " +
                       text->DataSet()->FieldByName("title")->AsString());
    return walked;
  }

  // The word hints around `word` (in the engine's form) as "word count" entries.
  std::vector<std::string> Hints(const std::string& word, std::int32_t before, std::int32_t after) {
    TComponent owner;
    auto* search = MakeOwned<TlxSearch>(owner);
    TlxWordsDataSetLink* words = context_->NewWordsLink(owner, "words", false);
    search->SetTextLink(context_->NewTextLink(owner, "docs", false));
    search->SetWordsLink(words);
    search->SetCache(MakeOwned<TlxCache>(owner));
    search->SetSearchFor("");
    search->Execute();
    words->SetOrder(TOrder::orWord);
    TStringList list;
    words->HintList(word, before, after, list);
    std::vector<std::string> hints;
    for (int i = 0; i < list.Count(); ++i) hints.push_back(list.Get(i) + " " + std::to_string(list.IntegerObject(i)));
    return hints;
  }

  // The index follows the records: `removed` are taken out while they still exist, then the
  // records change as `apply` says, then `changed` are cleared and indexed again as they stand.
  void Update(const std::vector<std::int32_t>& removed, const std::function<void()>& apply,
              const std::vector<std::int32_t>& changed) {
    Updating([&](TlxTextDataSetLink& text, TlxUpdate& update) {
      for (std::int32_t id : removed) {
        ASSERT_TRUE(text.GotoLocation(id)) << id;
        update.BatchDelete();
      }
    });
    apply();
    Updating([&](TlxTextDataSetLink& text, TlxUpdate& update) {
      const std::int32_t lowest = text.GetMinIndex();
      TStBits gone(text.GetMaxIndex() - lowest);
      for (std::int32_t id : changed)
        if (id - lowest <= gone.Max()) gone.SetBit(id - lowest);
      update.ClearLocations(&gone);
      for (std::int32_t id : changed) {
        ASSERT_TRUE(text.GotoLocation(id)) << id;
        update.BatchAdd();
      }
    });
  }

  void Append(std::int32_t start) {
    TComponent owner;
    auto* append = MakeOwned<TlxAppend>(owner);
    append->SetTextLink(context_->NewTextLink(owner, "docs", false));
    append->SetWordsLink(context_->NewWordsLink(owner, "words", false));
    append->SetCache(MakeOwned<TlxCache>(owner));
    append->SetStartLocation(start);
    append->Execute();
  }

  void Convert(const std::string& target, std::int32_t segment_size) { ConvertInto(*this, target, segment_size); }

  // Converts this rig's index "words" into words table `target` of `into` (which may be another
  // driver's database).
  void ConvertInto(IndexRig& into, const std::string& target, std::int32_t segment_size) {
    TComponent owner;
    auto* source = MakeOwned<TlxSearch>(owner);
    TlxTextDataSetLink* text = context_->NewTextLink(owner, "docs", false);
    source->SetTextLink(text);
    source->SetWordsLink(context_->NewWordsLink(owner, "words", false));
    TlxWordsDataSetLink* target_link = into.context_->NewWordsLink(owner, target, true);
    if (target_link->Capabilities().Contains(TCapability::cpTrans)) target_link->SetTransactions(50);
    auto* convert = MakeOwned<TlxConvert>(owner);
    convert->SetEngine(source);
    convert->SetTextLink(text);
    convert->SetWordsLink(target_link);
    convert->SetSegmentSize(segment_size);
    convert->Execute();
  }

  // Every row of words table `table` in word and segment order, each column as stored, the stored
  // set put together from lxBytes or lxChar and lxBlob, whatever columns the driver made.
  std::vector<std::string> Rows(const std::string& table, bool with_properties = true) {
    TComponent owner;
    TCustomQuery* query = context_->NewQuery(owner);
    query->SQL().SetText("SELECT * FROM " + table + " ORDER BY lxWord");
    query->Open();
    const TField* segment = query->FindField("lxSegment");
    std::vector<std::string> rows;
    for (; !query->Eof(); query->Next()) {
      const std::int64_t size = Value(*query, "lxSize").ToInteger();
      if (size == 0 && !with_properties) continue;
      std::string row = Value(*query, "lxWord").ToString();
      row += "|" + (segment != nullptr ? Value(*query, "lxSegment").ToString() : std::string("-"));
      for (const char* column : {"lxReverse", "lxCount", "lxLike", "lxSize"}) {
        // The properties row has no words to reverse: its lxReverse is whatever writing it left.
        const bool content = query->FindField(column) != nullptr && (size != 0 || column != std::string("lxReverse"));
        row += "|" + (content ? Value(*query, column).ToString() : std::string("-"));
      }
      row += "|" + Hex(Stored(*query, size));
      rows.push_back(row);
    }
    // Rows of one word in segment order, whatever order the table keeps them in.
    std::sort(rows.begin(), rows.end());
    return rows;
  }

 private:
  // An updater over the search-side links, ready for `work`.
  void Updating(const std::function<void(TlxTextDataSetLink&, TlxUpdate&)>& work) {
    TComponent owner;
    TlxTextDataSetLink* text = context_->NewTextLink(owner, "docs", false);
    work(*text, *NewUpdater(owner, text, context_->NewWordsLink(owner, "words", false)));
  }

  void Write(const std::string& sql, const Doc& d) {
    TComponent owner;
    TCustomQuery* query = context_->NewQuery(owner);
    query->SQL().SetText(sql);
    query->ParamByName("id").SetAsInteger(d.id);
    query->ParamByName("title").SetAsString(d.title);
    query->ParamByName("body").SetAsString(d.body);
    query->ExecSQL();
  }

  static const TValue& Value(TCustomQuery& query, const char* column) {
    return query.FieldValue(query.FieldByName(column)->Index());
  }

  static std::string Stored(TCustomQuery& query, std::int64_t size) {
    if (size == 0) return Value(query, "lxBlob").Bytes();
    std::string stored;
    if (const TField* bytes = query.FindField("lxBytes")) {
      stored = Value(query, "lxBytes").Bytes().substr(0, static_cast<std::size_t>(std::min<std::int64_t>(bytes->Size(), size)));
    } else if (const TField* chars = query.FindField("lxChar")) {
      const auto count = static_cast<int>(std::min<std::int64_t>(chars->Size() * 3 / 4, size));
      stored.resize(static_cast<std::size_t>(count));
      UUDecodeEx(Value(query, "lxChar").ToString(), stored.data(), count);
    }
    // Beyond what the set needs, lxBlob may keep bytes of an earlier, longer set.
    if (static_cast<std::int64_t>(stored.size()) < size) stored += Value(query, "lxBlob").Bytes();
    return stored;
  }

  static std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (unsigned char c : bytes) {
      s += digits[c >> 4];
      s += digits[c & 15];
    }
    return s;
  }

  std::unique_ptr<TDriverContext> context_;
};

// Rows of one table against those of another: the rows only one of them holds, so that a failure
// shows what differs.
void ExpectSameRows(const std::vector<std::string>& rows, const std::vector<std::string>& expected,
                    const std::string& what) {
  std::vector<std::string> missing, extra;
  std::set_difference(expected.begin(), expected.end(), rows.begin(), rows.end(), std::back_inserter(missing));
  std::set_difference(rows.begin(), rows.end(), expected.begin(), expected.end(), std::back_inserter(extra));
  EXPECT_TRUE(missing.empty() && extra.empty())
      << what << ": " << missing.size() << " rows missing, first " << (missing.empty() ? "-" : missing.front())
      << "; " << extra.size() << " rows more, first " << (extra.empty() ? "-" : extra.front());
}

class DriverConformance : public ::testing::TestWithParam<TDriverEntry> {
 protected:
  // The same work through the reference driver.
  static IndexRig Reference(const std::vector<Doc>& docs = Corpus()) { return IndexRig(DriverEntries().front(), docs); }
  IndexRig Rig(const std::vector<Doc>& docs = Corpus()) { return IndexRig(GetParam(), docs); }
};

TEST_P(DriverConformance, MakeWritesTheRowsOfTheReference) {
  for (const Settings& settings : {kPlain, kSegmented, Settings{"pairs, no reverse", 0, false, true}}) {
    SCOPED_TRACE(settings.name);
    IndexRig rig = Rig();
    rig.Make(settings);
    IndexRig reference = Reference();
    reference.Make(settings);
    const std::vector<std::string> rows = rig.Rows("words");
    EXPECT_GT(rows.size(), 100u);
    ExpectSameRows(rows, reference.Rows("words"), "make");
  }
}

TEST_P(DriverConformance, SearchesOfEveryLogicFindTheHitsOfTheReference) {
  struct Query {
    TSearchLogic logic;
    const char* text;
    Hits expected;  // empty: as the reference finds
  };
  const Query queries[] = {
      {TSearchLogic::slAnd, "horse cart", {1}},
      {TSearchLogic::slOr, "ship cart", {1, 2, 3, 4}},
      {TSearchLogic::slAnd, "hors*", {1, 3, 151, 420}},
      {TSearchLogic::slAnd, "?orse", {1, 3, 420}},
      {TSearchLogic::slAnd, "*yard", {150, 900}},
      {TSearchLogic::slAnd, "caf\xE9 cr\xE8me", {7}},
      {TSearchLogic::slPhrase, "grey horse", {1}},
      {TSearchLogic::slPhrase, "grey sea", {2}},
      {TSearchLogic::slNear, "horse sea", {}},
      {TSearchLogic::slLike, "hors", {}},
      {TSearchLogic::slNot, "sea", {}},
      {TSearchLogic::slExpression, "(horse or ship) and not sea", {1}},
      {TSearchLogic::slExpression, "kalo* or \"grey horse\"", {}},
  };
  for (const Settings& settings : {kPlain, kSegmented}) {
    SCOPED_TRACE(settings.name);
    IndexRig rig = Rig();
    rig.Make(settings);
    IndexRig reference = Reference();
    reference.Make(settings);
    for (const Query& q : queries) {
      SCOPED_TRACE(q.text);
      const Hits hits = rig.Search(q.text, q.logic);
      EXPECT_EQ(hits, reference.Search(q.text, q.logic));
      if (!q.expected.empty()) {
        EXPECT_EQ(hits, q.expected);
      }
    }
  }
}

// Walks over the hits (which a server's link reads ahead, a window of records per exchange) reach
// the records the reference reaches, in its order, forward, backward and by rank; on the server the
// walk over a hundred hits costs a few exchanges, not one per hit.
TEST_P(DriverConformance, WalksOverTheHitsReachTheRecordsOfTheReference) {
  struct Walk {
    const char* text;
    TSearchLogic logic;
    TRankMode rank;
  };
  const Walk walks[] = {
      {"record", TSearchLogic::slAnd, TRankMode::rmNone},
      {"horse sea", TSearchLogic::slOr, TRankMode::rmCount},
      {"grey horse", TSearchLogic::slPhrase, TRankMode::rmNone},
      {"sea", TSearchLogic::slNot, TRankMode::rmPresense},
  };
  IndexRig rig = Rig();
  rig.Make(kPlain);
  IndexRig reference = Reference();
  reference.Make(kPlain);
  for (const Walk& w : walks) {
    for (const bool backward : {false, true}) {
      SCOPED_TRACE(std::string(w.text) + (backward ? ", backward" : ", forward"));
      const std::vector<std::string> walked = rig.Walk(w.text, w.logic, w.rank, backward);
      EXPECT_FALSE(walked.empty());
      EXPECT_EQ(walked, reference.Walk(w.text, w.logic, w.rank, backward));
    }
  }
  auto* server = dynamic_cast<TPGConnection*>(&rig.Context().Connection());
  if (server == nullptr) return;
  // The exchanges of a walk over the hundred hits of "record", by the records read first.
  const auto exchanges = [&rig, server](std::size_t first_read_ahead) {
    std::unique_ptr<MessageTrace> trace;
    const std::vector<std::string> records =
        rig.Walk("record", TSearchLogic::slAnd, TRankMode::rmNone, false, [&](TlxSearch& search) {
          search.SetFirstReadAhead(first_read_ahead);
          trace = std::make_unique<MessageTrace>(*server);
        });
    EXPECT_EQ(records.size(), 100u);
    return trace->Exchanges();
  };
  EXPECT_EQ(exchanges(detail::TReadAhead::kFirstWindow), 3) << "windows of 16, 32 and 64 records";
  EXPECT_EQ(exchanges(100), 1);
  EXPECT_EQ(exchanges(0), 100) << "each record read as it is reached";
}

TEST_P(DriverConformance, UpdateAppendAndConvertKeepTheRowsOfTheReference) {
  const auto changes = [](IndexRig& rig) {
    rig.Update({4, 150}, [&rig] {
      rig.Exec("DELETE FROM docs WHERE id IN (4, 150)");
      rig.Change({2, "Sailing boat", "A boat with a red sail crossed the grey sea"});
      rig.Put({1000, "New horse", "A young horse in the lane"});
    }, {2, 1000});
  };
  IndexRig rig = Rig();
  rig.Make(kSegmented);
  changes(rig);
  IndexRig reference = Reference();
  reference.Make(kSegmented);
  changes(reference);
  ExpectSameRows(rig.Rows("words"), reference.Rows("words"), "update");
  rig.Make(kSegmented, "fresh");
  ExpectSameRows(rig.Rows("words", false), rig.Rows("fresh", false), "update against a fresh build");
  EXPECT_EQ(rig.Search("boat horse", TSearchLogic::slOr), (Hits{1, 2, 3, 420, 1000}));

  std::vector<Doc> made = Corpus();
  std::vector<Doc> added;
  while (made.back().id >= 100) {
    added.push_back(made.back());
    made.pop_back();
  }
  std::sort(made.begin(), made.end(), [](const Doc& a, const Doc& b) { return a.id < b.id; });
  const auto append = [&added](IndexRig& r) {
    r.Make(kPlain);
    for (const Doc& d : added) r.Put(d);
    r.Append(100);
  };
  IndexRig appended = Rig(made);
  append(appended);
  IndexRig appended_reference = Reference(made);
  append(appended_reference);
  ExpectSameRows(appended.Rows("words"), appended_reference.Rows("words"), "append");
  appended.Make(kPlain, "fresh");
  ExpectSameRows(appended.Rows("words", false), appended.Rows("fresh", false), "append against a fresh build");

  appended.Convert("converted", 100);
  appended_reference.Convert("converted", 100);
  ExpectSameRows(appended.Rows("converted"), appended_reference.Rows("converted"), "convert");
  appended.Make(Settings{"segmented, no reverse", 100, false}, "segmented");
  ExpectSameRows(appended.Rows("converted", false), appended.Rows("segmented", false), "convert against a build");
}

// An index converted from the driver's words table into the reference's, and back, keeps every row.
TEST_P(DriverConformance, ConvertsIntoTheReferencesWordsTableAndBackRowForRow) {
  IndexRig rig = Rig();
  rig.Make(kPlain);
  IndexRig reference = Reference();
  reference.Make(kPlain);
  rig.ConvertInto(reference, "from_driver", 100);
  reference.Convert("converted", 100);
  ExpectSameRows(reference.Rows("from_driver"), reference.Rows("converted"), "into the reference");
  reference.ConvertInto(rig, "from_reference", 100);
  rig.Convert("converted", 100);
  ExpectSameRows(rig.Rows("from_reference"), rig.Rows("converted"), "back from the reference");
}

// An application that edits its records through the driver's updater-aware table keeps the index as
// a fresh build of the records would make it.
TEST_P(DriverConformance, EditsThroughTheUpdaterAwareTableKeepTheIndexAsAFreshBuild) {
  IndexRig rig = Rig();
  rig.Make(kSegmented);
  TComponent owner;
  TDriverContext& context = rig.Context();
  TlxTextDataSetLink* text = context.NewTextLink(owner, "docs", false);
  auto* update = MakeOwned<TlxUpdate>(owner);
  update->SetTextLink(text);
  update->SetWordsLink(context.NewWordsLink(owner, "words", false));
  update->SetCache(MakeOwned<TlxCache>(owner));
  TDataSet* docs = context.NewUpdaterAwareTable(owner, "docs", *update);
  if (docs == nullptr) GTEST_SKIP() << "the driver has no updater-aware table";
  text->SetDataSet(docs);
  update->Initialize();
  docs->Open();
  const auto go_to = [docs](std::int64_t id) { return docs->Locate("id", {TValue(id)}); };

  ASSERT_TRUE(go_to(2));
  docs->Edit();
  docs->FieldByName("title")->SetAsString("Sailing boat");
  docs->FieldByName("body")->SetAsString("A boat with a red sail crossed the grey sea");
  docs->Post();
  docs->Append();
  docs->FieldByName("id")->SetAsInteger(2000);
  docs->FieldByName("title")->SetAsString("Zebra crossing");
  docs->FieldByName("body")->SetAsString("A zebra and a horse");
  docs->Post();
  ASSERT_TRUE(go_to(3));
  docs->Delete();
  ASSERT_TRUE(go_to(151));
  docs->Edit();
  docs->FieldByName("body")->SetAsString("Wild horses run on the grey plain");  // no word changes
  docs->Post();
  docs->Close();

  // NOT learns which records exist from what the build stored where the driver keeps it: the
  // updater's news of the record added and the record deleted reached it.
  Hits standing{2000};
  for (const Doc& d : Corpus())
    if (d.id != 2 && d.id != 3) standing.push_back(d.id);
  std::sort(standing.begin(), standing.end());
  EXPECT_EQ(rig.Search("boat", TSearchLogic::slNot), standing);

  rig.Make(kSegmented, "fresh");
  ExpectSameRows(rig.Rows("words", false), rig.Rows("fresh", false), "edits against a fresh build");
  EXPECT_EQ(rig.Search("zebra boat", TSearchLogic::slOr), (Hits{2, 2000}));
  EXPECT_EQ(rig.Search("strange", TSearchLogic::slAnd), Hits{});
}

const TDriverEntry& EntryNamed(const std::string& name) {
  for (const TDriverEntry& entry : DriverEntries())
    if (entry.name == name) return entry;
  throw std::runtime_error("no driver " + name);
}

// A server's words table copied into an embedded file and back by conversion keeps every row.
TEST(DriverConversion, ServerAndFileIndexesConvertIntoEachOtherRowForRow) {
  IndexRig server(EntryNamed("PostgreSQL"), Corpus());
  server.Make(kPlain);
  IndexRig file(EntryNamed("SQLiteTable"), Corpus());
  file.Make(kPlain);
  server.ConvertInto(file, "from_server", 100);
  file.Convert("converted", 100);
  ExpectSameRows(file.Rows("from_server"), file.Rows("converted"), "server to file");
  file.ConvertInto(server, "from_file", 100);
  server.Convert("converted", 100);
  ExpectSameRows(server.Rows("from_file"), server.Rows("converted"), "file to server");
}

// Word hints on the server are the keyed table's: the words around the given one in word order,
// each with its count summed over the segments.
TEST(DriverHints, ServerHintsAreThoseOfAKeyedTable) {
  IndexRig server(EntryNamed("PostgreSQL"), Corpus());
  server.Make(kSegmented);
  IndexRig file(EntryNamed("SQLiteTable"), Corpus());
  file.Make(kSegmented);
  struct Case {
    const char* word;
    std::int32_t before, after;
  };
  for (const Case& c : {Case{"HORSE", 3, 4}, Case{"HORS", 2, 2}, Case{"A", 5, 0}, Case{"ZZZZ", 4, 3},
                        Case{"SEA", 0, 6}, Case{"SHIP", 50, 50}}) {
    SCOPED_TRACE(c.word);
    const std::vector<std::string> hints = server.Hints(c.word, c.before, c.after);
    EXPECT_EQ(hints, file.Hints(c.word, c.before, c.after));
    EXPECT_FALSE(c.before + c.after > 0 && c.word != std::string("ZZZZ") && hints.empty());
  }
}

// The text columns of a words table on the server compare byte by byte, whatever the database's
// collation, so that a prefix scan reads only its range of the index.
TEST(DriverScans, ServerPrefixScansReadTheirRangeOfTheIndex) {
  IndexRig server(EntryNamed("PostgreSQL"), Corpus());
  server.Make(kPlain);
  TComponent owner;
  TCustomQuery* query = server.Context().NewQuery(owner);
  query->SQL().SetText(
      "SELECT string_agg(a.attname || ' ' || coalesce(l.collname, '-'), ', ' ORDER BY a.attname) AS columns "
      "FROM pg_attribute a LEFT JOIN pg_collation l ON l.oid = a.attcollation "
      "WHERE a.attrelid = to_regclass('words') AND a.attname IN ('lxword', 'lxlike', 'lxsize')");
  query->Open();
  EXPECT_EQ(query->Fields(0)->AsString(), "lxlike C, lxsize -, lxword C");
  query->Close();
  // However few its rows, the table is read through the index: the plan says which part of it.
  server.Exec("SET enable_seqscan = off");
  query->SQL().SetText("EXPLAIN SELECT * FROM words WHERE lxWord LIKE 'HOR%' ORDER BY lxWord");
  std::string plan;
  for (query->Open(); !query->Eof(); query->Next()) plan += query->Fields(0)->AsString() + "\n";
  EXPECT_NE(plan.find("Index Cond"), std::string::npos) << plan;
}

// What the server says of a statement it rejects reaches the application unchanged, and nothing is
// left half-built.
TEST(DriverErrors, TheServersMessagePassesThrough) {
  std::unique_ptr<TDriverContext> server = EntryNamed("PostgreSQL").open();
  server->Connection().ExecuteDirect("CREATE TABLE docs (id INTEGER PRIMARY KEY, title VARCHAR(60), body TEXT)");
  server->Connection().ExecuteDirect("INSERT INTO docs VALUES (1, 'grey horse', 'a cart')");
  TComponent owner;
  TlxWordsDataSetLink* words = server->NewWordsLink(owner, "words", true);
  words->Params().SetValues("VarChar", "NOSUCHTYPE");
  try {
    NewDocsMake(owner, *server, *words).Execute();
    ADD_FAILURE() << "the make went through";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("type \"nosuchtype\" does not exist"), std::string::npos) << e.what();
  }
  TStringList columns;
  server->Connection().GetFieldNames("words", columns);
  EXPECT_EQ(columns.Count(), 0);
}

TEST(DriverErrors, AServerThatRefusesTheConnection) {
  TPGConnection refused;
  refused.SetConnectionString("host=/nonexistent-lexhound-socket port=1 connect_timeout=2");
  TPGQuery query;
  query.SetConnection(&refused);
  TComponent owner;
  auto* words = MakeOwned<TlxWordsPGLink>(owner);
  words->SetPGQuery(&query);
  words->SetTableName("words");
  auto* text = MakeOwned<TlxTextPGLink>(owner);
  auto* text_query = MakeOwned<TPGQuery>(owner);
  text_query->SetConnection(&refused);
  text->SetPGQuery(text_query);
  text->SetTableName("docs");
  auto* search = MakeOwned<TlxSearch>(owner);
  search->SetTextLink(text);
  search->SetWordsLink(words);
  search->SetSearchFor("horse");
  EXPECT_THROW(search->Execute(), EDatabaseError);
  EXPECT_EQ(search->MatchCount(), 0);
}

// An application that edits its records through an updater-aware query on the server keeps the index
// current: the query is the text link's, and each change is told to the updater.
TEST(DriverUpdates, EditsThroughAnUpdaterAwareServerQueryKeepTheIndexCurrent) {
  IndexRig server(EntryNamed("PostgreSQL"), Corpus());
  server.Make(kPlain);
  const Hits horses = server.Search("horse", TSearchLogic::slAnd);
  ASSERT_TRUE(std::find(horses.begin(), horses.end(), 3) != horses.end());

  TComponent owner;
  TDriverContext& context = server.Context();
  auto* docs = MakeOwned<TlxPGQuery>(owner);
  docs->SetConnection(&dynamic_cast<TPGConnection&>(context.Connection()));
  docs->SetUpdateObject(NewDocsUpdateSQL(owner));
  auto* text = MakeOwned<TlxTextPGLink>(owner);
  text->SetPGQuery(docs);
  text->SetTableName("docs");
  docs->SetUpdater(NewUpdater(owner, text, context.NewWordsLink(owner, "words", false)));

  EditInsertDelete(*docs, *text, "Sailing boat", 2000);

  EXPECT_EQ(server.Search("boat", TSearchLogic::slAnd), (Hits{2}));
  EXPECT_EQ(server.Search("sailing ship", TSearchLogic::slPhrase), Hits{});
  EXPECT_EQ(server.Search("zebra", TSearchLogic::slAnd), (Hits{2000}));
  Hits expected;
  for (std::int32_t id : horses)
    if (id != 3) expected.push_back(id);
  expected.push_back(2000);
  EXPECT_EQ(server.Search("horse", TSearchLogic::slAnd), expected);
}

// Whole server tables have a registry entry, so that the match maker and the client/server updaters
// can create and drop them; plain queries, whose statements say what they read, have none.
TEST(DriverServerTables, HaveARegistryEntryWhereQueriesHaveNone) {
  TPGTable table;
  EXPECT_EQ(FindDriver(table), &PGDriverInfo());
  TPGQuery query;
  EXPECT_EQ(FindDriver(query), nullptr);
  EXPECT_THROW(DriverCreate(query), ELexhound);
}

INSTANTIATE_TEST_SUITE_P(Drivers, DriverConformance, ::testing::ValuesIn(DriverEntries()),
                         [](const ::testing::TestParamInfo<TDriverEntry>& info) { return info.param.name; });

}  // namespace
}  // namespace lexhound::test
