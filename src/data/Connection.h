#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/Fields.h"
#include "data/Value.h"
#include "platform/Classes.h"

namespace lexhound {

class TDataSet;
class TStrings;

// Where the rows of an open query result wait until they are read. clUseClient: the whole result
// comes to the application when the query opens (one exchange with the server; every move, back
// and forth, is then free). clUseServer: the rows stay with the server, which keeps them for the
// query (also across commits), and come a block at a time as they are read: for results too large
// to hold in memory. Engines that read rows from their file only as asked (SQLite) take no notice.
enum class TCursorLocation { clUseClient, clUseServer };

namespace detail {

// Rows of an open result, read in blocks by position (the first row is position 0). Apart from a
// result opened with clUseClient, which comes whole, backends read from the engine only what is
// asked for, so that a large result never sits in memory as a whole.
class TRowSource {
 public:
  virtual ~TRowSource() = default;
  virtual const std::vector<TFieldDef>& Columns() const = 0;
  // Reads up to `count` rows from position `first` into `cells`, row after row with
  // Columns().size() values each, reusing the values already there; returns the rows read, fewer
  // than `count` only at the end of the result.
  virtual int Fetch(std::int64_t first, int count, std::vector<TValue>& cells) = 0;
  // Lets go of the rows before position `first`, which are not asked for again. A source that
  // holds no rows of its own has nothing to let go of.
  virtual void Release(std::int64_t /*first*/) {}
  // The rows the source holds in memory.
  virtual std::int64_t RowsHeld() const { return 0; }
};

// A prepared statement with positional parameters 0..n-1 (placeholders made by the connection's
// Placeholder). Values stay bound until bound again.
class TStatement {
 public:
  virtual ~TStatement() = default;
  // `type` is the declared parameter type; bytes of a blob type travel as binary data.
  virtual void Bind(int index, const TValue& value, TFieldType type) = 0;
  // Runs a statement that returns no rows; the result is the number of rows it changed.
  virtual std::int64_t Execute() = 0;
  // Runs the statement, or only sends it where the engine can take statements without answering
  // each at once: the answer is then checked at the connection's next synchronisation point (see
  // TCustomConnection::Flush), and the result is -1. By default the statement runs at once.
  virtual std::int64_t ExecuteQueued() { return Execute(); }
  // Runs a statement that returns rows. The source may use the statement: the statement must
  // outlive it, and the statement is not run again while the source is alive.
  virtual std::unique_ptr<TRowSource> Open(TCursorLocation location) = 0;
  // The columns of the statement's result, where the engine can tell without running it; by
  // default those of an opened result.
  virtual std::vector<TFieldDef> Describe() { return Open(TCursorLocation::clUseServer)->Columns(); }
  // Runs the statement once for each list of parameter values in `runs` (each bound as Bind binds,
  // with `types`) where the engine can send the runs together and read their results in one
  // exchange; each result comes whole, as with clUseClient, and does not use the statement. Empty
  // where the engine has no such way (the default): the caller then opens the runs one by one.
  virtual std::vector<std::unique_ptr<TRowSource>> OpenEach(const std::vector<std::vector<TValue>>& /*runs*/,
                                                            const std::vector<TFieldType>& /*types*/) {
    return {};
  }
};

}  // namespace detail

// A database connection with transactions: the common base of the backends' database components,
// through which queries reach their engine. Errors of the engine raise EDatabaseError with the
// engine's message and code.
//
// Datasets that hold something of the connection (an open cursor, a prepared statement) are tied
// to it: disconnecting lets go of them first (a dataset closes), so that none is left working on a
// closed handle. A dataset freed earlier unties itself; a connection freed earlier unties its
// datasets.
class TCustomConnection : public TComponent {
  LEXHOUND_CLASS(TCustomConnection, TComponent)

 public:
  explicit TCustomConnection(TComponent* owner = nullptr) : TComponent(owner) {}
  ~TCustomConnection() override;

  void Open() { SetConnected(true); }
  void Close() { SetConnected(false); }
  virtual bool Connected() const = 0;
  virtual void SetConnected(bool value) = 0;

  // Raises when a transaction is already active (StartTransaction) or none is (Commit, Rollback).
  virtual void StartTransaction() = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
  virtual bool InTransaction() const = 0;
  // A transaction that is going to write: where the engine can, it takes the write lock at once
  // (waiting for other writers then), so that none of its statements can find the lock taken.
  virtual void StartWriteTransaction() { StartTransaction(); }
  // A run of reads in one snapshot: between BeginRead and the matching EndRead (pairs nest) the
  // engine keeps one read transaction open instead of one per statement, so that the run takes
  // its locks once and sees one state of the database. Writes through this connection still work;
  // writers on other connections may have to wait for the outermost EndRead. Nothing by default.
  virtual void BeginRead() {}
  virtual void EndRead() {}

  // Runs one statement without parameters that returns no rows; returns the rows it changed.
  virtual std::int64_t ExecuteDirect(const std::string& sql) = 0;

  // Statements queued by ExecuteQueued (a pipelined query's ExecSQL) are checked at the latest at
  // the next synchronisation point: Flush, StartTransaction, Commit, any statement that is not
  // queued, and disconnecting. There the first failure among them raises, with the engine's
  // message; Rollback forgets them, as it undoes them. Nothing by default.
  virtual void Flush() {}

  // Clears `list` and fills it with the names of the columns of table `table` in column order, or
  // of its indexes in name order; an unknown table gives an empty list. `table` is bound as a
  // value, never written into a statement; an engine that folds unquoted names finds it as its SQL
  // would.
  void GetFieldNames(const std::string& table, TStrings& list);
  void GetIndexNames(const std::string& table, TStrings& list);

  // For queries: the text of placeholder `index` (0-based) in this engine's syntax, and the
  // preparation of a statement text that uses such placeholders. Connects when needed.
  virtual std::string Placeholder(int index) const = 0;
  virtual std::unique_ptr<detail::TStatement> PrepareStatement(const std::string& sql, int param_count) = 0;
  // Whether its statements run several times in one exchange (TStatement::OpenEach): where each run
  // is a round trip to a server, a walk can read ahead (TCustomQuery::OpenAhead).
  virtual bool OpensAhead() const { return false; }

  // The datasets tied to this connection, in the order they were tied.
  const std::vector<TDataSet*>& DataSets() const { return data_sets_; }

 protected:
  enum class TCatalogList { clFields, clIndexes };
  // A statement with one parameter, the table name, whose rows' first column lists `which`.
  virtual std::string CatalogSQL(TCatalogList which) const = 0;

  // Lets every tied dataset go (see TDataSet::ConnectionClosing); a backend calls it before it
  // closes its handle. An error of a dataset (a BeforeClose handler that raises) stops it, and the
  // connection should then stay connected.
  void CloseDataSets();

 private:
  friend class TDataSet;
  std::vector<TDataSet*> data_sets_;
};

// `name` as a quoted SQL identifier: in double quotes, inner double quotes doubled.
std::string QuoteIdentifier(const std::string& name);
// Whether `name` is a plain SQL identifier: a letter or "_", then letters, digits, "_" and "$".
bool IsPlainIdentifier(const std::string& name);
// `text` as an SQL text literal: between two `quote` characters, each one inside doubled, every
// other byte as it is. Servers must read backslashes in literals as plain characters (PostgreSQL
// connections see to it). Raises EDatabaseError for a NUL byte, which no SQL text can carry.
std::string QuoteLiteral(const std::string& text, char quote = '\'');

}  // namespace lexhound
