/*
 * Keeps a query on either a shared TADOConnection or, while none is set, on one it owns, made from
 * its connection string. QueryConnection picks between them, and the query is closed and
 * unprepared before it leaves either.
 */
#include "data/odbc/Query.h"

namespace lexhound {

TADOQuery::TADOQuery(TComponent* owner) : TCustomQuery(owner) {}

TADOQuery::~TADOQuery() { LeaveConnection(); }

void TADOQuery::LeaveConnection() {
  Close();
  UnPrepare();
}

TCustomConnection* TADOQuery::QueryConnection() const {
  if (connection_ != nullptr) return connection_;
  return own_connection_.get();
}

void TADOQuery::SetConnection(TADOConnection* value) { SwitchConnection(connection_, value); }

void TADOQuery::SetConnectionString(const std::string& value) {
  if (value == connection_string_) return;
  // Only a query running on its own connection is closed here; a set Connection is left alone.
  if (connection_ == nullptr) LeaveConnection();
  connection_string_ = value;
  own_connection_.reset();
  if (!value.empty()) {
    own_connection_ = std::make_unique<TADOConnection>();
    own_connection_->SetConnectionString(value);
  }
}

void TADOQuery::Notification(TComponent* component, TOperation operation) {
  TCustomQuery::Notification(component, operation);
  DropConnection(connection_, component, operation);
}

}  // namespace lexhound
