// The banner with its label over it as the X server shows it, frame by frame, against a
// reference drawn the straightforward way: the GIF frame scaled to the banner's size by
// QImage::scaled, and the label's own drawing laid over it.
#include <gtest/gtest.h>

#include <QImageReader>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <set>
#include <vector>

#include "assets/pictures.h"
#include "platform/banner/gif_animator.h"
#include "platform/banner/shadow_label.h"
#include "tests/banner/banner_strip.h"
#include "tests/banner/coloured_window.h"
#include "tests/banner/gif_fixture.h"
#include "tests/banner/screen_pixels.h"

namespace {

constexpr int kWindowWidth = TBannerStrip::kWindowWidth;
constexpr int kBannerHeight = TBannerStrip::kBannerHeight;
constexpr int kExposeTimeoutMs = 5000;
constexpr int kRoundsTimeoutMs = 5000;
constexpr int kShortDelayCs = 10;
constexpr int kLongDelayCs = 600;
// In frames of one colour the strip is plain there, clear of the label.
constexpr int kRightOfTheLabel = 100;
// Long enough for a repaint Qt has been asked for.
constexpr int kRepaintMs = 50;

std::vector<QImage> BannerFrames() {
  std::vector<QImage> frames;
  QImageReader reader(Pictures::Banner());
  QImage frame;
  while (reader.read(&frame)) frames.push_back(frame);
  return frames;
}

struct BannerCase {
  const char* name;
  int bannerWidth;  // wider than the window where a window manager's frame adds to it
};

class ScreenFramesTest : public testing::TestWithParam<BannerCase> {
 protected:
  void SetUp() override {
    frames_ = BannerFrames();
    ASSERT_EQ(frames_.size(), 11u);
    ASSERT_TRUE(strip_.Show());
  }

  QTimer& Clock() { return strip_.Clock(); }
  void Tick() { strip_.Tick(); }
  QImage OnScreen() { return strip_.OnScreen(); }

  // The frame stretched over the banner with the label's own drawing over it, cut to the window.
  QImage Reference(int frame) {
    QImage strip = frames_[static_cast<std::size_t>(frame)]
                       .scaled(banner_->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)
                       .convertToFormat(QImage::Format_RGB32);
    QImage text(label_->size(), QImage::Format_ARGB32_Premultiplied);
    text.fill(Qt::transparent);
    label_->render(&text, QPoint(0, 0), QRegion(), QWidget::DrawChildren);
    QPainter painter(&strip);
    painter.drawImage(label_->pos(), text);
    painter.end();
    return strip.copy(0, 0, kWindowWidth, kBannerHeight);
  }

  // The first round after the window was painted: the frame clock's ticks, each frame on
  // screen as soon as its tick is over. Once the server keeps every frame the screen's thread
  // takes the steps over and the clock stops.
  void ExpectClockRoundOnScreen() {
    for (int step = 0; Clock().isActive(); ++step) {
      ASSERT_LT(step, 11) << "the clock still runs after a whole round";
      Tick();
      ASSERT_EQ(DifferentPixels(OnScreen(), Reference(banner_->FrameIndex())), 0)
          << "step " << step << ", frame " << banner_->FrameIndex();
    }
  }

  // The screen's thread at its own pace: every frame comes, each as the reference has it.
  void ExpectThreadRoundsOnScreen() {
    std::set<int> seen;
    const bool all = QTest::qWaitFor(
        [&] {
          const int before = banner_->FrameIndex();
          const QImage shown = OnScreen();
          if (banner_->FrameIndex() != before) return false;  // a step came in between
          EXPECT_EQ(DifferentPixels(shown, Reference(before)), 0) << "frame " << before;
          seen.insert(before);
          return seen.size() == frames_.size();
        },
        kRoundsTimeoutMs);
    EXPECT_TRUE(all) << seen.size() << " frames seen";
    EXPECT_FALSE(Clock().isActive());
  }

  // A whole round from the clock, then the thread's.
  void ExpectEveryFrameOnScreen() {
    ExpectClockRoundOnScreen();
    ExpectThreadRoundsOnScreen();
  }

  // Another window over the banner's, until the server shows it, then gone again.
  void CoverAndUncover() {
    QWidget cover(nullptr, Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint);
    FillWithColour(cover, Qt::darkGreen);
    cover.setGeometry(window_.geometry());
    cover.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return OnScreen().pixelColor(60, 7) == Qt::darkGreen; },
                                kExposeTimeoutMs));
    cover.hide();
  }

  std::vector<QImage> frames_;
  TBannerStrip strip_{GetParam().bannerWidth};
  QWidget& window_ = strip_.window;
  TRxGIFAnimator* const banner_ = strip_.banner;
  TRxLabel* const label_ = strip_.label;
};

TEST_P(ScreenFramesTest, EveryFrameIsOnScreenAsTheScaledFrameWithTheLabelOverIt) {
  ExpectEveryFrameOnScreen();
}

// What reaches the server is exactly what Qt's own painting of the window makes of that frame.
TEST_P(ScreenFramesTest, EveryFrameIsWhatQtPaintsForIt) {
  for (int step = 0; Clock().isActive(); ++step) {
    ASSERT_LT(step, 11);
    Tick();
    ASSERT_EQ(DifferentPixels(OnScreen(), strip_.Painted()), 0)
        << "frame " << banner_->FrameIndex();
  }
}

// A repaint takes the steps back to the clock, from the frame on screen, and the frames are
// drawn anew as the window now shows them.
TEST_P(ScreenFramesTest, ANewCaptionShowsInEveryFrameAfterIt) {
  ExpectClockRoundOnScreen();
  label_->SetCaption(QStringLiteral(" 7 / 8 "));
  QTest::qWait(kRepaintMs);
  EXPECT_TRUE(Clock().isActive());
  ExpectEveryFrameOnScreen();
}

TEST_P(ScreenFramesTest, TheCollapsedWindowKeepsShowingEveryFrame) {
  ExpectClockRoundOnScreen();
  window_.resize(kWindowWidth, kBannerHeight);
  QTest::qWait(kRepaintMs);
  ExpectEveryFrameOnScreen();
}

// Off stops the thread on the frame it shows; on moves on from it.
TEST_P(ScreenFramesTest, PauseFreezesTheFrameAndPlayMovesOnFromIt) {
  ExpectClockRoundOnScreen();
  QTest::qWait(kRepaintMs);
  banner_->SetAnimate(false);
  const int frozen = banner_->FrameIndex();
  QTest::qWait(3 * kRepaintMs);
  EXPECT_EQ(banner_->FrameIndex(), frozen);
  EXPECT_EQ(DifferentPixels(OnScreen(), Reference(frozen)), 0);

  banner_->SetAnimate(true);
  Tick();
  EXPECT_EQ(banner_->FrameIndex(), (frozen + 1) % 11);
  EXPECT_EQ(DifferentPixels(OnScreen(), Reference((frozen + 1) % 11)), 0);
  EXPECT_FALSE(Clock().isActive());  // every frame is still kept: the thread goes on at once
  ExpectThreadRoundsOnScreen();
}

// Qt answers an expose from its backing store, where the banner is still the frame Qt itself
// painted at the start.
TEST_P(ScreenFramesTest, AFrozenFrameComesBackAfterAnotherWindowCoveredIt) {
  ExpectClockRoundOnScreen();
  banner_->SetAnimate(false);
  const int frame = banner_->FrameIndex();
  const QImage frozen = Reference(frame);
  ASSERT_EQ(DifferentPixels(OnScreen(), frozen), 0);

  CoverAndUncover();
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return DifferentPixels(OnScreen(), frozen) == 0; }, kExposeTimeoutMs));
  QTest::qWait(kRepaintMs);  // and nothing older comes after it
  EXPECT_EQ(DifferentPixels(OnScreen(), frozen), 0);
  EXPECT_EQ(banner_->FrameIndex(), frame);
}

// While the thread runs, the frame it shows comes back at once, not only at its next step:
// here that step is seconds away.
TEST_P(ScreenFramesTest, TheThreadsFrameComesBackAfterAnotherWindowCoveredIt) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("slow.gif"));
  ASSERT_TRUE(WriteFixtureGif(path, {Qt::red, Qt::blue, Qt::yellow},
                              {{{0}, kShortDelayCs}, {{1}, kLongDelayCs}, {{2}, kShortDelayCs}}));
  banner_->SetImage(path);
  for (int step = 0; Clock().isActive(); ++step) {
    ASSERT_LT(step, 3) << "the clock still runs after a whole round";
    Tick();
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return banner_->FrameIndex() == 1; }, kExposeTimeoutMs));
  ASSERT_EQ(OnScreen().pixelColor(kRightOfTheLabel, 7), QColor(Qt::blue));

  CoverAndUncover();
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return OnScreen().pixelColor(kRightOfTheLabel, 7) == QColor(Qt::blue); },
      kLongDelayCs * 10 / 2));
  EXPECT_EQ(banner_->FrameIndex(), 1);
}

INSTANTIATE_TEST_SUITE_P(Banners, ScreenFramesTest,
                         testing::Values(BannerCase{"AsWideAsTheWindow", kWindowWidth},
                                         BannerCase{"WiderThanTheWindow", kWindowWidth + 6}),
                         [](const testing::TestParamInfo<BannerCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
