// The player with its ends reported from the output's own thread, as a real output's come from
// the sound thread: an end before Start returns, an end while pausing, a loss during a pause,
// an end that races a close. Each is brought about on purpose, not by timing.
#include <gtest/gtest.h>

#include "platform/forms/application.h"
#include "tests/media/player/ramp_player_fixture.h"
#include "tests/support/qt_printers.h"

namespace {

using TNotices = std::vector<TMPNotifyValues>;

class PlayerThreadsTest : public RampPlayerFixture {
 protected:
  PlayerThreadsTest() { sink.SetReportsOnOwnThread(true); }
};

TEST_F(PlayerThreadsTest, AnEndFromTheOutputsThreadArrivesThroughTheMessageLoop) {
  OpenAndPlay();
  PlayToEnd();
  EXPECT_EQ(notices, TNotices{}) << "raised off the message loop";
  EXPECT_TRUE(QTest::qWaitFor([this] { return player.Mode() == mpStopped; }, 2000));
  EXPECT_EQ(WaitForNotices(1), TNotices{nvSuccessful});
  EXPECT_EQ(log.TakePlays(), (QStringList{"Started", "Ended Successful"}));
}

TEST_F(PlayerThreadsTest, AnEndBeforeStartReturnsLeavesThePlayStopped) {
  Open(kEmpty);
  for (int play = 1; play <= 2; ++play) {
    player.Play();
    EXPECT_EQ(player.Mode(), mpStopped) << "play " << play;
    EXPECT_EQ(WaitForNotices(play), TNotices(play, nvSuccessful));
  }
  EXPECT_EQ(log.Take(), (QStringList{"Mode Stopped", "MediumChanged", "Started", "Ended Successful",
                                     "Started", "Ended Successful"}));
}

TEST_F(PlayerThreadsTest, AnEndWhilePausingLeavesThePlayEndedNotPaused) {
  OpenAndPlay();
  sink.Advance(500);
  log.Take();
  Output().EndAtNextPause();
  player.Pause();
  EXPECT_EQ(player.Mode(), mpStopped);
  EXPECT_EQ(WaitForNotices(1), TNotices{nvSuccessful});
  EXPECT_EQ(log.Take(), (QStringList{"Mode Stopped", "Ended Successful"}));
  // Played to its end, so the next play starts it again.
  player.Play();
  EXPECT_EQ(player.Mode(), mpPlaying);
  PlayToEnd();
  EXPECT_EQ(WaitForNotices(2), (TNotices{nvSuccessful, nvSuccessful}));
  EXPECT_EQ(Output().HeardFrames(), 2 * 2 * 44100);
}

TEST_F(PlayerThreadsTest, ALossDuringAPauseEndsThePlayWithAFailure) {
  OpenAndPlay();
  sink.Advance(300);
  player.Pause();
  Output().Fail(QStringLiteral("Connection terminated"));
  EXPECT_EQ(WaitForNotices(1), TNotices{nvFailure});
  EXPECT_EQ(player.Mode(), mpStopped);
  EXPECT_EQ(player.OutputLost(), QStringLiteral("Connection terminated"));
  player.Play();  // the broken output starts nothing
  Application->ProcessMessages();
  EXPECT_EQ(player.Mode(), mpStopped);
  EXPECT_EQ(notices, TNotices{nvFailure});
}

// Whether the end or the close comes first, the play ends once.
TEST_F(PlayerThreadsTest, AnEndRacingACloseGivesOneNotice) {
  for (int round = 0; round < 20; ++round) {
    notices.clear();
    OpenAndPlay();
    PlayToEnd();
    player.Close();
    Application->ProcessMessages();  // every notice was posted before Close returned
    ASSERT_EQ(notices.size(), 1u) << "round " << round;
    EXPECT_TRUE(notices[0] == nvSuccessful || notices[0] == nvAborted) << notices[0];
  }
}

}  // namespace
