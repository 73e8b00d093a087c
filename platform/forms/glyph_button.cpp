#include "platform/forms/glyph_button.h"

#include <QKeyEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "platform/forms/accessible_role.h"
#include "platform/forms/press_keys.h"

TGlyphButton::TGlyphButton(QWidget* parent) : QAbstractButton(parent) {
  connect(this, &QAbstractButton::clicked, [this] { Application->Dispatch(OnClick); });
}

void TGlyphButton::SetGlyph(const QPixmap& glyph) {
  glyph_ = glyph;
  update();
}

void TGlyphButton::SetHint(const QString& hint) {
  const bool changed = hint != toolTip();
  SetSpokenHint(*this, hint);
  if (changed) emit HintChanged();
}

void TGlyphButton::SetMargin(int margin) {
  margin_ = margin;
  update();
}

void TGlyphButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  option.initFrom(this);
  if (isDown()) option.state |= QStyle::State_Sunken;
  if (hasFocus()) option.state |= QStyle::State_HasFocus;
  painter.drawControl(QStyle::CE_PushButtonBevel, option);
  if (glyph_.isNull()) return;
  const int pressed = isDown() ? 1 : 0;
  const int left = margin_ >= 0 ? margin_ : (width() - glyph_.width()) / 2;
  const int top = (height() - glyph_.height()) / 2;
  painter.drawPixmap(left + pressed, top + pressed, glyph_);
}

// Space is the button's own, pressed down and let go; Enter clicks at once.
void TGlyphButton::keyPressEvent(QKeyEvent* event) {
  if (!IsEnterKey(*event)) {
    QAbstractButton::keyPressEvent(event);
    return;
  }
  if (!event->isAutoRepeat()) click();
}

TSpeedButton::TSpeedButton(QWidget* parent) : TGlyphButton(parent) {
  setFocusPolicy(Qt::TabFocus);
}

TBitBtn::TBitBtn(QWidget* parent) : TGlyphButton(parent) {
  setFocusPolicy(Qt::StrongFocus);
}
