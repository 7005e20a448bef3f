#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Classes.h"

namespace lexhound {

// Runs repeating timers on the thread that drives it. A GUI layer supplies one over its own event
// loop; programs without a GUI use TSimpleEventLoop.
class TEventLoop {
 public:
  using TimerId = std::uint64_t;

  virtual ~TEventLoop() = default;

  // Starts a timer that calls `callback` every `interval_ms` milliseconds (at least 1) until it is
  // removed. Ids are unique within the process and never 0.
  virtual TimerId AddTimer(std::uint32_t interval_ms, std::function<void()> callback) = 0;
  // Removing an unknown id (or one already removed) does nothing. A callback may remove any timer,
  // its own included.
  virtual void RemoveTimer(TimerId id) = 0;
  // Runs the callbacks of the timers that are due; returns how many ran.
  virtual int ProcessPending() = 0;

 protected:
  static TimerId NewTimerId();
};

// A loop for programs without a GUI: timers run only inside ProcessPending and RunFor, on the
// calling thread. A timer that fell behind runs once, not once per missed interval. A callback
// that raises leaves its timer armed for the next interval and the exception reaches the caller.
class TSimpleEventLoop : public TEventLoop {
 public:
  // `clock_ms` tells the time in milliseconds; by default the steady clock. Tests pass their own.
  explicit TSimpleEventLoop(std::function<std::int64_t()> clock_ms = {});

  TimerId AddTimer(std::uint32_t interval_ms, std::function<void()> callback) override;
  void RemoveTimer(TimerId id) override;
  int ProcessPending() override;

  // Runs timers for `duration_ms` milliseconds of real time, sleeping between them; returns how
  // many callbacks ran.
  int RunFor(std::uint32_t duration_ms);
  int TimerCount() const { return static_cast<int>(timers_.size()); }

 private:
  struct Timer {
    TimerId id;
    std::int64_t interval;
    std::int64_t due;
    std::shared_ptr<std::function<void()>> callback;
    bool running = false;
  };
  std::int64_t Now() const;
  Timer* FindTimer(TimerId id);

  std::function<std::int64_t()> clock_ms_;
  std::vector<Timer> timers_;
};

// The process-wide loop that timers use. Until one is set (and after setting null) it is a
// TSimpleEventLoop created on first use. Set it before enabling timers: a timer stays with the loop
// it started on.
std::shared_ptr<TEventLoop> CurrentEventLoop();
void SetCurrentEventLoop(std::shared_ptr<TEventLoop> loop);

// A component that fires OnTimer every Interval milliseconds while Enabled, driven by the current
// event loop. An Interval of 0 stops it.
class TTimer : public TComponent {
  LEXHOUND_CLASS(TTimer, TComponent)

 public:
  explicit TTimer(TComponent* owner = nullptr);
  ~TTimer() override;

  std::uint32_t Interval() const { return interval_; }
  void SetInterval(std::uint32_t value);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value);

  // The sender is the timer.
  std::function<void(TObject& sender)> OnTimer;

 protected:
  virtual void DoTimer();

 private:
  void UpdateTimer();
  void StopTimer();

  std::uint32_t interval_ = 1000;
  bool enabled_ = true;
  std::weak_ptr<TEventLoop> loop_;
  TEventLoop::TimerId id_ = 0;
};

}  // namespace lexhound
