/*
 * Declares TSQLQuery, a TCustomQuery whose connection is a TSQLConnection held as a plain pointer;
 * QueryConnection hands that same pointer to the base query, and the destructor closes the query
 * first.
 */
#pragma once

// dbExpress's query over a TSQLConnection.

#include "data/Query.h"
#include "data/dbx/Connection.h"

namespace lexhound {

class TSQLQuery : public TCustomQuery {
  LEXHOUND_CLASS(TSQLQuery, TCustomQuery)

 public:
  explicit TSQLQuery(TComponent* owner = nullptr) : TCustomQuery(owner) {}
  ~TSQLQuery() override { Close(); }

  TSQLConnection* SQLConnection() const { return connection_; }
  void SetSQLConnection(TSQLConnection* value);
  TCustomConnection* QueryConnection() const override { return connection_; }

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  TSQLConnection* connection_ = nullptr;
};

}  // namespace lexhound
