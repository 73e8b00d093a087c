#pragma once

#include <QAbstractButton>
#include <QPixmap>

#include "platform/forms/application.h"

// A push button that shows only a glyph, Margin pixels from its left edge; Space and Enter
// press it. Having no text, it is named to screen readers by its hint.
class TGlyphButton : public QAbstractButton {
  Q_OBJECT

 public:
  explicit TGlyphButton(QWidget* parent);

  void SetGlyph(const QPixmap& glyph);
  int Margin() const { return margin_; }
  void SetMargin(int margin);
  QString Hint() const { return toolTip(); }
  void SetHint(const QString& hint);

  TNotifyEvent OnClick;

 signals:
  void HintChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QPixmap glyph_;
  int margin_ = -1;
};

// The mode button: a flat tool button that takes the focus from the Tab key, never from a
// click, so clicking it leaves the keyboard where it was.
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
