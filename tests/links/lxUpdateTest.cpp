// The updater on real SQLite files: after any run of record inserts, edits and deletes, batches and
// cleared locations, the words table equals a fresh build of the text table as it then stands, row
// for row and byte for byte.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/lxConst.h"
#include "engine/lxUpdate.h"
#include "lxSQLiteFixture.h"

namespace lexhound::test {
namespace {

template <typename F>
void ExpectLexhoundError(F&& f, int code) {
  try {
    f();
    ADD_FAILURE() << "no error, expected " << code;
  } catch (const ELexhound& e) {
    EXPECT_EQ(e.ErrorCode(), code) << e.what();
    EXPECT_EQ(e.what(), LexhoundMessage(code));
  }
}

// An index kept by an updater beside the build rig's text table, and the means to compare it with
// a fresh build.
class UpdateRig {
 public:
  struct Options {
    bool cache = false;
    bool delayed = false;
    std::int32_t segment_size = 0;
    bool word_pairs = false;
    std::int32_t transactions = 0;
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
    text_->SetSQLiteTable(&rig_.TextTable());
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
  }

  TSQLiteTable& Table() { return rig_.TextTable(); }
  TlxUpdate& Update() { return *update_; }
  SQLiteRig& Rig() { return rig_; }

  bool Goto(std::int32_t id) { return Table().Locate("id", {TValue(static_cast<std::int64_t>(id))}); }

  // Record changes as a dataset that reports them performs them.
  void Insert(std::int32_t id, const std::string& title, const std::string& body) {
    update_->BeforeInsert();
    Table().Append();
    Table().FieldByName("id")->SetAsInteger(id);
    Table().FieldByName("title")->SetAsString(title);
    Table().FieldByName("body")->SetAsString(body);
    Table().Post();
    update_->AfterPost();
  }
  void Edit(std::int32_t id, const std::string& title, const std::string& body) {
    ASSERT_TRUE(Goto(id));
    update_->BeforeEdit();
    Table().Edit();
    Table().FieldByName("title")->SetAsString(title);
    Table().FieldByName("body")->SetAsString(body);
    Table().Post();
    update_->AfterPost();
  }
  void Delete(std::int32_t id) {
    ASSERT_TRUE(Goto(id));
    update_->BeforeDelete();
    Table().Delete();
    update_->AfterDelete();
  }
  // Records changed behind the updater's back, then told to it in a batch.
  void BatchAdd(std::int32_t id, const std::string& title, const std::string& body) {
    Table().Append();
    Table().FieldByName("id")->SetAsInteger(id);
    Table().FieldByName("title")->SetAsString(title);
    Table().FieldByName("body")->SetAsString(body);
    Table().Post();
    ASSERT_TRUE(Goto(id));
    update_->BatchAdd();
  }
  void BatchDelete(std::int32_t id) {
    ASSERT_TRUE(Goto(id));
    update_->BatchDelete();
    ASSERT_TRUE(Goto(id));
    Table().Delete();
  }
  void ClearLocations(const std::vector<std::int32_t>& ids) {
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
  TlxTextSQLiteLink* text_ = nullptr;
  TSQLiteTable* words_table_ = nullptr;
  TlxWordsSQLiteLink* words_ = nullptr;
  TlxCache* cache_ = nullptr;
  TlxUpdate* update_ = nullptr;
};

std::vector<SQLiteRig::Doc> Fruit() {
  return {{1, "Red apple", "The apple is red"},
          {2, "Green pear", "A pear, green and ripe"},
          {4, "Plum", "The plum the plum"},
          {5, "Yellow banana", "Bananas are yellow"}};
}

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

// Random runs of every kind of change; after each run the index equals a fresh build.
TEST(Update, RandomChangesKeepTheIndexAsAFreshBuild) {
  const std::vector<std::string> vocabulary = {"apple", "pear",  "plum", "the",   "red",   "green", "ripe",
                                               "sweet", "sour",  "tree", "leaf",  "stone", "seed",  "juice",
                                               "a",     "juicy", "big",  "small", "old",   "new"};
  struct Case {
    const char* name;
    UpdateRig::Options options;
  };
  const Case cases[] = {
      {"plain", {}},
      {"cache", {.cache = true}},
      {"cache delayed", {.cache = true, .delayed = true}},
      {"segmented", {.segment_size = 16}},
      {"segmented cache delayed", {.cache = true, .delayed = true, .segment_size = 16}},
      {"word pairs, transactions", {.word_pairs = true, .transactions = 3}},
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
    for (std::int32_t id = 1; id <= 40; id += 1 + static_cast<std::int32_t>(random() % 2)) {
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
        std::int32_t id = next_id + static_cast<std::int32_t>(random() % 3);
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
        const std::int32_t id = next_id++;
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
