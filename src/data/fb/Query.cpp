#include "data/fb/Query.h"

#include "data/DBError.h"

namespace lexhound {

void TIBTransaction::SetDefaultDatabase(TIBDatabase* value) {
  if (value == database_) return;
  if (database_ != nullptr) RemoveFreeNotification(database_);
  database_ = value;
  if (database_ != nullptr) FreeNotification(database_);
}

TIBDatabase& TIBTransaction::SafeDatabase() const {
  if (database_ == nullptr) DatabaseError("Database not assigned");
  return *database_;
}

void TIBTransaction::StartTransaction() { SafeDatabase().StartTransaction(); }
void TIBTransaction::Commit() { SafeDatabase().Commit(); }
void TIBTransaction::CommitRetaining() { SafeDatabase().CommitRetaining(); }
void TIBTransaction::Rollback() { SafeDatabase().Rollback(); }

void TIBTransaction::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == TOperation::opRemove && component == database_) database_ = nullptr;
}

void TIBQuery::SetDatabase(TIBDatabase* value) {
  if (value == database_) return;
  Close();
  UnPrepare();
  if (database_ != nullptr) RemoveFreeNotification(database_);
  database_ = value;
  if (database_ != nullptr) FreeNotification(database_);
  if (transaction_ != nullptr && transaction_->DefaultDatabase() == nullptr)
    transaction_->SetDefaultDatabase(value);
}

void TIBQuery::SetTransaction(TIBTransaction* value) {
  if (value == transaction_) return;
  if (transaction_ != nullptr) RemoveFreeNotification(transaction_);
  transaction_ = value;
  if (transaction_ == nullptr) return;
  FreeNotification(transaction_);
  if (transaction_->DefaultDatabase() == nullptr) transaction_->SetDefaultDatabase(database_);
}

void TIBQuery::Notification(TComponent* component, TOperation operation) {
  TCustomQuery::Notification(component, operation);
  if (operation != TOperation::opRemove) return;
  if (component == database_) {
    Close();
    UnPrepare();
    database_ = nullptr;
  }
  if (component == transaction_) transaction_ = nullptr;
}

}  // namespace lexhound
