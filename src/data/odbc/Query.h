#pragma once

// ADO's components over an ODBC connection: the connection, opened by connection string, with its
// transactions, and the query with SQL text and parameters by position and by name (a blob
// parameter is an array of bytes). A query runs on its connection or, without one, on a connection
// of its own made from its own connection string.

#include <memory>
#include <string>

#include "data/Query.h"
#include "data/odbc/Connection.h"

namespace lexhound {

class TADOConnection : public TODBCConnection {
  LEXHOUND_CLASS(TADOConnection, TODBCConnection)

 public:
  explicit TADOConnection(TComponent* owner = nullptr) : TODBCConnection(owner) {}

  // ADO's names of the transaction operations; transactions do not nest, so the level is 1.
  int BeginTrans() {
    StartTransaction();
    return 1;
  }
  void CommitTrans() { Commit(); }
  void RollbackTrans() { Rollback(); }
};

class TADOQuery : public TCustomQuery {
  LEXHOUND_CLASS(TADOQuery, TCustomQuery)

 public:
  explicit TADOQuery(TComponent* owner = nullptr);
  ~TADOQuery() override;

  TADOConnection* Connection() const { return connection_; }
  void SetConnection(TADOConnection* value);
  // The query's own connection string, used while Connection is not set. Changing it closes the
  // query and the connection it made.
  const std::string& ConnectionString() const { return connection_string_; }
  void SetConnectionString(const std::string& value);
  // Connection, or else the query's own connection (null without a connection string).
  TCustomConnection* QueryConnection() const override;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  // Closes and unprepares, so that nothing of the query stays on the connection it leaves.
  void LeaveConnection();

  TADOConnection* connection_ = nullptr;
  std::string connection_string_;
  std::unique_ptr<TADOConnection> own_connection_;
};

}  // namespace lexhound
