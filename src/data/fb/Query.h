#pragma once

// InterBase Express's components over a Firebird connection: the database, the transaction object
// the application starts and commits (also retaining its context), the query, and the update object
// that applies edits of an open result.

#include "data/Query.h"
#include "data/fb/Connection.h"

namespace lexhound {

class TIBDatabase : public TFBConnection {
  LEXHOUND_CLASS(TIBDatabase, TFBConnection)

 public:
  explicit TIBDatabase(TComponent* owner = nullptr) : TFBConnection(owner) {}
};

// The transaction of a database: one at a time per database, shared by every query on it.
class TIBTransaction : public TComponent {
  LEXHOUND_CLASS(TIBTransaction, TComponent)

 public:
  explicit TIBTransaction(TComponent* owner = nullptr) : TComponent(owner) {}

  TIBDatabase* DefaultDatabase() const { return database_; }
  void SetDefaultDatabase(TIBDatabase* value);

  // Each raises "Database not assigned" without a database.
  void StartTransaction();
  void Commit();
  void CommitRetaining();
  void Rollback();
  bool InTransaction() const { return database_ != nullptr && database_->InTransaction(); }

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  TIBDatabase& SafeDatabase() const;

  TIBDatabase* database_ = nullptr;
};

class TIBUpdateSQL : public TUpdateSQL {
  LEXHOUND_CLASS(TIBUpdateSQL, TUpdateSQL)

 public:
  explicit TIBUpdateSQL(TComponent* owner = nullptr) : TUpdateSQL(owner) {}
};

class TIBQuery : public TCustomQuery {
  LEXHOUND_CLASS(TIBQuery, TCustomQuery)

 public:
  explicit TIBQuery(TComponent* owner = nullptr) : TCustomQuery(owner) {}
  ~TIBQuery() override { Close(); }

  TIBDatabase* Database() const { return database_; }
  void SetDatabase(TIBDatabase* value);
  // Setting a transaction whose database is not set gives it this query's database.
  TIBTransaction* Transaction() const { return transaction_; }
  void SetTransaction(TIBTransaction* value);
  TCustomConnection* QueryConnection() const override { return database_; }

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  TIBDatabase* database_ = nullptr;
  TIBTransaction* transaction_ = nullptr;
};

}  // namespace lexhound
