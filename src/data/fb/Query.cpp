/*
 * Transactions and queries keep unowned pointers to their connection and transaction, registering
 * free notification so that Notification clears a pointer when its target is removed. A query also
 * hands its connection to a transaction object that has none, whenever either side is set.
 */
#include "data/fb/Query.h"

#include "data/DBError.h"

namespace lexhound {

void TFBTransaction::SetConnection(TFBConnection* value) {
  // Returning early on the same value keeps free-notification registration from being dropped and
  // then added again.
  if (value == database_) return;
  if (database_ != nullptr) RemoveFreeNotification(database_);
  database_ = value;
  if (database_ != nullptr) FreeNotification(database_);
}

// The transaction methods below all go through this, so each raises "Database not assigned" when
// no connection is set.
TFBConnection& TFBTransaction::SafeDatabase() const {
  if (database_ == nullptr) DatabaseError("Database not assigned");
  return *database_;
}

void TFBTransaction::StartTransaction() { SafeDatabase().StartTransaction(); }
void TFBTransaction::Commit() { SafeDatabase().Commit(); }
void TFBTransaction::CommitRetaining() { SafeDatabase().CommitRetaining(); }
void TFBTransaction::Rollback() { SafeDatabase().Rollback(); }

void TFBTransaction::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == TOperation::opRemove && component == database_) database_ = nullptr;
}

void TFBQuery::SetConnection(TFBConnection* value) {
  if (value == database_) return;
  SwitchConnection(database_, value);
  // Runs after the switch so that a transaction with no connection takes the new one.
  ShareDatabase();
}

void TFBQuery::SetTransactionObject(TFBTransaction* value) {
  if (value == transaction_) return;
  if (transaction_ != nullptr) RemoveFreeNotification(transaction_);
  transaction_ = value;
  if (transaction_ == nullptr) return;
  FreeNotification(transaction_);
  ShareDatabase();
}

void TFBQuery::ShareDatabase() {
  // A transaction that already has a connection keeps it, even if it differs from this query's.
  if (transaction_ != nullptr && transaction_->Connection() == nullptr) transaction_->SetConnection(database_);
}

void TFBQuery::Notification(TComponent* component, TOperation operation) {
  TCustomQuery::Notification(component, operation);
  DropConnection(database_, component, operation);
  if (operation == TOperation::opRemove && component == transaction_) transaction_ = nullptr;
}

}  // namespace lexhound
