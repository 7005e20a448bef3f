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

void TADOQuery::SetConnection(TADOConnection* value) {
  if (value == connection_) return;
  LeaveConnection();
  if (connection_ != nullptr) RemoveFreeNotification(connection_);
  connection_ = value;
  if (connection_ != nullptr) FreeNotification(connection_);
}

void TADOQuery::SetConnectionString(const std::string& value) {
  if (value == connection_string_) return;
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
  if (operation == TOperation::opRemove && component == connection_) {
    LeaveConnection();
    connection_ = nullptr;
  }
}

}  // namespace lexhound
