#include "bench/frame_floors.h"

#include <time.h>
#include <xcb/xcb.h>

#include <QEventLoop>
#include <QImage>
#include <QTimer>

#include "platform/banner/x11_pictures.h"

namespace {

constexpr int kBannerWidth = 109;
constexpr int kBannerHeight = 15;

double ThreadCpuSecondsNow() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void AddMilliseconds(timespec& time, int ms) {
  time.tv_nsec += ms * 1000000L;
  time.tv_sec += time.tv_nsec / 1000000000L;
  time.tv_nsec %= 1000000000L;
}

int CopyFrames(xcb_connection_t* connection, int ms) {
  const xcb_screen_t& screen = *xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  const xcb_window_t window = xcb_generate_id(connection);
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen.root, 0, 0, kBannerWidth,
                    kBannerHeight, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen.root_visual, 0,
                    nullptr);
  xcb_map_window(connection, window);
  int frames = 0;
  {
    TX11Pictures pictures(connection, window);
    QImage strip(kBannerWidth, kBannerHeight, QImage::Format_RGB32);
    strip.fill(Qt::red);
    pictures.Put(0, strip);
    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    for (; pictures.Ok() && (frames + 1) * kBannerFrameMs <= ms; ++frames) {
      AddMilliseconds(next, kBannerFrameMs);
      clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
      pictures.Show(0, QPoint(0, 0));
    }
  }
  xcb_destroy_window(connection, window);
  xcb_flush(connection);
  return frames;
}

}  // namespace

TFrameFloor::TFrameFloor(std::function<int(int ms)> ticks, int ms) {
  thread_.reset(QThread::create([this, ticks = std::move(ticks), ms] {
    const double before = ThreadCpuSecondsNow();
    ticks_ = ticks(ms);
    cpuSeconds_ = ThreadCpuSecondsNow() - before;
  }));
  thread_->start();
}

double TFrameFloor::MicrosecondsPerTick() {
  thread_->wait();
  return ticks_ > 0 ? cpuSeconds_ * 1e6 / ticks_ : 0;
}

int IdleQtTimerTicks(int ms) {
  QEventLoop loop;
  QTimer tick;
  int ticks = 0;
  QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  tick.start(kBannerFrameMs);
  loop.exec();
  return ticks;
}

std::function<int(int ms)> BareFrameCopies(const QString& display) {
  return [name = display.toLocal8Bit()](int ms) {
    xcb_connection_t* connection = xcb_connect(name.constData(), nullptr);
    const int frames = xcb_connection_has_error(connection) ? 0 : CopyFrames(connection, ms);
    xcb_disconnect(connection);
    return frames;
  };
}
