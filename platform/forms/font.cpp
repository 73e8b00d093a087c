#include "platform/forms/font.h"

#include <QFontMetrics>
#include <QPalette>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kNormalWeight = 400;

}  // namespace

QFont TFont::ToQFont() const {
  QFont font(Name);
  if (Height < 0) {
    font.setPixelSize(-Height);
  } else if (Height > 0) {
    // The cell height includes the internal leading: scale the character height to fit it.
    font.setPixelSize(Height);
    const QFontMetrics metrics(font);
    const int cell = metrics.height();
    if (cell > Height) font.setPixelSize(std::max(1, Height * Height / cell));
  }
  font.setBold(Bold);
  font.setItalic(Italic);
  font.setUnderline(Underline);
  font.setStrikeOut(StrikeOut);
  return font;
}

TFont TFont::FromQFont(const QFont& font, const QColor& color) {
  TFont result;
  result.Name = font.family();
  result.Height = font.pixelSize() > 0
                      ? -font.pixelSize()
                      : -static_cast<int>(std::lround(font.pointSizeF() * 96.0 / 72.0));
  result.Bold = font.weight() > kNormalWeight;
  result.Italic = font.italic();
  result.Underline = font.underline();
  result.StrikeOut = font.strikeOut();
  result.Color = color;
  return result;
}

void ApplyFont(QWidget& widget, const TFont& font) {
  widget.setFont(font.ToQFont());
  QPalette palette = widget.palette();
  palette.setColor(QPalette::Text, font.Color);
  palette.setColor(QPalette::WindowText, font.Color);
  palette.setColor(QPalette::ButtonText, font.Color);
  widget.setPalette(palette);
}
