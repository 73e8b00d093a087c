#pragma once

#include <QPoint>
#include <QRect>

// Where the player's controls sit in its window's client area, as the window places them: the
// middles of those a hand clicks, and the areas a look takes in.
namespace PlayerLayout {

constexpr QPoint kBanner(60, 7);
constexpr QPoint kModeButton(18, 286);
constexpr QPoint kPausePicture(56, 287);
constexpr QPoint kExitButton(91, 286);
// The folder list's first row (the root) and the file list's first row, and the file rows'
// height.
constexpr QPoint kFirstFolder(40, 46);
constexpr QPoint kFirstFile(40, 137);
constexpr int kFileRowHeight = 14;

constexpr QPoint FileRow(int row) {
  return kFirstFile + QPoint(0, row * kFileRowHeight);
}

// The animated banner, and everything under it, which holds still while nothing is done.
constexpr QRect kBannerArea(0, 0, 78, 15);
constexpr QRect kControlsArea(0, 16, 109, 288);

}  // namespace PlayerLayout
