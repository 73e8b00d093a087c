#pragma once

#include <QString>

// The program's pictures, compiled in. The paths can go straight to QImage, QPixmap, QIcon or
// an image reader.
namespace Pictures {

// Registers the pictures with Qt's resource system; repeated calls do nothing. Every accessor
// below calls it, so a path from here is always readable.
void Init();

// The window's icon: 32 x 32, 16 colours, no transparent pixel.
QString Icon();
// The glyph of the mode button: 20 x 20, 16 colours, bottom-left pixel transparent.
QString ModeGlyph();
// The glyph of the exit button: 20 x 20, 16 colours, bottom-left pixel transparent.
QString ExitGlyph();
// The banner animation: 11 frames of 600 x 1.
QString Banner();

}  // namespace Pictures
