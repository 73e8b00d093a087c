#pragma once

#include <QPixmap>
#include <QWidget>

#include "platform/forms/application.h"

// A picture drawn at its natural size at the top-left of its area; a click raises OnClick, and
// so do Space and Enter once the Tab key has given it the focus (a click never takes it).
// Screen readers see it as a button named by its hint while it has a click handler.
class TImage : public QWidget {
  Q_OBJECT

 public:
  explicit TImage(QWidget* parent);

  void SetPicture(const QPixmap& picture);
  QString Hint() const { return toolTip(); }
  // A picture has no text of its own: its hint names it to screen readers as well.
  void SetHint(const QString& hint);
  // What a click with the mouse does.
  void Click();

  TNotifyEvent OnClick;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QPixmap picture_;
  bool pressed_ = false;
};
