#pragma once

// InterBase Objects' components over a Firebird connection: the database, its transaction object,
// and two datasets, the query (any statement) and the table (a whole table by name). Their results
// are read-only unless asked to be live; a live result's edits go through the update object. A
// long walk forward over a large result can let go of the rows it has passed (ReleaseBuffers), and
// a dataset can be marked busy while a long piece of work runs on it.

#include <cstdint>
#include <string>

#include "data/fb/Query.h"

namespace lexhound {

class TIBODatabase : public TFBConnection {
  LEXHOUND_CLASS(TIBODatabase, TFBConnection)

 public:
  explicit TIBODatabase(TComponent* owner = nullptr) : TFBConnection(owner) {}
};

class TIBOTransaction : public TFBTransaction {
  LEXHOUND_CLASS(TIBOTransaction, TFBTransaction)

 public:
  explicit TIBOTransaction(TComponent* owner = nullptr) : TFBTransaction(owner) {}

  TIBODatabase* Database() const { return static_cast<TIBODatabase*>(Connection()); }
  void SetDatabase(TIBODatabase* value) { SetConnection(value); }
};

// What the query and the table share.
class TIBODataSet : public TFBQuery {
  LEXHOUND_CLASS(TIBODataSet, TFBQuery)

 public:
  explicit TIBODataSet(TComponent* owner = nullptr) : TFBQuery(owner) {}
  ~TIBODataSet() override;

  TIBODatabase* Database() const { return static_cast<TIBODatabase*>(Connection()); }
  void SetDatabase(TIBODatabase* value) { SetConnection(value); }
  // The database's file name ("" without a database).
  std::string DatabaseName() const;
  // Optional. A statement that changes data (ExecSQL) begins the transaction object when it is not
  // active, and the transaction lasts until it is committed: a run of such statements is then one
  // transaction. Without a transaction object, and for reads, a statement outside the database's
  // transaction runs in one of its own.
  TIBOTransaction* Transaction() const { return static_cast<TIBOTransaction*>(TransactionObject()); }
  void SetTransaction(TIBOTransaction* value) { SetTransactionObject(value); }

  // Whether the result may be edited (through the update object); off by default for a query.
  bool RequestLive() const { return request_live_; }
  void SetRequestLive(bool value) { request_live_ = value; }
  // The table whose rows the result's edits change. A live result without an update object of the
  // application's edits it through statements of its own: inserts of every field of the result,
  // and changes and deletes of the row with the same primary key (none without one).
  const std::string& KeyRelation() const { return key_relation_; }
  void SetKeyRelation(const std::string& value);

  // Marks a long piece of work on the dataset, for the application to show; pairs nest.
  void BeginBusy() { ++busy_; }
  // Does nothing when not busy.
  void EndBusy() {
    if (busy_ > 0) --busy_;
  }
  bool IsBusy() const { return busy_ > 0; }

  // Lets go of the rows of the open result before the current one; a walk cannot move back past
  // the current row afterwards.
  void ReleaseBuffers() { ReleaseRowsBehind(); }
  // The rows of the open result held in memory.
  std::int64_t BufferedRows() const { return RowsInMemory(); }

 protected:
  // A result that is not live is read-only, whatever its update object.
  void CheckCanModify() override;
  void InternalOpen() override;
  void StartingExecution() override;

  bool request_live_ = false;

 private:
  // Writes the statements of the key relation into own_updates_.
  void WriteOwnUpdates();

  std::string key_relation_;
  int busy_ = 0;
  TUpdateSQL own_updates_;
  // own_updates_ holds the statements of the open result.
  bool own_updates_written_ = false;
};

class TIBOQuery : public TIBODataSet {
  LEXHOUND_CLASS(TIBOQuery, TIBODataSet)

 public:
  explicit TIBOQuery(TComponent* owner = nullptr) : TIBODataSet(owner) {}
};

// A whole table, in the order of IndexFieldNames (fields separated by ";") when set. Its
// statement is written from the names, which come from the application (never from its users):
// setting one closes the table. Live by default, and the key relation is the table.
class TIBOTable : public TIBODataSet {
  LEXHOUND_CLASS(TIBOTable, TIBODataSet)

 public:
  explicit TIBOTable(TComponent* owner = nullptr);

  const std::string& TableName() const { return table_name_; }
  void SetTableName(const std::string& value);
  const std::string& IndexFieldNames() const { return index_field_names_; }
  void SetIndexFieldNames(const std::string& value);
  // The name of an index of the table, kept for the application.
  const std::string& IndexName() const { return index_name_; }
  void SetIndexName(const std::string& value) { index_name_ = value; }

 private:
  void WriteStatement();

  std::string table_name_;
  std::string index_field_names_;
  std::string index_name_;
};

}  // namespace lexhound
