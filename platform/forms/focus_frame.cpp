#include "platform/forms/focus_frame.h"

#include <QApplication>
#include <QPainter>

namespace {

// Pure blue: a contrast of 4.7 to 1 against the silver controls, where a focus indicator needs
// at least 3 to 1.
const QColor kColour(0x00, 0x00, 0xFF);

}  // namespace

TFocusFrame::TFocusFrame(QWidget* window) : QFocusFrame(window), window_(window) {
  connect(qApp, &QApplication::focusChanged, this,
          [this](QWidget*, QWidget* focused) { Follow(focused); });
}

const QColor& TFocusFrame::Colour() {
  return kColour;
}

void TFocusFrame::Follow(QWidget* focused) {
  const bool ours = focused != nullptr && focused != window_ && focused->window() == window_;
  setWidget(ours ? focused : nullptr);
}

void TFocusFrame::paintEvent(QPaintEvent*) {
  if (widget() == nullptr) return;
  // Only the margin: the control covers the middle or shows through it.
  const QRect control = widget()->geometry().translated(-pos());
  QPainter painter(this);
  painter.setClipRegion(QRegion(rect()).subtracted(control));
  painter.fillRect(rect(), kColour);
}
