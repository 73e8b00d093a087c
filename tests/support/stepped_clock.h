#pragma once

#include <cstdint>
#include <memory>

#include "platform/clock.h"

// A clock that moves only when the test advances it. Each alarm rings inside Advance, at each
// moment it is due, in the order of those moments (alarms due together in the order they were
// made), as the system's clock would have rung them.
class TSteppedClock : public TClock {
 public:
  TSteppedClock();
  ~TSteppedClock() override;

  std::unique_ptr<TAlarm> NewAlarm(std::function<void()> tick) override;
  void Advance(std::int64_t milliseconds);
  // Milliseconds advanced since the clock was made.
  std::int64_t Now() const;

  struct TState;

 private:
  std::shared_ptr<TState> state_;
};
