// On a screen that is not 24-bit true colour the X server cannot take the frames as Qt renders
// them: the banner keeps repainting through Qt on its own clock, no thread takes the steps
// over, and every frame on screen is what Qt paints for it.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <set>

#include "tests/banner/banner_strip.h"
#include "tests/banner/screen_pixels.h"

namespace {

constexpr int kFrames = 11;
constexpr int kRepaintTimeoutMs = 2000;

TEST(ScreenFallbackTest, OnASixteenBitScreenEveryFrameComesFromTheClockAsQtPaintsIt) {
  TBannerStrip strip(TBannerStrip::kWindowWidth);
  ASSERT_TRUE(strip.Show());
  ASSERT_EQ(strip.window.depth(), 16);
  std::set<int> seen;
  QImage before = strip.OnScreen();
  // Two rounds: on a 24-bit screen the thread would have taken over after the first.
  for (int step = 0; step < 2 * kFrames; ++step) {
    strip.Tick();
    const int frame = strip.banner->FrameIndex();
    QImage shown;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          shown = strip.OnScreen();
          return DifferentPixels(shown, strip.Painted()) == 0;
        },
        kRepaintTimeoutMs))
        << "step " << step << ", frame " << frame;
    EXPECT_NE(DifferentPixels(shown, before), 0) << "the screen stayed as it was, step " << step;
    EXPECT_TRUE(strip.Clock().isActive()) << "step " << step;
    seen.insert(frame);
    before = shown;
  }
  EXPECT_EQ(seen.size(), std::size_t(kFrames));
}

}  // namespace
