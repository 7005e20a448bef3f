#pragma once

// The SQLite SQL driver: words and text links over queries on SQLite database files
// (TSQLiteQuery), through the SQL links. Writes of a build or an update are batched in write
// transactions of the query's database when Transactions > 0; the words table keeps the stored sets
// in lxBlob as BLOB (or partly uuencoded in lxChar); the field and index lists of the text table
// come from SQLite's catalog. Queries have no entry in the driver registry: the links create and
// drop their tables through statements.

#include <memory>

#include "data/sqlite/Query.h"
#include "data/sqlite/Table.h"
#include "links/lxSQL.h"

namespace lexhound {

class TlxCustomWordsSQLiteSQLLink : public TlxWordsSQLLink {
  LEXHOUND_CLASS(TlxCustomWordsSQLiteSQLLink, TlxWordsSQLLink)

 public:
  explicit TlxCustomWordsSQLiteSQLLink(TComponent* owner = nullptr);

  TSQLiteQuery* SQLiteQuery() const { return dynamic_cast<TSQLiteQuery*>(DataSet()); }
  void SetSQLiteQuery(TSQLiteQuery* value) { SetDataSet(value); }

  // Code diDatabaseName is the file of the query's database.
  std::string GetDataSetInfo(std::int32_t code) override;
};

// The words link of searches and updates. Settings: AfterPost, Transactions, TableName, SQLiteQuery,
// Version.
class TlxWordsSQLiteSQLLink : public TlxCustomWordsSQLiteSQLLink {
  LEXHOUND_CLASS(TlxWordsSQLiteSQLLink, TlxCustomWordsSQLiteSQLLink)

 public:
  explicit TlxWordsSQLiteSQLLink(TComponent* owner = nullptr) : TlxCustomWordsSQLiteSQLLink(owner) {}
};

// The words link of a build. Settings: AfterPost, CharFieldSize, LikeFieldSize (5), Params,
// ReverseField, Transactions, WordFieldSize (20), TableName, SQLiteQuery, Version.
class TlxMakeWordsSQLiteSQLLink : public TlxCustomWordsSQLiteSQLLink {
  LEXHOUND_CLASS(TlxMakeWordsSQLiteSQLLink, TlxCustomWordsSQLiteSQLLink)

 public:
  explicit TlxMakeWordsSQLiteSQLLink(TComponent* owner = nullptr);
};

class TlxCustomTextSQLiteSQLLink : public TlxTextSQLLink {
  LEXHOUND_CLASS(TlxCustomTextSQLiteSQLLink, TlxTextSQLLink)

 public:
  explicit TlxCustomTextSQLiteSQLLink(TComponent* owner = nullptr) : TlxTextSQLLink(owner) {}

  TSQLiteQuery* SQLiteQuery() const { return dynamic_cast<TSQLiteQuery*>(DataSet()); }
  void SetSQLiteQuery(TSQLiteQuery* value) { SetDataSet(value); }

  // Code diDatabaseName is the file of the query's database.
  std::string GetDataSetInfo(std::int32_t code) override;
  // The columns of TableName, in table order.
  void GetFieldNames(TStrings& list) override;
  // The field lists of TableName's indexes (its INTEGER PRIMARY KEY included); "Could not update
  // index names" when the catalog cannot be read.
  void GetIndexNames(TStrings& list, bool all) override;

 private:
  // TableName as a keyed table of the query's database, for reading the catalog.
  std::unique_ptr<TSQLiteTable> CatalogTable() const;
};

// The text link of searches: the fields and the location field come from the index's properties.
// Settings: AfterProcess, BlockSize, OnMaxIndex, OnMinIndex, OnProcessField, SelectAll,
// SubFieldNames, TableName, SQLiteQuery, Version.
class TlxTextSQLiteSQLLink : public TlxCustomTextSQLiteSQLLink {
  LEXHOUND_CLASS(TlxTextSQLiteSQLLink, TlxCustomTextSQLiteSQLLink)

 public:
  explicit TlxTextSQLiteSQLLink(TComponent* owner = nullptr) : TlxCustomTextSQLiteSQLLink(owner) {}
};

// The text link of a build. Settings: AfterProcess, BlockSize (100), FieldNames, IndexFieldName,
// OnMaxIndex, OnMinIndex, OnProcessField, SelectAll, TableName, SQLiteQuery, Version.
class TlxMakeTextSQLiteSQLLink : public TlxCustomTextSQLiteSQLLink {
  LEXHOUND_CLASS(TlxMakeTextSQLiteSQLLink, TlxCustomTextSQLiteSQLLink)

 public:
  explicit TlxMakeTextSQLiteSQLLink(TComponent* owner = nullptr) : TlxCustomTextSQLiteSQLLink(owner) {}
};

}  // namespace lexhound
