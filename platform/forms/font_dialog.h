#pragma once

#include "platform/forms/font.h"

// The font dialog: screen fonts, any size, the effects (strike-out, underline) and a colour.
// It opens showing its own font and keeps what OK confirmed.
class TFontDialog {
 public:
  const TFont& Font() const { return font_; }
  void SetFont(const TFont& font) { font_ = font; }
  // Modal; true when the user pressed OK (the font then holds the choice).
  bool Execute();

 private:
  TFont font_{QStringLiteral("System"), -13, false, false, false, false, Qt::black};
};
