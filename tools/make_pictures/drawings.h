#pragma once

#include "tools/make_pictures/canvas16.h"

// The window's icon: a monogram on a silver square with a white frame inset by one pixel.
Canvas16 DrawIcon();
// The mode button's glyph: a red arrow bending down beside one pointing up, on silver.
Canvas16 DrawModeGlyph();
// The exit button's glyph: a cyan arrow into a door frame, on black in a grey edge.
Canvas16 DrawExitGlyph();
