#pragma once

#include <functional>
#include <memory>

// Rings its tick every interval while started, from the message loop of the thread it was
// made on. Starting a running alarm counts the interval again from now; a tick may stop or
// start its own alarm.
class TAlarm {
 public:
  virtual ~TAlarm() = default;
  // `milliseconds` is above 0. Throws EOutOfResources when the system has no timer left.
  virtual void Start(unsigned milliseconds) = 0;
  virtual void Stop() = 0;
  virtual bool Running() const = 0;
};

// What timers count their intervals on: the system's clock, or one a test moves, so the test
// decides by the time it gives and never by the time a loaded machine takes.
class TClock {
 public:
  virtual ~TClock() = default;
  virtual std::unique_ptr<TAlarm> NewAlarm(std::function<void()> tick) = 0;
};

// The system's monotonic clock, through Qt's precise timers.
std::shared_ptr<TClock> SystemClock();
