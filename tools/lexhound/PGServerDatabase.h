#pragma once

#include <optional>
#include <string>

#include "Database.h"
#include "data/pg/Connection.h"
#include "data/pg/Query.h"

namespace lexhound::cli {

// A database on a PostgreSQL server (--dsn), in the schema first on the connection's search path.
// Names from the command line must be plain SQL identifiers: the SQL links name tables and fields
// in their statements as they are given. Catalog questions compare names exactly, as the server
// stores them (unquoted names are stored in lower case).
class TPGServerDatabase : public TIndexDatabase {
 public:
  // Connects at once: TCliError (status 2) when the server cannot be reached.
  explicit TPGServerDatabase(const std::string& dsn);
  ~TPGServerDatabase() override;

  TCustomConnection& Connection() override { return *connection_; }
  // The connection string without its password.
  const std::string& Name() const override { return name_; }
  const char* SystemPrefix() const override { return "pg_"; }
  // Quoted as the server resolves the plain name unquoted: in lower case.
  std::string SqlName(const std::string& name) const override;
  void CheckName(const std::string& name, const std::string& option, const std::string& kind) const override;

  bool TableExists(const std::string& table) override;
  bool TableReadable(const std::string& table) override;
  std::vector<TColumn> Columns(const std::string& table) override;
  bool HasIndexOn(const std::string& table, const std::string& column) override;
  // pg_total_relation_size: the table with its indexes and its TOAST data.
  std::int64_t TableBytes(const std::string& table) override;

  // A snapshot for the whole command (REPEATABLE READ).
  void BeginReading() override;
  // SELECT ... FOR UPDATE: a second writer of the record waits, then reads what the first wrote.
  void LockRecord(const std::string& table, const std::string& key_field, std::int64_t key) override;

  void MarkResultTable(const std::string& table) override;
  // Renames the table and its indexes (whose names end with the table's name: lxWord<T>, ...) in
  // one transaction.
  void SwapIn(const std::string& build, const std::string& words) override;

  TlxTextDataSetLink* NewTextLink(TComponent& owner, const std::string& table, bool make_side) override;
  TlxWordsDataSetLink* NewWordsLink(TComponent& owner, const std::string& table, bool make_side) override;
  TDataSet* NewTable(TComponent& owner, const std::string& table) override;

 protected:
  std::unique_ptr<TCustomQuery> NewQuery() override;

 private:
  TPGQuery* NewServerQuery(TComponent& owner);
  // Whether this login may read `table`; nothing when the table does not exist.
  std::optional<bool> Readable(const std::string& table);

  std::string name_;
  TComponent owner_;
  TPGConnection* connection_ = nullptr;
};

// `dsn` without the value of its password, for messages.
std::string ConnectionStringWithoutPassword(const std::string& dsn);

}  // namespace lexhound::cli
