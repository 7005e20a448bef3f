#pragma once

// The dbExpress driver: words and text links over dbExpress queries (TSQLQuery) on a connection
// chosen by driver name, through the SQL links. Writes are batched in transactions of the
// connection, started and committed with one fixed transaction descriptor, when Transactions > 0.
//
// AutoConfig (parameter, default true) fits the statements to the connection's driver: at every
// make start the type parameters (VarChar, Blob, Null) are set for the InterBase, MySQL and MS SQL
// drivers; at update and search start the Oracle driver's statements are upper-cased. The
// parameter Uppercase (default false) upper-cases them for any driver.

#include <cstdint>
#include <string>

#include "data/dbx/Query.h"
#include "links/lxSQL.h"

namespace lexhound {

class TlxCustomWordsDBXLink : public TlxWordsSQLLink {
  LEXHOUND_CLASS(TlxCustomWordsDBXLink, TlxWordsSQLLink)

 public:
  // The identifier of every transaction the link starts and commits.
  static constexpr std::uint32_t kTransactionID = 19283;

  explicit TlxCustomWordsDBXLink(TComponent* owner = nullptr);

  TSQLQuery* SQLQuery() const { return dynamic_cast<TSQLQuery*>(DataSet()); }
  void SetSQLQuery(TSQLQuery* value) { SetDataSet(value); }

  // Code diDatabaseName is the connection's parameter Database (setting it is ignored).
  std::string GetDataSetInfo(std::int32_t code) override;
  // With Transactions > 0 and no transaction active: the connection's transaction of the link's
  // descriptor, committed by CommitTransactions.
  void StartTransactions() override;
  void CommitTransactions() override;
  void BeforeState(TlxEngine& engine, TEngineState state) override;

  const TTransactionDesc& TransactionDesc() const { return transaction_desc_; }

 private:
  // The query's connection; null without a query or connection.
  TSQLConnection* Connection() const;
  // The type parameters of a new words table, as the connection's driver needs them.
  void AutoConfigTypes();

  TTransactionDesc transaction_desc_{kTransactionID};
  bool owns_transaction_ = false;
};

// The words link of searches and updates. Settings: AfterPost, Transactions, TableName, SQLQuery,
// Version.
class TlxWordsDBXLink : public TlxCustomWordsDBXLink {
  LEXHOUND_CLASS(TlxWordsDBXLink, TlxCustomWordsDBXLink)

 public:
  explicit TlxWordsDBXLink(TComponent* owner = nullptr) : TlxCustomWordsDBXLink(owner) {}
};

// The words link of a build. Settings: AfterPost, CharFieldSize, LikeFieldSize (5), Params,
// Transactions, WordFieldSize (20), TableName, SQLQuery, Version.
class TlxMakeWordsDBXLink : public TlxCustomWordsDBXLink {
  LEXHOUND_CLASS(TlxMakeWordsDBXLink, TlxCustomWordsDBXLink)

 public:
  explicit TlxMakeWordsDBXLink(TComponent* owner = nullptr);
};

class TlxCustomTextDBXLink : public TlxTextSQLLink {
  LEXHOUND_CLASS(TlxCustomTextDBXLink, TlxTextSQLLink)

 public:
  explicit TlxCustomTextDBXLink(TComponent* owner = nullptr) : TlxTextSQLLink(owner) {}

  TSQLQuery* SQLQuery() const { return dynamic_cast<TSQLQuery*>(DataSet()); }
  void SetSQLQuery(TSQLQuery* value) { SetDataSet(value); }

  // Code diDatabaseName is the connection's parameter Database (setting it is ignored).
  std::string GetDataSetInfo(std::int32_t code) override;
  // The connection's columns of TableName, in table order.
  void GetFieldNames(TStrings& list) override;
  // The connection's index names of TableName.
  void GetIndexNames(TStrings& list, bool all) override;

 private:
  TSQLConnection& Connection() const;
};

// The text link of searches. Settings: AfterProcess, BlockSize, OnMaxIndex, OnMinIndex,
// OnProcessField, SelectAll, SubFieldNames, TableName, SQLQuery, Version.
class TlxTextDBXLink : public TlxCustomTextDBXLink {
  LEXHOUND_CLASS(TlxTextDBXLink, TlxCustomTextDBXLink)

 public:
  explicit TlxTextDBXLink(TComponent* owner = nullptr) : TlxCustomTextDBXLink(owner) {}
};

// The text link of a build. Settings: AfterProcess, BlockSize (100), FieldNames, IndexFieldName,
// OnMaxIndex, OnMinIndex, OnProcessField, SelectAll, TableName, SQLQuery, Version.
class TlxMakeTextDBXLink : public TlxCustomTextDBXLink {
  LEXHOUND_CLASS(TlxMakeTextDBXLink, TlxCustomTextDBXLink)

 public:
  explicit TlxMakeTextDBXLink(TComponent* owner = nullptr) : TlxCustomTextDBXLink(owner) {}
};

// Creates table `table_name` on `connection` from the field definitions of `data_set`: one column
// per definition (strings as VARCHAR(size), small integers and words as WORD, integers and
// auto-increment fields as INTEGER, booleans as VARCHAR(1), floats and currency as DOUBLE, dates as
// DATE, date-times as DATETIME, blobs and memos as BLOB), `key_field` (when not empty) NOT NULL and
// the primary key. A type without a column type ("Data type not supported") stops it before
// anything changes; otherwise an existing table of that name is dropped first. `after_sql`, when
// set, may rewrite the create statement for the engine (its type names, say) before it runs.
void CreateDBXTable(TDataSet& data_set, const std::string& table_name, const std::string& key_field,
                    TSQLConnection& connection, const TAfterSQLEvent& after_sql = {});

}  // namespace lexhound
