// Firebird through the InterBase Objects components: a walk that lets go of the rows it has passed,
// and live results, edited through the application's update object or the statements the key
// relation gives.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "data/DBError.h"
#include "data/fb/IBOQuery.h"
#include "support/TestSupport.h"

namespace lexhound::test {
namespace {

class IBOQuery : public ::testing::Test {
 protected:
  void SetUp() override {
    LEXHOUND_REQUIRE_FB();
    static int counter = 0;
    file_ = FbFolder() + "/lxibo_" + std::to_string(::getpid()) + "_" + std::to_string(++counter) + ".fdb";
    std::remove(file_.c_str());
    db_.SetDatabaseName(file_);
    db_.Params().Add("user_name=SYSDBA");
    db_.CreateDatabase();
    db_.ExecuteDirect("CREATE TABLE items (id INTEGER NOT NULL PRIMARY KEY, word VARCHAR(20))");
    db_.ExecuteDirect("CREATE TABLE notes (word VARCHAR(20))");
    for (int id = 1; id <= 10; ++id)
      db_.ExecuteDirect("INSERT INTO items VALUES (" + std::to_string(id) + ", 'w" + std::to_string(id) + "')");
  }
  void TearDown() override {
    if (file_.empty()) return;
    db_.Close();
    std::remove(file_.c_str());
  }

  std::string Words(const std::string& table) {
    TIBOQuery query;
    query.SetDatabase(&db_);
    query.SQL().SetText("SELECT word FROM " + table + " ORDER BY word");
    std::string words;
    for (query.Open(); !query.Eof(); query.Next()) words += query.Fields(0)->AsString() + " ";
    return words;
  }

  std::string file_;
  TIBODatabase db_;
};

TEST_F(IBOQuery, AWalkThatLetsGoOfThePassedRowsGoesOnButNotBack) {
  TIBOQuery query;
  query.SetDatabase(&db_);
  query.SQL().SetText("SELECT id FROM items ORDER BY id");
  query.Open();
  const TBookmark first = query.GetBookmark();
  EXPECT_EQ(query.BufferedRows(), 10);
  for (int i = 0; i < 4; ++i) query.Next();
  query.ReleaseBuffers();
  EXPECT_EQ(query.BufferedRows(), 6);
  EXPECT_FALSE(query.BookmarkValid(first));
  query.Prior();
  EXPECT_TRUE(query.Bof());
  EXPECT_EQ(query.Fields(0)->AsInteger(), 5);
  query.Last();
  EXPECT_EQ(query.Fields(0)->AsInteger(), 10);
  query.First();
  EXPECT_EQ(query.Fields(0)->AsInteger(), 5);
  int rows = 0;
  for (; !query.Eof(); query.Next()) ++rows;
  EXPECT_EQ(rows, 6);
  // Opening again reads the whole result.
  query.Close();
  query.Open();
  EXPECT_EQ(query.BufferedRows(), 10);
}

TEST_F(IBOQuery, OnlyALiveResultIsEditedAndItsKeyRelationGivesTheStatements) {
  TIBOQuery query;
  query.SetDatabase(&db_);
  query.SQL().SetText("SELECT * FROM items WHERE id <= 3 ORDER BY id");
  query.SetKeyRelation("items");
  query.Open();
  EXPECT_THROW(query.Edit(), EDatabaseError);
  query.SetRequestLive(true);
  query.Edit();
  query.FieldByName("word")->SetAsString("changed");
  query.Post();
  query.Next();
  query.Delete();
  query.Append();
  query.FieldByName("id")->SetAsInteger(11);
  query.FieldByName("word")->SetAsString("added");
  query.Post();
  EXPECT_EQ(Words("items"), "added changed w10 w3 w4 w5 w6 w7 w8 w9 ");
  // A read-only result is not edited, live or not.
  query.SetReadOnly(true);
  query.First();
  EXPECT_THROW(query.Edit(), EDatabaseError);

  // Without a primary key rows are only added: a change or a delete could hit more than its row.
  TIBOQuery notes;
  notes.SetDatabase(&db_);
  notes.SQL().SetText("SELECT * FROM notes");
  notes.SetKeyRelation("notes");
  notes.SetRequestLive(true);
  notes.Open();
  notes.Append();
  notes.FieldByName("word")->SetAsString("kept");
  notes.Post();
  notes.Edit();
  notes.FieldByName("word")->SetAsString("lost");
  EXPECT_THROW(notes.Post(), EDatabaseError);
  notes.Cancel();
  EXPECT_THROW(notes.Delete(), EDatabaseError);
  EXPECT_EQ(Words("notes"), "kept ");
}

}  // namespace
}  // namespace lexhound::test
