#pragma once

#include <QTimer>

// The real message box for one test's reports, instead of the record. A box still open after
// `limitMs` is closed, so a box that never closes by itself fails the test instead of hanging
// it; the record is back when the object goes.
class TRealErrorBoxes {
 public:
  explicit TRealErrorBoxes(int limitMs);
  ~TRealErrorBoxes();
  TRealErrorBoxes(const TRealErrorBoxes&) = delete;
  TRealErrorBoxes& operator=(const TRealErrorBoxes&) = delete;

  bool ClosedByTheLimit() const { return closedByTheLimit_; }

 private:
  QTimer limit_;
  bool closedByTheLimit_ = false;
};
