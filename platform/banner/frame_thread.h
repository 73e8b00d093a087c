#pragma once

#include <QPoint>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/banner/x11_pictures.h"

// Steps through pictures kept on the X server on a thread of its own: at each picture's delay
// one copy request puts the next one in the window, and the window's own thread, whose event
// loop alone costs more a wake-up than the whole step here, sleeps on.
class TFrameThread {
 public:
  struct TStep {
    int shown;                       // the picture on screen
    std::chrono::milliseconds next;  // how long until the one after it
  };

  // Starts with picture `shown` on screen; the next follows its full delay from now. The
  // pictures stay the caller's and must all have been put.
  TFrameThread(TX11Pictures& pictures, QPoint at, std::vector<int> delays, int shown);
  // Stops the steps; no request is sent after it returns.
  ~TFrameThread();
  TFrameThread(const TFrameThread&) = delete;
  TFrameThread& operator=(const TFrameThread&) = delete;

  TStep Now() const;

 private:
  void Run();

  TX11Pictures& pictures_;
  const QPoint at_;
  const std::vector<int> delays_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  int shown_;
  std::chrono::steady_clock::time_point next_;
  bool stop_ = false;
  // Last: it starts once everything above is set.
  std::thread thread_;
};
