#include "BuildTable.h"

#include <array>
#include <cstdio>
#include <utility>
#include <vector>

#include "data/DBError.h"
#include "data/sqlite/Query.h"
#include "platform/Cleanup.h"

namespace lexhound::cli {

std::string BuildTableName(const std::string& words) { return words + "_building"; }

void CheckBuildTarget(TDatabaseFile& file, const std::string& words, const std::string& text_table,
                      const std::string& option) {
  for (const std::string& name : {words, BuildTableName(words)}) {
    if (name == text_table || (file.TableExists(name) && !file.IsWordsTable(name)))
      throw TCliError("table '" + name + "' exists and is not a Lexhound words table; choose another " + option);
  }
}

namespace {

// Renames the indexes of `renames` (old name, new name, new statement text) by editing the schema
// table, as SQLite documents for schema changes that leave the stored content as it is: an index's
// name appears nowhere but in its schema row. Returns false, having changed nothing, where the
// library refuses schema edits (a defensive configuration).
bool RenameIndexesInSchema(TDatabaseFile& file, const std::vector<std::array<std::string, 3>>& renames) {
  TSQLiteDatabase& db = file.Database();
  std::int64_t version = 0;
  {
    TSQLiteQuery query;
    query.SetDatabase(&db);
    query.SQL().SetText("PRAGMA schema_version");
    query.Open();
    version = query.Fields(0)->AsLargeInt();
  }
  file.Execute("SAVEPOINT rename_indexes");
  file.Execute("PRAGMA writable_schema = ON");
  TFinally protect_schema([&file] { file.Execute("PRAGMA writable_schema = OFF"); });
  bool renamed = false;
  try {
    TSQLiteQuery update;
    update.SetDatabase(&db);
    update.SQL().SetText("UPDATE sqlite_master SET name = :name, sql = :sql WHERE type = 'index' AND name = :old");
    for (const auto& [old_name, new_name, sql] : renames) {
      update.ParamByName("name").SetAsString(new_name);
      update.ParamByName("sql").SetAsString(sql);
      update.ParamByName("old").SetAsString(old_name);
      if (update.ExecSQL() != 1) throw TCliError("index '" + old_name + "' not found", kExitFailure);
    }
    // A new schema version makes every connection read the schema again.
    file.Execute("PRAGMA schema_version = " + std::to_string(version + 1));
    renamed = true;
  } catch (const EDatabaseError&) {
  }
  if (!renamed) file.Execute("ROLLBACK TO rename_indexes");
  file.Execute("RELEASE rename_indexes");
  return renamed;
}

// The locations a build stored (none when it did not read every record) go with its table.
void MoveLocations(TSQLiteDatabase& db, const std::string& from, const std::string& to) {
  const std::string table = TlxCustomWordsSQLiteLink::kLocationsTable;
  TSQLiteQuery query;
  query.SetDatabase(&db);
  query.SQL().SetText("DELETE FROM " + table + " WHERE words = :to");
  query.ParamByName("to").SetAsString(to);
  query.ExecSQL();
  query.SQL().SetText("UPDATE " + table + " SET words = :to WHERE words = :from");
  query.ParamByName("to").SetAsString(to);
  query.ParamByName("from").SetAsString(from);
  query.ExecSQL();
}

}  // namespace

// Index names carry their table's name, so the build table's indexes are renamed (or, where the
// schema cannot be edited, re-created) under the new name.
void SwapIn(TDatabaseFile& file, const std::string& build, const std::string& words) {
  TSQLiteDatabase& db = file.Database();
  db.StartTransaction();
  try {
    if (file.TableExists(words)) file.Execute("DROP TABLE " + QuoteName(words));
    file.Execute("ALTER TABLE " + QuoteName(build) + " RENAME TO " + QuoteName(words));
    std::vector<std::pair<std::string, std::string>> indexes;
    {
      TSQLiteQuery query;
      query.SetDatabase(&db);
      query.SQL().SetText("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL AND tbl_name = :t");
      query.ParamByName("t").SetAsString(words);
      for (query.Open(); !query.Eof(); query.Next())
        indexes.emplace_back(query.FieldByName("name")->AsBytes(), query.FieldByName("sql")->AsBytes());
    }
    const std::string prefix = build + ":";
    std::vector<std::array<std::string, 3>> renames;
    for (auto& [name, sql] : indexes) {
      if (name.compare(0, prefix.size(), prefix) != 0) continue;
      const std::string renamed = words + ":" + name.substr(prefix.size());
      const auto at = sql.find(QuoteName(name));
      if (at == std::string::npos) throw TCliError("cannot rename index '" + name + "'", kExitFailure);
      sql.replace(at, QuoteName(name).size(), QuoteName(renamed));
      renames.push_back({name, renamed, sql});
    }
    if (!RenameIndexesInSchema(file, renames)) {
      for (const auto& [old_name, new_name, sql] : renames) {
        file.Execute("DROP INDEX " + QuoteName(old_name));
        file.Execute(sql);
      }
    }
    if (file.TableExists(TlxCustomWordsSQLiteLink::kLocationsTable)) MoveLocations(db, build, words);
    db.Commit();
  } catch (...) {
    db.Rollback();
    throw;
  }
}

void DropTable(TDatabaseFile& file, const std::string& table) {
  if (file.TableExists(table)) file.Execute("DROP TABLE " + QuoteName(table));
  // The record locations a build stored for it go with it.
  if (!file.TableExists(TlxCustomWordsSQLiteLink::kLocationsTable)) return;
  TSQLiteQuery query;
  query.SetDatabase(&file.Database());
  query.SQL().SetText(std::string("DELETE FROM ") + TlxCustomWordsSQLiteLink::kLocationsTable + " WHERE words = :t");
  query.ParamByName("t").SetAsString(table);
  query.ExecSQL();
}

std::string FormatBytes(std::int64_t bytes) {
  char text[32];
  if (bytes < 0) return "?";
  if (bytes < 10 * 1024) std::snprintf(text, sizeof text, "%lld bytes", static_cast<long long>(bytes));
  else if (bytes < 10 * 1024 * 1024) std::snprintf(text, sizeof text, "%.1f KB", static_cast<double>(bytes) / 1024);
  else std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024 * 1024));
  return text;
}

}  // namespace lexhound::cli
