#include "platform/forms/timer.h"

#include <QTimerEvent>

#include "platform/errors.h"

TTimer::TTimer(QObject* parent) : QObject(parent) {}

TTimer::~TTimer() {
  Stop();
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (enabled_) {
    Restart();
  } else {
    Stop();
  }
}

void TTimer::SetInterval(unsigned milliseconds) {
  if (milliseconds == interval_) return;
  interval_ = milliseconds;
  Restart();
}

void TTimer::Restart() {
  Stop();
  if (!enabled_ || interval_ == 0) return;
  timerId_ = startTimer(static_cast<int>(interval_), Qt::PreciseTimer);
  if (timerId_ == 0) {
    enabled_ = false;
    throw EOutOfResources();
  }
}

void TTimer::Stop() {
  if (timerId_ != 0) killTimer(timerId_);
  timerId_ = 0;
}

void TTimer::timerEvent(QTimerEvent* event) {
  if (event->timerId() != timerId_) return;
  Application->Dispatch(OnTimer);
}
