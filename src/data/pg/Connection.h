#pragma once

#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/Connection.h"

struct pg_conn;

namespace lexhound {

namespace detail {
struct TPGPrepared;
struct TPGParams;
class TPGStatement;
class TPGServerRows;
}  // namespace detail

// A connection to a PostgreSQL server through libpq, from a libpq connection string. Server
// errors raise EDatabaseError with the server's message and SQLSTATE.
//
// Statements are prepared once per text and connection, in the same exchange as their first run, and
// stay prepared until the connection closes (beyond the most recent kPreparedLimit texts, those that
// no query holds are let go), so that queries and update objects that run one text again send its
// parameters only.
//
// Pipelining: statements queued by ExecuteQueued go out without waiting for their answers, which
// are collected every kPipelineBatch statements and at each synchronisation point (see
// TCustomConnection::Flush). Destroying the connection with answers still owed waits for them, but
// can report no failure among them: Flush or Close first.
class TPGConnection : public TCustomConnection {
  LEXHOUND_CLASS(TPGConnection, TCustomConnection)

 public:
  static constexpr std::size_t kPreparedLimit = 256;
  static constexpr int kPipelineBatch = 1024;

  // How the transactions that StartTransaction begins see other transactions' writes.
  enum class TIsolation : std::uint8_t { ilServerDefault, ilReadCommitted, ilRepeatableRead, ilSerializable };

  explicit TPGConnection(TComponent* owner = nullptr);
  ~TPGConnection() override;

  const std::string& ConnectionString() const { return connection_string_; }
  // Changing it closes the connection.
  void SetConnectionString(const std::string& value);

  bool Connected() const override { return conn_ != nullptr; }
  // Disconnecting is a synchronisation point: a failure of a queued statement raises and leaves the
  // connection open.
  void SetConnected(bool value) override;
  // Given with the BEGIN of the transactions begun from now on.
  TIsolation Isolation() const { return isolation_; }
  void SetIsolation(TIsolation value) { isolation_ = value; }
  void StartTransaction() override;
  // Raises also when the server ends the transaction by rolling it back because one of its
  // statements failed.
  void Commit() override;
  void Rollback() override;
  // While statements are queued, as it was when the first of them was queued.
  bool InTransaction() const override;
  std::int64_t ExecuteDirect(const std::string& sql) override;
  void Flush() override;
  std::string Placeholder(int index) const override;
  std::unique_ptr<detail::TStatement> PrepareStatement(const std::string& sql, int param_count) override;
  bool OpensAhead() const override { return true; }

  // The open connection with no answers owed (connecting first, then synchronising); owned by this
  // component.
  pg_conn* Handle();
  // A name unique on this connection, for prepared statements and cursors.
  std::string NewName(const char* prefix);

 protected:
  std::string CatalogSQL(TCatalogList which) const override;

 private:
  friend class detail::TPGStatement;
  friend class detail::TPGServerRows;

  // The prepared statement of `sql` (the server prepares it with its first use).
  std::shared_ptr<detail::TPGPrepared> Prepared(const std::string& sql, int param_count);
  void ForgetUnusedPrepared();
  // ExecuteDirect without its fault point, for rolling back.
  std::int64_t Execute(const std::string& sql);
  // Sends one execution of `prepared` in pipeline mode (its preparation first when the server does not
  // hold it yet).
  void Queue(const std::shared_ptr<detail::TPGPrepared>& prepared, const detail::TPGParams& params);
  // Marks the end of the queued statements and reads their answers; raises the first failure.
  void CollectAnswers();
  // Leaves pipeline mode after collecting the answers owed; raises the first failure when `report`.
  void Synchronise(bool report);
  // Closes a server cursor now, or after the next synchronisation when statements are queued.
  void CloseCursor(const std::string& name);

  std::string connection_string_;
  TIsolation isolation_ = TIsolation::ilServerDefault;
  pg_conn* conn_ = nullptr;
  std::uint64_t names_ = 0;
  // Most recently used first.
  std::list<std::shared_ptr<detail::TPGPrepared>> prepared_;
  std::unordered_map<std::string, std::list<std::shared_ptr<detail::TPGPrepared>>::iterator>
      prepared_by_text_;
  bool pipelining_ = false;
  // What was sent since the last sync, one entry per answer owed: the statement being prepared, or
  // null for an execution.
  std::deque<std::shared_ptr<detail::TPGPrepared>> sent_;
  bool pipeline_in_transaction_ = false;
  std::vector<std::string> cursors_to_close_;
};

}  // namespace lexhound
