/*
 * Fills a window through its palette, with auto-fill making Qt paint that colour as the
 * background.
 */
#include "tests/banner/coloured_window.h"

#include <QPalette>

void FillWithColour(QWidget& window, const QColor& colour) {
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, colour);
  window.setPalette(palette);
  window.setAutoFillBackground(true);
}
