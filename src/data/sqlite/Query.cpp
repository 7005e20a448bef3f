#include "data/sqlite/Query.h"

namespace lexhound {

void TSQLiteQuery::SetDatabase(TSQLiteDatabase* value) {
  if (value == database_) return;
  Close();
  UnPrepare();
  if (database_ != nullptr) RemoveFreeNotification(database_);
  database_ = value;
  if (database_ != nullptr) FreeNotification(database_);
}

void TSQLiteQuery::Notification(TComponent* component, TOperation operation) {
  TCustomQuery::Notification(component, operation);
  if (operation == TOperation::opRemove && component == database_) {
    Close();
    UnPrepare();
    database_ = nullptr;
  }
}

}  // namespace lexhound
