// The banner with its label over it as the X server shows it, frame by frame, against a
// reference drawn the straightforward way: the GIF frame scaled to the banner's size by
// QImage::scaled, and the label's own drawing laid over it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImageReader>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>
#include <QWidget>
#include <vector>

#include "assets/pictures.h"
#include "platform/banner/gif_animator.h"
#include "platform/banner/shadow_label.h"
#include "tests/banner/coloured_window.h"
#include "tests/banner/screen_pixels.h"

namespace {

const QColor kSilver(0xC0, 0xC0, 0xC0);
constexpr int kWindowWidth = 109;
constexpr int kBannerHeight = 15;
constexpr int kExposeTimeoutMs = 5000;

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
    FillWithColour(window_, kSilver);
    window_.setWindowFlag(Qt::X11BypassWindowManagerHint);
    window_.setGeometry(0, 0, kWindowWidth, 60);
    banner_ = new TRxGIFAnimator(&window_);
    banner_->setGeometry(0, 0, GetParam().bannerWidth, kBannerHeight);
    banner_->SetImage(Pictures::Banner());
    label_ = new TRxLabel(&window_);
    label_->SetCaption(QStringLiteral(" 12 / 345 "));
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    banner_->SetAnimate(true);
  }

  QTimer& Clock() { return *banner_->findChild<QTimer*>(); }

  // What the frame clock does when its time is up, without waiting for it.
  void Tick() {
    QTimerEvent due(Clock().timerId());
    QCoreApplication::sendEvent(&Clock(), &due);
  }

  // The banner's strip as the X server has it now.
  QImage OnScreen() { return ScreenPixels(window_, QRect(0, 0, kWindowWidth, kBannerHeight)); }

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

  // Every frame twice round, each on screen as soon as its tick is over, before any repaint.
  void ExpectEveryFrameOnScreen() {
    for (int step = 0; step < 2 * 11; ++step) {
      Tick();
      ASSERT_EQ(DifferentPixels(OnScreen(), Reference(banner_->FrameIndex())), 0)
          << "step " << step << ", frame " << banner_->FrameIndex();
    }
  }

  std::vector<QImage> frames_;
  QWidget window_;
  TRxGIFAnimator* banner_ = nullptr;
  TRxLabel* label_ = nullptr;
};

TEST_P(ScreenFramesTest, EveryFrameIsOnScreenAtOnceAsTheScaledFrameWithTheLabelOverIt) {
  ExpectEveryFrameOnScreen();
}

// What reaches the server is exactly what Qt's own painting of the window makes of that frame.
TEST_P(ScreenFramesTest, EveryFrameIsWhatQtPaintsForIt) {
  for (int step = 0; step < 11; ++step) {
    Tick();
    const QImage painted = window_.grab(QRect(0, 0, kWindowWidth, kBannerHeight)).toImage();
    ASSERT_EQ(DifferentPixels(OnScreen(), painted), 0) << "frame " << banner_->FrameIndex();
  }
}

TEST_P(ScreenFramesTest, ANewCaptionShowsInEveryFrameAfterIt) {
  ExpectEveryFrameOnScreen();
  label_->SetCaption(QStringLiteral(" 7 / 8 "));
  QTest::qWait(50);  // the label's repaint
  ExpectEveryFrameOnScreen();
}

TEST_P(ScreenFramesTest, TheCollapsedWindowKeepsShowingEveryFrame) {
  ExpectEveryFrameOnScreen();
  window_.resize(kWindowWidth, kBannerHeight);
  QTest::qWait(50);
  ExpectEveryFrameOnScreen();
}

// Qt answers an expose from its backing store, where the banner is still the frame Qt itself
// painted at the start.
TEST_P(ScreenFramesTest, AFrozenFrameComesBackAfterAnotherWindowCoveredIt) {
  for (int i = 0; i < 5; ++i) Tick();
  banner_->SetAnimate(false);
  const QImage frozen = Reference(5);
  ASSERT_EQ(DifferentPixels(OnScreen(), frozen), 0);

  QWidget cover(nullptr, Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint);
  FillWithColour(cover, Qt::darkGreen);
  cover.setGeometry(window_.geometry());
  cover.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return OnScreen().pixelColor(60, 7) == Qt::darkGreen; },
                              kExposeTimeoutMs));
  cover.hide();
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return DifferentPixels(OnScreen(), frozen) == 0; }, kExposeTimeoutMs));
  QTest::qWait(100);  // and nothing older comes after it
  EXPECT_EQ(DifferentPixels(OnScreen(), frozen), 0);
  EXPECT_EQ(banner_->FrameIndex(), 5);
}

INSTANTIATE_TEST_SUITE_P(Banners, ScreenFramesTest,
                         testing::Values(BannerCase{"AsWideAsTheWindow", kWindowWidth},
                                         BannerCase{"WiderThanTheWindow", kWindowWidth + 6}),
                         [](const testing::TestParamInfo<BannerCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
