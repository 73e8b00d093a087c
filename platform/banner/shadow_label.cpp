#include "platform/banner/shadow_label.h"

#include <QFontMetrics>
#include <QPainter>

#include "platform/forms/accessible_role.h"

namespace {

// The button-highlight colour of the classic scheme.
const QColor kHighlight = Qt::white;
// The highlight stands this far up and to the left of the text.
constexpr int kShadowOffset = 1;

}  // namespace

TRxLabel::TRxLabel(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  SetAccessibleRole(staticMetaObject, QAccessible::StaticText);
  ApplyFont(*this, font_);
  AutoSize();
}

void TRxLabel::SetCaption(const QString& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  AutoSize();
  update();
  setAccessibleName(caption_);
  emit CaptionChanged();
}

void TRxLabel::SetFont(const TFont& font) {
  font_ = font;
  ApplyFont(*this, font_);
  AutoSize();
  update();
}

void TRxLabel::AutoSize() {
  const QFontMetrics metrics(font());
  resize(metrics.horizontalAdvance(caption_) + kShadowOffset, metrics.height() + kShadowOffset);
  Render();
}

void TRxLabel::Render() {
  const qreal ratio = devicePixelRatioF();
  rendered_ = QPixmap(size() * ratio);
  rendered_.setDevicePixelRatio(ratio);
  rendered_.fill(Qt::transparent);
  QPainter painter(&rendered_);
  painter.setFont(font());
  const QRect text = rect().adjusted(kShadowOffset, kShadowOffset, 0, 0);
  const int alignment = Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine;
  painter.setPen(kHighlight);
  painter.drawText(text.translated(-kShadowOffset, -kShadowOffset), alignment, caption_);
  painter.setPen(font_.Color);
  painter.drawText(text, alignment, caption_);
}

void TRxLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawPixmap(0, 0, rendered_);
}
