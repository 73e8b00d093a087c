// Real clicks on the player's window on a private X display: pause and resume with the
// picture, and the exit button.
#include <gtest/gtest.h>

#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/player_layout.h"
#include "tests/e2e/x_display.h"

namespace {

using PlayerLayout::kExitButton;
using PlayerLayout::kPausePicture;

constexpr double kToleranceMs = 10;
constexpr int kWindowTimeoutMs = 15000;

class WindowE2ETest : public PlayerE2ETest {
 protected:
  void SetUp() override {
    PlayerE2ETest::SetUp();
    ASSERT_TRUE(display.Ok()) << display.Error().toStdString();
  }

  // Starts the player at full height on the display, playing a `lengthMs` tone from the media
  // folder once, and waits for its window and for 400 ms of the tone.
  void StartPlayingOnce(std::int64_t lengthMs) {
    WriteMedia(QStringLiteral("tone.wav"), {440, lengthMs});
    ASSERT_NO_FATAL_FAILURE(StartPlayer({QStringLiteral("Mode=2"), QStringLiteral("Pause=0"),
                                         QStringLiteral("Min=0"), StartFolder()},
                                        display.Name()));
    window = display.WaitForWindow(QStringLiteral("Velmora"), kWindowTimeoutMs);
    ASSERT_FALSE(window.isEmpty()) << "no window; " << player.ErrorOutput().toStdString();
    ASSERT_FALSE(ListenUntilSoundFor(400).spans.empty()) << player.ErrorOutput().toStdString();
  }

  void Click(QPoint point) { ASSERT_TRUE(display.Click(window, point)) << "xdotool failed"; }

  TXDisplay display;
  QString window;
};

TEST_F(WindowE2ETest, PauseAndResumeLoseAndRepeatNoSound) {
  constexpr std::int64_t kLengthMs = 2000;
  constexpr double kPausedMs = 600;
  ASSERT_NO_FATAL_FAILURE(StartPlayingOnce(kLengthMs));

  Click(kPausePicture);
  THeard heard = ListenUntilEnded(1, kPausedMs, 10000);
  ASSERT_EQ(heard.spans.size(), 1u);
  ASSERT_LT(heard.Ms(heard.spans[0].Frames()), kLengthMs - 200) << "the click did not pause";

  Click(kPausePicture);
  heard = ListenUntilEnded(2, 1000, 10000);
  ASSERT_EQ(heard.spans.size(), 2u) << "the click did not resume";
  EXPECT_GE(heard.Ms(heard.spans[1].begin - heard.spans[0].end), kPausedMs);
  EXPECT_NEAR(heard.SoundMs(), double(kLengthMs), kToleranceMs);
  for (const TSoundSpan& span : heard.spans) {
    EXPECT_NEAR(DominantFrequency(heard.recording, span.begin, span.end), 440, 440 * 0.01);
  }
}

TEST_F(WindowE2ETest, TheExitButtonEndsThePlayerAndItsSoundAtOnce) {
  constexpr std::int64_t kLengthMs = 20000;
  constexpr double kSilenceWithinMs = 100;
  ASSERT_NO_FATAL_FAILURE(StartPlayingOnce(kLengthMs));

  Click(kExitButton);
  // The sink's clock at the click: what it had played by then.
  const std::int64_t clickFrame = daemon.RecordedFrames();
  ASSERT_TRUE(player.WaitForExit(5000)) << "the player still runs";
  EXPECT_EQ(player.ExitStatus(), QProcess::NormalExit);
  EXPECT_EQ(player.ExitCode(), 0);

  const THeard heard = ListenUntilEnded(1, 500, 5000);
  ASSERT_EQ(heard.spans.size(), 1u);
  EXPECT_LE(heard.Ms(heard.spans[0].end - clickFrame), kSilenceWithinMs);
}

}  // namespace
