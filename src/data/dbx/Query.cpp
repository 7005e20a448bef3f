#include "data/dbx/Query.h"

namespace lexhound {

void TSQLQuery::SetSQLConnection(TSQLConnection* value) {
  if (value == connection_) return;
  Close();
  UnPrepare();
  if (connection_ != nullptr) RemoveFreeNotification(connection_);
  connection_ = value;
  if (connection_ != nullptr) FreeNotification(connection_);
}

void TSQLQuery::Notification(TComponent* component, TOperation operation) {
  TCustomQuery::Notification(component, operation);
  if (operation == TOperation::opRemove && component == connection_) {
    Close();
    UnPrepare();
    connection_ = nullptr;
  }
}

}  // namespace lexhound
