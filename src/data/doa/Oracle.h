#pragma once

// Direct Oracle Access's components on an SQLite database: the session, and the dataset with named
// variables. SQLite reads Oracle's column types (VARCHAR2, LONG RAW) by its own rules and gives
// every table a ROWID; the session adds the catalog views ALL_TAB_COLUMNS and ALL_IND_COLUMNS, in
// which every table belongs to the owner SYSTEM and names are in capitals.

#include <cstdint>
#include <memory>
#include <string>

#include "data/Query.h"
#include "data/sqlite/Connection.h"

namespace lexhound {

// A session on the database file LogonDatabase. As on an Oracle server, a statement that changes
// rows (INSERT, UPDATE, DELETE) begins a transaction when none is active, which lasts until Commit
// or Rollback; a statement that changes the schema (CREATE, DROP, ALTER) first commits the work
// before it and then runs on its own. Closing the session rolls back what was not committed.
class TOracleSession : public TSQLiteDatabase {
  LEXHOUND_CLASS(TOracleSession, TSQLiteDatabase)

 public:
  explicit TOracleSession(TComponent* owner = nullptr) : TSQLiteDatabase(owner) {}

  const std::string& LogonDatabase() const { return DatabaseName(); }
  void SetLogonDatabase(const std::string& value) { SetDatabaseName(value); }
  void LogOn() { SetConnected(true); }
  void LogOff() { SetConnected(false); }

  void SetConnected(bool value) override;
  // Begin and end the active transaction, whether a statement or StartTransaction began it; each
  // does nothing without one, as Oracle's do.
  void Commit() override;
  void Rollback() override;
  std::int64_t ExecuteDirect(const std::string& sql) override;
  std::unique_ptr<detail::TStatement> PrepareStatement(const std::string& sql, int param_count) override;

  // What a statement does to the transaction before it runs (see the class comment).
  void BeforeStatement(const std::string& sql);
};

// The types of variables.
enum class TOracleType : std::uint8_t { otString, otInteger, otFloat, otDate, otLong, otLongRaw };

// A query on a session. The variables of its statement (":NAME", names compared without case) are
// its parameters: DeclareVariable gives one a type (adding it when the statement does not name it
// yet), DeleteVariables drops them all, and changing the SQL text keeps those it still names.
//
// Unless ReadOnly, a result that holds a ROWID column (SELECT T.*, T.ROWID FROM T) can be edited
// without an update object: edits, inserts and deletes go to the table UpdatingTable (by default
// the first table after FROM), rows found by their ROWID. A row inserted so gets its ROWID when the
// dataset is opened again. SQLite names the ROWID of a table that has an INTEGER PRIMARY KEY after
// that key: such a table's statement names the column (ROWID AS ROWID).
class TOracleDataSet : public TCustomQuery {
  LEXHOUND_CLASS(TOracleDataSet, TCustomQuery)

 public:
  explicit TOracleDataSet(TComponent* owner = nullptr);
  ~TOracleDataSet() override;

  TOracleSession* Session() const { return session_; }
  void SetSession(TOracleSession* value);
  TCustomConnection* QueryConnection() const override { return session_; }

  const std::string& UpdatingTable() const { return updating_table_; }
  void SetUpdatingTable(const std::string& value) { updating_table_ = value; }

  // Declares variable `name` (or gives it another type).
  void DeclareVariable(const std::string& name, TOracleType type);
  void DeleteVariables() { Params().Clear(); }
  int VariableCount() { return Params().Count(); }
  // Raise EDatabaseError for a variable without a declared type.
  void SetVariable(const std::string& name, const TValue& value);
  TValue GetVariable(const std::string& name);
  // Runs a statement that returns no rows.
  void Execute() { ExecSQL(); }

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  void InternalOpen() override;
  void InternalClose() override;

 private:
  TParam& Variable(const std::string& name);
  // Gives an editable result with a ROWID column the statements of its table.
  void UseRowIdUpdates();

  TOracleSession* session_ = nullptr;
  std::string updating_table_;
  std::unique_ptr<TUpdateSQL> row_id_updates_;
};

}  // namespace lexhound
