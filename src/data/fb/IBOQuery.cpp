/*
 * Implements the InterBase Objects datasets on top of TFBQuery. A live result with no update
 * object of the application's is edited through own_updates_, whose insert, update and delete
 * statements WriteOwnUpdates builds from the key relation's primary key and the open result's
 * fields. They are built at the first edit after each open or key-relation change. TIBOTable
 * writes its own SELECT from its table name and ordering, and that table is its key relation.
 */
#include "data/fb/IBOQuery.h"

#include <algorithm>

#include "data/DBError.h"

namespace lexhound {

TIBODataSet::~TIBODataSet() {
  Close();
  // The update object must not keep pointing at own_updates_, which is destroyed with this object.
  if (UpdateObject() == &own_updates_) SetUpdateObject(nullptr);
}

std::string TIBODataSet::DatabaseName() const {
  const TIBODatabase* database = Database();
  return database != nullptr ? database->DatabaseName() : std::string();
}

void TIBODataSet::SetKeyRelation(const std::string& value) {
  key_relation_ = value;
  // The statements were written for the old relation, so the next edit writes them again.
  own_updates_written_ = false;
}

void TIBODataSet::CheckCanModify() {
  if (!request_live_) DatabaseError("Cannot modify a read-only dataset: the result is not live");
  // Own statements are used only when the application has set no update object.
  const bool own = UpdateObject() == nullptr || UpdateObject() == &own_updates_;
  if (own && Active() && !key_relation_.empty() && !ReadOnly()) {
    if (!own_updates_written_) WriteOwnUpdates();
    SetUpdateObject(&own_updates_);
  }
  TFBQuery::CheckCanModify();
}

void TIBODataSet::StartingExecution() {
  TIBOTransaction* transaction = Transaction();
  // The transaction object is begun only when it has a database and is not already active.
  if (transaction != nullptr && Database() != nullptr && !transaction->InTransaction()) transaction->StartTransaction();
}

void TIBODataSet::InternalOpen() {
  // A new result may have other fields, so its statements are written again at its first edit.
  own_updates_written_ = false;
  TFBQuery::InternalOpen();
}

void TIBODataSet::WriteOwnUpdates() {
  // The primary key's columns, the relation's name bound as a value.
  TIBOQuery catalog;
  catalog.SetDatabase(Database());
  catalog.SetTransaction(Transaction());
  catalog.SQL().SetText(
      "SELECT TRIM(s.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS c "
      "JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = c.RDB$INDEX_NAME "
      "WHERE c.RDB$RELATION_NAME = UPPER(:relation) AND c.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' "
      "ORDER BY s.RDB$FIELD_POSITION");
  catalog.ParamByName("relation").SetAsString(key_relation_);
  std::string key;
  for (catalog.Open(); !catalog.Eof(); catalog.Next()) {
    const std::string column = catalog.Fields(0)->AsString();
    // Key columns absent from the result are left out of the condition.
    if (FindField(column) == nullptr) continue;
    // For key ID the condition reads WHERE ID = :OLD_ID, with the name quoted by QuoteIdentifier.
    key += (key.empty() ? " WHERE " : " AND ") + QuoteIdentifier(column) + " = :OLD_" + column;
  }

  std::string columns, values, assignments;
  for (int i = 0; i < FieldCount(); ++i) {
    const std::string& name = Fields(i)->FieldName();
    const std::string separator = i > 0 ? ", " : "";
    columns += separator + QuoteIdentifier(name);
    values += separator + ":" + name;
    assignments += separator + QuoteIdentifier(name) + " = :" + name;
  }
  // Every field of the result is inserted, so fields ID and NAME give INSERT INTO ... (ID, NAME)
  // VALUES (:ID, :NAME).
  own_updates_.InsertSQL().SetText("INSERT INTO " + key_relation_ + " (" + columns + ") VALUES (" + values + ")");
  own_updates_.ModifySQL().Clear();
  own_updates_.DeleteSQL().Clear();
  // Without a primary key only inserts are written, and modify and delete stay empty.
  if (!key.empty()) {
    own_updates_.ModifySQL().SetText("UPDATE " + key_relation_ + " SET " + assignments + key);
    own_updates_.DeleteSQL().SetText("DELETE FROM " + key_relation_ + key);
  }
  own_updates_written_ = true;
}

TIBOTable::TIBOTable(TComponent* owner) : TIBODataSet(owner) { request_live_ = true; }

void TIBOTable::SetTableName(const std::string& value) {
  if (value == table_name_) return;
  table_name_ = value;
  SetKeyRelation(value);
  WriteStatement();
}

void TIBOTable::SetIndexFieldNames(const std::string& value) {
  if (value == index_field_names_) return;
  index_field_names_ = value;
  WriteStatement();
}

void TIBOTable::WriteStatement() {
  // The statement changes under an open result, so the table is closed first.
  Close();
  if (table_name_.empty()) {
    SQL().Clear();
    return;
  }
  std::string statement = "SELECT * FROM " + table_name_;
  if (!index_field_names_.empty()) {
    std::string fields = index_field_names_;
    // "NAME;ID" becomes ORDER BY NAME,ID.
    std::replace(fields.begin(), fields.end(), ';', ',');
    statement += " ORDER BY " + fields;
  }
  SQL().SetText(statement);
}

}  // namespace lexhound
