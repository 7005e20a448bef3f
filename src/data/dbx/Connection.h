#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/Connection.h"
#include "platform/Strings.h"

namespace lexhound {

namespace detail {
struct TQtDatabase;
}  // namespace detail

// How the statements of a transaction see the work of others.
enum class TTransIsolationLevel : std::uint8_t {
  xilREADCOMMITTED,
  xilREPEATABLEREAD,
  xilDIRTYREAD,
  xilCUSTOM
};

// Names a transaction of a connection: every start, commit and rollback passes one, and a commit or
// rollback ends the transaction its TransactionID started. The engines served here run every
// transaction at their own default level: the other fields are carried, not read.
struct TTransactionDesc {
  std::uint32_t TransactionID = 0;
  std::uint32_t GlobalID = 0;
  TTransIsolationLevel IsolationLevel = TTransIsolationLevel::xilREADCOMMITTED;
  std::uint32_t CustomIsolation = 0;
};

// A dbExpress connection over Qt SQL: DriverName chooses the engine as dbExpress's driver table
// does ("SQLite", "PostgreSQL", "Interbase", "MySQL", "MSSQL", "DB2", "Oracle", case ignored), and
// Params holds the name=value lines its driver reads when connecting: Database (the file, or the
// server's database), HostName, Port, User_Name, Password and ConnectOptions (further options of
// the engine's client, e.g. options='-c search_path=s' for PostgreSQL). A driver whose Qt plugin is
// not installed fails to connect with a message that names it.
//
// Errors raise EDatabaseError with the engine's message; PostgreSQL's carry the SQLSTATE.
class TSQLConnection : public TCustomConnection {
  LEXHOUND_CLASS(TSQLConnection, TCustomConnection)

 public:
  explicit TSQLConnection(TComponent* owner = nullptr);
  ~TSQLConnection() override;

  const std::string& DriverName() const { return driver_name_; }
  // Changing it closes the connection.
  void SetDriverName(const std::string& value);
  // Read when connecting.
  TStringList& Params() { return params_; }
  const TStringList& Params() const { return params_; }

  bool Connected() const override;
  void SetConnected(bool value) override;

  // One transaction at a time. Raises when one is active (start) or when `desc` names another
  // transaction than the active one (commit, rollback).
  void StartTransaction(const TTransactionDesc& desc);
  void Commit(const TTransactionDesc& desc);
  void Rollback(const TTransactionDesc& desc);
  // The identifier of the active transaction; 0 when none is active.
  std::uint32_t TransactionID() const { return transaction_id_; }

  // Without a descriptor: a transaction of identifier 1 is started; the active one, whatever its
  // identifier, is committed or rolled back.
  void StartTransaction() override;
  void Commit() override;
  void Rollback() override;
  bool InTransaction() const override { return in_transaction_; }
  std::int64_t ExecuteDirect(const std::string& sql) override;
  std::string Placeholder(int index) const override;
  std::unique_ptr<detail::TStatement> PrepareStatement(const std::string& sql, int param_count) override;

 protected:
  std::string CatalogSQL(TCatalogList which) const override;

 private:
  // The open database of Qt SQL, connecting first.
  detail::TQtDatabase& Database();
  void EndTransaction(bool commit);

  std::string driver_name_;
  TStringList params_;
  std::unique_ptr<detail::TQtDatabase> db_;
  bool in_transaction_ = false;
  std::uint32_t transaction_id_ = 0;
};

}  // namespace lexhound
