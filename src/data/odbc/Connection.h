#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/Connection.h"

namespace lexhound {

namespace detail {
class TODBCStatement;
struct TODBCHandles;
}  // namespace detail

// A connection through an ODBC driver manager (unixODBC), from an ODBC connection string: the driver
// is named in it, by a name the driver manager knows or by the path of its library
// ("DRIVER=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so;Database=/tmp/books.db"), with the
// driver's own keywords. Failures raise EDatabaseError with the driver's or the server's message,
// its native error and its SQLSTATE.
//
// Statements commit one by one unless a transaction is active (StartTransaction ... Commit or
// Rollback). Text travels as the driver passes narrow characters, which for the SQLite and the
// PostgreSQL ANSI drivers is UTF-8 (the PostgreSQL driver needs the client encoding UTF8 for it,
// set through its connection string). Results are read whole when they open.
class TODBCConnection : public TCustomConnection {
  LEXHOUND_CLASS(TODBCConnection, TCustomConnection)

 public:
  explicit TODBCConnection(TComponent* owner = nullptr);
  ~TODBCConnection() override;

  const std::string& ConnectionString() const { return connection_string_; }
  // Changing it closes the connection.
  void SetConnectionString(const std::string& value);

  bool Connected() const override;
  void SetConnected(bool value) override;
  void StartTransaction() override;
  // A commit that fails leaves no transaction active: what it held is rolled back.
  void Commit() override;
  void Rollback() override;
  bool InTransaction() const override { return in_transaction_; }
  std::int64_t ExecuteDirect(const std::string& sql) override;
  std::string Placeholder(int index) const override;
  std::unique_ptr<detail::TStatement> PrepareStatement(const std::string& sql, int param_count) override;

  // The name the driver gives its database engine ("SQLite", "PostgreSQL"); connects when needed.
  std::string DBMSName();

 protected:
  std::string CatalogSQL(TCatalogList which) const override;

 private:
  friend class detail::TODBCStatement;

  // The open connection handle (connecting first).
  void* Handle();
  // Ends the transaction with `completion` (commit or roll back) and goes back to committing each
  // statement; the transaction is over whether or not the driver reports a failure.
  void EndTransaction(short completion);

  std::string connection_string_;
  // Shared with the statements, which learn from it whether their handles still exist.
  std::shared_ptr<detail::TODBCHandles> handles_;
  std::string dbms_name_;
  bool in_transaction_ = false;
};

}  // namespace lexhound
