// The real window on a private X display as a desktop user meets it: Maximize after a failed
// start-up, the hints while another program is active, and the place a window manager's frame
// is centred at.
#include <gtest/gtest.h>

#include <QTest>
#include <functional>

#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/player_layout.h"
#include "tests/e2e/x_display.h"

namespace {

using PlayerLayout::kBanner;
using PlayerLayout::kFirstFile;
using PlayerLayout::kModeButton;
using PlayerLayout::kPausePicture;

constexpr int kWindowTimeoutMs = 15000;
constexpr int kChangeTimeoutMs = 3000;
constexpr int kMenuAttempts = 3;
constexpr int kMenuTimeoutMs = 1000;
// Qt takes a moment to learn that the focus went elsewhere.
constexpr int kDeactivationMs = 500;
constexpr int kCollapsedHeight = 15;
// The error report is captioned with the program's name alone.
const QString kErrorReport = QStringLiteral("^velmora$");

bool Eventually(const std::function<bool()>& holds, int timeoutMs = kChangeTimeoutMs) {
  return QTest::qWaitFor(holds, timeoutMs);
}

class DesktopWindowE2ETest : public PlayerE2ETest {
 protected:
  void SetUp() override {
    PlayerE2ETest::SetUp();
    ASSERT_TRUE(display.Ok()) << display.Error().toStdString();
  }

  void WaitForMainWindow() {
    window = display.WaitForWindow(TPlayerProcess::kWindowTitle, kWindowTimeoutMs);
    ASSERT_FALSE(window.isEmpty()) << "no window; " << player.ErrorOutput().toStdString();
  }

  int Height() const { return display.Geometry(window).value_or(QRect()).height(); }

  // Right-clicks the banner and picks the menu's `item` (1 Minimize, 2 Maximize) by keys. A
  // click that comes while the last menu is still closing opens none: it is tried again.
  void ChooseFromMenu(int item) {
    const auto menuOpen = [&] { return display.VisibleWindowsOf(player.Pid()).size() == 2; };
    bool opened = false;
    for (int attempt = 0; attempt < kMenuAttempts && !opened; ++attempt) {
      ASSERT_TRUE(display.Click(window, kBanner, 3));
      opened = Eventually(menuOpen, kMenuTimeoutMs);
    }
    ASSERT_TRUE(opened) << "the pop-up menu did not open";
    ASSERT_TRUE(
        display.Keys(QStringList(item, QStringLiteral("Down")) << QStringLiteral("Return")));
  }

  TXDisplay display;
  QString window;
};

TEST_F(DesktopWindowE2ETest, MaximizeAfterAFailedStartUpShowsTheWholeWindow) {
  ASSERT_NO_FATAL_FAILURE(
      StartPlayer({QStringLiteral("Mode=0"), QStringLiteral("Min=1")}, display.Name()));
  const QString report = display.WaitForWindow(kErrorReport, kWindowTimeoutMs);
  ASSERT_FALSE(report.isEmpty()) << "no error report; " << player.ErrorOutput().toStdString();
  ASSERT_TRUE(display.Focus(report));
  ASSERT_TRUE(display.Keys({QStringLiteral("Return")}));
  ASSERT_NO_FATAL_FAILURE(WaitForMainWindow());
  ASSERT_EQ(Height(), TPlayerProcess::kClientHeight)
      << "the failed start-up does not collapse the window";

  ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(1));
  EXPECT_TRUE(Eventually([&] { return Height() == kCollapsedHeight; })) << Height();
  ASSERT_NO_FATAL_FAILURE(ChooseFromMenu(2));
  EXPECT_TRUE(Eventually([&] { return Height() == TPlayerProcess::kClientHeight; })) << Height();
  EXPECT_TRUE(display.Viewable(window)) << "the window vanished";
  EXPECT_TRUE(player.Running());
}

TEST_F(DesktopWindowE2ETest, HintsShowWhileAnotherProgramIsActive) {
  WriteMedia(QStringLiteral("tone.wav"), {440, 60000});
  ASSERT_NO_FATAL_FAILURE(StartPlayer(
      {QStringLiteral("Mode=2"), QStringLiteral("Pause=0"), QStringLiteral("Min=0"), StartFolder()},
      display.Name()));
  ASSERT_NO_FATAL_FAILURE(WaitForMainWindow());
  // A selected file gives the banner its hint, the file's length.
  ASSERT_TRUE(display.Click(window, kFirstFile));
  const QString other = display.OpenOtherWindow();
  ASSERT_FALSE(other.isEmpty()) << "no other program's window";
  QTest::qWait(kDeactivationMs);

  const struct {
    const char* name;
    QPoint at;
  } controls[] = {
      {"pause picture", kPausePicture}, {"banner", kBanner}, {"mode button", kModeButton}};
  for (const auto& control : controls) {
    // The pointer comes in and rests, as a hand moves it.
    ASSERT_TRUE(display.MoveMouse(window, control.at - QPoint(4, 3)));
    ASSERT_TRUE(display.MoveMouse(window, control.at));
    EXPECT_TRUE(Eventually([&] { return display.VisibleWindowsOf(player.Pid()).size() == 2; }))
        << "no tooltip over the " << control.name;
    ASSERT_TRUE(display.MoveMouse(other, QPoint(10, 10)));
    ASSERT_TRUE(Eventually([&] { return display.VisibleWindowsOf(player.Pid()).size() == 1; }));
  }
  EXPECT_EQ(display.FocusedWindow(), other) << "resting the mouse activated the player";
}

TEST_F(DesktopWindowE2ETest, AWindowManagersFrameIsCentredOnTheScreen) {
  ASSERT_TRUE(display.StartWindowManager()) << "openbox did not start";
  ASSERT_NO_FATAL_FAILURE(StartPlayer(
      {QStringLiteral("Mode=2"), QStringLiteral("Min=0"), StartFolder()}, display.Name()));
  ASSERT_NO_FATAL_FAILURE(WaitForMainWindow());
  ASSERT_TRUE(Eventually([&] { return display.FrameExtents(window).has_value(); }))
      << "the window manager gave no frame";
  const QMargins frame = *display.FrameExtents(window);
  ASSERT_GT(frame.top(), 0) << "a caption bar";

  const QPoint middle = QRect(QPoint(), TXDisplay::kScreenSize).center();
  const auto offCentre = [&] {
    const QRect framed = display.Geometry(window).value_or(QRect()).marginsAdded(frame);
    return (framed.center() - middle).manhattanLength();
  };
  EXPECT_TRUE(Eventually([&] { return offCentre() <= 2; }))
      << "the frame's middle is " << offCentre() << " pixels off the screen's";
}

}  // namespace
