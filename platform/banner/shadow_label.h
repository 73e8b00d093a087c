#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

#include "platform/forms/font.h"

// A text with a highlight one pixel up and to the left, drawn straight onto whatever lies
// beneath: no background, and mouse events pass through to the controls under it. It sizes
// itself to its text and keeps its left edge, so it grows and shrinks to the right. Screen
// readers see it as a static text named by its caption.
class TRxLabel : public QWidget {
  Q_OBJECT

 public:
  explicit TRxLabel(QWidget* parent);

  const QString& Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  const TFont& Font() const { return font_; }
  void SetFont(const TFont& font);

 signals:
  void CaptionChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void AutoSize();
  void Render();

  QString caption_;
  // The drawn text, kept: the banner below repaints it many times a second.
  QPixmap rendered_;
  TFont font_{QStringLiteral("Arial"), -12, true, false, false, false, Qt::black};
};
