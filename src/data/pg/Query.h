#pragma once

#include "data/Query.h"
#include "data/pg/Connection.h"

namespace lexhound {

// A query on a PostgreSQL connection. Opening runs the prepared statement once: with CursorLocation
// clUseClient (the default) the whole result comes with its answer; with clUseServer it stays in a
// server-side scroll cursor read in blocks, so that a large result is never held in memory as a
// whole. Either survives commits of the connection's transaction.
class TPGQuery : public TCustomQuery {
  LEXHOUND_CLASS(TPGQuery, TCustomQuery)

 public:
  explicit TPGQuery(TComponent* owner = nullptr) : TCustomQuery(owner) {}
  ~TPGQuery() override { Close(); }

  TPGConnection* Connection() const { return connection_; }
  void SetConnection(TPGConnection* value);
  TCustomConnection* QueryConnection() const override { return connection_; }

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  TPGConnection* connection_ = nullptr;
};

}  // namespace lexhound
