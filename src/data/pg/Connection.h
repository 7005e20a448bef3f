#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/Connection.h"

struct pg_conn;

namespace lexhound {

// A connection to a PostgreSQL server through libpq, from a libpq connection string. Server
// errors raise EDatabaseError with the server's message and SQLSTATE.
class TPGConnection : public TCustomConnection {
  LEXHOUND_CLASS(TPGConnection, TCustomConnection)

 public:
  explicit TPGConnection(TComponent* owner = nullptr);
  ~TPGConnection() override;

  const std::string& ConnectionString() const { return connection_string_; }
  // Changing it closes the connection.
  void SetConnectionString(const std::string& value);

  bool Connected() const override { return conn_ != nullptr; }
  void SetConnected(bool value) override;
  void StartTransaction() override;
  void Commit() override;
  void Rollback() override;
  bool InTransaction() const override;
  std::int64_t ExecuteDirect(const std::string& sql) override;
  std::string Placeholder(int index) const override;
  std::unique_ptr<detail::TStatement> PrepareStatement(const std::string& sql, int param_count) override;

  // The open connection (connecting first); owned by this component.
  pg_conn* Handle();
  // A name unique on this connection, for prepared statements and cursors.
  std::string NewName(const char* prefix);

 private:
  std::string connection_string_;
  pg_conn* conn_ = nullptr;
  std::uint64_t names_ = 0;
};

}  // namespace lexhound
