// The X11 backend's message timers: when the loop must wake for them, which ones fire, and
// callbacks that stop or destroy timers while the queue is firing.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/x11/X11Timer.h"

namespace orbelia::platform::x11 {
namespace {

// Fixed points of time well after the timers were armed (seconds on the monotonic clock).
class TimerQueueTest : public ::testing::Test {
 protected:
  std::unique_ptr<X11Timer> makeTimer(std::uint32_t intervalMs, int* ticks) {
    auto timer = std::make_unique<X11Timer>(queue_);
    timer->setIntervalMs(intervalMs);
    timer->onTimer = [ticks] { ++*ticks; };
    return timer;
  }

  TimerQueue queue_;
  const double start_ = monotonicSeconds();
};

TEST_F(TimerQueueTest, TheLoopWaitsForTheNearestArmedTimerOnly) {
  int ticks = 0;
  EXPECT_EQ(queue_.msUntilNextDue(start_), -1) << "no timer: wait for messages only";
  auto slow = makeTimer(1000, &ticks);
  auto fast = makeTimer(500, &ticks);
  auto never = makeTimer(0, &ticks);
  never->setEnabled(true);
  EXPECT_EQ(queue_.msUntilNextDue(start_), -1) << "disabled timers and interval 0 never wake it";
  slow->setEnabled(true);
  fast->setEnabled(true);
  // Rounded up to whole milliseconds: the loop never wakes before the tick is due.
  const double fastDueMs = (fast->dueSeconds() - start_) * 1000.0;
  EXPECT_LT(fast->dueSeconds(), slow->dueSeconds());
  EXPECT_EQ(queue_.msUntilNextDue(start_), static_cast<int>(std::ceil(fastDueMs)));
  EXPECT_EQ(queue_.msUntilNextDue(start_ + 60), 0) << "an overdue timer is due at once";
}

TEST_F(TimerQueueTest, ALateTimerFiresOnceAndCountsItsNextIntervalFromThen) {
  int ticks = 0;
  auto timer = makeTimer(500, &ticks);
  timer->setEnabled(true);
  queue_.fireDue(start_ + 0.1);
  EXPECT_EQ(ticks, 0) << "fired before its interval";
  // Ten intervals late: one tick, as Windows delivers one WM_TIMER however late.
  queue_.fireDue(start_ + 5.0);
  EXPECT_EQ(ticks, 1);
  queue_.fireDue(start_ + 5.0);
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(queue_.msUntilNextDue(start_ + 5.0), 500);
  queue_.fireDue(start_ + 5.5);
  EXPECT_EQ(ticks, 2);
}

TEST_F(TimerQueueTest, ADisabledTimerNeverFires) {
  int ticks = 0;
  auto timer = makeTimer(100, &ticks);
  timer->setEnabled(true);
  timer->setEnabled(false);
  queue_.fireDue(start_ + 10);
  EXPECT_EQ(ticks, 0);
  EXPECT_FALSE(timer->enabled());
}

TEST_F(TimerQueueTest, ACallbackMayStopItselfOrDestroyAnotherDueTimer) {
  int ticks = 0;
  auto first = makeTimer(100, &ticks);
  auto second = makeTimer(100, &ticks);
  first->onTimer = [&] {
    ++ticks;
    first->setEnabled(false);
    second.reset();
  };
  first->setEnabled(true);
  second->setEnabled(true);
  queue_.fireDue(start_ + 1);
  EXPECT_EQ(ticks, 1) << "the destroyed timer fired";
  EXPECT_EQ(second, nullptr);
  queue_.fireDue(start_ + 2);
  EXPECT_EQ(ticks, 1) << "the stopped timer fired again";
}

TEST_F(TimerQueueTest, ACallbackThatThrowsDoesNotStopTheQueue) {
  int ticks = 0;
  auto throwing = makeTimer(100, &ticks);
  throwing->onTimer = [] { throw std::runtime_error("handler failed"); };
  auto counting = makeTimer(100, &ticks);
  throwing->setEnabled(true);
  counting->setEnabled(true);
  EXPECT_NO_THROW(queue_.fireDue(start_ + 1));
  EXPECT_EQ(ticks, 1);
}

TEST_F(TimerQueueTest, ADestroyedTimerLeavesTheQueue) {
  int ticks = 0;
  {
    auto timer = makeTimer(100, &ticks);
    timer->setEnabled(true);
  }
  EXPECT_EQ(queue_.msUntilNextDue(start_), -1);
  queue_.fireDue(start_ + 1);
  EXPECT_EQ(ticks, 0);
}

}  // namespace
}  // namespace orbelia::platform::x11
