#include "platform/banner/gif_animator.h"

#include <QCursor>
#include <QEvent>
#include <QImageReader>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

#include "platform/forms/accessible_role.h"

namespace {

// Frames that claim (next to) no delay would spin the clock: they play at a tenth of a second.
constexpr int kShortestDelay = 20;
constexpr int kDelayForShortFrames = 100;

int PlayedDelay(int delay) {
  return delay < kShortestDelay ? kDelayForShortFrames : delay;
}

}  // namespace

TRxGIFAnimator::TRxGIFAnimator(QWidget* parent)
    : QWidget(parent),
      screenFrames_(
          *this, [this] { return frameIndex_; },
          [this](TFrameThread::TStep step) { TakeBack(step); }) {
  setMouseTracking(true);
  SetAccessibleRole(staticMetaObject, QAccessible::Animation);
  clock_.setParent(this);
  connect(&clock_, &QTimer::timeout, this, &TRxGIFAnimator::NextFrame);
}

void TRxGIFAnimator::SetImage(const QString& fileName) {
  if (screenFrames_.Running()) screenFrames_.Stop();
  clock_.stop();
  frames_.clear();
  frameIndex_ = 0;
  QImageReader reader(fileName);
  QImage image;
  while (reader.read(&image)) {
    frames_.push_back({image, PlayedDelay(reader.nextImageDelay()), QPixmap()});
  }
  UpdateCover();
  UpdateClock();
  update();
}

void TRxGIFAnimator::SetAnimate(bool animate) {
  animate_ = animate;
  UpdateClock();
}

void TRxGIFAnimator::SetStretch(bool stretch) {
  if (stretch == stretch_) return;
  stretch_ = stretch;
  ForgetDrawn();
  UpdateCover();
  update();
}

void TRxGIFAnimator::SetHint(const QString& hint) {
  setToolTip(hint);
  // A tip on show keeps the text it was opened with; give it the new one.
  if (QToolTip::isVisible() && rect().contains(mapFromGlobal(QCursor::pos()))) {
    QToolTip::showText(QCursor::pos(), hint, this);
  }
}

int TRxGIFAnimator::FrameIndex() const {
  return screenFrames_.Running() ? screenFrames_.Now().shown : frameIndex_;
}

// The clock repeats, so the steps keep their length whatever a frame takes to show; it is set
// anew only for a frame of another delay. Once the server keeps every frame, the screen's own
// thread takes the steps over.
void TRxGIFAnimator::NextFrame() {
  frameIndex_ = (frameIndex_ + 1) % FrameCount();
  if (clock_.interval() != FrameDelay(frameIndex_)) clock_.start(FrameDelay(frameIndex_));
  if (!screenFrames_.Show(frameIndex_)) {
    update();
  } else if (screenFrames_.Run(Delays(), frameIndex_)) {
    clock_.stop();
  }
}

// The steps come back from the screen's thread to the clock, from where it left them.
void TRxGIFAnimator::TakeBack(TFrameThread::TStep step) {
  frameIndex_ = step.shown;
  clock_.start(step.next);
}

void TRxGIFAnimator::UpdateClock() {
  const bool run = animate_ && FrameCount() >= 2 && Showing();
  if (screenFrames_.Running()) {
    if (!run) frameIndex_ = screenFrames_.Stop().shown;
  } else if (!run) {
    clock_.stop();
  } else if (!clock_.isActive()) {
    clock_.start(FrameDelay(frameIndex_));
  }
}

std::vector<int> TRxGIFAnimator::Delays() const {
  std::vector<int> delays;
  for (const Frame& frame : frames_) delays.push_back(frame.delay);
  return delays;
}

bool TRxGIFAnimator::Showing() const {
  return isVisible() && !window()->isMinimized();
}

const QPixmap& TRxGIFAnimator::Drawn(Frame& frame) {
  if (frame.drawn.isNull()) {
    frame.drawn = QPixmap::fromImage(
        stretch_ ? frame.image.scaled(size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)
                 : frame.image);
  }
  return frame.drawn;
}

// Stretched frames without transparent pixels cover the whole area: nothing beneath needs
// painting first.
void TRxGIFAnimator::UpdateCover() {
  const bool opaque = std::none_of(frames_.begin(), frames_.end(), [](const Frame& frame) {
    return frame.image.hasAlphaChannel();
  });
  setAttribute(Qt::WA_OpaquePaintEvent, stretch_ && !frames_.empty() && opaque);
}

void TRxGIFAnimator::ForgetDrawn() {
  for (Frame& frame : frames_) frame.drawn = QPixmap();
}

void TRxGIFAnimator::paintEvent(QPaintEvent*) {
  if (frames_.empty()) return;
  QPainter painter(this);
  painter.drawPixmap(0, 0, Drawn(frames_[static_cast<std::size_t>(FrameIndex())]));
}

void TRxGIFAnimator::mouseMoveEvent(QMouseEvent*) {
  Application->Dispatch(OnMouseMove);
}

void TRxGIFAnimator::resizeEvent(QResizeEvent*) {
  if (stretch_) ForgetDrawn();
}

void TRxGIFAnimator::showEvent(QShowEvent*) {
  // Minimizing changes the window's state, not the visibility of the controls in it.
  if (watchedWindow_ != window()) {
    if (watchedWindow_) watchedWindow_->removeEventFilter(this);
    watchedWindow_ = window();
    watchedWindow_->installEventFilter(this);
  }
  UpdateClock();
}

void TRxGIFAnimator::hideEvent(QHideEvent*) {
  UpdateClock();
}

bool TRxGIFAnimator::eventFilter(QObject* watched, QEvent* event) {
  if (watched == watchedWindow_ && event->type() == QEvent::WindowStateChange) UpdateClock();
  return QWidget::eventFilter(watched, event);
}
