#pragma once

// Many workstations, one writer of the words table: each workstation's client updater hears of
// record changes like the updater but, instead of changing word rows, appends one request per
// changed word to a shared queue table; one server updater reads the queue in table order, applies
// the requests and polls for new ones on a timer of the platform's event loop.
//
// The queue (the net dataset), its fields addressed by position:
//
//   #  field       type                              meaning
//   0  lxWord      string, MaxWordLen of the words   the word
//                  link, required
//   1  lxLocation  32-bit integer, required          > 0: set the word's bit for the location;
//                                                    < 0: clear it for the absolute value
//   2  lxUserID    16-bit integer, required          the client's UserID
//   3  lxStatus    32-bit integer, required          0 pending; > 0 applied (the server's tick);
//                                                    < 0 applied, and every change up to this row
//                                                    was written to the words table
//
// Location 0 and -2147483648 have no sign to carry the request's direction: clients refuse them.

#include <cstdint>
#include <exception>
#include <functional>
#include <string>

#include "engine/lxUpdate.h"

namespace lexhound {

class TDataSet;
class TTimer;

// Told of an error the server caught while applying one request; processing goes on.
using TErrorEvent = std::function<void(TObject* sender, const std::exception& error)>;

namespace net_queue {
inline constexpr int kWord = 0;
inline constexpr int kLocation = 1;
inline constexpr int kUserID = 2;
inline constexpr int kStatus = 3;
}  // namespace net_queue

// The workstation's side: record events and batches as the updater's, each changed word appended
// to the queue. The words link is needed only for the index's settings; it is never written.
class TlxClientUpdate : public TlxBaseUpdate {
  LEXHOUND_CLASS(TlxClientUpdate, TlxBaseUpdate)

 public:
  explicit TlxClientUpdate(TComponent* owner = nullptr);
  ~TlxClientUpdate() override;

  std::int16_t UserID() const { return user_id_; }
  void SetUserID(std::int16_t value) { user_id_ = value; }
  // Not owned; forgotten when it goes away.
  TDataSet* NetDataSet() const { return net_data_set_; }
  void SetNetDataSet(TDataSet* value);

  // Appends the request (word, +/- Location, UserID, 0), opening the queue when closed. 30479
  // without a queue; 30480 for a location the queue cannot carry. A queue busy in another program
  // is waited for: a request is appended or the error reaches the caller, never dropped.
  void UpdateWord(const std::string& word, bool value) override;
  // Whether the server has applied and written every request: the queue is empty or its last row's
  // status is negative. False without a queue and on any error.
  bool IsCurrent();

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  // The server applies requests of all clients: this side knows nothing of the words table.
  bool KeepsLocations() const override { return false; }

 private:
  std::int16_t user_id_ = 0;
  TDataSet* net_data_set_ = nullptr;
};

// The server's side: applies the queue's pending requests to the words table. Execute prepares the
// queue and applies what is pending; then the owned timer (on the current event loop, Interval
// milliseconds, 1000 by default) looks for new requests until Abort or the queue goes away.
class TlxServerUpdate : public TlxCustomUpdate {
  LEXHOUND_CLASS(TlxServerUpdate, TlxCustomUpdate)

 public:
  explicit TlxServerUpdate(TComponent* owner = nullptr);
  ~TlxServerUpdate() override;

  std::uint32_t Interval() const;
  void SetInterval(std::uint32_t value);
  // Not owned; forgotten when it goes away.
  TDataSet* NetDataSet() const { return net_data_set_; }
  void SetNetDataSet(TDataSet* value);
  // Whether the server waits for its timer (between passes over the queue).
  bool Waiting() const;

  // 30479 without a queue. State [esUpdate] (the index's settings are read), the words link's
  // stored record locations dropped (requests do not tell which records exist), CheckNetDataSet,
  // ExecUpdate.
  void Execute();
  // Opens the queue, exclusively when no one else has it open; re-creates it when it cannot be
  // opened or lacks a field, and empties it when it is held exclusively with every row applied.
  // Ends open, shared, on its first row.
  virtual void CheckNetDataSet();
  // Applies the pending rows up to the end of the queue, then starts the timer. The cache is
  // written when it ends, also on failure.
  virtual void ExecUpdate();
  // Stops the timer, then the engine's abort.
  void Abort() override;

  // An error applying one request; without it the error ends ExecUpdate.
  TErrorEvent OnError;
  // Called once per row instead of Busy.
  TNotifyHandler OnProcess;

 protected:
  virtual void DoProcess();
  void Notification(TComponent* component, TOperation operation) override;
  bool KeepsLocations() const override { return false; }

 private:
  void OnTimer();
  // Drops and creates the queue with its four fields through the driver registry, and opens it.
  void RecreateNetDataSet();
  // Applies the current row's request.
  void ApplyRequest(TDataSet& queue);
  // Marks the current row with `status`.
  void SetStatus(TDataSet& queue, std::int32_t status);

  TTimer* timer_ = nullptr;  // owned
  TDataSet* net_data_set_ = nullptr;
};

}  // namespace lexhound
