#pragma once

#include <string>

// Writes the banner animation: 11 frames of a 600 x 1 rainbow, each shifted 50 pixels further
// right, 60 ms apart, played through once by the file's own account (no loop extension).
// Throws std::runtime_error with giflib's message when the file cannot be written.
void WriteBannerGif(const std::string& path);
