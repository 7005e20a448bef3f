/*
 * Connects an index database to a PostgreSQL server through libpq and the lxPG driver, and answers
 * catalog questions (existence, readability, columns, indexes, size) by an oid lookup of the
 * folded, quoted table name. The constructor opens one connection, and every query, table and text
 * or words link made here runs on it. SwapIn replaces the words table, renames its indexes and
 * moves its locations in one transaction.
 */
#include "PGServerDatabase.h"

#include <libpq-fe.h>

#include <memory>

#include "data/DBError.h"
#include "platform/Cleanup.h"
#include "data/pg/Query.h"
#include "drivers/lxPG/lxPG.h"

namespace lexhound::cli {

namespace {

// PostgreSQL's longest identifier: a longer name is cut, and would then name another table.
constexpr std::size_t kMaxNameLength = 63;

// The table that `:p1` (a quoted name) names where the statements name it: through the
// search path, the server's own tables left out. A lookup by oid, which a new connection answers
// without planning a join over the catalog.
const std::string kNamedTable =
    "FROM pg_catalog.pg_class c WHERE c.oid = pg_catalog.to_regclass(CAST(:p1 AS text)) "
    "AND c.relkind IN ('r', 'p') AND c.relnamespace <> 'pg_catalog'::regnamespace";

// Single-quotes a value for a libpq connection string, escaping quotes and backslashes with a
// backslash: O'k becomes 'O\'k'.
std::string QuotedValue(const std::string& value) {
  std::string quoted = "'";
  for (char c : value) quoted += c == '\'' || c == '\\' ? std::string("\\") + c : std::string(1, c);
  return quoted + "'";
}

}  // namespace

std::string ConnectionStringWithoutPassword(const std::string& dsn) {
  char* error = nullptr;
  // A string that cannot be parsed gives null options; the error text is freed without being
  // shown.
  PQconninfoOption* options = PQconninfoParse(dsn.c_str(), &error);
  PQfreemem(error);
  if (options == nullptr) throw TCliError("--dsn is not a valid PostgreSQL connection string");
  std::string shown;
  // The options array ends at a null keyword. Options without a value are skipped and the password
  // is always dropped, so "host=db password=x" gives host='db'.
  for (const PQconninfoOption* option = options; option->keyword != nullptr; ++option) {
    if (option->val == nullptr || std::string(option->keyword) == "password") continue;
    shown += (shown.empty() ? "" : " ") + std::string(option->keyword) + "=" + QuotedValue(option->val);
  }
  PQconninfoFree(options);
  return shown;
}

// The name is made before connecting, so a malformed dsn fails first and the connect error never
// shows the password.
TPGServerDatabase::TPGServerDatabase(const std::string& dsn) : name_(ConnectionStringWithoutPassword(dsn)) {
  connection_ = MakeOwned<TPGConnection>(owner_);
  connection_->SetConnectionString(dsn);
  try {
    connection_->Open();
  } catch (const EDatabaseError& e) {
    throw TCliError("cannot connect to " + name_ + ": " + e.what());
  }
  // The server's notices ("... already exists, skipping") are no concern of the user.
  connection_->ExecuteDirect("SET client_min_messages = warning");
}

TPGServerDatabase::~TPGServerDatabase() { EndReading(); }

std::unique_ptr<TCustomQuery> TPGServerDatabase::NewQuery() {
  auto query = std::make_unique<TPGQuery>();
  query->SetConnection(connection_);
  return query;
}

std::string TPGServerDatabase::SqlName(const std::string& name) const {
  std::string folded = name;
  // Folds byte by byte through unsigned char; "MyTable" becomes mytable, the name the server
  // stored for it unquoted.
  for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return QuoteIdentifier(folded);
}

void TPGServerDatabase::CheckName(const std::string& name, const std::string& option,
                                  const std::string& kind) const {
  CheckPlainName(name, option, kind);
  // A name of 63 characters passes and one of 64 fails.
  if (name.size() > kMaxNameLength)
    throw TCliError("--" + option + " names a " + kind + " of more than " + std::to_string(kMaxNameLength) +
                    " characters, which PostgreSQL would cut");
}

std::optional<bool> TPGServerDatabase::Readable(const std::string& table) {
  // One statement for both questions: the server prepares it once per connection.
  std::optional<bool> readable;
  // to_regclass yields null for an unknown name, so a missing table, a view or a server catalog
  // table gives no row and an empty result rather than an error.
  Select("SELECT pg_catalog.has_table_privilege(c.oid, 'SELECT') AS readable " + kNamedTable,
         {TValue(SqlName(table))}, [&](TCustomQuery& q) { readable = q.Fields(0)->AsBoolean(); });
  return readable;
}

bool TPGServerDatabase::TableExists(const std::string& table) { return Readable(table).has_value(); }

// A table that does not exist counts as unreadable.
bool TPGServerDatabase::TableReadable(const std::string& table) { return Readable(table).value_or(false); }

std::vector<TColumn> TPGServerDatabase::Columns(const std::string& table) {
  std::vector<TColumn> columns;
  // attnum > 0 leaves out system columns and attisdropped removes dropped ones; the ORDER BY keeps
  // the table's column order.
  Select(
      "SELECT a.attname::text AS name, pg_catalog.format_type(a.atttypid, a.atttypmod) AS type "
      "FROM pg_catalog.pg_attribute a WHERE a.attrelid = (SELECT c.oid " + kNamedTable + ") "
      "AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum",
      {TValue(SqlName(table))}, [&](TCustomQuery& q) {
        columns.push_back({q.Fields(0)->AsBytes(), q.Fields(1)->AsBytes()});
      });
  return columns;
}

bool TPGServerDatabase::HasIndexOn(const std::string& table, const std::string& column) {
  bool found = false;
  // Only an index whose first key column is the column counts, and partial indexes (indpred set)
  // are excluded; the column name is compared case-insensitively.
  Select(
      "SELECT 1 AS found FROM pg_catalog.pg_index i "
      "JOIN pg_catalog.pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = i.indkey[0] "
      "WHERE i.indrelid = (SELECT c.oid " + kNamedTable + ") "
      "AND lower(a.attname::text) = lower(CAST(:p2 AS text)) AND i.indpred IS NULL",
      {TValue(SqlName(table)), TValue(column)}, [&](TCustomQuery&) { found = true; });
  return found;
}

std::int64_t TPGServerDatabase::TableBytes(const std::string& table) {
  // Stays -1 when the table is not found.
  std::int64_t bytes = -1;
  Select("SELECT pg_catalog.pg_total_relation_size(c.oid) AS bytes " + kNamedTable, {TValue(SqlName(table))},
         [&](TCustomQuery& q) { bytes = q.Fields(0)->AsLargeInt(); });
  return bytes;
}

void TPGServerDatabase::BeginReading() {
  // Only the read transaction: a write transaction under it would fail where another writer got first.
  connection_->SetIsolation(TPGConnection::TIsolation::ilRepeatableRead);
  // The guard restores the server default once the base class has begun reading, even if it
  // throws, so later transactions start at the default level.
  TFinally back([this] { connection_->SetIsolation(TPGConnection::TIsolation::ilServerDefault); });
  TIndexDatabase::BeginReading();
}

void TPGServerDatabase::LockRecord(const std::string& table, const std::string& key_field, std::int64_t key) {
  // The row lock lasts until the enclosing transaction ends; a key with no row locks nothing.
  Select("SELECT 1 AS locked FROM " + SqlName(table) + " WHERE " + SqlName(key_field) + " = :p1 FOR UPDATE",
         {TValue(key)}, [](TCustomQuery&) {});
}

void TPGServerDatabase::MarkResultTable(const std::string& table) {
  // Both statements tolerate repeats, so a table may be marked again.
  Execute(std::string("CREATE TABLE IF NOT EXISTS ") + kResultsTable + " (name TEXT PRIMARY KEY)");
  Execute(std::string("INSERT INTO ") + kResultsTable + " VALUES (:p1) ON CONFLICT DO NOTHING",
          {TValue(table)});
}

void TPGServerDatabase::SwapIn(const std::string& build, const std::string& words) {
  connection_->StartTransaction();
  try {
    // The old table is dropped before the rename, and the indexes are then looked up under the new
    // name.
    if (TableExists(words)) Execute("DROP TABLE " + SqlName(words));
    Execute("ALTER TABLE " + SqlName(build) + " RENAME TO " + SqlName(words));
    std::vector<std::string> indexes;
    Select(
        "SELECT ci.relname::text AS name FROM pg_catalog.pg_index i "
        "JOIN pg_catalog.pg_class ci ON ci.oid = i.indexrelid WHERE i.indrelid = (SELECT c.oid " + kNamedTable + ")",
        {TValue(SqlName(words))}, [&](TCustomQuery& q) { indexes.push_back(q.Fields(0)->AsBytes()); });
    // The server keeps the names in lower case, as it resolved them when the links created them.
    const std::string old_suffix = SqlName(build).substr(1, SqlName(build).size() - 2);
    // The surrounding quotes are cut from the quoted names to get the bare folded names. For build
    // Bld and words W, index lxwordbld becomes lxwordw.
    const std::string new_suffix = SqlName(words).substr(1, SqlName(words).size() - 2);
    for (const std::string& index : indexes) {
      // Indexes whose names do not end with the build table's name keep them.
      if (index.size() < old_suffix.size() ||
          index.compare(index.size() - old_suffix.size(), old_suffix.size(), old_suffix) != 0)
        continue;
      Execute("ALTER INDEX " + QuoteIdentifier(index) + " RENAME TO " +
              QuoteIdentifier(index.substr(0, index.size() - old_suffix.size()) + new_suffix));
    }
    // The locations move inside the same transaction, so a failure rolls back the renames with
    // them.
    MoveLocations(build, words);
    connection_->Commit();
  } catch (...) {
    // A failed commit has ended the transaction already: its error is the one to report.
    if (connection_->InTransaction()) connection_->Rollback();
    throw;
  }
}

TPGQuery* TPGServerDatabase::NewServerQuery(TComponent& owner) {
  // Each query belongs to the given owner but runs on the shared connection.
  auto* query = MakeOwned<TPGQuery>(owner);
  query->SetConnection(connection_);
  return query;
}

TlxTextDataSetLink* TPGServerDatabase::NewTextLink(TComponent& owner, const std::string& table, bool make_side) {
  // make_side picks the make variant; both are used through their common base.
  TlxCustomTextPGLink* link = make_side ? static_cast<TlxCustomTextPGLink*>(MakeOwned<TlxMakeTextPGLink>(owner))
                                        : MakeOwned<TlxTextPGLink>(owner);
  link->SetPGQuery(NewServerQuery(owner));
  link->SetTableName(table);
  return link;
}

TlxWordsDataSetLink* TPGServerDatabase::NewWordsLink(TComponent& owner, const std::string& table, bool make_side) {
  TlxCustomWordsPGLink* link = make_side ? static_cast<TlxCustomWordsPGLink*>(MakeOwned<TlxMakeWordsPGLink>(owner))
                                         : MakeOwned<TlxWordsPGLink>(owner);
  link->SetPGQuery(NewServerQuery(owner));
  link->SetTableName(table);
  return link;
}

TDataSet* TPGServerDatabase::NewTable(TComponent& owner, const std::string& table) {
  auto* data_set = MakeOwned<TPGTable>(owner);
  // A table made here shares the connection, so it sees the transactions begun on it.
  data_set->SetConnection(connection_);
  data_set->SetTableName(table);
  return data_set;
}

std::unique_ptr<TIndexDatabase> OpenServerDatabase(const std::string& dsn) {
  return std::make_unique<TPGServerDatabase>(dsn);
}

}  // namespace lexhound::cli
