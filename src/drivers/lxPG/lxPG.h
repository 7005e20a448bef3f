#pragma once

// The PostgreSQL driver: words and text links over queries on a PostgreSQL server (TPGQuery),
// through the SQL links. The words table keeps words as VARCHAR and the stored sets as BYTEA (or
// partly uuencoded in lxChar); a build's inserts are pipelined, so that it does not wait for the
// server's answer row by row (a failed insert raises at the next exchange that waits: the next
// lookup, the properties row, a commit); lookups read their one row in one exchange, and scans of
// the words table stay on the server and come a block at a time. Writes are batched in
// transactions of the query's connection when Transactions > 0. Word hints, which need keyed access
// elsewhere, are two range statements around the word.

#include <cstdint>
#include <functional>
#include <string>

#include "data/pg/Query.h"
#include "data/pg/Table.h"
#include "links/lxDSUpdates.h"
#include "links/lxSQL.h"

namespace lexhound {

class TlxCustomWordsPGLink : public TlxWordsSQLLink {
  LEXHOUND_CLASS(TlxCustomWordsPGLink, TlxWordsSQLLink)

 public:
  explicit TlxCustomWordsPGLink(TComponent* owner = nullptr);

  TPGQuery* PGQuery() const { return dynamic_cast<TPGQuery*>(DataSet()); }
  void SetPGQuery(TPGQuery* value) { SetDataSet(value); }

  // Code diDatabaseName is the database of the query's connection.
  std::string GetDataSetInfo(std::int32_t code) override;
  // The blob column is BYTEA unless the parameter Blob names another type.
  void CreateDataSet() override;
  // Pipelines the insert statement; every other statement waits for its answer. The text columns
  // of a new words table compare byte by byte (COLLATE "C") whatever the database's collation: its
  // rows then come in the order of every other driver's words table, and a scan for a prefix
  // (lxWord LIKE 'AB%') reads the prefix's range of the index instead of the whole index.
  void DoAfterSQL(TStrings& sql) override;
  bool GotoWord(const std::string& word, std::int32_t segment, bool read_only) override;
  void PrepareScan(const std::string& pattern, char any_char, char one_char) override;
  // Up to `before` distinct words below `word` and `after` from `word` on, in word order, each with
  // its count summed over its segments as the entry's integer object.
  void HintList(const std::string& word, std::int32_t before, std::int32_t after, TStrings& list) override;
  // A build drops the stored locations of its words table before it changes anything (see below).
  void BeforeState(TlxEngine& engine, TEngineState state) override;
  // The end of a writing phase waits for the answers of its pipelined inserts.
  void AfterState(TlxEngine& engine, TEngineState state) override;

  // The locations of a whole build live in the table kLocationsTable of the same database, as
  // SQLite's driver keeps them (the set as BYTEA). A search of NOT then reads one row instead of every
  // key of the text table.
  void SaveLocations(std::int32_t lowest, std::int32_t highest, const TcvBits& locations) override;
  void ForgetLocations() override;
  std::optional<TStoredLocations> ReadLocations() override;

 private:
  // The query's connection, or null when the query has none.
  TPGConnection* LocationsConnection() const;
  // Whether the locations table exists where the connection's search path finds it, and, when
  // `readable`, whether this login may read it.
  bool LocationsTableExists(TPGConnection& connection, bool readable) const;
  // Runs a range statement of the hints and passes each word and its summed count to `add`.
  void ReadHints(const std::string& comparison, const std::string& order, std::int32_t limit,
                 const std::string& word, const std::function<void(const std::string&, std::intptr_t)>& add);
};

// The words link of searches and updates. Settings: AfterPost, Transactions, TableName, PGQuery,
// Version.
class TlxWordsPGLink : public TlxCustomWordsPGLink {
  LEXHOUND_CLASS(TlxWordsPGLink, TlxCustomWordsPGLink)

 public:
  explicit TlxWordsPGLink(TComponent* owner = nullptr) : TlxCustomWordsPGLink(owner) {}
};

// The words link of a build. Settings: AfterPost, CharFieldSize, LikeFieldSize (5), Params,
// ReverseField, Transactions, WordFieldSize (20), TableName, PGQuery, Version.
class TlxMakeWordsPGLink : public TlxCustomWordsPGLink {
  LEXHOUND_CLASS(TlxMakeWordsPGLink, TlxCustomWordsPGLink)

 public:
  explicit TlxMakeWordsPGLink(TComponent* owner = nullptr);
};

class TlxCustomTextPGLink : public TlxTextSQLLink {
  LEXHOUND_CLASS(TlxCustomTextPGLink, TlxTextSQLLink)

 public:
  explicit TlxCustomTextPGLink(TComponent* owner = nullptr) : TlxTextSQLLink(owner) {}

  TPGQuery* PGQuery() const { return dynamic_cast<TPGQuery*>(DataSet()); }
  void SetPGQuery(TPGQuery* value) { SetDataSet(value); }

  // Code diDatabaseName is the database of the query's connection.
  std::string GetDataSetInfo(std::int32_t code) override;
  // The columns of TableName, in table order.
  void GetFieldNames(TStrings& list) override;
  // The field lists of TableName's indexes (fields joined by ";"): with `all` false only those of
  // one small or ordinary integer column, which can serve as the location field.
  void GetIndexNames(TStrings& list, bool all) override;

 private:
  TPGConnection& Connection() const;
};

// The text link of searches: the fields and the location field come from the index's properties.
// Settings: AfterProcess, BlockSize, OnMaxIndex, OnMinIndex, OnProcessField, SelectAll,
// SubFieldNames, TableName, PGQuery, Version.
class TlxTextPGLink : public TlxCustomTextPGLink {
  LEXHOUND_CLASS(TlxTextPGLink, TlxCustomTextPGLink)

 public:
  explicit TlxTextPGLink(TComponent* owner = nullptr) : TlxCustomTextPGLink(owner) {}
};

// The text link of a build. Settings: AfterProcess, BlockSize (100), FieldNames, IndexFieldName,
// OnMaxIndex, OnMinIndex, OnProcessField, SelectAll, TableName, PGQuery, Version.
class TlxMakeTextPGLink : public TlxCustomTextPGLink {
  LEXHOUND_CLASS(TlxMakeTextPGLink, TlxCustomTextPGLink)

 public:
  explicit TlxMakeTextPGLink(TComponent* owner = nullptr) : TlxCustomTextPGLink(owner) {}
};

// A PostgreSQL query that keeps an index current while the application edits its records through
// it (applied by its update object): it tells its Updater of every insert, edit, delete and cancel,
// and commits each record change with the index changes it causes (see TlxDataSetUpdates). Settings
// beyond the query's: AfterUpdate, Updater, UpdatesEnabled. Answers the update display's notify
// message.
class TlxPGQuery : public TlxUpdateAware<TPGQuery> {
  LEXHOUND_CLASS(TlxPGQuery, TPGQuery)

 public:
  explicit TlxPGQuery(TComponent* owner = nullptr)
      : TlxUpdateAware<TPGQuery>(owner, [this] { return Connection(); }) {}
};

// The registry entry of whole server tables (TPGTable): result tables and update queues.
const TDriverInfo& PGDriverInfo();

}  // namespace lexhound
