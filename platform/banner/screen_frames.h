#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <memory>
#include <vector>

#include "platform/banner/frame_thread.h"
#include "platform/banner/x11_pictures.h"

// What an animated widget's part of its window shows in each frame (the widget with whatever
// lies beneath and over it, such as a label), rendered once through Qt and then kept on the X
// server, so that a new frame costs one small copy request instead of a repaint of the widget
// and everything over it, sent to the server pixel by pixel. Once every frame is kept, a
// thread of its own can step through them (Run) until Qt repaints the window.
// Whatever Qt repaints in the window may change what that part shows, so every repaint drops
// the kept frames and stops the thread; they are rendered again as they come. On other
// platforms, on scaled screens and in windows of other pixel formats Show() does nothing and
// says so.
class TScreenFrames : public QObject {
 public:
  // `shownFrame` tells which frame the widget paints now; `stopped` is told where the thread
  // left off when a repaint stopped it.
  TScreenFrames(QWidget& widget, std::function<int()> shownFrame,
                std::function<void(TFrameThread::TStep)> stopped);

  // Puts frame `index`, the one the widget paints now, on screen; false when that cannot be
  // done here and the widget has to be repainted instead. Only while the thread does not run.
  bool Show(int index);
  // Hands the steps from frame `shown` on to the thread, each frame for its delay, when every
  // frame is kept; false (and nothing changes) otherwise.
  bool Run(const std::vector<int>& delays, int shown);
  bool Running() const { return thread_ != nullptr; }
  // Where the thread is; only while it runs.
  TFrameThread::TStep Now() const { return thread_->Now(); }
  // Ends the thread's steps and says where they were.
  TFrameThread::TStep Stop();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The widget's part of its window, in the window's coordinates.
  QRect Area() const;
  QImage Render(const QRect& area) const;
  void Forget();
  void Watch(QWidget& window, QWindow& handle);

  QWidget& widget_;
  std::function<int()> shownFrame_;
  std::function<void(TFrameThread::TStep)> stopped_;
  xcb_connection_t* const connection_;
  std::unique_ptr<TX11Pictures> pictures_;
  // Which frames the server holds as the area shows them now, for `keptArea_`.
  std::vector<bool> kept_;
  QRect keptArea_;
  QPointer<QWidget> watchedWindow_;
  QPointer<QWindow> watchedHandle_;
  // After `pictures_`: it stops before they go.
  std::unique_ptr<TFrameThread> thread_;
};
