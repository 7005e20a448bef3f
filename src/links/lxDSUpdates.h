#pragma once

// The updater-aware side of a dataset: a dataset class of a driver that keeps an index current while
// the application edits its records holds one of these and calls it from its event dispatchers, so
// that the forwarding to the updater is written once for every driver.

#include <cstdint>
#include <functional>

#include <vector>

#include "data/DataSet.h"
#include "engine/lxUpdate.h"
#include "platform/Classes.h"

namespace lexhound {

class TCustomConnection;

// The message an update display sends to the datasets of its form, to be told of their updates.
inline constexpr std::uint32_t kNotifyDataSetMessage = 30463;

// What a sender of that message offers (its LParam is the sender as a TObject pointer: a TComponent
// that implements this): the handler to fire after each update, and a place for the dataset's updater.
class TlxUpdateListener {
 public:
  virtual void UpdateEvent(TObject* sender) = 0;
  virtual void SetUpdater(TlxBaseUpdate* updater) = 0;

 protected:
  ~TlxUpdateListener() = default;
};

// Forwards a dataset's record events to an updater.
//
// Order, each around the dataset's own dispatcher (which fires the application's handler):
//   before insert, edit, delete: the updater first, then the application;
//   after post, after delete:    the application first, then the updater, then AfterUpdate;
//   after cancel:                the updater forgets the record's old words.
// Nothing is forwarded without an updater or while UpdatesEnabled is false.
//
// A record's change and the index changes it causes commit together: when the dataset's connection
// is not already inside a transaction, one is begun before the record is written and committed once
// the updater is done; it is rolled back when the write, the application's after-handler or the
// updater fails, so that the text table and its index never disagree afterwards.
class TlxDataSetUpdates {
 public:
  TlxDataSetUpdates(TDataSet& data_set, std::function<TCustomConnection*()> connection);

  TlxBaseUpdate* Updater() const { return updater_; }
  // The dataset registers for the updater's free notification and passes it on to Removed.
  void SetUpdater(TlxBaseUpdate* value) { updater_ = value; }
  bool UpdatesEnabled() const { return updates_enabled_; }
  void SetUpdatesEnabled(bool value) { updates_enabled_ = value; }
  bool Forwarding() const { return updater_ != nullptr && updates_enabled_; }

  // Each wraps the dataset's inherited dispatcher, passed as `inherited`.
  void BeforeInsert(const std::function<void()>& inherited);
  void BeforeEdit(const std::function<void()>& inherited);
  void BeforePost(const std::function<void()>& inherited);
  void AfterPost(const std::function<void()>& inherited);
  void BeforeDelete(const std::function<void()>& inherited);
  void AfterDelete(const std::function<void()>& inherited);
  void AfterCancel(const std::function<void()>& inherited);
  // Wraps the backend's write of a post or delete: a failed write ends the transaction begun for it.
  void Write(const std::function<void()>& write);

  // Answers kNotifyDataSetMessage: when AfterUpdate is free, it becomes the sender's UpdateEvent,
  // the sender gets this dataset's updater, and the result is 1; otherwise the result is 0.
  // Returns whether the message was this one.
  bool Answer(TMessage& message);
  void Removed(TComponent* component);

  TNotifyHandler AfterUpdate;

 private:
  void Begin();
  void Commit();
  void Rollback();
  // Runs the updater's part of an after-event; on failure the change is rolled back.
  void Finish(const std::function<void()>& inherited, void (TlxBaseUpdate::*step)());

  TDataSet& data_set_;
  std::function<TCustomConnection*()> connection_;
  TlxBaseUpdate* updater_ = nullptr;
  bool updates_enabled_ = true;
  // The sender whose handler AfterUpdate is (see Answer).
  TComponent* listener_ = nullptr;
  // The connection's transaction was begun here (and is ended here).
  bool owns_transaction_ = false;
};

// The updater-aware form of a driver's dataset class `Base`: its record events and writes go through
// a TlxDataSetUpdates. A driver derives its class from TlxUpdateAware<its dataset class>, passing how
// the dataset reaches its connection.
template <class Base>
class TlxUpdateAware : public Base {
 public:
  TlxBaseUpdate* Updater() const { return updates_.Updater(); }
  void SetUpdater(TlxBaseUpdate* value) {
    if (value == Updater()) return;
    if (Updater() != nullptr) this->RemoveFreeNotification(Updater());
    updates_.SetUpdater(value);
    if (value != nullptr) value->FreeNotification(this);
  }
  bool UpdatesEnabled() const { return updates_.UpdatesEnabled(); }
  void SetUpdatesEnabled(bool value) { updates_.SetUpdatesEnabled(value); }
  TNotifyHandler& AfterUpdate() { return updates_.AfterUpdate; }

  void Dispatch(TMessage& message) override {
    if (!updates_.Answer(message)) Base::Dispatch(message);
  }

 protected:
  TlxUpdateAware(TComponent* owner, std::function<TCustomConnection*()> connection)
      : Base(owner), updates_(*this, std::move(connection)) {}

  void Notification(TComponent* component, TOperation operation) override {
    Base::Notification(component, operation);
    if (operation == TOperation::opRemove) updates_.Removed(component);
  }
  void DoBeforeInsert() override {
    updates_.BeforeInsert([this] { Base::DoBeforeInsert(); });
  }
  void DoBeforeEdit() override {
    updates_.BeforeEdit([this] { Base::DoBeforeEdit(); });
  }
  void DoBeforePost() override {
    updates_.BeforePost([this] { Base::DoBeforePost(); });
  }
  void DoAfterPost() override {
    updates_.AfterPost([this] { Base::DoAfterPost(); });
  }
  void DoBeforeDelete() override {
    updates_.BeforeDelete([this] { Base::DoBeforeDelete(); });
  }
  void DoAfterDelete() override {
    updates_.AfterDelete([this] { Base::DoAfterDelete(); });
  }
  void DoAfterCancel() override {
    updates_.AfterCancel([this] { Base::DoAfterCancel(); });
  }
  void InternalInsert(std::vector<TValue>& row, const std::vector<bool>& assigned) override {
    updates_.Write([&] { Base::InternalInsert(row, assigned); });
  }
  void InternalUpdate(std::vector<TValue>& row, const std::vector<bool>& modified) override {
    updates_.Write([&] { Base::InternalUpdate(row, modified); });
  }
  bool InternalDelete() override {
    bool following = false;
    updates_.Write([&] { following = Base::InternalDelete(); });
    return following;
  }

 private:
  TlxDataSetUpdates updates_;
};

}  // namespace lexhound
