#pragma once

#include <cstdint>
#include <vector>

#include "tools/make_pictures/canvas16.h"

using Bytes = std::vector<std::uint8_t>;

// A 4-bit Windows bitmap file with the standard 16-colour palette.
Bytes EncodeBmp16(const Canvas16& picture);

// A Windows icon file holding one 4-bit image with an all-zero AND mask: no pixel is
// transparent.
Bytes EncodeIco16(const Canvas16& picture);
