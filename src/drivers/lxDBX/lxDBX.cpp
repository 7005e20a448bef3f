/*
 * Adapts the SQL words and text links to dbExpress queries. The database name comes from the
 * connection's Database parameter. When Transactions > 0, words links start a transaction on the
 * query's connection and commit only one they started themselves. Before each engine state they
 * set the quote character, the case and the type parameters to suit the driver. Text links read
 * column and index names from the connection, and CreateDBXTable builds and runs a CREATE TABLE
 * statement, dropping any table of that name first.
 */
#include "drivers/lxDBX/lxDBX.h"

#include <strings.h>

#include <exception>

#include "engine/lxConst.h"

namespace lexhound {

namespace {

TSQLConnection* ConnectionOf(const TSQLQuery* query) {
  return query != nullptr ? query->SQLConnection() : nullptr;
}

std::string DatabaseOf(const TSQLQuery* query) {
  const TSQLConnection* connection = ConnectionOf(query);
  // Empty when there is no query or no connection.
  return connection != nullptr ? connection->Params().Values("Database") : std::string();
}

void RemoveParam(TStringList& params, const char* name) {
  const int index = params.IndexOfName(name);
  // IndexOfName is negative when the name is absent, and then nothing is removed.
  if (index >= 0) params.Delete(index);
}

}  // namespace

TlxCustomWordsDBXLink::TlxCustomWordsDBXLink(TComponent* owner) : TlxWordsSQLLink(owner) {
  // Replaces the base capabilities with transactions alone.
  capabilities_ = TCapabilities{TCapability::cpTrans};
}

TSQLConnection* TlxCustomWordsDBXLink::Connection() const { return ConnectionOf(SQLQuery()); }

std::string TlxCustomWordsDBXLink::GetDataSetInfo(std::int32_t code) {
  return code == diDatabaseName ? DatabaseOf(SQLQuery()) : TlxWordsSQLLink::GetDataSetInfo(code);
}

void TlxCustomWordsDBXLink::StartTransactions() {
  TSQLConnection* connection = Connection();
  // A transaction already active on the connection is left alone and not owned, so
  // CommitTransactions will not commit it.
  if (transactions_ > 0 && connection != nullptr && !connection->InTransaction()) {
    connection->StartTransaction(transaction_desc_);
    owns_transaction_ = true;
  }
  TlxWordsDataSetLink::StartTransactions();
}

void TlxCustomWordsDBXLink::CommitTransactions() {
  if (owns_transaction_) {
    // The flag is cleared before committing, so a failed commit is not tried again by a later
    // call.
    owns_transaction_ = false;
    TSQLConnection* connection = Connection();
    if (connection != nullptr && connection->InTransaction()) connection->Commit(transaction_desc_);
  }
  TlxWordsDataSetLink::CommitTransactions();
}

void TlxCustomWordsDBXLink::AutoConfigTypes() {
  // Called only from BeforeState, after it has checked that a connection exists.
  const char* driver = Connection()->DriverName().c_str();
  const bool mssql = strcasecmp(driver, "mssql") == 0;
  // Only these three drivers have their type parameters changed; any other driver keeps them as
  // set.
  if (!mssql && strcasecmp(driver, "interbase") != 0 && strcasecmp(driver, "mysql") != 0) return;
  TStringList& params = Params();
  RemoveParam(params, "VarChar");
  RemoveParam(params, "Null");
  RemoveParam(params, "Blob");
  // MS SQL stores blobs as IMAGE; InterBase and MySQL keep none of the three parameters.
  if (mssql) params.SetValues("Blob", "IMAGE");
}

void TlxCustomWordsDBXLink::BeforeState(TlxEngine& engine, TEngineState state) {
  if (Connection() != nullptr) {
    const bool auto_config = BooleanParam("AutoConfig", true);
    // Type parameters matter only when a words table is built, so they are fitted at make start
    // alone.
    if (auto_config && state == TEngineState::esMake) AutoConfigTypes();
    bool upper = BooleanParam("Uppercase", false);
    // Oracle is upper-cased only at update and search, and only with AutoConfig; Uppercase true
    // applies in every state.
    if (auto_config && (state == TEngineState::esUpdate || state == TEngineState::esSearch))
      upper = upper || strcasecmp(Connection()->DriverName().c_str(), "oracle") == 0;
    // The quote is always the single quote; each setter runs only when its value changes.
    if (quote_char_ != '\'') SetQuoteChar('\'');
    if (upper_case_ != upper) SetUpperCase(upper);
  }
  TlxWordsSQLLink::BeforeState(engine, state);
}

TlxMakeWordsDBXLink::TlxMakeWordsDBXLink(TComponent* owner) : TlxCustomWordsDBXLink(owner) {
  make_link_ = true;
  // Build links add blob and char storage to transactions.
  capabilities_ += TCapabilities{TCapability::cpBlob, TCapability::cpChar};
}

std::string TlxCustomTextDBXLink::GetDataSetInfo(std::int32_t code) {
  return code == diDatabaseName ? DatabaseOf(SQLQuery()) : TlxTextSQLLink::GetDataSetInfo(code);
}

TSQLConnection& TlxCustomTextDBXLink::Connection() const {
  TSQLConnection* connection = ConnectionOf(SQLQuery());
  // Raises when there is no query or the query has no connection.
  if (connection == nullptr) RaiseLexhoundError(kErrInvalidTextDataSet);
  return *connection;
}

void TlxCustomTextDBXLink::GetFieldNames(TStrings& list) {
  list.Clear();
  // Without a dataset, the list is left empty.
  if (DataSet() != nullptr) Connection().GetFieldNames(TableName(), list);
}

void TlxCustomTextDBXLink::GetIndexNames(TStrings& list, bool /*all*/) {
  list.Clear();
  if (DataSet() != nullptr) Connection().GetIndexNames(TableName(), list);
}

namespace {

// The column type of a field definition in the create statement.
std::string DBXColumnType(const TFieldDef& def) {
  // Maps each field type to a column type; any other type raises, so no path returns without a
  // value.
  switch (def.DataType) {
    case TFieldType::ftString:
      return "VARCHAR(" + std::to_string(def.Size) + ")";
    case TFieldType::ftSmallint:
    case TFieldType::ftWord:
      return "WORD";
    case TFieldType::ftInteger:
    case TFieldType::ftAutoInc:
      return "INTEGER";
    case TFieldType::ftBoolean:
      return "VARCHAR(1)";
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
      return "DOUBLE";
    case TFieldType::ftDate:
      return "DATE";
    case TFieldType::ftDateTime:
      return "DATETIME";
    case TFieldType::ftBlob:
    case TFieldType::ftMemo:
      return "BLOB";
    default:
      // Raised while the statement is being built, before the DROP runs, so the existing table
      // stays.
      RaiseLexhoundError(kErrDataTypeNotSupported);
  }
}

}  // namespace

void CreateDBXTable(TDataSet& data_set, const std::string& table_name, const std::string& key_field,
                    TSQLConnection& connection, const TAfterSQLEvent& after_sql) {
  const TFieldDefs& defs = data_set.FieldDefs();
  const bool keyed = !key_field.empty();
  std::string statement = "CREATE TABLE " + table_name + " (";
  for (int i = 0; i < defs.Count(); ++i) {
    const TFieldDef& def = defs[i];
    std::string line = def.Name + " " + DBXColumnType(def);
    // The key field is matched case-insensitively.
    if (keyed && strcasecmp(def.Name.c_str(), key_field.c_str()) == 0) line += " NOT NULL";
    // Fields A and B with key "A" give "CREATE TABLE t (\nA INTEGER NOT NULL,\nB BLOB,\nPRIMARY
    // KEY (A))"; without a key, the last column closes the list with ")".
    line += keyed || i < defs.Count() - 1 ? "," : ")";
    statement += "\n" + line;
  }
  if (keyed) statement += "\nPRIMARY KEY (" + key_field + "))";

  TSQLQuery query;
  query.SetSQLConnection(&connection);
  query.SQL().SetText("DROP TABLE " + table_name);
  try {
    query.ExecSQL();
  } catch (const std::exception&) {
    // The table need not exist.
  }
  query.SQL().SetText(statement);
  // Only the create statement is passed to after_sql; the DROP is not.
  if (after_sql) after_sql(&query, query.SQL());
  // Errors of the create statement propagate to the caller.
  query.ExecSQL();
}

}  // namespace lexhound
