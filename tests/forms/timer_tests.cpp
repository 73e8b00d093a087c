#include <gtest/gtest.h>

#include <QTest>
#include <vector>

#include "platform/forms/timer.h"
#include "tests/support/stepped_clock.h"

namespace {

// A timer on a clock the test moves, and the moments it ticked at.
struct SteppedTimer {
  std::shared_ptr<TSteppedClock> clock = std::make_shared<TSteppedClock>();
  TTimer timer{nullptr, clock};
  std::vector<std::int64_t> ticks;

  explicit SteppedTimer(unsigned interval) {
    timer.SetInterval(interval);
    timer.OnTimer = [this] { ticks.push_back(clock->Now()); };
  }
};

using Ticks = std::vector<std::int64_t>;

TEST(TimerTest, StartsDisabledAndTicksEveryIntervalOnceEnabled) {
  SteppedTimer stepped(20);
  stepped.clock->Advance(60);
  EXPECT_EQ(stepped.ticks, Ticks());
  stepped.timer.SetEnabled(true);
  stepped.clock->Advance(70);
  EXPECT_EQ(stepped.ticks, Ticks({80, 100, 120}));
}

TEST(TimerTest, EnablingARunningTimerKeepsItsCountdown) {
  SteppedTimer stepped(400);
  stepped.timer.SetEnabled(true);
  stepped.clock->Advance(200);
  stepped.timer.SetEnabled(true);
  stepped.clock->Advance(400);
  EXPECT_EQ(stepped.ticks, Ticks({400}));  // a restart would have moved it to 600
}

TEST(TimerTest, DisablingStopsAtOnceAndEnablingStartsAFullInterval) {
  SteppedTimer stepped(150);
  stepped.timer.SetEnabled(true);
  stepped.clock->Advance(100);
  stepped.timer.SetEnabled(false);
  stepped.clock->Advance(200);
  EXPECT_EQ(stepped.ticks, Ticks());
  stepped.timer.SetEnabled(true);
  stepped.clock->Advance(150);
  EXPECT_EQ(stepped.ticks, Ticks({450}));
}

TEST(TimerTest, ANewIntervalCountsFromWhenItIsSet) {
  SteppedTimer stepped(400);
  stepped.timer.SetEnabled(true);
  stepped.clock->Advance(300);
  stepped.timer.SetInterval(200);
  stepped.clock->Advance(400);
  EXPECT_EQ(stepped.ticks, Ticks({500, 700}));
}

// As the gap's timer does: its handler turns it off.
TEST(TimerTest, AHandlerThatDisablesItsTimerGetsOneTick) {
  SteppedTimer stepped(100);
  stepped.timer.OnTimer = [&] {
    stepped.ticks.push_back(stepped.clock->Now());
    stepped.timer.SetEnabled(false);
  };
  stepped.timer.SetEnabled(true);
  stepped.clock->Advance(1000);
  EXPECT_EQ(stepped.ticks, Ticks({100}));
  EXPECT_FALSE(stepped.timer.Enabled());
}

TEST(TimerTest, IntervalZeroNeverFires) {
  SteppedTimer stepped(0);
  stepped.timer.SetEnabled(true);
  stepped.clock->Advance(10000);
  EXPECT_EQ(stepped.ticks, Ticks());
  EXPECT_TRUE(stepped.timer.Enabled());
}

// The system's clock rings from the message loop, and a handler may turn its timer off there.
TEST(TimerTest, OnTheSystemClockItTicksFromTheMessageLoop) {
  TTimer timer;
  timer.SetInterval(20);
  int ticks = 0;
  timer.OnTimer = [&] {
    if (++ticks == 3) timer.SetEnabled(false);
  };
  timer.SetEnabled(true);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !timer.Enabled(); }, 5000));
  EXPECT_EQ(ticks, 3);
}

}  // namespace
