#include "SQLiteDatabaseFile.h"

#include <filesystem>
#include <utility>

#include "data/DBError.h"
#include "data/sqlite/Query.h"
#include "data/sqlite/Table.h"
#include "drivers/lxSQLite/lxSQLite.h"
#include "platform/Cleanup.h"

namespace lexhound::cli {

namespace {

std::string AsciiLower(std::string name) {
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

static_assert(std::string_view(kLocationsTable) == TlxWordsLink::kLocationsTable);

}  // namespace

TSQLiteDatabaseFile::TSQLiteDatabaseFile(const std::string& path) : path_(path) {
  std::error_code ec;
  if (path.empty()) throw TCliError("missing option --db");
  if (!std::filesystem::is_regular_file(path, ec)) throw TCliError("database '" + path + "' does not exist");
  database_ = MakeOwned<TSQLiteDatabase>(owner_);
  database_->SetDatabaseName(path);
  try {
    // Reading the schema proves that the file is an SQLite database.
    TableExists("sqlite_master");
  } catch (const std::exception& e) {
    throw TCliError("cannot read database '" + path + "': " + e.what());
  }
}

TSQLiteDatabaseFile::~TSQLiteDatabaseFile() { EndReading(); }

std::unique_ptr<TCustomQuery> TSQLiteDatabaseFile::NewQuery() {
  auto query = std::make_unique<TSQLiteQuery>();
  query->SetDatabase(database_);
  return query;
}

bool TSQLiteDatabaseFile::TableExists(const std::string& table) {
  // The names are read once per schema version: a command asks for several tables.
  const std::int64_t version = database_->SchemaVersion();
  if (version != table_names_version_) {
    // Read aside: a read that fails keeps the names and their version together. Emptied names under
    // the old number would answer for the schema once a rollback brings that number back.
    std::set<std::string> names;
    Select("SELECT name FROM sqlite_master WHERE type = 'table'", {},
           [&](TCustomQuery& q) { names.insert(AsciiLower(q.Fields(0)->AsBytes())); });
    table_names_ = std::move(names);
    table_names_version_ = version;
  }
  return table_names_.count(AsciiLower(table)) > 0;
}

std::vector<TColumn> TSQLiteDatabaseFile::Columns(const std::string& table) {
  std::vector<TColumn> columns;
  Select("SELECT name, COALESCE(type, '') AS type FROM pragma_table_info(:p1)", {TValue(table)},
         [&](TCustomQuery& q) {
           columns.push_back({q.Fields(0)->AsBytes(), q.Fields(1)->AsBytes()});
         });
  return columns;
}

bool TSQLiteDatabaseFile::HasIndexOn(const std::string& table, const std::string& column) {
  bool found = false;
  Select(
      "SELECT 1 AS found FROM pragma_table_info(:p1) WHERE pk = 1 AND name = :p2 COLLATE NOCASE "
      "AND upper(type) = 'INTEGER' AND (SELECT count(*) FROM pragma_table_info(:p1) WHERE pk > 0) = 1 "
      "UNION ALL SELECT 1 FROM pragma_index_list(:p1) AS l, pragma_index_info(l.name) AS i "
      "WHERE i.seqno = 0 AND i.name = :p2 COLLATE NOCASE AND l.partial = 0",
      {TValue(table), TValue(column)}, [&](TCustomQuery&) { found = true; });
  return found;
}

std::int64_t TSQLiteDatabaseFile::TableBytes(const std::string& table) {
  std::int64_t bytes = -1;
  try {
    // One row per b-tree instead of one per page.
    Select(
        "SELECT COALESCE(SUM(pgsize), 0) AS bytes FROM dbstat WHERE aggregate = TRUE AND name IN "
        "(SELECT name FROM sqlite_master WHERE tbl_name = :p1 COLLATE NOCASE)",
        {TValue(table)}, [&](TCustomQuery& q) { bytes = q.Fields(0)->AsLargeInt(); });
  } catch (const std::exception&) {
    bytes = -1;  // an SQLite built without the dbstat table
  }
  return bytes;
}

void TSQLiteDatabaseFile::WriteTransaction(const std::function<void()>& work) {
  database_->WriteTransaction(work);
}

void TSQLiteDatabaseFile::PrepareForBulkWrites() { database_->SetMemoryMapped(false); }

void TSQLiteDatabaseFile::PrepareForSharing() {
  database_->SetJournalMode(TSQLiteDatabase::TJournalMode::kWal);
  // With the log a commit needs no wait for the disk; a crash still leaves the file consistent.
  database_->ExecuteDirect("PRAGMA synchronous = NORMAL");
}

void TSQLiteDatabaseFile::MarkResultTable(const std::string& table) {
  Execute(std::string("CREATE TABLE IF NOT EXISTS ") + kResultsTable +
          " (name TEXT PRIMARY KEY COLLATE NOCASE)");
  Execute(std::string("INSERT OR IGNORE INTO ") + kResultsTable + " VALUES (:p1)", {TValue(table)});
}

// Renames the indexes of `renames` (old name, new name, new statement text) by editing the schema
// table, as SQLite documents for schema changes that leave the stored content as it is: an index's
// name appears nowhere but in its schema row.
bool TSQLiteDatabaseFile::RenameIndexesInSchema(const std::vector<std::array<std::string, 3>>& renames) {
  std::int64_t version = 0;
  Select("PRAGMA schema_version", {}, [&](TCustomQuery& q) { version = q.Fields(0)->AsLargeInt(); });
  Execute("SAVEPOINT rename_indexes");
  Execute("PRAGMA writable_schema = ON");
  TFinally protect_schema([this] { Execute("PRAGMA writable_schema = OFF"); });
  bool renamed = false;
  try {
    for (const auto& [old_name, new_name, sql] : renames) {
      if (Execute("UPDATE sqlite_master SET name = :p1, sql = :p2 WHERE type = 'index' AND name = :p3",
                  {TValue(new_name), TValue(sql), TValue(old_name)}) != 1)
        throw TCliError("index '" + old_name + "' not found", kExitFailure);
    }
    // A new schema version makes every connection read the schema again.
    Execute("PRAGMA schema_version = " + std::to_string(version + 1));
    renamed = true;
  } catch (const EDatabaseError&) {
  }
  if (!renamed) Execute("ROLLBACK TO rename_indexes");
  Execute("RELEASE rename_indexes");
  return renamed;
}

// Index names carry their table's name ("<table>:<index>"), so the build table's indexes are
// renamed (or, where the schema cannot be edited, re-created) under the new name.
void TSQLiteDatabaseFile::SwapIn(const std::string& build, const std::string& words) {
  database_->StartTransaction();
  try {
    if (TableExists(words)) Execute("DROP TABLE " + QuoteIdentifier(words));
    Execute("ALTER TABLE " + QuoteIdentifier(build) + " RENAME TO " + QuoteIdentifier(words));
    std::vector<std::pair<std::string, std::string>> indexes;
    Select("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL AND tbl_name = :p1",
           {TValue(words)},
           [&](TCustomQuery& q) { indexes.emplace_back(q.Fields(0)->AsBytes(), q.Fields(1)->AsBytes()); });
    const std::string prefix = build + ":";
    std::vector<std::array<std::string, 3>> renames;
    for (auto& [name, sql] : indexes) {
      if (name.compare(0, prefix.size(), prefix) != 0) continue;
      const std::string renamed = words + ":" + name.substr(prefix.size());
      const auto at = sql.find(QuoteIdentifier(name));
      if (at == std::string::npos) throw TCliError("cannot rename index '" + name + "'", kExitFailure);
      sql.replace(at, QuoteIdentifier(name).size(), QuoteIdentifier(renamed));
      renames.push_back({name, renamed, sql});
    }
    if (!RenameIndexesInSchema(renames)) {
      for (const auto& [old_name, new_name, sql] : renames) {
        Execute("DROP INDEX " + QuoteIdentifier(old_name));
        Execute(sql);
      }
    }
    MoveLocations(build, words);
    database_->Commit();
  } catch (...) {
    // A commit that failed for lack of space may have ended the transaction: its error is reported.
    if (database_->InTransaction()) database_->Rollback();
    throw;
  }
}

TlxTextDataSetLink* TSQLiteDatabaseFile::NewTextLink(TComponent& owner, const std::string& table,
                                                     bool make_side) {
  auto* data_set = static_cast<TSQLiteTable*>(NewTable(owner, table));
  TlxCustomTextSQLiteLink* link =
      make_side ? static_cast<TlxCustomTextSQLiteLink*>(MakeOwned<TlxMakeTextSQLiteLink>(owner))
                : MakeOwned<TlxTextSQLiteLink>(owner);
  link->SetSQLiteTable(data_set);
  return link;
}

TlxWordsDataSetLink* TSQLiteDatabaseFile::NewWordsLink(TComponent& owner, const std::string& table,
                                                       bool make_side) {
  auto* data_set = static_cast<TSQLiteTable*>(NewTable(owner, table));
  TlxCustomWordsSQLiteLink* link =
      make_side ? static_cast<TlxCustomWordsSQLiteLink*>(MakeOwned<TlxMakeWordsSQLiteLink>(owner))
                : MakeOwned<TlxWordsSQLiteLink>(owner);
  link->SetSQLiteTable(data_set);
  return link;
}

TDataSet* TSQLiteDatabaseFile::NewTable(TComponent& owner, const std::string& table) {
  auto* data_set = MakeOwned<TSQLiteTable>(owner);
  data_set->SetDatabase(database_);
  // Also the file's name as the table's database name, which result tables report.
  data_set->SetDatabaseName(path_);
  data_set->SetTableName(table);
  return data_set;
}

}  // namespace lexhound::cli
