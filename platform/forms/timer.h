#pragma once

#include <QObject>

#include "platform/forms/application.h"

// A timer that raises OnTimer every Interval milliseconds while enabled.
// Enabling a running timer keeps its countdown; an Interval of 0 never fires.
class TTimer : public QObject {
  Q_OBJECT

 public:
  explicit TTimer(QObject* parent = nullptr);
  ~TTimer() override;

  bool Enabled() const { return enabled_; }
  // Throws EOutOfResources when the system has no timer left.
  void SetEnabled(bool enabled);
  unsigned Interval() const { return interval_; }
  void SetInterval(unsigned milliseconds);

  TNotifyEvent OnTimer;

 protected:
  void timerEvent(QTimerEvent* event) override;

 private:
  void Restart();
  void Stop();

  bool enabled_ = false;
  unsigned interval_ = 1000;
  int timerId_ = 0;
};
