#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>

#include "Database.h"
#include "data/sqlite/Connection.h"

namespace lexhound::cli {

// An existing SQLite database file (--db). TCliError when the file does not exist: nothing is
// created. Names from the command line are used only quoted, so any name is allowed.
class TSQLiteDatabaseFile : public TIndexDatabase {
 public:
  explicit TSQLiteDatabaseFile(const std::string& path);
  ~TSQLiteDatabaseFile() override;

  TCustomConnection& Connection() override { return *database_; }
  TSQLiteDatabase& Database() { return *database_; }
  const std::string& Name() const override { return path_; }
  const std::string& Path() const { return path_; }
  const char* SystemPrefix() const override { return "sqlite_"; }

  bool TableExists(const std::string& table) override;
  std::vector<TColumn> Columns(const std::string& table) override;
  bool HasIndexOn(const std::string& table, const std::string& column) override;
  // Bytes of database pages, from the dbstat table (-1 without it).
  std::int64_t TableBytes(const std::string& table) override;

  void WriteTransaction(const std::function<void()>& work) override;
  // Pages of a build go through SQLite's cache, not a memory map.
  void PrepareForBulkWrites() override;
  // Write-ahead logging: clients append while the server reads, none waits for the others' reads.
  void PrepareForSharing() override;

  void MarkResultTable(const std::string& table) override;
  void SwapIn(const std::string& build, const std::string& words) override;

  TlxTextDataSetLink* NewTextLink(TComponent& owner, const std::string& table, bool make_side) override;
  TlxWordsDataSetLink* NewWordsLink(TComponent& owner, const std::string& table, bool make_side) override;
  TDataSet* NewTable(TComponent& owner, const std::string& table) override;

 protected:
  std::unique_ptr<TCustomQuery> NewQuery() override;

 private:
  // Renames indexes by editing the schema table; false, having changed nothing, where SQLite
  // refuses schema edits.
  bool RenameIndexesInSchema(const std::vector<std::array<std::string, 3>>& renames);

  std::string path_;
  TComponent owner_;
  TSQLiteDatabase* database_ = nullptr;
  // Table names in ASCII lower case (SQLite compares names without ASCII case), as of the schema
  // version beside them.
  std::set<std::string> table_names_;
  std::int64_t table_names_version_ = -1;
};

}  // namespace lexhound::cli
