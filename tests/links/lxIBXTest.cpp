// The InterBase Express driver on Firebird, beyond the conformance suite: the update object an
// update needs, the transaction object a build starts and commits retaining, and the field list.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/fb/Query.h"
#include "drivers/lxIBX/lxIBX.h"
#include "engine/lxCache.h"
#include "engine/lxConst.h"
#include "engine/lxMake.h"
#include "engine/lxUpdate.h"
#include "links/DriverContexts.h"
#include "support/TestSupport.h"

namespace lexhound::test {
namespace {

class IBXDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    LEXHOUND_REQUIRE_FB();
    for (const TDriverEntry& entry : DriverEntries())
      if (entry.name == "IBX") context_ = entry.open();
    ASSERT_NE(context_, nullptr);
    Exec("CREATE TABLE docs (id INTEGER PRIMARY KEY, title VARCHAR(60), body BLOB SUB_TYPE TEXT)");
    Exec("INSERT INTO docs VALUES (1, 'Horse and cart', 'The grey horse pulled the cart')");
    Exec("INSERT INTO docs VALUES (2, 'Sailing ship', 'A ship crossed the grey sea')");
  }

  void Exec(const std::string& sql) { context_->Connection().ExecuteDirect(sql); }
  TIBDatabase& Database() { return dynamic_cast<TIBDatabase&>(context_->Connection()); }

  TlxCustomWordsIBXLink& WordsLink(TComponent& owner, bool make) {
    return dynamic_cast<TlxCustomWordsIBXLink&>(*context_->NewWordsLink(owner, "words", make));
  }

  // A build of docs into words with the given batch size; returns the build's words link.
  TlxCustomWordsIBXLink& Make(TComponent& owner, std::int32_t transactions) {
    TlxCustomWordsIBXLink& words = WordsLink(owner, true);
    words.SetTransactions(transactions);
    NewDocsMake(owner, *context_, words).Execute();
    return words;
  }

  // Words rows as another connection sees them: only what was committed.
  std::int64_t CommittedRows() {
    TIBDatabase other;
    other.SetDatabaseName(Database().DatabaseName());
    other.Params().Add("user_name=SYSDBA");
    TIBQuery query;
    query.SetDatabase(&other);
    query.SQL().SetText("SELECT COUNT(*) FROM words");
    query.Open();
    return query.Fields(0)->AsLargeInt();
  }

  std::unique_ptr<TDriverContext> context_;
};

TEST_F(IBXDriver, BuildStartsAndCommitsRetainingTheQueryTransactionOnlyWithTransactions) {
  struct Case {
    std::int32_t transactions;
    bool left_active;
  };
  for (const Case c : {Case{0, false}, Case{1, true}, Case{50, true}}) {
    SCOPED_TRACE(c.transactions);
    TComponent owner;
    TlxCustomWordsIBXLink& words = Make(owner, c.transactions);
    TIBTransaction& transaction = *words.IBQuery()->Transaction();
    // Commit retaining keeps the transaction, and its context, open after the build.
    EXPECT_EQ(transaction.InTransaction(), c.left_active);
    // Every row is committed either way: another connection sees the whole index.
    EXPECT_GT(CommittedRows(), 10);
    if (transaction.InTransaction()) transaction.Commit();
  }
}

TEST_F(IBXDriver, UpdateNeedsTheQueryUpdateObjectAndFillsOnlyAnEmptyOne) {
  {
    TComponent owner;
    Make(owner, 0);
  }
  // Without an update object the update start fails before anything changes.
  {
    TComponent owner;
    TlxCustomWordsIBXLink& words = WordsLink(owner, false);
    words.IBQuery()->SetUpdateObject(nullptr);
    auto* update = MakeOwned<TlxUpdate>(owner);
    update->SetTextLink(context_->NewTextLink(owner, "docs", false));
    update->SetWordsLink(&words);
    update->SetCache(MakeOwned<TlxCache>(owner));
    try {
      update->Initialize();
      FAIL() << "the update started without an update object";
    } catch (const ELexhound& e) {
      EXPECT_EQ(e.ErrorCode(), kErrInvalidParameter);
      EXPECT_STREQ(e.what(), "Invalid parameter");
    }
  }
  const std::string own_modify = "UPDATE words SET lxCount = :lxCount WHERE lxWord = :OLD_lxWord";
  for (const bool filled : {false, true}) {
    SCOPED_TRACE(filled);
    TComponent owner;
    TlxCustomWordsIBXLink& words = WordsLink(owner, false);
    TUpdateSQL& updates = *words.IBQuery()->UpdateObject();
    if (filled) updates.ModifySQL().SetText(own_modify);
    TlxTextDataSetLink* text = context_->NewTextLink(owner, "docs", false);
    auto* update = MakeOwned<TlxUpdate>(owner);
    update->SetTextLink(text);
    update->SetWordsLink(&words);
    update->SetCache(MakeOwned<TlxCache>(owner));
    update->Initialize();
    if (filled) {
      EXPECT_EQ(updates.ModifySQL().Text(), own_modify + "\n");
      EXPECT_EQ(updates.InsertSQL().Count(), 0);
    } else {
      EXPECT_NE(updates.ModifySQL().Text().find("UPDATE words"), std::string::npos)
          << updates.ModifySQL().Text();
      EXPECT_NE(updates.InsertSQL().Text().find("INSERT INTO words"), std::string::npos);
      EXPECT_NE(updates.DeleteSQL().Text().find("DELETE FROM words"), std::string::npos);
      // The filled statements serve an update: a changed record reaches the index.
      Exec("UPDATE docs SET body = 'A zebra crossed the grey sea' WHERE id = 2");
      ASSERT_TRUE(text->GotoLocation(2));
      update->BatchAdd();
      TIBQuery check;
      check.SetDatabase(&Database());
      check.SQL().SetText("SELECT COUNT(*) FROM words WHERE lxWord = 'ZEBRA'");
      check.Open();
      EXPECT_EQ(check.Fields(0)->AsLargeInt(), 1);
    }
  }
}

TEST_F(IBXDriver, TextLinkListsTheColumnsOfItsTableAndNoIndexes) {
  TComponent owner;
  TlxTextDataSetLink* text = context_->NewTextLink(owner, "docs", true);
  TStringList fields;
  text->GetFieldNames(fields);
  EXPECT_EQ(fields.CommaText(), "ID,TITLE,BODY");
  TStringList indexes{"stale"};
  text->GetIndexNames(indexes, true);
  EXPECT_EQ(indexes.Count(), 0);
  EXPECT_EQ(text->GetDataSetInfo(diDatabaseName), Database().DatabaseName());
}

}  // namespace
}  // namespace lexhound::test
