#include "platform/banner/screen_frames.h"

#include <QEvent>
#include <QGuiApplication>
#include <algorithm>

namespace {

xcb_connection_t* X11Connection() {
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

}  // namespace

TScreenFrames::TScreenFrames(QWidget& widget, std::function<int()> shownFrame,
                             std::function<void(TFrameThread::TStep)> stopped)
    : QObject(&widget),
      widget_(widget),
      shownFrame_(std::move(shownFrame)),
      stopped_(std::move(stopped)),
      connection_(X11Connection()) {}

bool TScreenFrames::Show(int index) {
  if (connection_ == nullptr || !widget_.isVisible()) return false;
  QWidget& window = *widget_.window();
  QWindow* handle = window.windowHandle();
  if (handle == nullptr || !handle->isExposed() || handle->devicePixelRatio() != 1) return false;
  const auto id = static_cast<xcb_window_t>(handle->winId());
  if (!pictures_ || pictures_->Window() != id) {
    Forget();
    pictures_ = std::make_unique<TX11Pictures>(connection_, id);
    Watch(window, *handle);
  }
  const QRect area = Area();
  if (!pictures_->Ok() || area.isEmpty()) return false;
  if (area != keptArea_) {
    Forget();
    keptArea_ = area;
  }
  const auto slot = static_cast<std::size_t>(index);
  if (slot >= kept_.size()) kept_.resize(slot + 1, false);
  if (!kept_[slot]) {
    pictures_->Put(index, Render(area));
    kept_[slot] = true;
  }
  pictures_->Show(index, area.topLeft());
  return true;
}

bool TScreenFrames::Run(const std::vector<int>& delays, int shown) {
  if (thread_ || !pictures_ || kept_.size() < delays.size() ||
      !std::all_of(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(delays.size()),
                   [](bool kept) { return kept; })) {
    return false;
  }
  thread_ = std::make_unique<TFrameThread>(*pictures_, keptArea_.topLeft(), delays, shown);
  return true;
}

TFrameThread::TStep TScreenFrames::Stop() {
  const TFrameThread::TStep step = thread_->Now();
  thread_.reset();
  return step;
}

QRect TScreenFrames::Area() const {
  const QWidget& window = *widget_.window();
  return QRect(widget_.mapTo(&window, QPoint(0, 0)), widget_.size()) & window.rect();
}

QImage TScreenFrames::Render(const QRect& area) const {
  QImage image(area.size(), QImage::Format_RGB32);
  image.fill(Qt::black);
  widget_.window()->render(&image, QPoint(0, 0), QRegion(area));
  return image;
}

void TScreenFrames::Forget() {
  std::fill(kept_.begin(), kept_.end(), false);
}

void TScreenFrames::Watch(QWidget& window, QWindow& handle) {
  if (watchedWindow_) watchedWindow_->removeEventFilter(this);
  if (watchedHandle_) watchedHandle_->removeEventFilter(this);
  watchedWindow_ = &window;
  watchedHandle_ = &handle;
  window.installEventFilter(this);
  handle.installEventFilter(this);
}

bool TScreenFrames::eventFilter(QObject* watched, QEvent* event) {
  if (watched == watchedWindow_ && event->type() == QEvent::UpdateRequest) {
    Forget();
    // Before Qt paints: no copy of a frame as it was may land over what it paints now.
    if (thread_) stopped_(Stop());
  } else if (watched == watchedHandle_ && event->type() == QEvent::Expose) {
    // Qt answers an expose from its backing store, which holds the frame it painted last, not
    // the ones shown since: the present one goes on screen again once Qt is done.
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (thread_) stopped_(Stop());
          Show(shownFrame_());
        },
        Qt::QueuedConnection);
  }
  return QObject::eventFilter(watched, event);
}
