/*
 * Builds the SQLite words and text links on the keyed-table links, with traits for the primary
 * word index at create time, transactions and no index names, and registers the TSQLiteTable
 * driver. Build locations are kept in a side table of the same database, one row per words table:
 * SaveLocations writes it, a build's BeforeState deletes it and ReadLocations reads it back. The
 * build words link also switches memory mapping off for a build. It restores mapping in
 * AfterState, or in BeforeState when the base step raises.
 */
#include "drivers/lxSQLite/lxSQLite.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "data/sqlite/Handle.h"
#include "engine/lxBits.h"
#include "engine/lxConst.h"
#include "platform/Cleanup.h"

namespace lexhound {

TKeyedTableTraits SQLiteTableTraits() {
  TKeyedTableTraits traits;
  traits.word_index = TKeyedTableTraits::TWordIndex::wiPrimaryAtCreate;
  traits.side_index = TKeyedTableTraits::TSideIndex::siAddOrDefine;
  traits.like_check = TKeyedTableTraits::TLikeCheck::lcFieldsWhenLikeField;
  traits.use_index_names = false;
  traits.transactions = true;
  return traits;
}

TlxCustomWordsSQLiteLink::TlxCustomWordsSQLiteLink(TComponent* owner)
    : TlxWordsKeyedTableLink(owner, SQLiteTableTraits()) {}

namespace {

// The connection of the link's table, or null.
TSQLiteDatabase* DatabaseOf(TSQLiteTable* table) {
  // The dynamic_cast gives null when the connection is not a TSQLiteDatabase, which the callers
  // treat as having nowhere to store locations.
  return table != nullptr ? dynamic_cast<TSQLiteDatabase*>(table->Connection()) : nullptr;
}

bool LocationsTableExists(sqlite3* db) {
  // Looks only in the main schema's catalog; any row means the table exists.
  detail::TSqliteStmt find(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
  // SQLITE_STATIC is enough because the name is a constant; -1 reads it up to its terminator.
  sqlite3_bind_text(find.get(), 1, TlxCustomWordsSQLiteLink::kLocationsTable, -1, SQLITE_STATIC);
  return find.Step();
}

void BindText(detail::TSqliteStmt& stmt, int index, const std::string& text) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so a temporary such as the result of TableName()
  // can be bound.
  sqlite3_bind_text(stmt.get(), index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

}  // namespace

void TlxCustomWordsSQLiteLink::SaveLocations(std::int32_t lowest, std::int32_t highest,
                                             const TcvBits& locations) {
  TSQLiteDatabase* database = DatabaseOf(SQLiteTable());
  if (database == nullptr) return;
  const std::string table = kLocationsTable;
  // Because of COLLATE NOCASE, words table names that differ only in ASCII case share one row.
  database->ExecuteDirect("CREATE TABLE IF NOT EXISTS " + table +
                          " (words TEXT PRIMARY KEY COLLATE NOCASE, lowest INTEGER NOT NULL,"
                          " highest INTEGER NOT NULL, locations BLOB NOT NULL)");
  std::vector<std::uint8_t> image(static_cast<std::size_t>(locations.CompressBufferSize()));
  const std::int32_t size = locations.CompressTo(image.data());
  detail::TSqliteStmt save(database->Handle(),
                           "INSERT OR REPLACE INTO " + table + " VALUES (?1, ?2, ?3, ?4)");
  BindText(save, 1, SQLiteTable()->TableName());
  sqlite3_bind_int(save.get(), 2, lowest);
  sqlite3_bind_int(save.get(), 3, highest);
  // The blob length is size, not the buffer's upper bound; SQLITE_STATIC holds because image lives
  // until Step has run.
  sqlite3_bind_blob(save.get(), 4, image.data(), size, SQLITE_STATIC);
  save.Step();
}

void TlxCustomWordsSQLiteLink::ForgetLocations() {
  TSQLiteDatabase* database = DatabaseOf(SQLiteTable());
  if (database == nullptr || !LocationsTableExists(database->Handle())) return;
  detail::TSqliteStmt forget(database->Handle(),
                             std::string("DELETE FROM ") + kLocationsTable + " WHERE words = ?1");
  BindText(forget, 1, SQLiteTable()->TableName());
  forget.Step();
}

std::optional<TlxWordsLink::TStoredLocations> TlxCustomWordsSQLiteLink::ReadLocations() {
  TSQLiteDatabase* database = DatabaseOf(SQLiteTable());
  if (database == nullptr || !LocationsTableExists(database->Handle())) return std::nullopt;
  detail::TSqliteStmt load(database->Handle(), std::string("SELECT lowest, highest, locations FROM ") +
                                                   kLocationsTable + " WHERE words = ?1");
  BindText(load, 1, SQLiteTable()->TableName());
  if (!load.Step()) return std::nullopt;
  // The blob pointer is valid only until the statement steps or is finalized, so it is copied into
  // the string before load goes out of scope.
  const auto* image = static_cast<const char*>(sqlite3_column_blob(load.get(), 2));
  return TStoredLocations{sqlite3_column_int(load.get(), 0), sqlite3_column_int(load.get(), 1),
                          std::string(image, static_cast<std::size_t>(sqlite3_column_bytes(load.get(), 2)))};
}

void TlxCustomWordsSQLiteLink::BeforeState(TlxEngine& engine, TEngineState state) {
  TlxWordsKeyedTableLink::BeforeState(engine, state);
  // The base step runs first; when it raises, the stored row is kept.
  if (state == TEngineState::esMake) ForgetLocations();
}

TlxMakeWordsSQLiteLink::TlxMakeWordsSQLiteLink(TComponent* owner) : TlxCustomWordsSQLiteLink(owner) {
  make_link_ = true;
  capabilities_ += TCapabilities{TCapability::cpBlob, TCapability::cpBytes};
  SetBytesFieldSize(kDefaultBytesFieldSize);
}

void TlxMakeWordsSQLiteLink::BeforeState(TlxEngine& engine, TEngineState state) {
  // Only a database that was mapped is recorded, so Remap turns mapping back on only where it was
  // on; when unmapped_ is already set, nothing is switched again.
  if (state == TEngineState::esMake && unmapped_ == nullptr) {
    TSQLiteTable* table = SQLiteTable();
    auto* db = table != nullptr ? dynamic_cast<TSQLiteDatabase*>(table->Connection()) : nullptr;
    if (db != nullptr && db->MemoryMapped()) {
      db->SetMemoryMapped(false);
      unmapped_ = db;
    }
  }
  try {
    TlxCustomWordsSQLiteLink::BeforeState(engine, state);
  } catch (...) {
    // Restores mapping when the base step raises, then rethrows the same exception.
    if (state == TEngineState::esMake) Remap();
    throw;
  }
}

void TlxMakeWordsSQLiteLink::AfterState(TlxEngine& engine, TEngineState state) {
  // The TFinally restores mapping even when the base AfterState raises.
  TFinally remap([this, state] {
    if (state == TEngineState::esMake) Remap();
  });
  TlxCustomWordsSQLiteLink::AfterState(engine, state);
}

void TlxMakeWordsSQLiteLink::Remap() {
  // std::exchange clears unmapped_ before the call, so a second Remap does nothing even if the
  // first call raised.
  if (unmapped_ != nullptr) std::exchange(unmapped_, nullptr)->SetMemoryMapped(true);
}

namespace {

TDriverInfo MakeDriverInfo() {
  // Uses the generic keyed-table driver entry with SQLite's table and link classes.
  return keyed_table::DriverInfo<TSQLiteTable, TlxMakeTextSQLiteLink, TlxMakeWordsSQLiteLink, TlxTextSQLiteLink,
                                 TlxWordsSQLiteLink>("SQLite TSQLiteTable");
}

// Registered once, when the library is loaded.
const TDriverInfo& registered = RegisterDriver(MakeDriverInfo());

}  // namespace

const TDriverInfo& SQLiteDriverInfo() { return registered; }

}  // namespace lexhound
