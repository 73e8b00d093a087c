#pragma once

#include <QByteArray>

// While it lives, a start where Qt can open no display (no DISPLAY or Wayland socket, a
// server that refuses, the platform plugin missing) ends the process with one line on
// standard error, "<program>: no display could be opened: <why>", and status 1, instead of
// Qt's abort after its lines about plugins. What Qt says meanwhile is held, and passed on
// when the guard ends with the display open.
class TDisplayGuard {
 public:
  explicit TDisplayGuard(const QByteArray& program);
  ~TDisplayGuard();
  TDisplayGuard(const TDisplayGuard&) = delete;
  TDisplayGuard& operator=(const TDisplayGuard&) = delete;
};
