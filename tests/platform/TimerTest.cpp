// Timers on the simple event loop (driven by a hand-set clock), TTimer, and the clock services.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/Clock.h"
#include "platform/Timer.h"

namespace lexhound {
namespace {

// The loop takes its time from now_, so tests set the clock by hand and call ProcessPending to run
// whatever is due. The lambda captures this, so the loop must not be used after the fixture is
// gone.
class SimpleLoopTest : public ::testing::Test {
 protected:
  std::int64_t now_ = 1000;
  std::shared_ptr<TSimpleEventLoop> loop_ = std::make_shared<TSimpleEventLoop>([this] { return now_; });
};

TEST_F(SimpleLoopTest, TimersRunWhenDueAndCatchUpOnce) {
  int a = 0;
  int b = 0;
  loop_->AddTimer(100, [&] { ++a; });
  loop_->AddTimer(250, [&] { ++b; });
  struct Step {
    std::int64_t at;
    int ran, a, b;
  };
  // Each step sets the clock and gives the expected number of callbacks run plus each counter.
  // Timers added at 1000 first fire at 1100 and 1250. At 5000 both are many intervals behind yet
  // each runs once, and a next comes due at 5100.
  const Step steps[] = {
      {1099, 0, 0, 0}, {1100, 1, 1, 0}, {1150, 0, 1, 0},
      {1200, 1, 2, 0}, {1250, 1, 2, 1}, {5000, 2, 3, 2},  // far behind: each runs once
      {5099, 0, 3, 2}, {5100, 1, 4, 2},
  };
  for (const Step& s : steps) {
    now_ = s.at;
    EXPECT_EQ(loop_->ProcessPending(), s.ran) << "at " << s.at;
    EXPECT_EQ(a, s.a) << "at " << s.at;
    EXPECT_EQ(b, s.b) << "at " << s.at;
  }
}

TEST_F(SimpleLoopTest, CallbacksMayRemoveTimersAndRaise) {
  int self_removing = 0;
  int removed_by_other = 0;
  TEventLoop::TimerId self_id = 0;
  TEventLoop::TimerId other_id = 0;
  // Both timers are due at the same moment. The first runs and removes itself and the second, so
  // ProcessPending reports 1 and the second never runs.
  self_id = loop_->AddTimer(10, [&] {
    ++self_removing;
    loop_->RemoveTimer(self_id);
    loop_->RemoveTimer(other_id);
  });
  other_id = loop_->AddTimer(10, [&] { ++removed_by_other; });
  now_ += 10;
  EXPECT_EQ(loop_->ProcessPending(), 1);
  EXPECT_EQ(loop_->TimerCount(), 0);
  EXPECT_EQ(self_removing, 1);
  EXPECT_EQ(removed_by_other, 0);

  int raised = 0;
  // The exception passes out of ProcessPending, but the timer stays registered and fires again an
  // interval later.
  loop_->AddTimer(10, [&] {
    ++raised;
    throw std::runtime_error("callback failed");
  });
  now_ += 10;
  EXPECT_THROW(loop_->ProcessPending(), std::runtime_error);
  now_ += 10;
  EXPECT_THROW(loop_->ProcessPending(), std::runtime_error);  // still armed
  EXPECT_EQ(raised, 2);
  loop_->RemoveTimer(12345678);  // unknown ids are ignored
}

TEST_F(SimpleLoopTest, ACallbackIsNotReenteredFromItself) {
  int depth = 0;
  int max_depth = 0;
  int runs = 0;
  // The callback pumps the loop while it runs. Although it is due again, the nested ProcessPending
  // does not re-enter it, so the depth never exceeds 1.
  loop_->AddTimer(5, [&] {
    ++runs;
    max_depth = std::max(max_depth, ++depth);
    now_ += 5;
    loop_->ProcessPending();  // as a message pump inside a long operation would
    --depth;
  });
  now_ += 5;
  loop_->ProcessPending();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(max_depth, 1);
}

TEST(SimpleEventLoop, RunForRunsTimersInRealTime) {
  TSimpleEventLoop loop;
  int ticks = 0;
  loop.AddTimer(5, [&] { ++ticks; });
  // RunFor runs on the real clock for 60 ms and returns how many callbacks ran; the bounds are
  // loose to allow for scheduling delays.
  const int ran = loop.RunFor(60);
  EXPECT_EQ(ran, ticks);
  EXPECT_GE(ticks, 2);
  EXPECT_LE(ticks, 13);
}

class TimerTest : public SimpleLoopTest {
 protected:
  // Installs the hand-clocked loop as the current one so that TTimer objects made in a test
  // register there; TearDown clears it again.
  void SetUp() override { SetCurrentEventLoop(loop_); }
  void TearDown() override { SetCurrentEventLoop(nullptr); }
  int Advance(std::int64_t ms) {
    now_ += ms;
    return loop_->ProcessPending();
  }
};

TEST_F(TimerTest, FiresEveryIntervalWhileEnabled) {
  TTimer timer;
  EXPECT_EQ(timer.Interval(), 1000u);
  EXPECT_TRUE(timer.Enabled());
  std::vector<TObject*> senders;
  timer.OnTimer = [&](TObject& sender) { senders.push_back(&sender); };

  Advance(999);
  EXPECT_TRUE(senders.empty());
  Advance(1);
  ASSERT_EQ(senders.size(), 1u);
  EXPECT_EQ(senders[0], &timer);

  // Disabling takes the timer out of the loop, not just its callback.
  timer.SetEnabled(false);
  Advance(5000);
  EXPECT_EQ(senders.size(), 1u);
  EXPECT_EQ(loop_->TimerCount(), 0);

  timer.SetInterval(50);
  timer.SetEnabled(true);  // restarts: the first tick is a whole interval later
  Advance(49);
  EXPECT_EQ(senders.size(), 1u);
  Advance(1);
  EXPECT_EQ(senders.size(), 2u);

  // An interval of 0 also unregisters the timer.
  timer.SetInterval(0);
  Advance(5000);
  EXPECT_EQ(senders.size(), 2u);
  EXPECT_EQ(loop_->TimerCount(), 0);
}

TEST_F(TimerTest, FreedTimersLeaveTheLoop) {
  auto owner = std::make_unique<TComponent>();
  // The owned timer is freed with its owner. The other timer frees itself inside its own callback,
  // leaving only the owned timer in the loop until the owner goes.
  auto* owned = MakeOwned<TTimer>(*owner);
  owned->SetInterval(10);
  auto self_freeing = std::make_unique<TTimer>();
  self_freeing->SetInterval(10);
  int fired = 0;
  self_freeing->OnTimer = [&](TObject&) {
    ++fired;
    self_freeing.reset();
  };
  EXPECT_EQ(loop_->TimerCount(), 2);
  Advance(10);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(loop_->TimerCount(), 1);
  owner.reset();
  EXPECT_EQ(loop_->TimerCount(), 0);
  EXPECT_EQ(Advance(100), 0);
}

TEST_F(TimerTest, TimerOutlivingItsLoopStopsSafely) {
  TTimer timer;
  SetCurrentEventLoop(nullptr);
  loop_.reset();
  // The loop is gone, so re-registering goes to the loop CurrentEventLoop supplies when none is
  // set, a TSimpleEventLoop.
  timer.SetInterval(20);  // now on the default loop
  auto fallback = std::dynamic_pointer_cast<TSimpleEventLoop>(CurrentEventLoop());
  ASSERT_NE(fallback, nullptr);
  EXPECT_EQ(fallback->TimerCount(), 1);
}

TEST(Clock, MainThreadAndTicks) {
  EXPECT_TRUE(IsMainThread());
  bool other = true;
  std::thread([&] { other = IsMainThread(); }).join();
  EXPECT_FALSE(other);

  const std::uint32_t start = GetTickCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // Unsigned 32-bit subtraction gives the right elapsed time even if the tick count wraps between
  // the two reads.
  const std::uint32_t elapsed = GetTickCount() - start;
  EXPECT_GE(elapsed, 15u);
  EXPECT_LT(elapsed, 60000u);
}

TEST(Clock, ProcessMessagesCallsTheInstalledHook) {
  int calls = 0;
  // With no hook installed ProcessMessages does nothing, and installing an empty function removes
  // the hook, so only the two middle calls count.
  ProcessMessages();
  SetProcessMessagesHook([&] { ++calls; });
  ProcessMessages();
  ProcessMessages();
  SetProcessMessagesHook({});
  ProcessMessages();
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace lexhound
