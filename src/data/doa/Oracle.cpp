/*
 * Runs Oracle-style sessions over SQLite. TOracleSession creates temporary catalog views when it
 * connects and, through BeforeStatement, begins a write transaction before statements that change
 * rows and commits before schema changes. Every statement from PrepareStatement is wrapped in
 * TSessionStatement, so that rule applies each time the statement runs, not when it is prepared.
 * TOracleDataSet treats its parameters as typed variables; after it opens a result with a ROWID
 * column it builds a TUpdateSQL that writes back by ROWID, and it removes that object when it
 * closes.
 */
#include "data/doa/Oracle.h"

#include <strings.h>

#include <cctype>

#include "data/DBError.h"

namespace lexhound {

namespace {

// The catalog views that Oracle's tools read, over SQLite's own catalog, for this connection only.
constexpr const char* kCatalogViews[] = {
    "CREATE TEMP VIEW IF NOT EXISTS ALL_TAB_COLUMNS AS "
    "SELECT 'SYSTEM' AS OWNER, UPPER(m.name) AS TABLE_NAME, UPPER(c.name) AS COLUMN_NAME, c.cid + 1 AS "
    "COLUMN_ID, "
    "UPPER(c.type) AS DATA_TYPE, CASE c.\"notnull\" WHEN 0 THEN 'Y' ELSE 'N' END AS NULLABLE "
    "FROM main.sqlite_schema m, pragma_table_info(m.name, 'main') c WHERE m.type IN ('table', 'view')",
    // An INTEGER PRIMARY KEY is the ROWID, which SQLite keeps without an index: it is listed as the
    // index Oracle would have made for the key.
    "CREATE TEMP VIEW IF NOT EXISTS ALL_IND_COLUMNS AS "
    "SELECT 'SYSTEM' AS INDEX_OWNER, UPPER(i.name) AS INDEX_NAME, 'SYSTEM' AS TABLE_OWNER, UPPER(m.name) AS "
    "TABLE_NAME, "
    "UPPER(k.name) AS COLUMN_NAME, k.seqno + 1 AS COLUMN_POSITION "
    "FROM main.sqlite_schema m, pragma_index_list(m.name, 'main') i, pragma_index_info(i.name, 'main') k "
    "WHERE m.type = 'table' AND k.name IS NOT NULL "
    "UNION ALL "
    "SELECT 'SYSTEM', 'PK_' || UPPER(m.name), 'SYSTEM', UPPER(m.name), UPPER(c.name), c.pk "
    "FROM main.sqlite_schema m, pragma_table_info(m.name, 'main') c "
    "WHERE m.type = 'table' AND c.pk > 0 "
    "AND NOT EXISTS (SELECT 1 FROM pragma_index_list(m.name, 'main') p WHERE p.origin = 'pk')",
};

// The first word of a statement, in capitals.
std::string Verb(const std::string& sql) {
  // Skips spaces and '(' before the word, so "( select" gives "SELECT"; a statement that starts
  // with any other sign, such as "--", gives "".
  std::size_t at = 0;
  while (at < sql.size() && (std::isspace(static_cast<unsigned char>(sql[at])) || sql[at] == '(')) ++at;
  std::string verb;
  while (at < sql.size() && std::isalpha(static_cast<unsigned char>(sql[at])))
    verb += static_cast<char>(std::toupper(static_cast<unsigned char>(sql[at++])));
  return verb;
}

// A statement of a session: it settles the session's transaction before it runs.
class TSessionStatement : public detail::TStatement {
 public:
  // Bind passes straight through; Execute and Open apply the session's transaction rule before
  // every run.
  TSessionStatement(TOracleSession& session, std::string sql, std::unique_ptr<detail::TStatement> statement)
      : session_(session), sql_(std::move(sql)), statement_(std::move(statement)) {}

  void Bind(int index, const TValue& value, TFieldType type) override {
    statement_->Bind(index, value, type);
  }
  std::int64_t Execute() override {
    session_.BeforeStatement(sql_);
    return statement_->Execute();
  }
  std::unique_ptr<detail::TRowSource> Open(TCursorLocation location) override {
    session_.BeforeStatement(sql_);
    return statement_->Open(location);
  }
  std::vector<TFieldDef> Describe() override { return statement_->Describe(); }

 private:
  TOracleSession& session_;
  std::string sql_;
  std::unique_ptr<detail::TStatement> statement_;
};

}  // namespace

void TOracleSession::SetConnected(bool value) {
  if (value == Connected()) return;
  // Views are made only after a new connection opens; if any fails the session is closed again, so
  // it is never left open without them.
  TSQLiteDatabase::SetConnected(value);
  if (!value) return;
  try {
    // The base ExecuteDirect is called so that the session's BeforeStatement rules are not applied
    // to these CREATE statements.
    for (const char* view : kCatalogViews) TSQLiteDatabase::ExecuteDirect(view);
  } catch (...) {
    TSQLiteDatabase::SetConnected(false);
    throw;
  }
}

void TOracleSession::BeforeStatement(const std::string& sql) {
  // Any other verb, SELECT included, leaves the transaction as it is.
  const std::string verb = Verb(sql);
  if (verb == "INSERT" || verb == "UPDATE" || verb == "DELETE" || verb == "REPLACE") {
    if (!InTransaction()) StartWriteTransaction();
  } else if (verb == "CREATE" || verb == "DROP" || verb == "ALTER") {
    // A schema change commits the open work first and then runs outside any transaction.
    if (InTransaction()) TSQLiteDatabase::Commit();
  }
}

void TOracleSession::Commit() {
  // Does nothing when no transaction is active.
  if (InTransaction()) TSQLiteDatabase::Commit();
}

void TOracleSession::Rollback() {
  if (InTransaction()) TSQLiteDatabase::Rollback();
}

std::int64_t TOracleSession::ExecuteDirect(const std::string& sql) {
  // Applies the same transaction rule as a prepared statement does.
  BeforeStatement(sql);
  return TSQLiteDatabase::ExecuteDirect(sql);
}

std::unique_ptr<detail::TStatement> TOracleSession::PrepareStatement(const std::string& sql,
                                                                     int param_count) {
  return std::make_unique<TSessionStatement>(*this, sql, TSQLiteDatabase::PrepareStatement(sql, param_count));
}

// --- Dataset -------------------------------------------------------------------------------------

TOracleDataSet::TOracleDataSet(TComponent* owner) : TCustomQuery(owner) {}

TOracleDataSet::~TOracleDataSet() {
  // Close removes the object through InternalClose; the check after it makes sure no pointer to
  // row_id_updates_ is left set when it is destroyed.
  Close();
  if (UpdateObject() == row_id_updates_.get()) SetUpdateObject(nullptr);
}

void TOracleDataSet::SetSession(TOracleSession* value) { SwitchConnection(session_, value); }

void TOracleDataSet::Notification(TComponent* component, TOperation operation) {
  TCustomQuery::Notification(component, operation);
  DropConnection(session_, component, operation);
}

void TOracleDataSet::DeclareVariable(const std::string& name, TOracleType type) {
  // Indexed by the enum's order: otDate becomes ftDateTime, otLong ftMemo and otLongRaw ftBlob.
  static constexpr TFieldType kTypes[] = {TFieldType::ftString,   TFieldType::ftInteger, TFieldType::ftFloat,
                                          TFieldType::ftDateTime, TFieldType::ftMemo,    TFieldType::ftBlob};
  TParams& params = Params();
  params.Items(params.Add(name)).SetDataType(kTypes[static_cast<std::size_t>(type)]);
}

TParam& TOracleDataSet::Variable(const std::string& name) {
  TParam* variable = Params().FindParam(name);
  // A parameter the statement names but DeclareVariable never typed is still ftUnknown and counts
  // as undeclared.
  if (variable == nullptr || variable->DataType() == TFieldType::ftUnknown)
    DatabaseError("Variable " + name + " is not declared");
  return *variable;
}

void TOracleDataSet::SetVariable(const std::string& name, const TValue& value) {
  Variable(name).SetValue(value);
}

TValue TOracleDataSet::GetVariable(const std::string& name) { return Variable(name).Value(); }

namespace {

// The first name after FROM in `sql`, or "".
std::string FirstTable(const std::string& sql) {
  // Matches FROM only at the start of a word and followed by whitespace, then takes letters,
  // digits, '_' and '$': "SELECT T.*, T.ROWID FROM emp WHERE" gives "emp", and a quoted name gives
  // "".
  for (std::size_t at = 0; (at = sql.find_first_of("Ff", at)) != std::string::npos; ++at) {
    const bool word_start = at == 0 || std::isspace(static_cast<unsigned char>(sql[at - 1]));
    if (!word_start || strncasecmp(sql.c_str() + at, "FROM", 4) != 0 || at + 4 >= sql.size() ||
        !std::isspace(static_cast<unsigned char>(sql[at + 4])))
      continue;
    std::size_t start = at + 4;
    while (start < sql.size() && std::isspace(static_cast<unsigned char>(sql[start]))) ++start;
    std::size_t end = start;
    while (end < sql.size() &&
           (std::isalnum(static_cast<unsigned char>(sql[end])) || sql[end] == '_' || sql[end] == '$'))
      ++end;
    return sql.substr(start, end - start);
  }
  return "";
}

}  // namespace

void TOracleDataSet::UseRowIdUpdates() {
  const TFieldDefs& defs = FieldDefs();
  // No editing is set up for a read-only dataset, for one that already has an update object, or
  // for a result without a ROWID field.
  if (ReadOnly() || UpdateObject() != nullptr || defs.Find("ROWID") == nullptr) return;
  const std::string table = updating_table_.empty() ? FirstTable(SQL().Text()) : updating_table_;
  // The table name is pasted into SQL text, so only a plain identifier is accepted.
  if (!IsPlainIdentifier(table)) return;
  std::string assignments, columns, values;
  for (int i = 0; i < defs.Count(); ++i) {
    const std::string& name = defs[i].Name;
    // The ROWID column is matched without case and is never written.
    if (strcasecmp(name.c_str(), "ROWID") == 0) continue;
    // A column whose name cannot be a variable's stays out of reach: the result is not editable.
    if (!IsPlainIdentifier(name)) return;
    const std::string separator = columns.empty() ? "" : ", ";
    // For columns NAME and SAL this builds "NAME = :NAME, SAL = :SAL", "NAME, SAL" and ":NAME,
    // :SAL".
    assignments += separator + name + " = :" + name;
    columns += separator + name;
    values += separator + ":" + name;
  }
  // The object is made once and its texts are rewritten on every open, following the current SQL.
  if (!row_id_updates_) row_id_updates_ = std::make_unique<TUpdateSQL>();
  row_id_updates_->ModifySQL().SetText("UPDATE " + table + " SET " + assignments +
                                       " WHERE ROWID = :OLD_ROWID");
  row_id_updates_->InsertSQL().SetText("INSERT INTO " + table + " (" + columns + ") VALUES (" + values + ")");
  row_id_updates_->DeleteSQL().SetText("DELETE FROM " + table + " WHERE ROWID = :OLD_ROWID");
  SetUpdateObject(row_id_updates_.get());
}

void TOracleDataSet::InternalOpen() {
  // The field definitions that UseRowIdUpdates reads exist only after the base open.
  TCustomQuery::InternalOpen();
  UseRowIdUpdates();
}

void TOracleDataSet::InternalClose() {
  // Only the dataset's own object is removed, which lets the next open rebuild it; an update
  // object set by the user stays.
  if (row_id_updates_ && UpdateObject() == row_id_updates_.get()) SetUpdateObject(nullptr);
  TCustomQuery::InternalClose();
}

}  // namespace lexhound
