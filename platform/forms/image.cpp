#include "platform/forms/image.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/forms/accessible_role.h"
#include "platform/forms/image_accessible.h"

TImage::TImage(QWidget* parent) : QWidget(parent) {
  TImageAccessible::Install();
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
