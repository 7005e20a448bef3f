/*
 * Turns one stored PostgreSQL table into an editable dataset. Before each open, PrepareStatements
 * reads the table's columns, primary key and oid from the catalog. It then writes the SELECT into
 * the query's SQL and the modify, delete and insert statements into the owned TUpdateSQL.
 * InternalOpen takes a session advisory lock on that oid before the base open, so Lock relies on
 * oid_ already being set by PrepareStatements. InternalClose releases the lock after the base
 * close. CreateTable, DeleteTable and Exists work through the connection without opening the
 * dataset.
 */
#include "data/pg/Table.h"

#include <cctype>
#include <optional>
#include <utility>
#include <vector>

#include "data/DBError.h"

namespace lexhound {

namespace {

// The two kinds of advisory lock the class takes, each on the table's oid: one while a table is
// open (shared, or exclusive for an exclusive open), one that adds rows one transaction after the
// other.
constexpr int kOpenLockSpace = 0x4C58;  // "LX"
// Two-key advisory locks take int4 keys, so every statement casts oid_ to std::int32_t. An oid
// above 2147483647 comes out negative, but it is the same value everywhere.
constexpr int kAppendLockSpace = 0x4C59;

// A column or table name part as the server resolves an unquoted name: plain names in lower case.
std::string QuoteNamePart(const std::string& name) {
  // A name that IsPlainIdentifier rejects is quoted unchanged and keeps its case. A plain one such
  // as Results becomes the quoted results, matching what the server stores for the unquoted name.
  if (!IsPlainIdentifier(name)) return QuoteIdentifier(name);
  std::string folded = name;
  for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return QuoteIdentifier(folded);
}

std::string ColumnType(const TFieldDef& def) {
  // A Size of zero or less still gives a valid length, so ftString with Size 0 becomes VARCHAR(1).
  const std::string n = std::to_string(def.Size > 0 ? def.Size : 1);
  switch (def.DataType) {
    case TFieldType::ftString:
    case TFieldType::ftWideString:
      return "VARCHAR(" + n + ")";
    case TFieldType::ftFixedChar:
      return "CHAR(" + n + ")";
    case TFieldType::ftSmallint:
      return "SMALLINT";
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftAutoInc:
      return "INTEGER";
    case TFieldType::ftLargeint:
      return "BIGINT";
    case TFieldType::ftBoolean:
      return "BOOLEAN";
    case TFieldType::ftFloat:
      return "DOUBLE PRECISION";
    case TFieldType::ftCurrency:
      return "NUMERIC(19,4)";
    case TFieldType::ftBCD:
      return "NUMERIC";
    case TFieldType::ftDate:
      return "DATE";
    case TFieldType::ftTime:
      return "TIME";
    case TFieldType::ftDateTime:
      return "TIMESTAMP";
    case TFieldType::ftBytes:
    case TFieldType::ftBlob:
      return "BYTEA";
    case TFieldType::ftMemo:
    case TFieldType::ftFmtMemo:
      return "TEXT";
    default:
      // An unlisted type raises before any SQL runs, so CreateTable never builds a partial table.
      throw EDatabaseError(std::string("Data type not supported: ") + FieldTypeName(def.DataType));
  }
}

// One row of the catalog query, taken for every column except kOrderColumn.
struct TColumnInfo {
  std::string name;
  std::string type;              // as the catalog writes it, for casts
  std::optional<int> key_index;  // place in the primary key
};

std::string Joined(const std::vector<std::string>& parts, const std::string& separator) {
  std::string joined;
  for (const std::string& part : parts) joined += (joined.empty() ? "" : separator) + part;
  return joined;
}

}  // namespace

// PrepareStatements refills this object's statements before every open.
TPGTable::TPGTable(TComponent* owner) : TPGQuery(owner) { updates_ = MakeOwned<TUpdateSQL>(*this); }

TPGTable::~TPGTable() { Close(); }

void TPGTable::SetTableName(const std::string& value) {
  if (value == table_name_) return;
  Close();
  table_name_ = value;
}

std::string TPGTable::QuotedTableName() const {
  if (table_name_.empty()) DatabaseError("Missing TableName");
  std::string quoted;
  // Quotes each dot-separated part on its own, so archive.Results becomes the quoted archive, a
  // dot, then the quoted results.
  for (std::size_t start = 0;;) {
    const std::size_t dot = table_name_.find('.', start);
    quoted +=
        QuoteNamePart(table_name_.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
    if (dot == std::string::npos) return quoted;
    quoted += '.';
    start = dot + 1;
  }
}

bool TPGTable::Exists() {
  TPGQuery probe;
  probe.SetConnection(Connection());
  // to_regclass answers NULL for a missing table instead of raising, so this yields false.
  probe.SQL().SetText("SELECT to_regclass(:name) IS NOT NULL AS found");
  probe.ParamByName("name").SetAsString(QuotedTableName());
  probe.Open();
  return probe.Fields(0)->AsBoolean();
}

void TPGTable::CreateTable() {
  if (Active()) DatabaseError("Cannot create table '" + table_name_ + "' while it is open");
  if (FieldDefs().Count() == 0) DatabaseError("Table '" + table_name_ + "' has no field definitions");
  std::vector<std::string> columns;
  for (int i = 0; i < FieldDefs().Count(); ++i) {
    const TFieldDef& def = FieldDefs()[i];
    columns.push_back(QuoteNamePart(def.Name) + " " + ColumnType(def) + (def.Required ? " NOT NULL" : ""));
  }
  // Added after the fields, so the insert statement can leave it out. GENERATED ALWAYS lets only
  // the server fill it, with increasing values.
  columns.push_back(QuoteIdentifier(kOrderColumn) + " BIGINT GENERATED ALWAYS AS IDENTITY");
  Connection()->ExecuteDirect("CREATE TABLE " + QuotedTableName() + " (" + Joined(columns, ", ") + ")");
}

void TPGTable::DeleteTable() {
  if (Active()) DatabaseError("Cannot delete table '" + table_name_ + "' while it is open");
  Connection()->ExecuteDirect("DROP TABLE IF EXISTS " + QuotedTableName());
}

void TPGTable::PrepareStatements() {
  if (Connection() == nullptr) DatabaseError("Query has no database connection");
  const std::string table = QuotedTableName();
  std::vector<TColumnInfo> columns;
  bool has_order_column = false;
  {
    // The scope closes the catalog query before this dataset's own SQL is replaced.
    TPGQuery catalog;
    catalog.SetConnection(Connection());
    catalog.SQL().SetText(
        "SELECT a.attname::text AS name, pg_catalog.format_type(a.atttypid, a.atttypmod) AS type, "
        "array_position(k.indkey::int2[], a.attnum) - array_lower(k.indkey::int2[], 1) AS key_index, "
        "c.oid::bigint AS table_oid "
        "FROM pg_catalog.pg_class c JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid "
        "LEFT JOIN pg_catalog.pg_index k ON k.indrelid = c.oid AND k.indisprimary "
        "WHERE c.oid = to_regclass(:name) AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum");
    catalog.ParamByName("name").SetAsString(table);
    for (catalog.Open(); !catalog.Eof(); catalog.Next()) {
      // Every row carries the same oid. When the table is missing, no rows come back, oid_ keeps
      // its old value and the check below raises.
      oid_ = catalog.Fields(3)->AsLargeInt();
      TColumnInfo column{catalog.Fields(0)->AsBytes(), catalog.Fields(1)->AsBytes(), std::nullopt};
      if (!catalog.Fields(2)->IsNull()) column.key_index = catalog.Fields(2)->AsInteger();
      if (column.name == kOrderColumn) {
        has_order_column = true;
      } else {
        columns.push_back(column);
      }
    }
  }
  if (columns.empty()) DatabaseError("Table '" + table_name_ + "' does not exist");

  // key has one slot per column, because a key position can never exceed the column count.
  std::vector<std::string> names, key(columns.size()), key_match, old_values, assignments, values, casts;
  bool editable = true;
  for (const TColumnInfo& column : columns) {
    const std::string name = QuoteIdentifier(column.name);
    names.push_back(name);
    // Parameters name their fields: a column whose name cannot be a parameter leaves the table
    // read-only.
    editable = editable && IsPlainIdentifier(column.name);
    const std::string param = ":" + column.name, old = ":OLD_" + column.name;
    assignments.push_back(name + " = " + param);
    values.push_back(param);
    casts.push_back("CAST(" + param + " AS " + column.type + ")");
    old_values.push_back(name + " IS NOT DISTINCT FROM " + old);
    // Places each key column at its position in the key. Columns outside the key, and tables
    // without one, give a null key_index and are skipped.
    if (column.key_index && *column.key_index >= 0 && *column.key_index < static_cast<int>(key.size()))
      key[static_cast<std::size_t>(*column.key_index)] = name + " = " + old;
  }
  // Compacts the key in key order. With a key (b, a), key_match becomes b = :OLD_b, then a =
  // :OLD_a.
  for (const std::string& part : key)
    if (!part.empty()) key_match.push_back(part);

  std::vector<std::string> order;
  if (!key_match.empty()) {
    // Cuts each match at " = " to leave the quoted column name for ORDER BY.
    for (const std::string& part : key_match) order.push_back(part.substr(0, part.find(" = ")));
  } else if (has_order_column) {
    order.push_back(QuoteIdentifier(kOrderColumn));
  }
  const std::string order_by = order.empty() ? "" : " ORDER BY " + Joined(order, ", ");
  SQL().SetText("SELECT " + Joined(names, ", ") + " FROM " + table + order_by);

  // Without a key, the row is found by its ctid: the first row whose values equal the old ones, in
  // the table's order. IS NOT DISTINCT FROM makes NULL match NULL, and LIMIT 1 changes one row of
  // several identical ones.
  const std::string where = !key_match.empty() ? Joined(key_match, " AND ")
                                               : "ctid = (SELECT ctid FROM " + table + " WHERE " +
                                                     Joined(old_values, " AND ") + order_by + " LIMIT 1)";
  updates_->ModifySQL().SetText("UPDATE " + table + " SET " + Joined(assignments, ", ") + " WHERE " + where);
  updates_->DeleteSQL().SetText("DELETE FROM " + table + " WHERE " + where);
  // The transaction-scoped advisory lock lasts until commit or rollback, so a second appender's
  // insert waits for the first and draws later identity values. MATERIALIZED runs the lock once,
  // and selecting from it orders the lock before the insert. The casts give the parameters their
  // column types, which a SELECT list does not supply.
  updates_->InsertSQL().SetText(
      has_order_column
          ? "WITH appending AS MATERIALIZED (SELECT pg_catalog.pg_advisory_xact_lock(" +
                std::to_string(kAppendLockSpace) + ", " + std::to_string(static_cast<std::int32_t>(oid_)) +
                ")) INSERT INTO " + table + " (" + Joined(names, ", ") + ") SELECT " + Joined(casts, ", ") +
                " FROM appending"
          : "INSERT INTO " + table + " (" + Joined(names, ", ") + ") VALUES (" + Joined(values, ", ") + ")");
  // Leaves the dataset with no update object when any column name cannot serve as a parameter.
  SetUpdateObject(editable ? updates_ : nullptr);
}

void TPGTable::DoBeforeOpen() {
  // Must come before the base, which then works with the SELECT just set.
  PrepareStatements();
  TPGQuery::DoBeforeOpen();
}

void TPGTable::Lock() {
  // Recorded in lock_held_ only after the lock is granted, so Unlock later knows which function
  // releases it.
  const int wanted = exclusive_ ? 2 : 1;
  TPGQuery lock;
  lock.SetConnection(Connection());
  // The try variants answer false at once instead of waiting. An exclusive lock conflicts with any
  // other holder, while a shared one conflicts only with an exclusive holder, hence the two
  // messages.
  lock.SQL().SetText(std::string("SELECT pg_catalog.pg_try_advisory_lock") + (exclusive_ ? "" : "_shared") +
                     "(" + std::to_string(kOpenLockSpace) + ", " +
                     std::to_string(static_cast<std::int32_t>(oid_)) + ") AS taken");
  lock.Open();
  if (!lock.Fields(0)->AsBoolean())
    throw EDatabaseError("Table '" + table_name_ + "' is in use" + (exclusive_ ? "" : " exclusively"), 0,
                         "55P03");
  lock_held_ = wanted;
}

void TPGTable::Unlock() {
  // Cleared before the unlock is tried, so a failure or a second call never unlocks twice.
  const int held = std::exchange(lock_held_, 0);
  // Without a connection there is nothing to send. The server drops a session's advisory locks
  // when the session ends.
  if (held == 0 || Connection() == nullptr || !Connection()->Connected()) return;
  // Within a failed transaction the server refuses every statement: the lock then lasts until the
  // connection closes.
  try {
    Connection()->ExecuteDirect(std::string("SELECT pg_catalog.pg_advisory_unlock") +
                                (held == 2 ? "" : "_shared") + "(" + std::to_string(kOpenLockSpace) + ", " +
                                std::to_string(static_cast<std::int32_t>(oid_)) + ")");
  } catch (const EDatabaseError&) {  // NOLINT(bugprone-empty-catch): see above
  }
}

void TPGTable::InternalOpen() {
  Lock();
  try {
    TPGQuery::InternalOpen();
  } catch (...) {
    Unlock();
    throw;
  }
}

// Closes the base first so the dataset is no longer open when the lock goes.
void TPGTable::InternalClose() {
  TPGQuery::InternalClose();
  Unlock();
}

}  // namespace lexhound
