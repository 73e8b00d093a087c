#include "platform/forms/timer.h"

#include "platform/errors.h"

TTimer::TTimer(QObject* parent, const std::shared_ptr<TClock>& clock)
    : QObject(parent), alarm_(clock->NewAlarm([this] { Application->Dispatch(OnTimer); })) {}

TTimer::~TTimer() = default;

void TTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Restart();
}

void TTimer::SetInterval(unsigned milliseconds) {
  if (milliseconds == interval_) return;
  interval_ = milliseconds;
  Restart();
}

void TTimer::Restart() {
  alarm_->Stop();
  if (!enabled_ || interval_ == 0) return;
  try {
    alarm_->Start(interval_);
  } catch (const EOutOfResources&) {
    enabled_ = false;
    throw;
  }
}
