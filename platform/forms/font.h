#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QWidget;

// A control's font as the program describes it: a negative height is the character
// height in pixels, a positive one the cell height (character plus internal leading).
struct TFont {
  QString Name = QStringLiteral("Arial");
  int Height = -11;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  QColor Color = Qt::black;

  QFont ToQFont() const;
  static TFont FromQFont(const QFont& font, const QColor& color);
  bool operator==(const TFont&) const = default;
};

// Gives a widget the font and its colour as the text colour.
void ApplyFont(QWidget& widget, const TFont& font);
