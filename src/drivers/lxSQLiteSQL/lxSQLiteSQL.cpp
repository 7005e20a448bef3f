/*
 * Implements the SQLite SQL links over TSQLiteQuery. The words links choose their capabilities in
 * their constructors, and both words and text links answer diDatabaseName from the query's
 * database, passing every other code to their base class. The text link reads column and index
 * lists from SQLite's catalog through a temporary TSQLiteTable that shares the query's database
 * and is named TableName. That table is owned by a unique_ptr and discarded at the end of each
 * call.
 */
#include "drivers/lxSQLiteSQL/lxSQLiteSQL.h"

#include <exception>

#include "engine/lxConst.h"

namespace lexhound {

namespace {

// With no query, or a query without a database, this yields an empty string, so diDatabaseName
// never dereferences null.
std::string DatabaseNameOf(const TSQLiteQuery* query) {
  const TSQLiteDatabase* database = query != nullptr ? query->Database() : nullptr;
  return database != nullptr ? database->DatabaseName() : std::string();
}

}  // namespace

TlxCustomWordsSQLiteSQLLink::TlxCustomWordsSQLiteSQLLink(TComponent* owner) : TlxWordsSQLLink(owner) {
  // Assignment replaces any capabilities the base set; the build link then adds cpBlob and cpChar
  // on top with +=.
  capabilities_ = TCapabilities{TCapability::cpTrans};
}

std::string TlxCustomWordsSQLiteSQLLink::GetDataSetInfo(std::int32_t code) {
  return code == diDatabaseName ? DatabaseNameOf(SQLiteQuery()) : TlxWordsSQLLink::GetDataSetInfo(code);
}

TlxMakeWordsSQLiteSQLLink::TlxMakeWordsSQLiteSQLLink(TComponent* owner) : TlxCustomWordsSQLiteSQLLink(owner) {
  make_link_ = true;
  capabilities_ += TCapabilities{TCapability::cpBlob, TCapability::cpChar};
}

std::string TlxCustomTextSQLiteSQLLink::GetDataSetInfo(std::int32_t code) {
  return code == diDatabaseName ? DatabaseNameOf(SQLiteQuery()) : TlxTextSQLLink::GetDataSetInfo(code);
}

std::unique_ptr<TSQLiteTable> TlxCustomTextSQLiteSQLLink::CatalogTable() const {
  const TSQLiteQuery* query = SQLiteQuery();
  // A missing data set, or one that is not a TSQLiteQuery, raises kErrInvalidTextDataSet.
  if (query == nullptr) RaiseLexhoundError(kErrInvalidTextDataSet);
  auto table = std::make_unique<TSQLiteTable>();
  table->SetDatabase(query->Database());
  table->SetTableName(TableName());
  return table;
}

void TlxCustomTextSQLiteSQLLink::GetFieldNames(TStrings& list) {
  list.Clear();
  // Without a data set the list stays empty, whereas GetIndexNames goes straight to CatalogTable
  // and raises instead.
  if (DataSet() == nullptr) return;
  std::unique_ptr<TSQLiteTable> table = CatalogTable();
  table->FieldDefs().Update();
  for (int i = 0; i < table->FieldDefs().Count(); ++i) list.Add(table->FieldDefs()[i].Name);
}

void TlxCustomTextSQLiteSQLLink::GetIndexNames(TStrings& list, bool all) {
  list.Clear();
  std::unique_ptr<TSQLiteTable> table = CatalogTable();
  // Any std::exception from reading the catalog becomes this one message, and the original text is
  // lost.
  try {
    table->IndexDefs().Update();
    table->FieldDefs().Update();
  } catch (const std::exception&) {
    throw Exception("Could not update index names");
  }
  const TFieldDefs& fields = table->FieldDefs();
  ListIndexNames(
      table->IndexDefs(),
      [&fields](const std::string& name) {
        // A field missing from the field definitions is reported as ftUnknown.
        const TFieldDef* def = fields.Find(name);
        return def != nullptr ? def->DataType : TFieldType::ftUnknown;
      },
      all, list);
}

}  // namespace lexhound
