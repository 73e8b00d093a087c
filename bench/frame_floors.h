#pragma once

#include <QString>
#include <QThread>
#include <functional>
#include <memory>

// The banner shows a new frame this often while it animates.
constexpr int kBannerFrameMs = 60;

// What a frame costs here at the least, measured on a thread of this process while the player
// runs: `ticks` runs for the given milliseconds and says how many steps it took; the thread's
// own CPU time is divided by them.
class TFrameFloor {
 public:
  TFrameFloor(std::function<int(int ms)> ticks, int ms);
  // Waits for the end of the run.
  double MicrosecondsPerTick();

 private:
  std::unique_ptr<QThread> thread_;
  int ticks_ = 0;
  double cpuSeconds_ = 0;
};

// A Qt event loop whose timer runs at the banner's pace and draws nothing.
int IdleQtTimerTicks(int ms);
// No event loop: a bare thread that sleeps to each step and sends the X server on `display`
// one copy of a banner-sized picture into a window of its own, as the banner does a frame.
std::function<int(int ms)> BareFrameCopies(const QString& display);
