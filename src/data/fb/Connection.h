#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/Connection.h"
#include "platform/Strings.h"

namespace lexhound {

namespace detail {
class TFBStatement;
}

// A connection to a Firebird database through the Firebird client library: DatabaseName is the
// database file (the embedded engine opens it in this process) or "host:file" for a server; Params
// holds name=value lines: user_name, password, lc_ctype (UTF8 unless set, so that text travels as
// UTF-8 like every other backend's). Server errors raise EDatabaseError with the engine's message
// and its SQLCODE as the native error.
//
// Every statement runs in a transaction. Outside StartTransaction ... Commit each statement runs
// in a transaction of its own, committed when it has run; an opened result is read whole within
// it. CommitRetaining commits and keeps the transaction (and its context) open, as InterBase's
// clients expect.
class TFBConnection : public TCustomConnection {
  LEXHOUND_CLASS(TFBConnection, TCustomConnection)

 public:
  explicit TFBConnection(TComponent* owner = nullptr);
  ~TFBConnection() override;

  const std::string& DatabaseName() const { return database_name_; }
  // Changing it closes the connection.
  void SetDatabaseName(const std::string& value);
  // Read when connecting.
  TStringList& Params() { return params_; }

  // Creates the database file DatabaseName and stays connected to it.
  void CreateDatabase();

  bool Connected() const override { return db_ != 0; }
  void SetConnected(bool value) override;
  void StartTransaction() override;
  void Commit() override;
  // Commits the work so far and keeps the transaction active.
  void CommitRetaining();
  void Rollback() override;
  bool InTransaction() const override { return tr_ != 0; }
  std::int64_t ExecuteDirect(const std::string& sql) override;
  std::string Placeholder(int index) const override;
  std::unique_ptr<detail::TStatement> PrepareStatement(const std::string& sql, int param_count) override;

 protected:
  std::string CatalogSQL(TCatalogList which) const override;

 private:
  friend class detail::TFBStatement;

  // The active transaction, or a new one of the statement's own (`own` set) that the caller ends
  // with EndOwnTransaction.
  unsigned int* Transaction(bool& own);
  void EndOwnTransaction(bool own, bool commit);
  unsigned int* Handle();
  // The database parameter block of Params.
  std::string ParameterBlock() const;

  std::string database_name_;
  TStringList params_;
  unsigned int db_ = 0;
  unsigned int tr_ = 0;
};

}  // namespace lexhound
