/*
 * Builds an index of four docs rows through the SQLite make-side links, then reads it back through
 * the search-side links on the same two tables. SetUp fills docs and builds the index, and a test
 * may rebuild it, for instance with every set stored as a blob. Search wires a TTestEngine to
 * fresh text and words links under esSearch, runs the given reader, then clears the state and
 * unwires everything. Locations turns the bits read for one word into a comma-separated list of
 * document IDs. The corrupt-row test damages one stored row, checks the error its read raises,
 * checks that other words still read, and checks that the database is unchanged.
 */
#include <gtest/gtest.h>

#include "drivers/lxSQLite/lxSQLite.h"
#include "engine/lxBits.h"
#include "engine/lxCache.h"
#include "engine/lxMake.h"
#include "links/LinksFixture.h"

namespace lexhound::test {
namespace {

using S = TEngineState;

// A build through the SQLite driver's links, then reads through its search-side links: the stored
// sets, the properties record and the corrupt-row checks, on one real database file.
class EndToEnd : public TDatabaseFixture {
 protected:
  void SetUp() override {
    Exec("CREATE TABLE docs (ID INTEGER, TITLE VARCHAR(40), BODY TEXT)");
    Exec("INSERT INTO docs VALUES (10, 'red apple', 'a red fruit'), (11, 'green apple', NULL), "
         "(12, 'banana', 'yellow fruit'), (15, 'red cherry', 'small red fruit')");
    docs_ = NewTable("docs");
    words_table_ = NewTable("words");
    // Built here, so every test starts from a fresh index.
    BuildIndex();
  }
  // `blob_only`: every stored set in lxBlob instead of the driver's default lxBytes.
  void BuildIndex(bool blob_only = false) {
    auto make = std::make_unique<TlxMake>();
    auto cache = std::make_unique<TlxCache>();
    auto text = std::make_unique<TlxMakeTextSQLiteLink>();
    auto words = std::make_unique<TlxMakeWordsSQLiteLink>();
    text->SetSQLiteTable(docs_.get());
    text->SetFieldNames(TStringList{"TITLE", "BODY"});
    text->SetIndexFieldName("ID");
    words->SetSQLiteTable(words_table_.get());
    if (blob_only) words->SetBlobFieldSize(100);
    make->SetCache(cache.get());
    make->SetTextLink(text.get());
    make->SetWordsLink(words.get());
    make->Execute();
    // Locals are destroyed in reverse order, which would destroy the links before make; releasing
    // make first means it never outlives the links it points at.
    make.reset();
    // Closes the words table, so the search-side links open it themselves.
    words->Close();
  }
  void TearDown() override {
    // Releases the words table before docs, ahead of the fixture's own teardown.
    words_table_.reset();
    docs_.reset();
  }

  // A reading engine wired to the search-side links; `read` runs while esSearch is set.
  void Search(const std::function<void(TTestEngine&, TlxWordsSQLiteLink&)>& read) {
    TTestEngine engine;
    TlxBits bits;
    TlxTextSQLiteLink text;
    TlxWordsSQLiteLink words;
    text.SetSQLiteTable(docs_.get());
    words.SetSQLiteTable(words_table_.get());
    engine.SetBits(&bits);
    engine.SetTextLink(&text);
    engine.SetWordsLink(&words);
    engine.SetState({S::esSearch});
    read(engine, words);
    // The state is cleared before the links are unwired, and the links are unwired before these
    // locals are destroyed.
    engine.SetState({});
    engine.SetWordsLink(nullptr);
    engine.SetTextLink(nullptr);
    engine.SetBits(nullptr);
  }

  std::string Locations(TTestEngine& engine, TlxWordsSQLiteLink& words, const std::string& word) {
    // Returns "none" when the word has no row. Otherwise ReadBits loads that word's set into the
    // engine's bits.
    if (!words.GotoWord(word, -1, true)) return "none";
    engine.ReadBits();
    TlxBits* bits = dynamic_cast<TlxBits*>(engine.Bits());
    std::string s;
    for (int i = 0; i < bits->GetCapacity(); ++i) {
      // Bit i stands for location i + 10, since 10 is the lowest ID. For example, bits 0 and 5
      // give "10,15".
      if (bits->BitIsSet(i)) s += (s.empty() ? "" : ",") + std::to_string(i + 10);
    }
    return s;
  }

  std::unique_ptr<TSQLiteTable> docs_;
  std::unique_ptr<TSQLiteTable> words_table_;
};

TEST_F(EndToEnd, BuiltIndexReadsBackThroughTheSearchLinks) {
  Search([&](TTestEngine& engine, TlxWordsSQLiteLink& words) {
    EXPECT_TRUE(words.PropertiesLoaded());
    // The IDs run from 10 to 15, so the range is 15 - 10 = 5.
    EXPECT_EQ(engine.TextLink()->GetIndexRange(), 5);
    EXPECT_EQ(Locations(engine, words, "RED"), "10,15");
    EXPECT_EQ(Locations(engine, words, "APPLE"), "10,11");
    EXPECT_EQ(Locations(engine, words, "FRUIT"), "10,12,15");
    EXPECT_EQ(Locations(engine, words, "KIWI"), "none");
    ASSERT_TRUE(words.GotoWord("FRUIT", -1, true));
    EXPECT_EQ(words.GetWordCount(), 3);
    // FRUIT's locations 10, 12 and 15 as offsets from the lowest ID.
    EXPECT_EQ(words.IndexText(5), "0,2,5");
    words.SetOrder(TOrder::orWord);
    TStringList hints;
    words.HintList("CHERRY", 1, 2, hints);
    EXPECT_EQ(hints.CommaText(), "BANANA,CHERRY,FRUIT");
  });
  EXPECT_EQ(Rows("SELECT count(*) FROM words WHERE lxSize = 0")[0], "1");
}

TEST_F(EndToEnd, CorruptRowsStopTheReadAndStayAsTheyWere) {
  struct Case {
    const char* what;
    bool blob_only;
    const char* sql;
    int code;
  };
  const Case cases[] = {
      {"blob of the wrong length", true, "UPDATE words SET lxBlob = lxBlob || x'FF' WHERE lxWord = 'FRUIT'",
       kErrInconsistentBlobSize},
      {"lxSize that lies, blob storage", true, "UPDATE words SET lxSize = lxSize + 3 WHERE lxWord = 'FRUIT'",
       kErrInconsistentBlobSize},
      {"lxSize that lies inside lxBytes", false, "UPDATE words SET lxSize = lxSize + 3 WHERE lxWord = 'FRUIT'",
       kErrInconsistentBlobSize},
      {"lxSize beyond any set", false, "UPDATE words SET lxSize = 5000 WHERE lxWord = 'FRUIT'",
       kErrDecompressBufferTooSmall},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Rebuilt for each case, so every corruption starts from an intact index in the storage the
    // case names.
    BuildIndex(c.blob_only);
    Exec(c.sql);
    // A snapshot taken before reading, used to show that a failed read writes nothing back.
    const std::vector<std::string> before = Rows("SELECT * FROM words ORDER BY lxWord");
    Search([&](TTestEngine& engine, TlxWordsSQLiteLink& words) {
      ASSERT_TRUE(words.GotoWord("FRUIT", -1, true));
      EXPECT_LEXHOUND(engine.ReadBits(), c.code);
      // The failure is confined to FRUIT's row.
      EXPECT_EQ(Locations(engine, words, "RED"), "10,15") << "other rows still read";
    });
    EXPECT_EQ(Rows("SELECT * FROM words ORDER BY lxWord"), before);
  }
}

}  // namespace
}  // namespace lexhound::test
