#pragma once

#include <cstdint>
#include <string>

#include "data/pg/Query.h"

namespace lexhound {

// One stored table of a PostgreSQL server as an editable dataset, as a keyed table is on SQLite:
// opening reads the whole table, and each posted insert, edit or delete is written at once.
//
// Rows come in the order of the primary key; a table that this class created has none and keeps
// the order in which rows were added instead, in a column of its own (kOrderColumn) that the
// dataset does not show. Rows are added to such a table one transaction after the other, so that
// a reader that saw a row has seen every row before it: a table of requests can be worked through
// from the last row read. Edits and deletes find their row by the primary key or, without one, as
// the first row (in the table's order) holding the row's old values: rows that hold the same
// values cannot be told apart.
//
// Opening exclusively fails while another connection has the table open through this class, and
// keeps other connections from opening it until it closes (EDatabaseError::Busy in both cases).
// The locks belong to the connection: datasets on one connection do not keep each other out.
class TPGTable : public TPGQuery {
  LEXHOUND_CLASS(TPGTable, TPGQuery)

 public:
  static constexpr const char* kOrderColumn = "lx_added_order";

  explicit TPGTable(TComponent* owner = nullptr);
  ~TPGTable() override;

  // A name as SQL text would give it: unquoted names are folded to lower case, a schema may lead
  // ("archive.results").
  const std::string& TableName() const { return table_name_; }
  // Closes the table.
  void SetTableName(const std::string& value);
  bool Exclusive() const { return exclusive_; }
  // Takes effect at the next Open.
  void SetExclusive(bool value) { exclusive_ = value; }

  // Builds the table from FieldDefs (closed table only).
  void CreateTable();
  // Drops the table when it exists.
  void DeleteTable();
  bool Exists();

 protected:
  void DoBeforeOpen() override;
  void InternalOpen() override;
  void InternalClose() override;

 private:
  // The table's name quoted for SQL text; raises when none is set.
  std::string QuotedTableName() const;
  // Reads the table's columns and keys and sets the select and update statements from them.
  void PrepareStatements();
  void Lock();
  void Unlock();

  std::string table_name_;
  bool exclusive_ = false;
  TUpdateSQL* updates_ = nullptr;
  std::int64_t oid_ = 0;
  // The open lock taken at InternalOpen: 0 none, 1 shared, 2 exclusive.
  int lock_held_ = 0;
};

}  // namespace lexhound
