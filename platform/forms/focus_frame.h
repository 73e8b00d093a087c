#pragma once

#include <QFocusFrame>

// A ring in a strong colour around whichever control of its window has the keyboard focus,
// drawn in the margin just outside the control, so it stands out whatever the control's own
// colours and frame. Screen readers do not see it.
class TFocusFrame : public QFocusFrame {
 public:
  explicit TFocusFrame(QWidget* window);

  static const QColor& Colour();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Follow(QWidget* focused);

  QWidget* window_;
};
