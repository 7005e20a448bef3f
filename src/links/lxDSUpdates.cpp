/*
 * Wraps a dataset's record-event dispatchers so that an updater hears of each insert, edit, delete
 * and cancel. It also binds each record write and the index changes it causes to one transaction
 * on the dataset's connection. BeforePost and BeforeDelete call Begin, which opens a write
 * transaction only while forwarding and only when the connection is not already inside one. Finish
 * commits after the application's and the updater's after-steps, while Write, AfterCancel and a
 * failing Finish roll back. The shared flag owns_transaction_ makes Commit and Rollback act only
 * on a transaction begun here, and each acts at most once.
 */
#include "links/lxDSUpdates.h"

#include "data/Connection.h"
#include "data/DataSet.h"

namespace lexhound {

TlxDataSetUpdates::TlxDataSetUpdates(TDataSet& data_set, std::function<TCustomConnection*()> connection)
    : data_set_(data_set), connection_(std::move(connection)) {}

void TlxDataSetUpdates::BeforeInsert(const std::function<void()>& inherited) {
  if (Forwarding()) updater_->BeforeInsert();
  inherited();
}

void TlxDataSetUpdates::BeforeEdit(const std::function<void()>& inherited) {
  if (Forwarding()) updater_->BeforeEdit();
  inherited();
}

void TlxDataSetUpdates::BeforePost(const std::function<void()>& inherited) {
  // The application's handler runs before Begin, so a handler that throws to stop the post leaves
  // no transaction open.
  inherited();
  Begin();
}

void TlxDataSetUpdates::BeforeDelete(const std::function<void()>& inherited) {
  if (Forwarding()) updater_->BeforeDelete();
  inherited();
  Begin();
}

void TlxDataSetUpdates::AfterPost(const std::function<void()>& inherited) {
  Finish(inherited, &TlxBaseUpdate::AfterPost);
}

void TlxDataSetUpdates::AfterDelete(const std::function<void()>& inherited) {
  Finish(inherited, &TlxBaseUpdate::AfterDelete);
}

void TlxDataSetUpdates::AfterCancel(const std::function<void()>& inherited) {
  Rollback();
  if (Forwarding()) updater_->AfterCancel();
  inherited();
}

void TlxDataSetUpdates::Write(const std::function<void()>& write) {
  try {
    write();
  } catch (...) {
    Rollback();
    throw;
  }
}

void TlxDataSetUpdates::Finish(const std::function<void()>& inherited, void (TlxBaseUpdate::*step)()) {
  // Forwarding is sampled before the application's handler runs, so whether the updater step runs
  // depends on the state at entry.
  const bool forwarding = Forwarding();
  try {
    inherited();
    if (forwarding) {
      (updater_->*step)();
      if (AfterUpdate) AfterUpdate(&data_set_);
    }
  } catch (...) {
    // Only a transaction begun here is undone; when the caller's own transaction was already open,
    // the error and its undoing are left to that caller.
    if (owns_transaction_) {
      Rollback();
      // The record as the dataset shows it was undone with the transaction.
      try {
        data_set_.Refresh();
      } catch (...) {  // NOLINT(bugprone-empty-catch): the error that undid the change is the one to report
      }
    }
    throw;
  }
  // Reached only when nothing above threw. When Begin started nothing, Commit returns at once.
  Commit();
}

void TlxDataSetUpdates::Begin() {
  // An outer transaction already open on the connection stays in charge: owns_transaction_ stays
  // false, so Commit and Rollback leave it alone.
  if (!Forwarding() || owns_transaction_) return;
  TCustomConnection* connection = connection_();
  if (connection == nullptr || connection->InTransaction()) return;
  // The record is written next: the write lock is taken now, so that another writer of the file
  // cannot slip in between and make this one fail instead of wait.
  connection->StartWriteTransaction();
  owns_transaction_ = true;
}

void TlxDataSetUpdates::Commit() {
  if (!owns_transaction_) return;
  // The flag is cleared before the connection is called, so a second Commit or Rollback for the
  // same change does nothing.
  owns_transaction_ = false;
  TCustomConnection* connection = connection_();
  if (connection != nullptr && connection->InTransaction()) connection->Commit();
}

void TlxDataSetUpdates::Rollback() {
  if (!owns_transaction_) return;
  owns_transaction_ = false;
  TCustomConnection* connection = connection_();
  if (connection != nullptr && connection->InTransaction()) connection->Rollback();
}

bool TlxDataSetUpdates::Answer(TMessage& message) {
  if (message.Msg != kNotifyDataSetMessage) return false;
  auto* component = dynamic_cast<TComponent*>(reinterpret_cast<TObject*>(message.LParam));
  auto* sender = dynamic_cast<TlxUpdateListener*>(component);
  // The message counts as answered either way. A second sender is refused with result 0 while
  // AfterUpdate is taken, as is a sender that is not a TlxUpdateListener.
  if (AfterUpdate || sender == nullptr) {
    message.Result = 0;
    return true;
  }
  AfterUpdate = [sender](TObject* s) { sender->UpdateEvent(s); };
  // The handler goes with its sender.
  listener_ = component;
  // Registering for the sender's free notification lets Removed clear AfterUpdate before the
  // sender it captured is destroyed.
  component->FreeNotification(&data_set_);
  sender->SetUpdater(updater_);
  message.Result = 1;
  return true;
}

void TlxDataSetUpdates::Removed(TComponent* component) {
  if (component == nullptr) return;
  if (component == updater_) updater_ = nullptr;
  if (component == listener_) {
    listener_ = nullptr;
    AfterUpdate = nullptr;
  }
}

}  // namespace lexhound
