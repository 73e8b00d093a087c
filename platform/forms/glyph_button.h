#pragma once

#include <QAbstractButton>
#include <QPixmap>

#include "platform/forms/application.h"

// A push button that shows only a glyph, Margin pixels from its left edge.
class TGlyphButton : public QAbstractButton {
  Q_OBJECT

 public:
  explicit TGlyphButton(QWidget* parent);

  void SetGlyph(const QPixmap& glyph);
  int Margin() const { return margin_; }
  void SetMargin(int margin);
  QString Hint() const { return toolTip(); }
  void SetHint(const QString& hint) { setToolTip(hint); }

  TNotifyEvent OnClick;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap glyph_;
  int margin_ = -1;
};

// The mode button: a flat tool button that never takes the focus.
class TSpeedButton : public TGlyphButton {
  Q_OBJECT

 public:
  explicit TSpeedButton(QWidget* parent);
};

// The exit button: a bevelled button in the tab order.
class TBitBtn : public TGlyphButton {
  Q_OBJECT

 public:
  explicit TBitBtn(QWidget* parent);
};
