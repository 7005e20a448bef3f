#pragma once

// The ADO driver: words and text links over ADO queries (TADOQuery) on an ODBC connection, through
// the SQL links. Writes are batched in transactions of the query's connection when Transactions > 0.
//
// AutoConfig (a Params entry, on by default) adapts the words link to the database that the
// connection string names: at the start of a build it sets the type names of the words table
// (VarChar, Blob, Null) for Jet, SQL Server (SQLOLEDB) and Oracle (MSDAORA) providers, and at the
// start of an update or a search, before the index's properties are read, the quote character and
// whether statements are written in capitals. Any other database keeps the link's settings: a
// server whose types differ from the defaults (PostgreSQL stores bytes as BYTEA) is given them
// through Params.

#include <cstdint>
#include <string>

#include "data/odbc/Query.h"
#include "links/lxSQL.h"

namespace lexhound {

class TlxCustomWordsADOLink : public TlxWordsSQLLink {
  LEXHOUND_CLASS(TlxCustomWordsADOLink, TlxWordsSQLLink)

 public:
  explicit TlxCustomWordsADOLink(TComponent* owner = nullptr);

  TADOQuery* ADOQuery() const { return dynamic_cast<TADOQuery*>(DataSet()); }
  void SetADOQuery(TADOQuery* value) { SetDataSet(value); }

  // Code diDatabaseName is the connection string of the query's connection, or of the query when
  // it has none, less its password (PWD, Password): a controller stores the value with every hit.
  std::string GetDataSetInfo(std::int32_t code) override;
  // With AutoConfig, adapts the statements to the database before the inherited work (which
  // creates the table of a build and reads the properties of an update or a search).
  void BeforeState(TlxEngine& engine, TEngineState state) override;

 private:
  void AutoConfigMake(const std::string& connection);
  void AutoConfigRead(const std::string& connection);
};

// The words link of searches and updates. Settings: AfterPost, Transactions, TableName, ADOQuery,
// Version.
class TlxWordsADOLink : public TlxCustomWordsADOLink {
  LEXHOUND_CLASS(TlxWordsADOLink, TlxCustomWordsADOLink)

 public:
  explicit TlxWordsADOLink(TComponent* owner = nullptr) : TlxCustomWordsADOLink(owner) {}
};

// The words link of a build. Settings: AfterPost, CharFieldSize, LikeFieldSize (5), Params,
// ReverseField, Transactions, WordFieldSize (20), TableName, ADOQuery, Version.
class TlxMakeWordsADOLink : public TlxCustomWordsADOLink {
  LEXHOUND_CLASS(TlxMakeWordsADOLink, TlxCustomWordsADOLink)

 public:
  explicit TlxMakeWordsADOLink(TComponent* owner = nullptr);
};

class TlxCustomTextADOLink : public TlxTextSQLLink {
  LEXHOUND_CLASS(TlxCustomTextADOLink, TlxTextSQLLink)

 public:
  explicit TlxCustomTextADOLink(TComponent* owner = nullptr) : TlxTextSQLLink(owner) {}

  TADOQuery* ADOQuery() const { return dynamic_cast<TADOQuery*>(DataSet()); }
  void SetADOQuery(TADOQuery* value) { SetDataSet(value); }

  // Code diDatabaseName as the words link's.
  std::string GetDataSetInfo(std::int32_t code) override;
  // The connection's columns of TableName, in table order.
  void GetFieldNames(TStrings& list) override;
  // Always empty: the location field is named by hand.
  void GetIndexNames(TStrings& list, bool all) override;
};

// The text link of searches. Settings: AfterProcess, BlockSize, OnMaxIndex, OnMinIndex,
// OnProcessField, SelectAll, SubFieldNames, TableName, ADOQuery, Version.
class TlxTextADOLink : public TlxCustomTextADOLink {
  LEXHOUND_CLASS(TlxTextADOLink, TlxCustomTextADOLink)

 public:
  explicit TlxTextADOLink(TComponent* owner = nullptr) : TlxCustomTextADOLink(owner) {}
};

// The text link of a build. Settings: AfterProcess, BlockSize (100), FieldNames, IndexFieldName,
// OnMaxIndex, OnMinIndex, OnProcessField, SelectAll, TableName, ADOQuery, Version.
class TlxMakeTextADOLink : public TlxCustomTextADOLink {
  LEXHOUND_CLASS(TlxMakeTextADOLink, TlxCustomTextADOLink)

 public:
  explicit TlxMakeTextADOLink(TComponent* owner = nullptr) : TlxCustomTextADOLink(owner) {}
};

}  // namespace lexhound
