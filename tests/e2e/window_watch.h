#pragma once

#include <xcb/xcb.h>

#include <QByteArray>
#include <QRect>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// What the pings of one stretch waited for their answers.
struct TPingAnswers {
  // Each ping's wait, in the order they were sent; an unanswered one's until the watch gave up.
  std::vector<double> WaitsMs;
  int Unanswered = 0;

  double LongestMs() const;
  // "n pings, k unanswered, the longest waited x ms", for failure messages.
  QString Summary() const;
};

// What a desktop sees of one window on an X display, over X connections of its own: whether
// its program answers the window manager's ping (_NET_WM_PING, sent every kPingEveryMs from a
// thread of the watch's own) and how soon, and whether the window paints itself. Qt answers a
// ping from its event loop, so a window thread that waits on anything shows as a late answer
// or none.
//
//   TWindowWatch watch(display.Name(), window);
//   ASSERT_TRUE(watch.Ok()) << watch.Error().toStdString();
//   watch.BeginStretch();
//   ... something hangs ...
//   const TPingAnswers answers = watch.EndStretch();
//   EXPECT_LE(answers.LongestMs(), 100) << answers.Summary().toStdString();
class TWindowWatch {
 public:
  static constexpr int kPingEveryMs = 20;
  static constexpr int kGraceMs = 1000;

  // `window` is the id as xdotool gives it.
  TWindowWatch(const QString& display, const QString& window);
  ~TWindowWatch();
  TWindowWatch(const TWindowWatch&) = delete;
  TWindowWatch& operator=(const TWindowWatch&) = delete;

  bool Ok() const { return error_.isEmpty(); }
  const QString& Error() const { return error_; }

  // A stretch begins now: what the pings sent before waited is no longer counted.
  void BeginStretch();
  // What the pings sent since the stretch began waited; a ping still unanswered has `graceMs`
  // more for its answer. The next stretch begins.
  TPingAnswers EndStretch(int graceMs = kGraceMs);

  // Whether `area` of the window (its own coordinates) shows something else within
  // `timeoutMs`, as an animation does.
  bool Changes(const QRect& area, int timeoutMs);
  // Covers the window with one of the watch's own, as another program's window passes over
  // it, and uncovers it again; whether `area` shows again what it showed before within
  // `timeoutMs`. Only the window's program paints it back.
  bool RepaintsUncovered(const QRect& area, int timeoutMs);

 private:
  using TClock = std::chrono::steady_clock;
  struct TPing {
    TClock::time_point sent;
    std::optional<TClock::time_point> answered;
  };

  bool Connect(const QString& display);
  xcb_atom_t Atom(const char* name) const;
  bool AllAnswered(std::size_t end) const;  // of the stretch up to `end`; mutex_ held
  void PingLoop();
  void SendPing();
  void TakeAnswer(const xcb_client_message_event_t& answer);
  // The pixels of `area` of the window; empty when the window cannot be read.
  QByteArray Picture(const QRect& area) const;
  // Waits until `area` shows `before` again (`same`) or something else (`!same`).
  bool WaitForPicture(const QRect& area, const QByteArray& before, bool same, int timeoutMs) const;
  std::optional<QRect> PlaceOnScreen() const;
  // Makes the X server do everything asked on the looks' connection so far.
  void Sync() const;

  QString error_;
  xcb_window_t window_ = 0;
  // The pings go and come back on one connection, read by the ping thread alone; the pictures
  // are taken on another, by the caller's thread.
  xcb_connection_t* pings_ = nullptr;
  xcb_connection_t* looks_ = nullptr;
  xcb_screen_t* screen_ = nullptr;
  xcb_atom_t protocols_ = XCB_ATOM_NONE;
  xcb_atom_t ping_ = XCB_ATOM_NONE;

  std::mutex mutex_;
  std::condition_variable answered_;
  std::vector<TPing> sent_;  // guarded by mutex_
  std::size_t stretchBegin_ = 0;
  bool stopping_ = false;
  std::thread pinger_;
};
