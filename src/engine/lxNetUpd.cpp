#include "engine/lxNetUpd.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <utility>

#include "data/Connection.h"
#include "data/DBError.h"
#include "data/DataSet.h"
#include "data/Table.h"
#include "engine/lxConst.h"
#include "links/lxDS.h"
#include "platform/Cleanup.h"
#include "platform/Clock.h"
#include "platform/Timer.h"

namespace lexhound {

using enum TEngineState;

namespace {

const char* const kFieldNames[] = {"lxWord", "lxLocation", "lxUserID", "lxStatus"};

// How long a request waits for a queue that other programs keep busy before the error reaches the
// caller: far beyond any one write of the others, so that a request is given up only when the
// queue is stuck.
constexpr auto kBusyPatience = std::chrono::seconds(60);

// Runs `work` on `queue` until it gets through a conflict with other connections or programs; an
// edit or insert it left half done is cancelled before the next try.
template <class F>
void WhileBusy(TDataSet& queue, F&& work) {
  RetryWhileBusy(kBusyPatience, std::forward<F>(work), [&queue] {
    if (queue.State() == TDataSetState::dsInsert || queue.State() == TDataSetState::dsEdit) queue.Cancel();
  });
}

// Makes `self` hold `value` as its queue, told when the queue goes away.
void Refer(TComponent& self, TDataSet*& held, TDataSet* value) {
  if (value == held) return;
  if (held != nullptr) held->RemoveFreeNotification(&self);
  held = value;
  if (value != nullptr) value->FreeNotification(&self);
}

// The word field carries the engine's form of the word: Windows-1252 bytes stored as UTF-8 when
// the index is built with Ansi, the stored bytes otherwise.
TField& WordField(TDataSet& queue, bool ansi) {
  TField& field = *queue.Fields(net_queue::kWord);
  field.SetTransliterate(ansi);
  return field;
}

std::int32_t Status(TDataSet& queue) { return queue.Fields(net_queue::kStatus)->AsInteger(); }

// The server's writes of a pass in transactions of a few hundred rows each, when the queue and the
// words table share one connection that is not in a transaction already: a request's word change
// and its status are stored together, and the pass commits once per batch instead of twice per
// request. Tables on separate connections each write on their own: one connection's transaction
// would keep the other's writes waiting for it.
class TQueueBatch {
 public:
  TQueueBatch(TDataSet* queue, TlxWordsLink* words) {
    auto connection = [](TDataSet* data_set) -> TCustomConnection* {
      auto* table = dynamic_cast<TCustomTable*>(data_set);
      return table != nullptr ? table->Connection() : nullptr;
    };
    auto* words_link = dynamic_cast<TlxWordsDataSetLink*>(words);
    TCustomConnection* shared = connection(queue);
    if (shared != nullptr && words_link != nullptr && connection(words_link->DataSet()) == shared &&
        !shared->InTransaction())
      connection_ = shared;
  }
  // Before a row's writes.
  void Row(TDataSet& queue) {
    if (connection_ == nullptr) return;
    if (rows_ == kRows) Commit();
    if (rows_++ == 0) WhileBusy(queue, [this] { connection_->StartWriteTransaction(); });
  }
  void Commit() {
    if (connection_ == nullptr || rows_ == 0) return;
    rows_ = 0;
    // An error of the engine may have rolled the transaction back already.
    if (connection_->InTransaction()) connection_->Commit();
  }

 private:
  static constexpr int kRows = 256;
  TCustomConnection* connection_ = nullptr;
  int rows_ = 0;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Client

TlxClientUpdate::TlxClientUpdate(TComponent* owner) : TlxBaseUpdate(owner) {}

TlxClientUpdate::~TlxClientUpdate() { SetNetDataSet(nullptr); }

void TlxClientUpdate::SetNetDataSet(TDataSet* value) { Refer(*this, net_data_set_, value); }

void TlxClientUpdate::Notification(TComponent* component, TOperation operation) {
  TlxBaseUpdate::Notification(component, operation);
  if (operation == TOperation::opRemove && component == net_data_set_) net_data_set_ = nullptr;
}

void TlxClientUpdate::UpdateWord(const std::string& word, bool value) {
  CheckNil(net_data_set_, kErrInvalidNetDataSet);
  // Neither has a negative that tells it apart: the server would take the one for the other.
  if (location_ == 0 || location_ == std::numeric_limits<std::int32_t>::min())
    RaiseLexhoundError(kErrInvalidParameter);
  TDataSet& queue = *net_data_set_;
  WhileBusy(queue, [&] {
    if (!queue.Active()) queue.Open();
    queue.Append();
    WordField(queue, ansi_).SetAsString(word);
    queue.Fields(net_queue::kLocation)->SetAsInteger(value ? location_ : -location_);
    queue.Fields(net_queue::kUserID)->SetAsInteger(user_id_);
    queue.Fields(net_queue::kStatus)->SetAsInteger(0);
    queue.Post();
  });
}

bool TlxClientUpdate::IsCurrent() {
  if (net_data_set_ == nullptr) return false;
  TDataSet& queue = *net_data_set_;
  try {
    if (!queue.Active()) queue.Open();
    queue.Refresh();
    queue.Last();
    return queue.IsEmpty() || Status(queue) < 0;
  } catch (const std::exception&) {
    return false;
  }
}

// ---------------------------------------------------------------------------------------------
// Server

TlxServerUpdate::TlxServerUpdate(TComponent* owner) : TlxCustomUpdate(owner) {
  timer_ = MakeOwned<TTimer>(*this);
  timer_->SetEnabled(false);
  timer_->SetInterval(1000);
  timer_->OnTimer = [this](TObject&) { OnTimer(); };
}

TlxServerUpdate::~TlxServerUpdate() { SetNetDataSet(nullptr); }

std::uint32_t TlxServerUpdate::Interval() const { return timer_->Interval(); }

void TlxServerUpdate::SetInterval(std::uint32_t value) { timer_->SetInterval(value); }

bool TlxServerUpdate::Waiting() const { return timer_->Enabled(); }

void TlxServerUpdate::SetNetDataSet(TDataSet* value) { Refer(*this, net_data_set_, value); }

void TlxServerUpdate::Notification(TComponent* component, TOperation operation) {
  TlxCustomUpdate::Notification(component, operation);
  if (operation != TOperation::opRemove) return;
  if (component == net_data_set_) net_data_set_ = nullptr;
  if (component == timer_) timer_ = nullptr;
}

void TlxServerUpdate::Execute() {
  CheckNil(net_data_set_, kErrInvalidNetDataSet);
  SetState(TEngineStates{esUpdate});
  {
    // ExecUpdate leaves esUpdate itself; a queue that cannot be prepared must not leave it set.
    bool prepared = false;
    TFinally leave([this, &prepared] {
      if (!prepared) SetState(State() - esUpdate);
    });
    // Requests say which words a record gained or lost, not which records exist.
    words_link_->ForgetLocations();
    CheckNetDataSet();
    prepared = true;
  }
  ExecUpdate();
}

void TlxServerUpdate::CheckNetDataSet() {
  CheckNil(net_data_set_, kErrInvalidNetDataSet);
  TDataSet& queue = *net_data_set_;
  queue.Close();
  auto try_open = [&queue](bool exclusive) {
    try {
      DriverExclusive(queue, exclusive);
      queue.Open();
      return true;
    } catch (const EDatabaseError& e) {
      // Held by another program that prepares it: its rows must not be dropped under it.
      if (!exclusive && e.Busy()) throw;
      return false;
    }
  };
  bool exclusive = try_open(true);
  if (!exclusive && !try_open(false)) {
    RecreateNetDataSet();
  } else {
    bool complete = true;
    for (const char* name : kFieldNames) complete = complete && queue.FindField(name) != nullptr;
    if (!complete) {
      RecreateNetDataSet();
    } else if (exclusive) {
      queue.Last();
      // Every request applied and no client attached: the queue starts empty.
      if (!queue.IsEmpty() && Status(queue) != 0) RecreateNetDataSet();
    }
  }
  if (exclusive) {
    queue.Close();
    DriverExclusive(queue, false);
    queue.Open();
  }
  queue.First();
}

void TlxServerUpdate::RecreateNetDataSet() {
  TDataSet& queue = *net_data_set_;
  DriverClear(queue, true);
  TFieldDefs& defs = queue.FieldDefs();
  defs.Add(kFieldNames[net_queue::kWord], TFieldType::ftString, words_link_->MaxWordLen(), true);
  defs.Add(kFieldNames[net_queue::kLocation], TFieldType::ftInteger, 0, true);
  defs.Add(kFieldNames[net_queue::kUserID], TFieldType::ftSmallint, 0, true);
  defs.Add(kFieldNames[net_queue::kStatus], TFieldType::ftInteger, 0, true);
  DriverCreate(queue);
  queue.Open();
}

void TlxServerUpdate::ExecUpdate() {
  TQueueBatch batch(net_data_set_, words_link_);
  SetState(State() + esUpdate);
  TFinally done([this, &batch] {
    SetState(State() - esUpdate);
    WriteCache();
    batch.Commit();
  });
  while (!Aborted() && timer_ != nullptr && !timer_->Enabled() && net_data_set_ != nullptr) {
    DoProcess();
    // DoProcess may have let the user remove the queue or abort.
    if (net_data_set_ == nullptr || Aborted()) break;
    TDataSet& queue = *net_data_set_;
    if (queue.Eof()) {
      // The cursor stays on the last row it read: every change up to it is written when the cache
      // holds none unwritten.
      if (!queue.IsEmpty() && Status(queue) > 0 && (cache_ == nullptr || cache_->GetModifiedCount() == 0)) {
        batch.Row(queue);
        SetStatus(queue, -Status(queue));
      }
      timer_->SetEnabled(true);
      break;
    }
    if (Status(queue) == 0) {
      batch.Row(queue);
      try {
        ApplyRequest(queue);
      } catch (const std::exception& e) {
        if (!OnError) throw;
        OnError(this, e);
      }
      if (Status(queue) == 0) {
        // Any positive number: a tick of 0 or with the sign bit would read as pending or written.
        std::int32_t tick = static_cast<std::int32_t>(GetTickCount() & 0x7FFFFFFF);
        SetStatus(queue, tick == 0 ? 1 : tick);
      }
    }
    queue.Next();
  }
}

void TlxServerUpdate::ApplyRequest(TDataSet& queue) {
  CheckNil(text_link_, kErrTextLinkNotAssigned);
  const std::int32_t request = queue.Fields(net_queue::kLocation)->AsInteger();
  const std::string word = WordField(queue, ansi_).AsString();
  // A location no client sends; its negation would overflow.
  if (request == std::numeric_limits<std::int32_t>::min()) RaiseLexhoundError(kErrInvalidParameter);
  const std::int32_t location = std::abs(request);
  const std::int32_t highest = text_link_->GetMaxIndex();
  if (location > highest) text_link_->CheckLocation(location, true);
  SetLocation(location);
  GrowFor(highest);
  UpdateWord(word, request > 0);
}

void TlxServerUpdate::SetStatus(TDataSet& queue, std::int32_t status) {
  WhileBusy(queue, [&] {
    queue.Edit();
    queue.Fields(net_queue::kStatus)->SetAsInteger(status);
    queue.Post();
  });
}

void TlxServerUpdate::OnTimer() {
  timer_->SetEnabled(false);
  if (net_data_set_ == nullptr) return;
  TDataSet& queue = *net_data_set_;
  // Rows appended since: the cursor goes back onto the row it ended on, so that the walk takes up
  // from there (a refresh alone leaves the end of the table reached).
  WhileBusy(queue, [&queue] {
    const TBookmark last = queue.IsEmpty() ? TBookmark() : queue.GetBookmark();
    queue.Refresh();
    if (!last.empty() && queue.BookmarkValid(last)) {
      queue.GotoBookmark(last);
    } else {
      queue.First();
    }
  });
  ExecUpdate();
}

void TlxServerUpdate::DoProcess() {
  if (OnProcess) {
    OnProcess(this);
  } else {
    Busy();
  }
}

void TlxServerUpdate::Abort() {
  if (timer_ != nullptr) timer_->SetEnabled(false);
  TlxCustomUpdate::Abort();
}

}  // namespace lexhound
