#pragma once

// The InterBase Express driver: words and text links over InterBase queries (TIBQuery) on a
// Firebird database, through the SQL links. Writes are batched in the query's transaction object,
// which the link starts and commits retaining its context, when Transactions > 0. An update edits
// words rows through the query's update object, which the application supplies; the link fills its
// statements when they are empty.

#include "data/fb/Query.h"
#include "links/lxSQL.h"

namespace lexhound {

class TlxCustomWordsIBXLink : public TlxWordsSQLLink {
  LEXHOUND_CLASS(TlxCustomWordsIBXLink, TlxWordsSQLLink)

 public:
  explicit TlxCustomWordsIBXLink(TComponent* owner = nullptr);

  TIBQuery* IBQuery() const { return dynamic_cast<TIBQuery*>(DataSet()); }
  void SetIBQuery(TIBQuery* value) { SetDataSet(value); }

  // Code diDatabaseName is the query's database.
  std::string GetDataSetInfo(std::int32_t code) override;
  // In a transaction of the query's (started when none is active): drop, create, commit.
  void CreateDataSet() override;
  // The query's transaction object, started when Transactions > 0 and none is active.
  void StartTransactions() override;
  // Commits retaining the transaction's context.
  void CommitTransactions() override;
  // An update needs the query's update object ("Invalid parameter" without one); one whose modify
  // statement is empty gets the link's delete, insert and update statements.
  void BeforeState(TlxEngine& engine, TEngineState state) override;

 private:
  // The query's transaction object; without one the query cannot run ("Transaction not assigned").
  TIBTransaction& SafeTransaction() const;

  bool owns_transaction_ = false;
};

// The words link of searches and updates. Settings: AfterPost, Transactions, TableName, IBQuery,
// Version.
class TlxWordsIBXLink : public TlxCustomWordsIBXLink {
  LEXHOUND_CLASS(TlxWordsIBXLink, TlxCustomWordsIBXLink)

 public:
  explicit TlxWordsIBXLink(TComponent* owner = nullptr) : TlxCustomWordsIBXLink(owner) {}
};

// The words link of a build. Settings: AfterPost, CharFieldSize, LikeFieldSize (5), Params,
// ReverseField, Transactions, WordFieldSize (20), TableName, IBQuery, Version.
class TlxMakeWordsIBXLink : public TlxCustomWordsIBXLink {
  LEXHOUND_CLASS(TlxMakeWordsIBXLink, TlxCustomWordsIBXLink)

 public:
  explicit TlxMakeWordsIBXLink(TComponent* owner = nullptr);
};

class TlxCustomTextIBXLink : public TlxTextSQLLink {
  LEXHOUND_CLASS(TlxCustomTextIBXLink, TlxTextSQLLink)

 public:
  explicit TlxCustomTextIBXLink(TComponent* owner = nullptr) : TlxTextSQLLink(owner) {}

  TIBQuery* IBQuery() const { return dynamic_cast<TIBQuery*>(DataSet()); }
  void SetIBQuery(TIBQuery* value) { SetDataSet(value); }

  // Code diDatabaseName is the query's database.
  std::string GetDataSetInfo(std::int32_t code) override;
  // The database's columns of TableName, in table order.
  void GetFieldNames(TStrings& list) override;
  // Always empty: the location field is named by hand.
  void GetIndexNames(TStrings& list, bool all) override;
};

// The text link of searches. Settings: AfterProcess, BlockSize, OnMaxIndex, OnMinIndex,
// OnProcessField, SelectAll, SubFieldNames, TableName, IBQuery, Version.
class TlxTextIBXLink : public TlxCustomTextIBXLink {
  LEXHOUND_CLASS(TlxTextIBXLink, TlxCustomTextIBXLink)

 public:
  explicit TlxTextIBXLink(TComponent* owner = nullptr) : TlxCustomTextIBXLink(owner) {}
};

// The text link of a build. Settings: AfterProcess, BlockSize (100), FieldNames, IndexFieldName,
// OnMaxIndex, OnMinIndex, OnProcessField, SelectAll, TableName, IBQuery, Version.
class TlxMakeTextIBXLink : public TlxCustomTextIBXLink {
  LEXHOUND_CLASS(TlxMakeTextIBXLink, TlxCustomTextIBXLink)

 public:
  explicit TlxMakeTextIBXLink(TComponent* owner = nullptr) : TlxCustomTextIBXLink(owner) {}
};

}  // namespace lexhound
