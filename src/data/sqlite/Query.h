/*
 * A query component bound to a TSQLiteDatabase, which it reports as its connection. Notifications
 * clear the pointer when the database goes away.
 */
#pragma once

#include "data/Query.h"
#include "data/sqlite/Connection.h"

namespace lexhound {

// A query on an SQLite database.
class TSQLiteQuery : public TCustomQuery {
  LEXHOUND_CLASS(TSQLiteQuery, TCustomQuery)

 public:
  explicit TSQLiteQuery(TComponent* owner = nullptr) : TCustomQuery(owner) {}
  // Closing here runs while the SQLite-specific members still exist.
  ~TSQLiteQuery() override { Close(); }

  TSQLiteDatabase* Database() const { return database_; }
  void SetDatabase(TSQLiteDatabase* value);
  TCustomConnection* QueryConnection() const override { return database_; }

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  TSQLiteDatabase* database_ = nullptr;
};

}  // namespace lexhound
