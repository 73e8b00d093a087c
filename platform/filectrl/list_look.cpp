#include "platform/filectrl/list_look.h"

#include <QFontMetrics>
#include <QPalette>
#include <QWidget>

namespace {

const QColor kSilver(0xC0, 0xC0, 0xC0);

}  // namespace

TFont DefaultListFont() {
  TFont font;
  font.Name = QStringLiteral("Arial");
  font.Height = -11;
  font.Bold = true;
  font.Color = Qt::black;
  return font;
}

void ApplyListLook(QWidget& widget) {
  QPalette palette = widget.palette();
  for (const QPalette::ColorRole role : {QPalette::Base, QPalette::Window, QPalette::Button}) {
    palette.setColor(role, kSilver);
  }
  widget.setPalette(palette);
  widget.setAutoFillBackground(true);
  ApplyFont(widget, DefaultListFont());
}

int TextHeight(const TFont& font) {
  return QFontMetrics(font.ToQFont()).height();
}
