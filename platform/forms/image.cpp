#include "platform/forms/image.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "platform/forms/accessible_role.h"
#include "platform/forms/image_accessible.h"
#include "platform/forms/press_keys.h"

TImage::TImage(QWidget* parent) : QWidget(parent) {
  TImageAccessible::Install();
  setFocusPolicy(Qt::TabFocus);
}

void TImage::SetPicture(const QPixmap& picture) {
  picture_ = picture;
  update();
}

void TImage::SetHint(const QString& hint) {
  SetSpokenHint(*this, hint);
}

void TImage::Click() {
  Application->Dispatch(OnClick);
}

void TImage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawPixmap(0, 0, picture_);
}

void TImage::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
  if (!pressed_) QWidget::mousePressEvent(event);
}

void TImage::mouseReleaseEvent(QMouseEvent* event) {
  const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->pos());
  pressed_ = false;
  if (click) Click();
}

void TImage::keyPressEvent(QKeyEvent* event) {
  if (!IsPressKey(*event)) {
    QWidget::keyPressEvent(event);
    return;
  }
  if (!event->isAutoRepeat()) Click();
}
