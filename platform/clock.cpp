#include "platform/clock.h"

#include <QObject>
#include <QTimerEvent>

#include "platform/errors.h"

namespace {

class TSystemAlarm : public QObject, public TAlarm {
 public:
  explicit TSystemAlarm(std::function<void()> tick) : tick_(std::move(tick)) {}
  ~TSystemAlarm() override { Stop(); }

  void Start(unsigned milliseconds) override {
    Stop();
    timerId_ = startTimer(static_cast<int>(milliseconds), Qt::PreciseTimer);
    if (timerId_ == 0) throw EOutOfResources();
  }

  void Stop() override {
    if (timerId_ != 0) killTimer(timerId_);
    timerId_ = 0;
  }

  bool Running() const override { return timerId_ != 0; }

 protected:
  void timerEvent(QTimerEvent* event) override {
    if (event->timerId() == timerId_) tick_();
  }

 private:
  std::function<void()> tick_;
  int timerId_ = 0;
};

class TSystemClock : public TClock {
 public:
  std::unique_ptr<TAlarm> NewAlarm(std::function<void()> tick) override {
    return std::make_unique<TSystemAlarm>(std::move(tick));
  }
};

}  // namespace

std::shared_ptr<TClock> SystemClock() {
  // It holds nothing: every alarm is the caller's own.
  static const std::shared_ptr<TClock> clock = std::make_shared<TSystemClock>();
  return clock;
}
