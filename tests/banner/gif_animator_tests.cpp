/*
 * Tests the GIF player on a three-frame file the fixture writes, and at the end on the real
 * banner. The fixture shows the player in a coloured window; tests then switch the animation on
 * and mostly step it by sending the frame clock its own timer event, so they need not wait out the
 * delays. What is on show is judged by the frame index, the clock's interval and grabbed pixels,
 * which are reduced to column colours and compared with the fixture's frames.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>
#include <QToolTip>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <vector>

#include "assets/pictures.h"
#include "platform/banner/gif_animator.h"
#include "platform/errors.h"
#include "tests/banner/coloured_window.h"
#include "tests/banner/gif_fixture.h"
#include "tests/support/recorded_errors.h"

namespace {

// A colour in no frame, so any uncovered pixel shows.
const QColor kBackground(10, 20, 30);
const std::vector<QColor> kColours = {Qt::red, Qt::green, Qt::blue};
// Three frames of three pixels, each rotated one further; the last claims no delay at all.
const std::vector<FixtureFrame> kFrames = {{{0, 1, 2}, 30}, {{1, 2, 0}, 70}, {{2, 0, 1}, 0}};
// Milliseconds, ten for each hundredth in the file: 30 becomes 300 and 70 becomes 700. The frame
// with delay 0 is expected to play for 100.
const int kPlayedDelays[] = {300, 700, 100};

class GifAnimatorTest : public testing::Test {
 protected:
  // The image is loaded before the window shows, and the wait matters because the clock runs only
  // while the player is shown. A failed assertion here keeps the test body from running.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    path_ = dir_.filePath(QStringLiteral("three.gif"));
    ASSERT_TRUE(WriteFixtureGif(path_, kColours, kFrames));
    FillWithColour(window_, kBackground);
    window_.resize(160, 60);
    animator_ = new TRxGIFAnimator(&window_);
    animator_->setGeometry(0, 0, 78, 15);
    animator_->SetImage(path_);
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  }

  QTimer& Clock() { return *animator_->findChild<QTimer*>(); }

  // What the frame clock does when its time is up, without waiting for it.
  void Tick() {
    // A stopped clock would never fire by itself, so stepping it by hand then would prove nothing.
    ASSERT_TRUE(Clock().isActive());
    QTimerEvent due(Clock().timerId());
    QCoreApplication::sendEvent(&Clock(), &due);
  }

  void ExpectShowing(int frame) {
    EXPECT_EQ(animator_->FrameIndex(), frame);
    EXPECT_TRUE(Clock().isActive());
    // The interval must be that of the frame now showing, so it has to change with every step.
    EXPECT_EQ(Clock().interval(), kPlayedDelays[frame]);
  }

  QTemporaryDir dir_;
  QString path_;
  QWidget window_;
  TRxGIFAnimator* animator_ = nullptr;
};

// The colours of the grabbed area's columns, each run of equal columns once; fails on a column
// that is not one colour from top to bottom.
std::vector<QColor> ColumnRuns(const QImage& image) {
  std::vector<QColor> runs;
  for (int x = 0; x < image.width(); ++x) {
    const QRgb top = image.pixel(x, 0);
    for (int y = 1; y < image.height(); ++y) {
      EXPECT_EQ(image.pixel(x, y), top) << "column " << x << " row " << y;
    }
    // Only a change from the column before adds an entry, so a stretched frame of three stripes
    // gives three colours whatever its width.
    if (runs.empty() || runs.back() != QColor(top)) runs.emplace_back(top);
  }
  return runs;
}

// Frame 1 holds the indices 1, 2, 0 and so gives green, blue, red. No frame has equal neighbours,
// which lets the result be compared directly with ColumnRuns.
std::vector<QColor> FrameColours(int frame) {
  std::vector<QColor> colours;
  for (const int index : kFrames[static_cast<std::size_t>(frame)].pixels) {
    colours.push_back(kColours[static_cast<std::size_t>(index)]);
  }
  return colours;
}

TEST_F(GifAnimatorTest, ReadsEveryFrameAndItsDelayAndWaitsForAnimate) {
  ASSERT_EQ(animator_->FrameCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(animator_->FrameDelay(i), kPlayedDelays[i]) << i;
  EXPECT_EQ(animator_->FrameIndex(), 0);
  EXPECT_FALSE(animator_->Animate());
  EXPECT_FALSE(Clock().isActive());
}

TEST_F(GifAnimatorTest, PlaysTheFramesInOrderAtTheirDelaysAndWrapsForEver) {
  animator_->SetAnimate(true);
  // Seven steps show frames 0, 1, 2, 0, 1, 2, 0, so the wrap from last to first is seen twice.
  for (int step = 0; step < 7; ++step) {
    SCOPED_TRACE(step);
    ExpectShowing(step % 3);
    Tick();
  }
}

TEST_F(GifAnimatorTest, ItsClockRunsOnItsOwn) {
  animator_->SetAnimate(true);
  // Frame 1 is due after 300 ms and stays for 700, long enough for the polling to catch it.
  EXPECT_TRUE(QTest::qWaitFor([&] { return animator_->FrameIndex() == 1; }, 5000));
}

TEST_F(GifAnimatorTest, AnimateOffFreezesTheFrameAndOnMovesOnFromIt) {
  animator_->SetAnimate(true);
  Tick();
  animator_->SetAnimate(false);
  EXPECT_FALSE(Clock().isActive());
  EXPECT_EQ(animator_->FrameIndex(), 1);
  EXPECT_EQ(ColumnRuns(animator_->grab().toImage()), FrameColours(1));

  animator_->SetAnimate(true);
  // Switching on again does not itself advance: frame 1 gets its full 700 ms, and only the next
  // tick brings frame 2.
  ExpectShowing(1);
  Tick();
  ExpectShowing(2);
}

TEST_F(GifAnimatorTest, ClockStopsWhileNotShownAndGoesOnFromTheSameFrame) {
  const struct {
    const char* name;
    std::function<void(QWidget&, QWidget&)> away;
    std::function<void(QWidget&, QWidget&)> back;
  } cases[] = {
      {"banner hidden", [](QWidget&, QWidget& banner) { banner.hide(); },
       [](QWidget&, QWidget& banner) { banner.show(); }},
      {"window hidden", [](QWidget& window, QWidget&) { window.hide(); },
       [](QWidget& window, QWidget&) { window.show(); }},
      {"window minimized",
       [](QWidget& window, QWidget&) { window.setWindowState(Qt::WindowMinimized); },
       [](QWidget& window, QWidget&) { window.setWindowState(Qt::WindowNoState); }},
  };
  animator_->SetAnimate(true);
  // Leaving frame 0 first makes a restart from the beginning visible in each case below.
  Tick();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.away(window_, *animator_);
    EXPECT_FALSE(Clock().isActive());
    // Animate is the caller's wish and stays set while the clock is stopped; that is what lets the
    // clock resume without another SetAnimate.
    EXPECT_TRUE(animator_->Animate());
    c.back(window_, *animator_);
    ExpectShowing(1);
  }
}

TEST_F(GifAnimatorTest, StretchedFrameCoversTheWholeAreaInVerticalStripes) {
  // Three source columns fit 78 evenly, 26 each, but not 131 or 40, so rounding must leave neither
  // gaps nor mixed columns. The last size also stretches the height.
  const QSize sizes[] = {{78, 15}, {131, 15}, {40, 33}};
  animator_->SetAnimate(true);
  for (const QSize& size : sizes) {
    SCOPED_TRACE(size.width());
    animator_->resize(size);
    // Three ticks come back to the starting frame, so each size is checked with every frame.
    for (int frame = 0; frame < 3; ++frame) {
      const QImage image = animator_->grab().toImage();
      ASSERT_EQ(image.size(), size);
      EXPECT_EQ(ColumnRuns(image), FrameColours(animator_->FrameIndex()));
      Tick();
    }
  }
}

TEST_F(GifAnimatorTest, UnstretchedFrameStandsAtItsSizeAtTheTopLeft) {
  animator_->SetStretch(false);
  // Grabbed from the window, not the player, so that the window's colour shows where the player
  // paints nothing.
  const QImage image = window_.grab(animator_->geometry()).toImage();
  for (int x = 0; x < 3; ++x) EXPECT_EQ(image.pixelColor(x, 0), FrameColours(0)[x]) << x;
  // The frame is 3 by 1 pixels, so this is the first pixel to its right and the next the first
  // below it.
  EXPECT_EQ(image.pixelColor(3, 0), kBackground);
  EXPECT_EQ(image.pixelColor(0, 1), kBackground);
  EXPECT_EQ(image.pixelColor(77, 14), kBackground);
}

TEST_F(GifAnimatorTest, UnreadableFileLeavesNoFramesAndNoClock) {
  animator_->SetAnimate(true);
  // Moves off frame 0, so the index check below shows that the failed load resets it.
  Tick();
  animator_->SetImage(dir_.filePath(QStringLiteral("missing.gif")));
  EXPECT_EQ(animator_->FrameCount(), 0);
  EXPECT_EQ(animator_->FrameIndex(), 0);
  EXPECT_FALSE(Clock().isActive());
  const QImage image = window_.grab(animator_->geometry()).toImage();
  EXPECT_EQ(image.pixelColor(10, 5), kBackground);
}

TEST_F(GifAnimatorTest, NewImageStartsAtItsFirstFrame) {
  animator_->SetAnimate(true);
  Tick();
  animator_->SetImage(path_);
  // The clock must still be running here: a new image resets the frame but leaves the animation
  // on.
  ExpectShowing(0);
}

TEST_F(GifAnimatorTest, TheBannerScrollsInVerticalStripes) {
  animator_->SetImage(Pictures::Banner());
  ASSERT_EQ(animator_->FrameCount(), 11);
  for (int i = 0; i < 11; ++i) EXPECT_EQ(animator_->FrameDelay(i), 60) << i;
  animator_->SetAnimate(true);
  const QImage first = animator_->grab().toImage();
  const std::vector<QColor> firstColumns = ColumnRuns(first);
  // At 78 pixels wide not each of the banner's narrow stripes gets its own column, so only a lower
  // bound is set.
  EXPECT_GT(firstColumns.size(), 20u);
  EXPECT_EQ(first.pixelColor(0, 0), QColor(Qt::red));
  Tick();
  const std::vector<QColor> secondColumns = ColumnRuns(animator_->grab().toImage());
  EXPECT_NE(secondColumns, firstColumns);
  EXPECT_EQ(std::find(secondColumns.begin(), secondColumns.end(), kBackground),
            secondColumns.end());
}

TEST_F(GifAnimatorTest, EveryMouseMoveRaisesOnMouseMoveThroughTheDispatchPoint) {
  // The result is dropped on purpose: the list compared at the end must hold only the errors
  // raised here.
  RecordedErrors::Take();
  int moves = 0;
  animator_->OnMouseMove = [&] {
    ++moves;
    // Throwing on each call shows two things: the exception is recorded instead of escaping, and
    // the second move still reaches the handler.
    throw EMCIDeviceError::NoDeviceOpen();
  };
  QTest::mouseMove(window_.windowHandle(), QPoint(5, 5));
  QTest::mouseMove(window_.windowHandle(), QPoint(30, 7));
  QTest::mouseMove(window_.windowHandle(), QPoint(100, 40));  // beside the banner
  EXPECT_EQ(moves, 2);
  EXPECT_EQ(RecordedErrors::Take(), QStringList(2, QStringLiteral("No MCI device open.")));
}

TEST_F(GifAnimatorTest, HintIsTheTooltipAndAnOpenTipTakesTheNewText) {
  animator_->SetHint(QStringLiteral("Time=3m.25s."));
  EXPECT_EQ(animator_->toolTip(), QStringLiteral("Time=3m.25s."));
  QCursor::setPos(animator_->mapToGlobal(QPoint(10, 5)));
  // The tip must be open before the hint changes, since the test is about the text of a visible
  // tip.
  QToolTip::showText(QCursor::pos(), animator_->Hint(), animator_);
  ASSERT_TRUE(QToolTip::isVisible());
  animator_->SetHint(QStringLiteral("Time=0m.4s."));
  EXPECT_EQ(QToolTip::text(), QStringLiteral("Time=0m.4s."));
  QToolTip::hideText();
}

}  // namespace
