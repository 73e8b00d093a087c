#include "tests/support/stepped_clock.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {

class TSteppedAlarm;

}  // namespace

struct TSteppedClock::TState {
  std::int64_t now = 0;
  std::vector<TSteppedAlarm*> alarms;  // in the order they were made
};

namespace {

class TSteppedAlarm : public TAlarm {
 public:
  TSteppedAlarm(std::shared_ptr<TSteppedClock::TState> clock, std::function<void()> tick)
      : clock_(std::move(clock)), tick_(std::move(tick)) {
    clock_->alarms.push_back(this);
  }
  ~TSteppedAlarm() override { std::erase(clock_->alarms, this); }

  void Start(unsigned milliseconds) override {
    interval_ = milliseconds;
    due_ = clock_->now + milliseconds;
  }
  void Stop() override { interval_ = 0; }
  bool Running() const override { return interval_ != 0; }

  std::int64_t Due() const { return Running() ? due_ : std::numeric_limits<std::int64_t>::max(); }

  // The tick may stop, start or delete this alarm.
  void Ring() {
    due_ += interval_;
    const std::function<void()> tick = tick_;
    tick();
  }

 private:
  std::shared_ptr<TSteppedClock::TState> clock_;
  std::function<void()> tick_;
  unsigned interval_ = 0;
  std::int64_t due_ = 0;
};

}  // namespace

TSteppedClock::TSteppedClock() : state_(std::make_shared<TState>()) {}

TSteppedClock::~TSteppedClock() = default;

std::unique_ptr<TAlarm> TSteppedClock::NewAlarm(std::function<void()> tick) {
  return std::make_unique<TSteppedAlarm>(state_, std::move(tick));
}

void TSteppedClock::Advance(std::int64_t milliseconds) {
  const std::int64_t until = state_->now + milliseconds;
  for (;;) {
    const auto next = std::min_element(
        state_->alarms.begin(), state_->alarms.end(),
        [](const TSteppedAlarm* a, const TSteppedAlarm* b) { return a->Due() < b->Due(); });
    if (next == state_->alarms.end() || (*next)->Due() > until) break;
    state_->now = (*next)->Due();
    (*next)->Ring();
  }
  state_->now = until;
}

std::int64_t TSteppedClock::Now() const {
  return state_->now;
}
