#pragma once

// InterBase Express's components over a Firebird connection: the database, the transaction object
// the application starts and commits (also retaining its context), the query, and the update object
// that applies edits of an open result. TFBTransaction and TFBQuery hold what every Firebird
// component library's transactions and queries share.

#include "data/Query.h"
#include "data/fb/Connection.h"

namespace lexhound {

// The transaction of a database: one at a time per database, shared by every query on it.
class TFBTransaction : public TComponent {
  LEXHOUND_CLASS(TFBTransaction, TComponent)

 public:
  explicit TFBTransaction(TComponent* owner = nullptr) : TComponent(owner) {}

  // Each raises "Database not assigned" without a database.
  void StartTransaction();
  void Commit();
  void CommitRetaining();
  void Rollback();
  bool InTransaction() const { return database_ != nullptr && database_->InTransaction(); }

 protected:
  TFBConnection* Connection() const { return database_; }
  void SetConnection(TFBConnection* value);
  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend class TFBQuery;
  TFBConnection& SafeDatabase() const;

  TFBConnection* database_ = nullptr;
};

// A query on a Firebird database, with the transaction object its application commits. Setting a
// transaction whose database is not set gives it the query's database.
class TFBQuery : public TCustomQuery {
  LEXHOUND_CLASS(TFBQuery, TCustomQuery)

 public:
  explicit TFBQuery(TComponent* owner = nullptr) : TCustomQuery(owner) {}
  ~TFBQuery() override { Close(); }

  TCustomConnection* QueryConnection() const override { return database_; }

 protected:
  TFBConnection* Connection() const { return database_; }
  void SetConnection(TFBConnection* value);
  TFBTransaction* TransactionObject() const { return transaction_; }
  void SetTransactionObject(TFBTransaction* value);
  void Notification(TComponent* component, TOperation operation) override;

 private:
  // Gives a transaction object without a database this query's.
  void ShareDatabase();

  TFBConnection* database_ = nullptr;
  TFBTransaction* transaction_ = nullptr;
};

class TIBDatabase : public TFBConnection {
  LEXHOUND_CLASS(TIBDatabase, TFBConnection)

 public:
  explicit TIBDatabase(TComponent* owner = nullptr) : TFBConnection(owner) {}
};

class TIBTransaction : public TFBTransaction {
  LEXHOUND_CLASS(TIBTransaction, TFBTransaction)

 public:
  explicit TIBTransaction(TComponent* owner = nullptr) : TFBTransaction(owner) {}

  TIBDatabase* DefaultDatabase() const { return static_cast<TIBDatabase*>(Connection()); }
  void SetDefaultDatabase(TIBDatabase* value) { SetConnection(value); }
};

class TIBUpdateSQL : public TUpdateSQL {
  LEXHOUND_CLASS(TIBUpdateSQL, TUpdateSQL)

 public:
  explicit TIBUpdateSQL(TComponent* owner = nullptr) : TUpdateSQL(owner) {}
};

class TIBQuery : public TFBQuery {
  LEXHOUND_CLASS(TIBQuery, TFBQuery)

 public:
  explicit TIBQuery(TComponent* owner = nullptr) : TFBQuery(owner) {}

  TIBDatabase* Database() const { return static_cast<TIBDatabase*>(Connection()); }
  void SetDatabase(TIBDatabase* value) { SetConnection(value); }
  TIBTransaction* Transaction() const { return static_cast<TIBTransaction*>(TransactionObject()); }
  void SetTransaction(TIBTransaction* value) { SetTransactionObject(value); }
};

}  // namespace lexhound
