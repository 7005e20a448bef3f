#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "data/Connection.h"

struct sqlite3;

namespace lexhound {

namespace detail {
class TSqliteStmt;
}

// A connection to an SQLite database file, created when missing. Tables and queries that name the
// same file through DatabaseName without a database component share one connection per process
// (see Shared), so that they see each other's writes and share transactions.
class TSQLiteDatabase : public TCustomConnection {
  LEXHOUND_CLASS(TSQLiteDatabase, TCustomConnection)

 public:
  explicit TSQLiteDatabase(TComponent* owner = nullptr);
  ~TSQLiteDatabase() override;

  // The file; changing it closes the connection.
  const std::string& DatabaseName() const { return database_name_; }
  void SetDatabaseName(const std::string& value);

  bool Connected() const override { return db_ != nullptr; }
  void SetConnected(bool value) override;
  void StartTransaction() override;
  // BEGIN IMMEDIATE: a transaction that read first may find, when it comes to write, that another
  // connection wrote meanwhile, and then it can only start again.
  void StartWriteTransaction() override;
  void Commit() override;
  void Rollback() override;
  bool InTransaction() const override;
  void BeginRead() override;
  void EndRead() override;
  // The run of reads in progress (BeginRead) while its snapshot holds, numbered from 1; 0 without one
  // (also when the database was busy at its start and the reads take their snapshots one by one).
  std::uint64_t SnapshotRun() const { return snapshot_ ? run_ : 0; }
  // Also inside a run of reads of this connection, which SQLite would refuse dropping a table or an
  // index: the run then reads on in a new read transaction.
  std::int64_t ExecuteDirect(const std::string& sql) override;
  std::string Placeholder(int index) const override;
  std::unique_ptr<detail::TStatement> PrepareStatement(const std::string& sql, int param_count) override;

  // The open handle (connecting first); owned by this component.
  sqlite3* Handle();
  // The schema cookie of the main database: it changes whenever a table or index is created,
  // altered or dropped, by this connection or another.
  std::int64_t SchemaVersion();

  // Whether pages are read through a memory map (the default; set before or while connected). A
  // map speeds up reading; work that mostly writes (building an index) is faster without it, as
  // SQLite copies every page it changes out of the map.
  bool MemoryMapped() const { return memory_mapped_; }
  void SetMemoryMapped(bool value);

  // How the file keeps its journal (set before or while connected). Write-ahead logging lets
  // processes read while one writes and makes a commit cheap: what a table that several programs
  // append to at once needs. The file keeps WAL once switched to it; kDefault leaves the file's
  // mode as it is.
  enum class TJournalMode : std::uint8_t { kDefault, kDelete, kWal };
  TJournalMode JournalMode() const { return journal_mode_; }
  void SetJournalMode(TJournalMode value);

  // Runs `work` in one write transaction that takes the write lock first, and again from the start
  // while other connections keep the database busy beyond the busy timeout, for up to `patience`.
  // Any other failure rolls the transaction back and reaches the caller. Not inside a transaction.
  void WriteTransaction(const std::function<void()>& work,
                        std::chrono::milliseconds patience = std::chrono::seconds(60));

  // The process-wide connection for `path` shared by datasets that name only the file.
  static std::shared_ptr<TSQLiteDatabase> Shared(const std::string& path);

 protected:
  std::string CatalogSQL(TCatalogList which) const override;

 private:
  void ApplyMemoryMap();
  // Steps the pin of a run of reads: a new snapshot, held when the step returns its row.
  void PinSnapshot();
  void ApplyJournalMode();
  // ExecuteDirect without its fault point, for the ends of a transaction.
  std::int64_t Execute(const std::string& sql);

  std::string database_name_;
  sqlite3* db_ = nullptr;
  int reads_ = 0;  // BeginRead calls not yet ended
  std::uint64_t run_ = 0;  // runs of reads begun
  bool snapshot_ = false;  // the current run's snapshot holds
  bool memory_mapped_ = true;
  TJournalMode journal_mode_ = TJournalMode::kDefault;
  // Holds the read transaction of BeginRead: a statement that has returned its row and is not
  // reset keeps it open.
  std::unique_ptr<detail::TSqliteStmt> read_pin_;
  std::unique_ptr<detail::TSqliteStmt> schema_version_;
};

}  // namespace lexhound
