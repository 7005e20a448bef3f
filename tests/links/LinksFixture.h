#pragma once

// Concrete links over SQLite keyed tables for the links tests, a small engine that drives their
// state notices and records what the text link hands it, and helpers that look at the stored rows
// through SQLite itself (not through the links under test).

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/sqlite/Table.h"
#include "engine/lxConst.h"
#include "links/lxDS.h"
#include "platform/Streams.h"
#include "support/TestSupport.h"

namespace lexhound::test {

// Expects `statement` to raise ELexhound with `code` and the table's text for it.
#define EXPECT_LEXHOUND(statement, code)                                                       \
  do {                                                                                         \
    try {                                                                                      \
      statement;                                                                               \
      ADD_FAILURE() << "expected ELexhound " << (code) << " from " #statement;                  \
    } catch (const ::lexhound::ELexhound& e) {                                                 \
      EXPECT_EQ(e.ErrorCode(), (code)) << e.what();                                            \
      EXPECT_EQ(std::string(e.what()), ::lexhound::LexhoundMessage(code));                     \
    }                                                                                          \
  } while (0)

// The keyed-table operations of a words link on TSQLiteTable.
class TTestWordsLink : public TlxWordsBaseTableLink {
 public:
  explicit TTestWordsLink(TComponent* owner = nullptr, bool make = true);

  TSQLiteTable* Table() const { return dynamic_cast<TSQLiteTable*>(data_set_); }

  std::string GetDataSetInfo(std::int32_t code) override;
  void SetDataSetInfo(std::int32_t code, const std::string& value) override;
  void AddWordIndex() override;
  void AddLikeIndex() override;
  void AddReverseIndex() override;
  void PrepareScan(const std::string& pattern, char any_char, char one_char) override;
  void StartTransactions() override;
  void CommitTransactions() override;
  // Finds (or, when saving, creates) the properties row around the base operations.
  void ReadProperties(TStream& stream) override;
  void SaveProperties(TStream& stream) override;

  void SetCapabilities(TCapabilities value) { capabilities_ = value; }
  void SetMake(bool value) { make_link_ = value; }
  void SetUseIndexNames(bool value) { use_index_names_ = value; }

  int commits = 0;
  std::vector<std::string> index_selections;

 private:
  void AddIndex(const std::string& name, const std::string& fields, TIndexOptions options);
};

// The keyed-table operations of a text link on TSQLiteTable.
class TTestTextLink : public TlxTextBaseTableLink {
 public:
  explicit TTestTextLink(TComponent* owner = nullptr) : TlxTextBaseTableLink(owner) {}

  TSQLiteTable* Table() const { return dynamic_cast<TSQLiteTable*>(data_set_); }

  std::string GetDataSetInfo(std::int32_t code) override;
  void SetDataSetInfo(std::int32_t code, const std::string& value) override;
  void GetIndexNames(TStrings& list, bool all) override;
  bool GotoNearestLocation(std::int32_t location) override;
};

// An engine that records the words handed to it with their locations.
class TTestEngine : public TlxReadEngine {
 public:
  explicit TTestEngine(TComponent* owner = nullptr) : TlxReadEngine(owner) {}

  void HandleWord(const std::string& word) override { words.push_back(word); }
  void WriteProperties() override;
  void Initialize() override {}
  void SetAnsi(bool value) override { ansi_ = value; }
  void SetIndexVersion(std::int32_t value) { index_version_ = value; }

  std::vector<std::string> words;
};

// Registers the TSQLiteTable entry of the driver registry once (a driver library that registered
// the class earlier wins, which serves these tests equally).
void RegisterSQLiteDriver();

// A database file in a fresh folder, with raw SQLite access for looking at rows.
class TDatabaseFixture : public ::testing::Test {
 protected:
  TDatabaseFixture();
  ~TDatabaseFixture() override;

  std::string Path() const { return dir_.File("links.db"); }
  std::unique_ptr<TSQLiteTable> NewTable(const std::string& name);
  // Runs `sql` on a separate connection.
  void Exec(const std::string& sql);
  // The rows of `sql`, each column as text ("NULL" for null, hex for blobs), joined by "|".
  std::vector<std::string> Rows(const std::string& sql);
  // Declared type of each column of `table`: "name type notnull".
  std::vector<std::string> Columns(const std::string& table);
  std::vector<std::string> IndexNames(const std::string& table);

 private:
  TempDir dir_;
};

// A compressed-image-shaped buffer whose stored part (from byte 4 on) is `stored` bytes of a
// recognisable pattern, with `count` as its element count.
std::vector<std::uint8_t> FakeImage(std::int32_t stored, std::int32_t count, std::uint8_t seed);

std::string Hex(const void* data, std::size_t size);

}  // namespace lexhound::test
