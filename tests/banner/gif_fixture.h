#pragma once

#include <QColor>
#include <QString>
#include <vector>

// Small GIF animations written by the tests themselves: up to four colours, one row of
// pixels a frame, no loop extension.
struct FixtureFrame {
  std::vector<int> pixels;  // colour indices, left to right
  int delayCentiseconds;
};

// Writes the animation; returns false when the file cannot be written.
bool WriteFixtureGif(const QString& path, const std::vector<QColor>& colours,
                     const std::vector<FixtureFrame>& frames);
