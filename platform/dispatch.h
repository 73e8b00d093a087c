#pragma once

#include <functional>

class Exception;

// Handlers of the program: events carry no arguments the program uses.
using TNotifyEvent = std::function<void()>;

// The one dispatch point: every event from the window system, the timers, the player's notices
// and the bus runs its handler here. An Exception that leaves the handler abandons it and goes
// to the error report, never into Qt; EAbort abandons it silently. The process has one, its
// application object.
class TDispatchPoint {
 public:
  TDispatchPoint(const TDispatchPoint&) = delete;
  TDispatchPoint& operator=(const TDispatchPoint&) = delete;

  void Dispatch(const TNotifyEvent& handler);
  // Shows one failure to the user.
  virtual void ShowException(const Exception& error) = 0;
  // A handler has begun to wait for an answer from outside with the message loop running.
  virtual void LongWaitBegins() {}
  // The program is ending: what a handler still waits for is given up.
  virtual bool Ending() const { return false; }

 protected:
  TDispatchPoint();  // becomes the process's dispatch point
  virtual ~TDispatchPoint();
};

// Runs `handler` at the process's dispatch point; nothing runs while there is none.
void DispatchEvent(const TNotifyEvent& handler);
// Tells the process's dispatch point that a handler waits with the message loop running.
void NotifyLongWait();
// Whether the process's dispatch point says the program is ending.
bool ProgramEnding();
