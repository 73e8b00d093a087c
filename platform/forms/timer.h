#pragma once

#include <QObject>
#include <memory>

#include "platform/clock.h"
#include "platform/forms/application.h"

// A timer that raises OnTimer every Interval milliseconds of its clock while enabled.
// Enabling a running timer keeps its countdown; an Interval of 0 never fires.
class TTimer : public QObject {
  Q_OBJECT

 public:
  explicit TTimer(QObject* parent = nullptr, const std::shared_ptr<TClock>& clock = SystemClock());
  ~TTimer() override;

  bool Enabled() const { return enabled_; }
  // Throws EOutOfResources when the system has no timer left.
  void SetEnabled(bool enabled);
  unsigned Interval() const { return interval_; }
  void SetInterval(unsigned milliseconds);

  TNotifyEvent OnTimer;

 private:
  void Restart();

  bool enabled_ = false;
  unsigned interval_ = 1000;
  std::unique_ptr<TAlarm> alarm_;
};
