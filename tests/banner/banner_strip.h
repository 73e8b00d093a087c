#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>

#include "platform/banner/gif_animator.h"
#include "platform/banner/shadow_label.h"

// The player's top strip on a real X server: a silver window of the player's width with the
// player's banner at its top and the label over it, placed where no window manager moves it.
struct TBannerStrip {
  static constexpr int kWindowWidth = 109;
  static constexpr int kBannerHeight = 15;

  explicit TBannerStrip(int bannerWidth);
  // Shows the window and starts the banner; false when the server did not show it in time.
  bool Show();

  // The banner's frame clock.
  QTimer& Clock();
  // What the frame clock does when its time is up, without waiting for it.
  void Tick();
  // The strip as the X server has it now.
  QImage OnScreen();
  // The strip as Qt paints the window.
  QImage Painted();

  QWidget window;
  TRxGIFAnimator* banner;
  TRxLabel* label;
};
