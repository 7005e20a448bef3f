// The updater on real SQLite files: after any run of record inserts, edits and deletes, batches and
// cleared locations, the words table equals a fresh build of the text table as it then stands, row
// for row and byte for byte.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/lxConst.h"
#include "engine/lxUpdate.h"
#include "lxSQLiteFixture.h"

namespace lexhound::test {
namespace {

// An index kept by an updater beside the build rig's text table, and the means to compare it with
// a fresh build.
class UpdateRig {
  // Keeps an updater-aware table from reporting changes while it lives.
  struct Quiet {
    explicit Quiet(TlxSQLiteTable* table) : table_(table) {
      if (table_ != nullptr) table_->SetUpdatesEnabled(false);
    }
    ~Quiet() {
      if (table_ != nullptr) table_->SetUpdatesEnabled(true);
    }
    TlxSQLiteTable* table_;
  };

 public:
  struct Options {
    bool cache = false;
    bool delayed = false;
    std::int32_t segment_size = 0;
    bool word_pairs = false;
    std::int32_t transactions = 0;
    // The records are changed through an updater-aware table rather than told to the updater.
    bool aware = false;
  };

  UpdateRig(const std::vector<SQLiteRig::Doc>& docs, const Options& options) : rig_(docs), options_(options) {
    // Every posted row commits on its own: without waiting for the disk the runs take seconds.
    rig_.Exec("PRAGMA synchronous = OFF");
    TStringList omit;
    omit.Add("the");
    rig_.Make().SetOmitList(&omit);
    if (options.segment_size > 0) rig_.Make().SetSegmentSize(options.segment_size);
    rig_.Make().SetWordPairs(options.word_pairs);
    rig_.Make().Execute();

    TComponent& root = rig_.Root();
    text_ = MakeOwned<TlxTextSQLiteLink>(root);
    table_ = &rig_.TextTable();
    if (options.aware) {
      aware_ = MakeOwned<TlxSQLiteTable>(root);
      aware_->SetDatabase(&rig_.Db());
      aware_->SetTableName("docs");
      table_ = aware_;
    }
    text_->SetSQLiteTable(table_);
    words_table_ = MakeOwned<TSQLiteTable>(root);
    words_table_->SetDatabase(&rig_.Db());
    words_table_->SetTableName("words");
    words_ = MakeOwned<TlxWordsSQLiteLink>(root);
    words_->SetSQLiteTable(words_table_);
    words_->SetTransactions(options.transactions);
    update_ = MakeOwned<TlxUpdate>(root);
    update_->SetTextLink(text_);
    update_->SetWordsLink(words_);
    if (options.cache) {
      cache_ = MakeOwned<TlxCache>(root);
      // Small enough for the memory rule to compress and purge during a run.
      cache_->SetMemoryLimit(2);
      update_->SetCache(cache_);
      update_->SetDelayedWrites(options.delayed);
    }
    update_->Initialize();
    if (aware_ != nullptr) aware_->SetUpdater(update_);
  }

  TSQLiteTable& Table() { return *table_; }
  TlxSQLiteTable& Aware() { return *aware_; }
  TlxUpdate& Update() { return *update_; }
  SQLiteRig& Rig() { return rig_; }

  // Record changes as a dataset that reports them performs them (a table that reports its changes
  // tells the updater itself).
  RecordEditor Editor() { return RecordEditor(Table(), aware_ == nullptr ? update_ : nullptr); }
  bool Goto(std::int32_t id) { return Editor().Goto(id); }
  void Insert(std::int32_t id, const std::string& title, const std::string& body) { Editor().Insert(id, title, body); }
  void Edit(std::int32_t id, const std::string& title, const std::string& body) { Editor().Edit(id, title, body); }
  void Delete(std::int32_t id) { Editor().Delete(id); }
  // Records changed behind the updater's back, then told to it in a batch.
  void BatchAdd(std::int32_t id, const std::string& title, const std::string& body) {
    Quiet quiet(aware_);
    Table().Append();
    Table().FieldByName("id")->SetAsInteger(id);
    Table().FieldByName("title")->SetAsString(title);
    Table().FieldByName("body")->SetAsString(body);
    Table().Post();
    ASSERT_TRUE(Goto(id));
    update_->BatchAdd();
  }
  void BatchDelete(std::int32_t id) {
    Quiet quiet(aware_);
    ASSERT_TRUE(Goto(id));
    update_->BatchDelete();
    ASSERT_TRUE(Goto(id));
    Table().Delete();
  }
  void ClearLocations(const std::vector<std::int32_t>& ids) {
    Quiet quiet(aware_);
    const std::int32_t lowest = text_->GetMinIndex();
    TStBits locations(text_->GetMaxIndex() - lowest);
    for (std::int32_t id : ids) {
      locations.SetBit(id - lowest);
      ASSERT_TRUE(Goto(id));
      Table().Delete();
    }
    update_->FlushCache();
    update_->ClearLocations(&locations);
  }

  // The updated words table against a build of the text table as it stands now.
  void ExpectAsFreshBuild(const std::string& context) {
    update_->WriteCache();
    test::ExpectAsFreshBuild(rig_, "words", context, [this](TlxMake& make) {
      TStringList omit;
      omit.Add("the");
      make.SetOmitList(&omit);
      if (options_.segment_size > 0) make.SetSegmentSize(options_.segment_size);
      make.SetWordPairs(options_.word_pairs);
    });
  }

 private:
  SQLiteRig rig_;
  Options options_;
  TSQLiteTable* table_ = nullptr;
  TlxSQLiteTable* aware_ = nullptr;
  TlxTextSQLiteLink* text_ = nullptr;
  TSQLiteTable* words_table_ = nullptr;
  TlxWordsSQLiteLink* words_ = nullptr;
  TlxCache* cache_ = nullptr;
  TlxUpdate* update_ = nullptr;
};

TEST(Update, EditTouchesOnlyTheWordsThatDiffer) {
  UpdateRig r(Fruit(), {});
  auto row_of = [&r](const std::string& word) {
    return r.Rig().Select("SELECT rowid, quote(lxBytes) FROM words WHERE lxWord = '" + word + "'");
  };
  const auto apple_before = row_of("APPLE");
  r.Edit(1, "Green apple", "The apple is green");
  EXPECT_TRUE(row_of("RED").empty());  // its only record left it
  EXPECT_EQ(row_of("APPLE"), apple_before);
  EXPECT_EQ(r.Rig().Select("SELECT count(*) FROM words WHERE lxWord = 'THE'")[0][0], "0");
  r.ExpectAsFreshBuild("edit");
}

TEST(Update, RecordErrors) {
  UpdateRig r(Fruit(), {});
  // The lowest record cannot go without the index being rebuilt: its words are cleared first.
  ExpectLexhoundError([&r] { r.Delete(1); }, kErrDictionaryInvalidated);
  EXPECT_EQ(r.Update().Action(), TUpdateAction::uaNone);
  EXPECT_TRUE(r.Rig().Select("SELECT 1 FROM words WHERE lxWord = 'RED'").empty());
  // Nor may a record come below it.
  UpdateRig below(Fruit(), {});
  ExpectLexhoundError([&below] { below.Insert(0, "Below", "lowest"); }, kErrDictionaryInvalidated);
  EXPECT_EQ(below.Update().Action(), TUpdateAction::uaNone);
}

TEST(Update, WordToClearThatTheIndexLacks) {
  UpdateRig r(Fruit(), {});
  r.Rig().Exec("DELETE FROM words WHERE lxWord = 'PLUM'");
  ExpectLexhoundError([&r] { r.Delete(4); }, kErrDictionaryInvalidated);
  EXPECT_EQ(r.Update().Action(), TUpdateAction::uaNone);
  EXPECT_FALSE(r.Update().State().Contains(TEngineState::esUpdate));
}

TEST(Update, MissingLinks) {
  TComponent root;
  TlxUpdate& update = *MakeOwned<TlxUpdate>(root);
  ExpectLexhoundError([&update] { update.ReadProperties(); }, kErrTextLinkNotAssigned);
  update.SetTextLink(MakeOwned<TlxTextSQLiteLink>(root));
  ExpectLexhoundError([&update] { update.ReadProperties(); }, kErrWordsLinkNotAssigned);
}

TEST(Update, DelayedWritesWaitForTheCache) {
  UpdateRig r(Fruit(), {.cache = true, .delayed = true});
  const auto before = StoredRows(r.Rig(), "words");
  r.Insert(9, "Cherry", "Cherries are red");
  // Words are only added: an emptied word's row would go at once.
  r.Edit(2, "Green pear", "A pear, green, ripe and hard");
  EXPECT_EQ(StoredRows(r.Rig(), "words"), before);
  r.Update().SetDelayedWrites(false);
  EXPECT_NE(StoredRows(r.Rig(), "words"), before);
  r.ExpectAsFreshBuild("after switching delayed writes off");
}

TEST(Update, CancelledEditThenDelete) {
  UpdateRig r(Fruit(), {});
  ASSERT_TRUE(r.Goto(2));
  r.Update().BeforeEdit();
  r.Table().Edit();
  r.Table().FieldByName("title")->SetAsString("Changed");
  r.Table().Cancel();
  r.Update().AfterCancel();
  r.Delete(2);
  r.ExpectAsFreshBuild("cancelled edit, then delete");
}

// An updater that notes each record event it hears, before handling it.
class NotingUpdate : public TlxUpdate {
 public:
  explicit NotingUpdate(TComponent* owner, std::vector<std::string>& log) : TlxUpdate(owner), log_(log) {}
  void BeforeInsert() override { Note("updater BeforeInsert", [this] { TlxUpdate::BeforeInsert(); }); }
  void BeforeEdit() override { Note("updater BeforeEdit", [this] { TlxUpdate::BeforeEdit(); }); }
  void AfterPost() override { Note("updater AfterPost", [this] { TlxUpdate::AfterPost(); }); }
  void BeforeDelete() override { Note("updater BeforeDelete", [this] { TlxUpdate::BeforeDelete(); }); }
  void AfterDelete() override { Note("updater AfterDelete", [this] { TlxUpdate::AfterDelete(); }); }
  void AfterCancel() override { Note("updater AfterCancel", [this] { TlxUpdate::AfterCancel(); }); }

 private:
  void Note(const char* what, const std::function<void()>& handle) {
    log_.emplace_back(what);
    handle();
  }
  std::vector<std::string>& log_;
};

TEST(UpdaterAwareTable, ForwardsAroundTheApplicationsHandlers) {
  UpdateRig r(Fruit(), {.aware = true});
  std::vector<std::string> log;
  NotingUpdate& noting = *MakeOwned<NotingUpdate>(r.Rig().Root(), log);
  noting.SetTextLink(r.Update().TextLink());
  noting.SetWordsLink(r.Update().WordsLink());
  noting.Initialize();
  TlxSQLiteTable& table = r.Aware();
  table.SetUpdater(&noting);
  auto note = [&log](const char* what) { return [&log, what](TDataSet&) { log.emplace_back(what); }; };
  table.BeforeInsert = note("app BeforeInsert");
  table.BeforeEdit = note("app BeforeEdit");
  table.AfterPost = note("app AfterPost");
  table.BeforeDelete = note("app BeforeDelete");
  table.AfterDelete = note("app AfterDelete");
  table.AfterCancel = note("app AfterCancel");
  table.AfterUpdate() = [&log](TObject*) { log.emplace_back("AfterUpdate"); };

  struct Case {
    const char* name;
    std::function<void()> change;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"insert", [&r] { r.Insert(7, "Fig", "A fig"); },
       {"updater BeforeInsert", "app BeforeInsert", "app AfterPost", "updater AfterPost", "AfterUpdate"}},
      {"edit", [&r] { r.Edit(2, "Pear", "A pear"); },
       {"updater BeforeEdit", "app BeforeEdit", "app AfterPost", "updater AfterPost", "AfterUpdate"}},
      {"delete", [&r] { r.Delete(4); },
       {"updater BeforeDelete", "app BeforeDelete", "app AfterDelete", "updater AfterDelete", "AfterUpdate"}},
      {"cancelled edit",
       [&r] {
         ASSERT_TRUE(r.Goto(5));
         r.Table().Edit();
         r.Table().Cancel();
       },
       {"updater BeforeEdit", "app BeforeEdit", "updater AfterCancel", "app AfterCancel"}},
      {"updates disabled",
       [&r, &table] {
         table.SetUpdatesEnabled(false);
         r.Edit(5, "Banana", "Bananas");
         table.SetUpdatesEnabled(true);
       },
       {"app BeforeEdit", "app AfterPost"}},
  };
  for (const Case& c : cases) {
    log.clear();
    c.change();
    EXPECT_EQ(log, c.expected) << c.name;
  }
  // Without an updater nothing is forwarded, whatever UpdatesEnabled says; a freed updater is let go.
  delete &noting;
  EXPECT_EQ(table.Updater(), nullptr);
  log.clear();
  r.Edit(5, "Banana", "Yellow bananas");
  EXPECT_EQ(log, (std::vector<std::string>{"app BeforeEdit", "app AfterPost"}));
}

// An update display as the notify message sees it.
class Listener : public TComponent, public TlxUpdateListener {
 public:
  explicit Listener(TComponent* owner) : TComponent(owner) {}
  void UpdateEvent(TObject*) override { ++updates; }
  void SetUpdater(TlxBaseUpdate* value) override { updater = value; }
  int updates = 0;
  TlxBaseUpdate* updater = nullptr;
};

TEST(UpdaterAwareTable, AnswersTheNotifyMessageOnce) {
  UpdateRig r(Fruit(), {.aware = true});
  Listener& first = *MakeOwned<Listener>(r.Rig().Root());
  Listener& second = *MakeOwned<Listener>(r.Rig().Root());
  auto send = [&r](Listener& sender) {
    TMessage message{kNotifyDataSetMessage, 0, reinterpret_cast<std::intptr_t>(static_cast<TObject*>(&sender)), 0};
    r.Aware().Dispatch(message);
    return message.Result;
  };
  EXPECT_EQ(send(first), 1);
  EXPECT_EQ(first.updater, &r.Update());
  EXPECT_EQ(send(second), 0);  // the first display keeps the table
  EXPECT_EQ(second.updater, nullptr);
  r.Edit(2, "Pear", "A ripe pear");
  EXPECT_EQ(first.updates, 1);
  EXPECT_EQ(second.updates, 0);
  // The handler goes with its display; another may take the table then.
  delete &first;
  r.Edit(2, "Pear", "A hard pear");
  EXPECT_EQ(send(second), 1);
}

TEST(UpdaterAwareTable, ARecordAndItsIndexChangeTogether) {
  UpdateRig r(Fruit(), {.aware = true});
  const auto index_before = StoredRows(r.Rig(), "words");
  // The updater refuses to let the lowest record go: the delete is undone with the cleared words.
  ExpectLexhoundError([&r] { r.Delete(1); }, kErrDictionaryInvalidated);
  EXPECT_EQ(r.Rig().Select("SELECT title FROM docs WHERE id = 1"), (std::vector<std::vector<std::string>>{{"Red apple"}}));
  EXPECT_EQ(StoredRows(r.Rig(), "words"), index_before);
  EXPECT_FALSE(r.Rig().Db().InTransaction());
  // A failing write of the record ends the transaction begun for it; the index is untouched.
  r.Rig().Exec("CREATE TRIGGER refuse BEFORE UPDATE ON docs WHEN NEW.title = 'Refused' BEGIN "
               "SELECT RAISE(ABORT, 'refused'); END");
  ASSERT_TRUE(r.Goto(2));
  r.Table().Edit();
  r.Table().FieldByName("title")->SetAsString("Refused");
  EXPECT_THROW(r.Table().Post(), EDatabaseError);
  r.Table().Cancel();
  EXPECT_FALSE(r.Rig().Db().InTransaction());
  EXPECT_EQ(StoredRows(r.Rig(), "words"), index_before);
  // Inside the application's own transaction the table commits nothing itself.
  r.Rig().Db().StartTransaction();
  r.Edit(2, "Pear", "A pear");
  EXPECT_TRUE(r.Rig().Db().InTransaction());
  r.Rig().Db().Rollback();
  EXPECT_EQ(StoredRows(r.Rig(), "words"), index_before);
  r.Edit(5, "Banana", "Bananas, green ones");
  r.ExpectAsFreshBuild("after the refused changes");
}

// Edits records through an updater-aware table of its own connection until it is killed.
[[noreturn]] void EditUntilKilled(const std::string& path, unsigned seed) {
  TComponent root;
  auto* db = MakeOwned<TSQLiteDatabase>(root);
  db->SetDatabaseName(path);
  auto* table = MakeOwned<TlxSQLiteTable>(root);
  table->SetDatabase(db);
  table->SetTableName("docs");
  auto* text = MakeOwned<TlxTextSQLiteLink>(root);
  text->SetSQLiteTable(table);
  auto* words_table = MakeOwned<TSQLiteTable>(root);
  words_table->SetDatabase(db);
  words_table->SetTableName("words");
  auto* words = MakeOwned<TlxWordsSQLiteLink>(root);
  words->SetSQLiteTable(words_table);
  auto* update = MakeOwned<TlxUpdate>(root);
  update->SetTextLink(text);
  update->SetWordsLink(words);
  update->Initialize();
  table->SetUpdater(update);
  table->Open();
  std::mt19937 random(seed);
  const char* vocabulary[] = {"apple", "pear", "plum", "red", "green", "ripe", "sweet", "sour", "tree", "leaf"};
  auto text_of = [&random, &vocabulary](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += std::string(i > 0 ? " " : "") + vocabulary[random() % 10];
    return s;
  };
  for (std::int32_t next = 100;; ++next) {
    const std::int32_t id = 2 + static_cast<std::int32_t>(random() % 4);
    if (table->Locate("id", {TValue(static_cast<std::int64_t>(id))})) {
      table->Edit();
      table->FieldByName("body")->SetAsString(text_of(1 + static_cast<int>(random() % 6)));
      table->Post();
    }
    table->Append();
    table->FieldByName("id")->SetAsInteger(next);
    table->FieldByName("body")->SetAsString(text_of(3));
    table->Post();
    if (next % 3 == 0) table->Delete();
  }
}

TEST(UpdaterAwareTable, AProcessKilledMidEditLeavesTableAndIndexInAgreement) {
  for (unsigned seed : {1u, 2u, 3u}) {
    UpdateRig r(Fruit(), {});
    r.Rig().Exec("PRAGMA synchronous = FULL");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) EditUntilKilled(r.Rig().Path(), seed);
    std::mt19937 random(seed);
    std::this_thread::sleep_for(std::chrono::milliseconds(300 + random() % 700));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the editing process ended on its own: " << status;
    EXPECT_GT(std::stoi(r.Rig().Select("SELECT count(*) FROM docs")[0][0]), 4) << "nothing was edited";
    r.ExpectAsFreshBuild("killed after seed " + std::to_string(seed));
  }
}

// Random runs of every kind of change; after each run the index equals a fresh build.
TEST(Update, RandomChangesKeepTheIndexAsAFreshBuild) {
  const std::vector<std::string> vocabulary = {"apple", "pear",  "plum", "the",   "red",   "green", "ripe",
                                               "sweet", "sour",  "tree", "leaf",  "stone", "seed",  "juice",
                                               "a",     "juicy", "big",  "small", "old",   "new"};
  struct Case {
    const char* name;
    UpdateRig::Options options;
    // Between neighbouring records: far apart, the words' sets are short element lists within a
    // large range, which a cached updater changes as lists.
    std::int32_t spacing = 1;
  };
  const Case cases[] = {
      {"plain", {}},
      {"cache", {.cache = true}},
      {"cache delayed", {.cache = true, .delayed = true}},
      {"segmented", {.segment_size = 16}},
      {"segmented cache delayed", {.cache = true, .delayed = true, .segment_size = 16}},
      {"word pairs, transactions", {.word_pairs = true, .transactions = 3}},
      {"updater-aware table", {.cache = true, .aware = true}},
      {"sparse cache", {.cache = true}, 997},
      {"sparse cache delayed", {.cache = true, .delayed = true}, 997},
      {"sparse segmented cache delayed", {.cache = true, .delayed = true, .segment_size = 16384}, 997},
  };
  for (const Case& c : cases) {
    std::mt19937 random(20261215);
    auto text = [&random, &vocabulary](int words) {
      std::string s;
      for (int i = 0; i < words; ++i) {
        if (i > 0) s += ' ';
        s += vocabulary[random() % vocabulary.size()];
      }
      return s;
    };
    std::vector<SQLiteRig::Doc> docs;
    std::set<std::int32_t> ids;
    for (std::int32_t id = 1; id <= 40 * c.spacing; id += c.spacing * (1 + static_cast<std::int32_t>(random() % 2))) {
      docs.push_back({id, text(2), text(6)});
      ids.insert(id);
    }
    UpdateRig r(docs, c.options);
    std::int32_t next_id = *ids.rbegin() + 1;
    // Any record but the lowest, which cannot go without a rebuild.
    auto some_record = [&random, &ids] {
      auto it = std::next(ids.begin(), 1 + static_cast<long>(random() % (ids.size() - 1)));
      return *it;
    };
    for (int step = 0; step < 150; ++step) {
      const int kind = static_cast<int>(random() % 7);
      const std::string context = std::string(c.name) + " step " + std::to_string(step);
      if (kind == 0 || ids.size() < 5) {
        // Mostly above the highest record, sometimes into a gap.
        std::int32_t id = next_id + c.spacing * static_cast<std::int32_t>(random() % 3);
        while (ids.count(id) > 0) ++id;
        r.Insert(id, text(2), text(1 + static_cast<int>(random() % 8)));
        ids.insert(id);
        next_id = std::max(next_id, id + 1);
      } else if (kind <= 2) {
        r.Edit(some_record(), text(2), text(static_cast<int>(random() % 8)));
      } else if (kind == 3) {
        const std::int32_t id = some_record();
        r.Delete(id);
        ids.erase(id);
      } else if (kind == 4) {
        const std::int32_t id = next_id;
        next_id += c.spacing;
        r.BatchAdd(id, text(1), text(5));
        ids.insert(id);
      } else if (kind == 5) {
        const std::int32_t id = some_record();
        r.BatchDelete(id);
        ids.erase(id);
      } else if (ids.size() > 8) {
        std::vector<std::int32_t> gone = {some_record()};
        const std::int32_t other = some_record();
        if (other != gone[0]) gone.push_back(other);
        r.ClearLocations(gone);
        for (std::int32_t id : gone) ids.erase(id);
      }
      if (HasFailure()) return;
      if (step % 50 == 49) r.ExpectAsFreshBuild(context);
    }
  }
}

}  // namespace
}  // namespace lexhound::test
