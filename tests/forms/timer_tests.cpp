#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include "platform/forms/timer.h"

namespace {

struct CountingTimer {
  TTimer timer;
  int ticks = 0;
  qint64 firstTickAt = -1;
  QElapsedTimer clock;

  explicit CountingTimer(unsigned interval) {
    timer.SetInterval(interval);
    timer.OnTimer = [this] {
      if (ticks++ == 0) firstTickAt = clock.elapsed();
    };
    clock.start();
  }
};

TEST(TimerTest, StartsDisabledAndTicksRepeatedlyOnceEnabled) {
  CountingTimer counting(20);
  QTest::qWait(60);
  EXPECT_EQ(counting.ticks, 0);
  counting.timer.SetEnabled(true);
  EXPECT_TRUE(QTest::qWaitFor([&] { return counting.ticks >= 3; }, 2000));
}

TEST(TimerTest, EnablingARunningTimerKeepsItsCountdown) {
  CountingTimer counting(400);
  counting.timer.SetEnabled(true);
  QTest::qWait(200);
  counting.timer.SetEnabled(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return counting.ticks > 0; }, 2000));
  // A restart would have moved the first tick to 600 ms.
  EXPECT_LT(counting.firstTickAt, 560);
}

TEST(TimerTest, DisablingStopsAtOnceAndEnablingStartsAFullInterval) {
  CountingTimer counting(150);
  counting.timer.SetEnabled(true);
  QTest::qWait(100);
  counting.timer.SetEnabled(false);
  QTest::qWait(200);
  EXPECT_EQ(counting.ticks, 0);
  counting.clock.restart();
  counting.timer.SetEnabled(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return counting.ticks > 0; }, 2000));
  EXPECT_GE(counting.firstTickAt, 140);
}

TEST(TimerTest, IntervalZeroNeverFires) {
  CountingTimer counting(0);
  counting.timer.SetEnabled(true);
  QTest::qWait(100);
  EXPECT_EQ(counting.ticks, 0);
  EXPECT_TRUE(counting.timer.Enabled());
}

}  // namespace
