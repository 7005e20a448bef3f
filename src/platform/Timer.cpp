/*
 * Implements the timer machinery: a process-wide id counter; TSimpleEventLoop, which keeps timers
 * in a vector and runs the due ones when polled; a mutex-guarded slot holding the current loop;
 * and TTimer, which registers a callback on that loop. TTimer restarts its loop timer whenever
 * Interval or Enabled changes and removes it when destroyed, skipping a loop that is already gone
 * through a weak pointer.
 */
#include "platform/Timer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <utility>

namespace lexhound {

// TEventLoop

TEventLoop::TimerId TEventLoop::NewTimerId() {
  // Starts at 1 so 0, TTimer's "no timer" value, is never handed out; fetch_add keeps ids unique
  // across threads.
  static std::atomic<TimerId> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

// TSimpleEventLoop

namespace {

std::int64_t SteadyMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

TSimpleEventLoop::TSimpleEventLoop(std::function<std::int64_t()> clock_ms)
    : clock_ms_(clock_ms ? std::move(clock_ms) : std::function<std::int64_t()>(&SteadyMilliseconds)) {}

std::int64_t TSimpleEventLoop::Now() const { return clock_ms_(); }

TSimpleEventLoop::Timer* TSimpleEventLoop::FindTimer(TimerId id) {
  auto it = std::find_if(timers_.begin(), timers_.end(), [id](const Timer& t) { return t.id == id; });
  return it == timers_.end() ? nullptr : &*it;
}

TEventLoop::TimerId TSimpleEventLoop::AddTimer(std::uint32_t interval_ms, std::function<void()> callback) {
  // A 0 ms interval becomes 1, so a timer is never due again at the moment it ran.
  const std::int64_t interval = std::max<std::int64_t>(interval_ms, 1);
  const TimerId id = NewTimerId();
  timers_.push_back(
      Timer{id, interval, Now() + interval, std::make_shared<std::function<void()>>(std::move(callback))});
  return id;
}

void TSimpleEventLoop::RemoveTimer(TimerId id) {
  std::erase_if(timers_, [id](const Timer& t) { return t.id == id; });
}

int TSimpleEventLoop::ProcessPending() {
  // Callbacks may add and remove timers, so collect the due ones first and look each up again.
  const std::int64_t now = Now();
  std::vector<TimerId> due;
  for (const Timer& timer : timers_) {
    if (timer.due <= now && !timer.running) due.push_back(timer.id);
  }
  int ran = 0;
  for (TimerId id : due) {
    Timer* timer = FindTimer(id);
    if (timer == nullptr || timer->running) continue;
    // The next due time counts from now, not from the missed one: with interval 100, due 100 and
    // now 350, the timer runs once and is next due at 450.
    timer->due = now + timer->interval;
    timer->running = true;
    // Keeps the callback alive even if the timer is removed while it runs.
    const std::shared_ptr<std::function<void()>> callback = timer->callback;
    // Done clears the running flag whether the callback returns or throws, and it finds the timer
    // again by id because callbacks may add or remove timers and move the vector's elements.
    struct Done {
      TSimpleEventLoop* loop;
      TimerId id;
      ~Done() {
        if (Timer* t = loop->FindTimer(id)) t->running = false;
      }
    } done{this, id};
    ++ran;
    if (*callback) (*callback)();
  }
  return ran;
}

int TSimpleEventLoop::RunFor(std::uint32_t duration_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(duration_ms);
  int ran = 0;
  for (;;) {
    ran += ProcessPending();
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return ran;
    auto wake = deadline;
    const std::int64_t clock_now = Now();
    for (const Timer& timer : timers_) {
      // Due times are on the loop's own clock, so only the distance to them is carried over to the
      // steady clock, and overdue timers wake at once.
      const auto at = now + std::chrono::milliseconds(std::max<std::int64_t>(timer.due - clock_now, 0));
      wake = std::min(wake, at);
    }
    std::this_thread::sleep_until(wake);
  }
}

// The current loop

namespace {

std::mutex& LoopMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<TEventLoop>& LoopSlot() {
  static std::shared_ptr<TEventLoop> loop;
  return loop;
}

}  // namespace

std::shared_ptr<TEventLoop> CurrentEventLoop() {
  std::lock_guard lock(LoopMutex());
  std::shared_ptr<TEventLoop>& loop = LoopSlot();
  // The default loop is created on first use under the mutex, so racing first callers share one.
  if (!loop) loop = std::make_shared<TSimpleEventLoop>();
  return loop;
}

void SetCurrentEventLoop(std::shared_ptr<TEventLoop> loop) {
  std::lock_guard lock(LoopMutex());
  LoopSlot() = std::move(loop);
}

// TTimer

TTimer::TTimer(TComponent* owner) : TComponent(owner) { UpdateTimer(); }

TTimer::~TTimer() { StopTimer(); }

void TTimer::SetInterval(std::uint32_t value) {
  if (value == interval_) return;
  interval_ = value;
  UpdateTimer();
}

void TTimer::SetEnabled(bool value) {
  if (value == enabled_) return;
  enabled_ = value;
  UpdateTimer();
}

void TTimer::DoTimer() {
  if (OnTimer) OnTimer(*this);
}

void TTimer::StopTimer() {
  if (id_ == 0) return;
  // A loop already destroyed leaves nothing to remove.
  if (std::shared_ptr<TEventLoop> loop = loop_.lock()) loop->RemoveTimer(id_);
  id_ = 0;
  loop_.reset();
}

void TTimer::UpdateTimer() {
  StopTimer();
  if (!enabled_ || interval_ == 0) return;
  std::shared_ptr<TEventLoop> loop = CurrentEventLoop();
  // The callback captures this; StopTimer in the destructor removes it before the timer is gone.
  id_ = loop->AddTimer(interval_, [this] { DoTimer(); });
  loop_ = loop;
}

}  // namespace lexhound
