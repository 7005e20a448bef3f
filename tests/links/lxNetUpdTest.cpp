// The client/server updaters on real SQLite files: clients append their requests to a queue table,
// the server applies them on its timer, and afterwards the words table equals a fresh build of the
// text table row for row and byte for byte.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "data/DBError.h"
#include "engine/lxConst.h"
#include "engine/lxNetUpd.h"
#include "lxSQLiteFixture.h"
#include "platform/Timer.h"

namespace lexhound::test {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// An index with a server updater and one client updater over the same database file, the server's
// timer on an event loop whose clock the test moves.
class NetRig {
 public:
  struct Options {
    std::int32_t segment_size = 0;
    // The server's cache, with writes delayed until the end of each pass.
    bool server_cache = false;
    bool start = true;  // Execute the server (which creates the queue)
    // The server reads the queue through a connection of its own (its writes then commit one by
    // one instead of in batches with the words table's).
    bool own_queue_connection = false;
  };

  NetRig(const std::vector<SQLiteRig::Doc>& docs, const Options& options) : rig_(docs), options_(options) {
    SetCurrentEventLoop(loop_);
    rig_.Exec("PRAGMA synchronous = OFF");
    ConfigureMake(rig_.Make());
    rig_.Make().Execute();
    TComponent& root = rig_.Root();

    auto* server_text_table = Table("docs");
    auto* server_text = MakeOwned<TlxTextSQLiteLink>(root);
    server_text->SetSQLiteTable(server_text_table);
    auto* server_words = MakeOwned<TlxWordsSQLiteLink>(root);
    server_words->SetSQLiteTable(Table("words"));
    server_queue_ = Table("queue");
    if (options.own_queue_connection) {
      // Two connections of one process, as two programs: the log lets either write while the
      // other reads.
      rig_.Db().SetJournalMode(TSQLiteDatabase::TJournalMode::kWal);
      auto* db = MakeOwned<TSQLiteDatabase>(root);
      db->SetDatabaseName(rig_.Path());
      db->ExecuteDirect("PRAGMA synchronous = OFF");
      server_queue_->SetDatabase(db);
    }
    server_ = MakeOwned<TlxServerUpdate>(root);
    server_->SetTextLink(server_text);
    server_->SetWordsLink(server_words);
    server_->SetNetDataSet(server_queue_);
    if (options.server_cache) {
      auto* cache = MakeOwned<TlxCache>(root);
      server_->SetCache(cache);
      server_->SetDelayedWrites(true);
    }

    auto* client_text = MakeOwned<TlxTextSQLiteLink>(root);
    client_text->SetSQLiteTable(&rig_.TextTable());
    auto* client_words = MakeOwned<TlxWordsSQLiteLink>(root);
    client_words->SetSQLiteTable(Table("words"));
    client_queue_ = Table("queue");
    client_ = MakeOwned<TlxClientUpdate>(root);
    client_->SetTextLink(client_text);
    client_->SetWordsLink(client_words);
    client_->SetNetDataSet(client_queue_);
    client_->SetUserID(7);
    client_->Initialize();
    if (options.start) server_->Execute();
  }
  ~NetRig() { SetCurrentEventLoop(nullptr); }

  TSQLiteTable* Table(const std::string& name) {
    auto* table = MakeOwned<TSQLiteTable>(rig_.Root());
    table->SetDatabase(&rig_.Db());
    table->SetTableName(name);
    return table;
  }

  // One interval passes: the server's timer looks for new requests.
  void Tick() {
    now_ += server_->Interval();
    loop_->ProcessPending();
    // A pass commits all it wrote.
    EXPECT_FALSE(rig_.Db().InTransaction());
  }

  Rows Queue() {
    return rig_.Select("SELECT lxWord, lxLocation, lxUserID, lxStatus FROM queue ORDER BY rowid");
  }
  std::int64_t LastStatus() {
    return std::stoll(rig_.Select("SELECT lxStatus FROM queue ORDER BY rowid DESC LIMIT 1")[0][0]);
  }

  // The served words table against a build of the text table as it stands now.
  void ExpectAsFreshBuild(const std::string& context) {
    rig_.MakeFresh("fresh", [this](TlxMake& make) { ConfigureMake(make); });
    EXPECT_EQ(StoredRows(rig_, "words"), StoredRows(rig_, "fresh")) << context;
    // What the build stored of the existing records no longer holds once others' requests apply.
    EXPECT_EQ(rig_.Select("SELECT count(*) FROM lexhound_locations WHERE words = 'words'")[0][0], "0")
        << context;
    rig_.Exec("DROP TABLE fresh");
  }

  SQLiteRig& Rig() { return rig_; }
  TlxServerUpdate& Server() { return *server_; }
  TlxClientUpdate& Client() { return *client_; }
  TSQLiteTable& ServerQueue() { return *server_queue_; }
  TSQLiteTable& ClientQueue() { return *client_queue_; }
  RecordEditor Editor() { return RecordEditor(rig_.TextTable(), client_); }

 private:
  void ConfigureMake(TlxMake& make) const {
    TStringList omit;
    omit.Add("the");
    make.SetOmitList(&omit);
    if (options_.segment_size > 0) make.SetSegmentSize(options_.segment_size);
  }

  std::int64_t now_ = 0;
  std::shared_ptr<TSimpleEventLoop> loop_ = std::make_shared<TSimpleEventLoop>([this] { return now_; });
  SQLiteRig rig_;
  Options options_;
  TSQLiteTable* server_queue_ = nullptr;
  TSQLiteTable* client_queue_ = nullptr;
  TlxServerUpdate* server_ = nullptr;
  TlxClientUpdate* client_ = nullptr;
};

std::vector<SQLiteRig::Doc> Fruit() {
  return {{1, "Red apple", "The apple is red"},
          {2, "Green pear", "A pear, green and ripe"},
          {4, "Plum", "The plum the plum"},
          {5, "Yellow banana", "Bananas are yellow"}};
}

TEST(NetUpdate, ClientQueuesOneRequestPerChangedWordAndTheServerAppliesThem) {
  struct Case {
    const char* name;
    std::function<void(RecordEditor&)> change;
    Rows requests;
  };
  const Case cases[] = {
      {"a word replaced",
       [](RecordEditor& e) { e.Edit(1, "Green apple", "The apple is green"); },
       {{"GREEN", "1", "7", "0"}, {"RED", "-1", "7", "0"}}},
      {"words repeated and an omit word added",
       [](RecordEditor& e) { e.Edit(2, "Green pear pear", "A pear, the green and ripe"); },
       {}},
      {"a record inserted",
       [](RecordEditor& e) { e.Insert(3, "Cherry", "The cherry cherry is red"); },
       {{"CHERRY", "3", "7", "0"}, {"IS", "3", "7", "0"}, {"RED", "3", "7", "0"}}},
      {"a record deleted", [](RecordEditor& e) { e.Delete(4); }, {{"PLUM", "-4", "7", "0"}}},
  };
  for (const Case& c : cases) {
    NetRig r(Fruit(), {});
    const auto before = StoredRows(r.Rig(), "words");
    RecordEditor editor = r.Editor();
    c.change(editor);
    EXPECT_EQ(r.Queue(), c.requests) << c.name;
    // Clients never write the words table.
    EXPECT_EQ(StoredRows(r.Rig(), "words"), before) << c.name;
    r.Tick();
    r.ExpectAsFreshBuild(c.name);
    EXPECT_TRUE(r.Client().IsCurrent()) << c.name;
  }
}

TEST(NetUpdate, IsCurrentOnceTheServerWroteEverythingUpToTheLastRow) {
  NetRig r(Fruit(), {.server_cache = true});
  EXPECT_TRUE(r.Queue().empty());
  EXPECT_TRUE(r.Client().IsCurrent());
  r.Editor().Edit(1, "Green apple", "The apple is green");
  EXPECT_FALSE(r.Client().IsCurrent());
  // Applied, but the changes stay in the server's cache until the pass ends.
  r.Tick();
  EXPECT_GT(r.LastStatus(), 0);
  EXPECT_FALSE(r.Client().IsCurrent());
  const std::int64_t applied = r.LastStatus();
  r.Tick();
  EXPECT_EQ(r.LastStatus(), -applied);
  EXPECT_TRUE(r.Client().IsCurrent());
  r.ExpectAsFreshBuild("written");
  r.Editor().Edit(2, "Pear", "A pear");
  EXPECT_FALSE(r.Client().IsCurrent());

  TlxClientUpdate lone;
  EXPECT_FALSE(lone.IsCurrent());
}

TEST(NetUpdate, RequestsAboveTheHighestLocationGrowTheSets) {
  for (std::int32_t segment_size : {0, 16}) {
    const std::string context = "segment size " + std::to_string(segment_size);
    NetRig r(Fruit(), {.segment_size = segment_size});
    // Beyond the range the server's sets were sized for, and into segments it never saw.
    r.Editor().Insert(40, "Cherry", "Red cherry");
    r.Tick();
    r.Editor().Insert(70, "Apple", "Green apple");
    r.Editor().Edit(40, "Cherry", "Sour cherry");
    r.Tick();
    r.ExpectAsFreshBuild(context);
    EXPECT_TRUE(r.Client().IsCurrent()) << context;
  }
}

TEST(NetUpdate, RestartEmptiesAnAppliedQueueOnlyWhenNoOneElseHasItOpen) {
  NetRig r(Fruit(), {});
  r.Editor().Edit(1, "Green apple", "The apple is green");
  r.Tick();
  ASSERT_EQ(r.Queue().size(), 2u);
  // The client keeps the queue open: the restarted server shares it and keeps its rows.
  r.Server().Abort();
  EXPECT_FALSE(r.Server().Waiting());
  r.Server().Execute();
  EXPECT_EQ(r.Queue().size(), 2u);
  EXPECT_TRUE(r.Server().Waiting());

  // Pending requests survive a restart and are applied.
  r.Server().Abort();
  r.Editor().Edit(2, "Pear", "A ripe pear");
  r.ClientQueue().Close();
  r.Server().Execute();
  EXPECT_EQ(r.Queue().size(), 4u);
  EXPECT_TRUE(r.Client().IsCurrent());
  r.ExpectAsFreshBuild("pending at restart");

  // Alone with every row applied: the queue starts empty, and clients go on appending to it.
  r.Server().Abort();
  r.ClientQueue().Close();
  r.Server().Execute();
  EXPECT_TRUE(r.Queue().empty());
  EXPECT_FALSE(r.ServerQueue().Exclusive());
  r.Editor().Edit(4, "Plum", "Sweet plum");
  r.Tick();
  EXPECT_EQ(r.Queue().size(), 1u);
  r.ExpectAsFreshBuild("after emptying");
}

TEST(NetUpdate, QueueIsRecreatedWhenUnusableButNeverDroppedWhileBusy) {
  // A table of another shape becomes the queue, with the words table's word width.
  NetRig r(Fruit(), {.start = false});
  r.Rig().Exec("CREATE TABLE queue (lxWord TEXT, lxLocation INTEGER)");
  r.Rig().Exec("INSERT INTO queue VALUES ('APPLE', 1)");
  r.Server().Execute();
  EXPECT_EQ(r.Rig().Select("SELECT name, type, \"notnull\" FROM pragma_table_info('queue') ORDER BY cid"),
            (Rows{{"lxWord", "VARCHAR(20)", "1"},
                  {"lxLocation", "INTEGER", "1"},
                  {"lxUserID", "SMALLINT", "1"},
                  {"lxStatus", "INTEGER", "1"}}));
  EXPECT_TRUE(r.Queue().empty());

  // A queue that another program holds exclusively may be full of requests: the server fails.
  r.Server().Abort();
  r.Editor().Edit(1, "Green apple", "The apple is green");
  r.ClientQueue().Close();
  r.ServerQueue().Close();
  TSQLiteTable* holder = r.Table("queue");
  holder->SetExclusive(true);
  holder->Open();
  try {
    r.Server().Execute();
    ADD_FAILURE() << "served a queue held elsewhere";
  } catch (const EDatabaseError& e) {
    EXPECT_TRUE(e.Busy()) << e.what();
  }
  EXPECT_FALSE(r.Server().State().Contains(TEngineState::esUpdate));
  holder->Close();
  EXPECT_EQ(r.Queue().size(), 2u);
}

TEST(NetUpdate, ErrorsOfTheQueueAndItsRequests) {
  // No queue: client and server say so.
  NetRig r(Fruit(), {});
  r.Client().SetNetDataSet(nullptr);
  ExpectLexhoundError([&r] { r.Editor().Edit(1, "Green apple", "The apple is green"); },
                      kErrInvalidNetDataSet);
  EXPECT_FALSE(r.Client().IsCurrent());
  r.Server().Abort();
  r.Server().SetNetDataSet(nullptr);
  ExpectLexhoundError([&r] { r.Server().Execute(); }, kErrInvalidNetDataSet);
  // A queue that goes away is forgotten.
  TSQLiteTable* queue = r.Table("queue");
  r.Client().SetNetDataSet(queue);
  delete queue;
  EXPECT_EQ(r.Client().NetDataSet(), nullptr);

  // Location 0 has no negative: its request would read as the opposite one.
  NetRig zero({{0, "Zero", "nothing"}, {1, "One", "apple"}}, {});
  ExpectLexhoundError([&zero] { zero.Editor().Edit(0, "Zero", "apple"); }, kErrInvalidParameter);
  EXPECT_TRUE(zero.Queue().empty());
}

TEST(NetUpdate, FailingRequestsReachOnErrorWhileTheRestIsApplied) {
  NetRig r(Fruit(), {});
  // A word to clear that the index does not hold.
  r.Rig().Exec("INSERT INTO queue VALUES ('NOSUCHWORD', -2, 3, 0)");
  r.Editor().Edit(1, "Green apple", "The apple is green");
  std::vector<int> errors;
  r.Server().OnError = [&errors](TObject*, const std::exception& e) {
    const auto* lexhound = dynamic_cast<const ELexhound*>(&e);
    errors.push_back(lexhound != nullptr ? lexhound->ErrorCode() : -1);
  };
  r.Tick();
  EXPECT_EQ(errors, std::vector<int>{kErrDictionaryInvalidated});
  EXPECT_EQ(r.Rig().Select("SELECT count(*) FROM queue WHERE lxStatus = 0")[0][0], "0");
  EXPECT_TRUE(r.Client().IsCurrent());
  r.ExpectAsFreshBuild("after a failing request");

  // Without a handler the error ends the pass and the request stays pending.
  NetRig strict(Fruit(), {});
  strict.Server().Abort();
  strict.Rig().Exec("INSERT INTO queue VALUES ('NOSUCHWORD', -2, 3, 0)");
  ExpectLexhoundError([&strict] { strict.Server().Execute(); }, kErrDictionaryInvalidated);
  EXPECT_FALSE(strict.Server().State().Contains(TEngineState::esUpdate));
  EXPECT_EQ(strict.LastStatus(), 0);
}

// Random runs of edits, inserts and deletes through the client while the server ticks now and
// then; at the end the index equals a fresh build.
TEST(NetUpdate, RandomChangesThroughTheQueueKeepTheIndexAsAFreshBuild) {
  const std::vector<std::string> vocabulary = {"apple", "pear", "plum", "the",  "red",   "green", "ripe",
                                               "sweet", "sour", "tree", "leaf", "stone", "seed",  "juice"};
  struct Case {
    const char* name;
    NetRig::Options options;
  };
  const Case cases[] = {{"plain", {}},
                        {"server cache", {.server_cache = true}},
                        {"segmented", {.segment_size = 16}},
                        {"queue on its own connection", {.own_queue_connection = true}}};
  for (const Case& c : cases) {
    std::mt19937 random(20261215);
    auto text = [&random, &vocabulary](int words) {
      std::string s;
      for (int i = 0; i < words; ++i) s += (i > 0 ? " " : "") + vocabulary[random() % vocabulary.size()];
      return s;
    };
    std::vector<SQLiteRig::Doc> docs;
    std::set<std::int32_t> ids;
    for (std::int32_t id = 1; id <= 30; id += 1 + static_cast<std::int32_t>(random() % 2)) {
      docs.push_back({id, text(2), text(5)});
      ids.insert(id);
    }
    NetRig r(docs, c.options);
    RecordEditor editor = r.Editor();
    std::int32_t next_id = *ids.rbegin() + 1;
    for (int step = 0; step < 120; ++step) {
      const int kind = static_cast<int>(random() % 5);
      if (kind == 0 || ids.size() < 5) {
        editor.Insert(next_id, text(2), text(1 + static_cast<int>(random() % 6)));
        ids.insert(next_id);
        next_id += 1 + static_cast<std::int32_t>(random() % 4);
      } else if (kind == 1) {
        // Any record but the lowest, which cannot go without a rebuild.
        const std::int32_t id = *std::next(ids.begin(), 1 + static_cast<long>(random() % (ids.size() - 1)));
        editor.Delete(id);
        ids.erase(id);
      } else {
        const std::int32_t id = *std::next(ids.begin(), static_cast<long>(random() % ids.size()));
        editor.Edit(id, text(2), text(static_cast<int>(random() % 6)));
      }
      if (HasFailure()) return;
      if (random() % 10 == 0) r.Tick();
    }
    r.Tick();
    r.Tick();
    EXPECT_TRUE(r.Client().IsCurrent()) << c.name;
    r.ExpectAsFreshBuild(c.name);
  }
}

}  // namespace
}  // namespace lexhound::test
