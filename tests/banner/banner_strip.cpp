/*
 * Builds a window with the banner along its top and the label over it, for tests to step and
 * capture. Show starts the animation only once the window is exposed; after that Tick moves the
 * frame clock by hand, and the captures give the server's pixels or Qt's own.
 */
#include "tests/banner/banner_strip.h"

#include <QColor>
#include <QCoreApplication>
#include <QTest>
#include <QTimerEvent>

#include "assets/pictures.h"
#include "tests/banner/coloured_window.h"
#include "tests/banner/screen_pixels.h"

TBannerStrip::TBannerStrip(int bannerWidth)
    : banner(new TRxGIFAnimator(&window)), label(new TRxLabel(&window)) {
  FillWithColour(window, QColor(0xC0, 0xC0, 0xC0));
  window.setWindowFlag(Qt::X11BypassWindowManagerHint);
  window.setGeometry(0, 0, kWindowWidth, 60);
  banner->setGeometry(0, 0, bannerWidth, kBannerHeight);
  banner->SetImage(Pictures::Banner());
  label->SetCaption(QStringLiteral(" 12 / 345 "));
}

bool TBannerStrip::Show() {
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return false;
  banner->SetAnimate(true);
  return true;
}

QTimer& TBannerStrip::Clock() {
  return *banner->findChild<QTimer*>();
}

void TBannerStrip::Tick() {
  // sendEvent delivers at once, so the clock has handled the event when this returns.
  QTimerEvent due(Clock().timerId());
  QCoreApplication::sendEvent(&Clock(), &due);
}

QImage TBannerStrip::OnScreen() {
  return ScreenPixels(window, QRect(0, 0, kWindowWidth, kBannerHeight));
}

QImage TBannerStrip::Painted() {
  return window.grab(QRect(0, 0, kWindowWidth, kBannerHeight)).toImage();
}
