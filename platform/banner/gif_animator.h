#pragma once

#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <vector>

#include "platform/banner/screen_frames.h"
#include "platform/forms/application.h"

// Plays the frames of a GIF animation over its area, one frame per frame delay, and starts
// again at the first frame after the last, for ever, whatever the file's loop count says.
// It runs only while Animate is on and the widget is visible in a window that is not
// minimized. Screen readers see it as an animation. On an X server that can keep its frames,
// the steps run on a thread of their own between two repaints (see TScreenFrames).
class TRxGIFAnimator : public QWidget {
  Q_OBJECT

 public:
  explicit TRxGIFAnimator(QWidget* parent);

  // Reads every frame and its delay at once; a file that cannot be read leaves no frames.
  void SetImage(const QString& fileName);
  int FrameCount() const { return static_cast<int>(frames_.size()); }
  // The frame on screen.
  int FrameIndex() const;
  // How long a frame stays, in milliseconds.
  int FrameDelay(int index) const { return frames_[static_cast<std::size_t>(index)].delay; }

  bool Animate() const { return animate_; }
  // Off freezes the frame shown; on moves on from it after its full delay.
  void SetAnimate(bool animate);

  // Stretched frames (the default) fill the whole area; otherwise they stand at their own size
  // at the top left.
  void SetStretch(bool stretch);

  QString Hint() const { return toolTip(); }
  void SetHint(const QString& hint);

  // Raised for every move of the mouse over the banner.
  TNotifyEvent OnMouseMove;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Frame {
    QImage image;
    int delay;
    // The image as drawn at the widget's present size, made when first needed.
    QPixmap drawn;
  };

  void NextFrame();
  void TakeBack(TFrameThread::TStep step);
  std::vector<int> Delays() const;
  // Starts or stops the clock as Animate and the window's state require.
  void UpdateClock();
  bool Showing() const;
  const QPixmap& Drawn(Frame& frame);
  void ForgetDrawn();
  void UpdateCover();

  std::vector<Frame> frames_;
  int frameIndex_ = 0;
  bool animate_ = false;
  bool stretch_ = true;
  QTimer clock_;
  QPointer<QWidget> watchedWindow_;
  // New frames go to the screen from there where it can; otherwise they are repainted.
  TScreenFrames screenFrames_;
};
