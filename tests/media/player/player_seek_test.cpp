// Moving within the open medium: where the sound goes on, what the position says, and that the
// play keeps its one notice.
#include <QSignalSpy>

#include "tests/media/player/ramp_player_fixture.h"
#include "tests/support/qt_printers.h"

namespace {

constexpr std::int64_t kRate = 44100;
constexpr std::int64_t kSongFrames = 2 * kRate;

std::int64_t FramesAt(std::int64_t ms) {
  return ms * kRate / 1000;
}

// What the output heard: the frames before the move, then the medium's from the place on.
std::vector<float> HeardAcross(std::int64_t heardBefore, std::int64_t placeMs) {
  std::vector<float> heard = RampSamples(0, heardBefore, 2);
  const std::vector<float> after =
      RampSamples(FramesAt(placeMs), kSongFrames - FramesAt(placeMs), 2);
  heard.insert(heard.end(), after.begin(), after.end());
  return heard;
}

struct PlayerSeekTest : RampPlayerFixture {
  PlayerSeekTest() { sink.SetKeepFrames(true); }
};

TEST_F(PlayerSeekTest, WhilePlayingTheSoundGoesOnFromThePlace) {
  OpenAndPlay();
  Output().Advance(300);
  const std::int64_t heardBefore = Output().HeardFrames();
  ASSERT_TRUE(player.Seek(1500));
  EXPECT_EQ(player.Mode(), mpPlaying);
  EXPECT_EQ(player.Position(), 1500);
  Output().Advance(100);
  EXPECT_EQ(player.Position(), 1600);
  EXPECT_EQ(player.Length(), 2000);  // the medium is the same
  PlayToEnd();
  EXPECT_EQ(Output().HeardSamples(), HeardAcross(heardBefore, 1500));
  EXPECT_EQ(WaitForNotices(1), std::vector<TMPNotifyValues>{nvSuccessful});
  EXPECT_EQ(player.Position(), 2000);
  EXPECT_EQ(log.TakePlays(), (QStringList{"Started", "Ended Successful"}));
}

TEST_F(PlayerSeekTest, BackwardsAndAgainHearsThePlaceEachTime) {
  OpenAndPlay();
  Output().Advance(1200);
  ASSERT_TRUE(player.Seek(200));
  Output().Advance(100);
  EXPECT_EQ(player.Position(), 300);
  const std::int64_t heardBefore = Output().HeardFrames();
  ASSERT_TRUE(player.Seek(700));
  PlayToEnd();
  const std::vector<float>& heard = Output().HeardSamples();
  const std::vector<float> tail(heard.begin() + heardBefore * 2, heard.end());
  EXPECT_EQ(tail, RampSamples(FramesAt(700), kSongFrames - FramesAt(700), 2));
  EXPECT_EQ(WaitForNotices(1), std::vector<TMPNotifyValues>{nvSuccessful});
}

TEST_F(PlayerSeekTest, WhilePausedItStaysPausedAndResumesAtThePlace) {
  OpenAndPlay();
  Output().Advance(300);
  player.Pause();
  const std::int64_t heardBefore = Output().HeardFrames();
  ASSERT_TRUE(player.Seek(1000));
  EXPECT_EQ(player.Mode(), mpPaused);
  EXPECT_EQ(player.Position(), 1000);
  Output().Advance(500);
  EXPECT_EQ(Output().HeardFrames(), heardBefore);  // still silent
  ASSERT_TRUE(player.Seek(1200));                  // moved again before resuming
  EXPECT_EQ(player.Position(), 1200);
  player.Play();
  EXPECT_EQ(player.Mode(), mpPlaying);
  EXPECT_EQ(player.Position(), 1200);
  PlayToEnd();
  EXPECT_EQ(Output().HeardSamples(), HeardAcross(heardBefore, 1200));
  EXPECT_EQ(WaitForNotices(2), (std::vector<TMPNotifyValues>{nvSuperseded, nvSuccessful}));
  EXPECT_EQ(log.TakePlays(), (QStringList{"Started", "Paused", "Resumed", "Ended Successful"}));
}

// A place outside the medium is held to it: before the start is the start, past the end the
// end, where the play ends as heard.
TEST_F(PlayerSeekTest, APlaceOutsideTheMediumIsHeldToIt) {
  OpenAndPlay();
  Output().Advance(300);
  const std::int64_t heardBefore = Output().HeardFrames();
  ASSERT_TRUE(player.Seek(-400));
  EXPECT_EQ(player.Position(), 0);
  Output().Advance(50);
  const std::vector<float>& heard = Output().HeardSamples();
  EXPECT_EQ(std::vector<float>(heard.begin() + heardBefore * 2, heard.end()),
            RampSamples(0, FramesAt(50), 2));
  ASSERT_TRUE(player.Seek(60000));
  PlayToEnd();
  EXPECT_EQ(WaitForNotices(1), std::vector<TMPNotifyValues>{nvSuccessful});
  EXPECT_EQ(player.Mode(), mpStopped);
  EXPECT_EQ(player.Position(), 2000);
}

// Only a play can move: an open medium not played yet, or one played out, stays where it is.
TEST_F(PlayerSeekTest, WithoutAPlayNothingMoves) {
  Open(kSong);
  EXPECT_FALSE(player.Seek(1000));
  EXPECT_EQ(player.Position(), 0);
  player.Play();
  PlayToEnd();
  ASSERT_EQ(WaitForNotices(1), std::vector<TMPNotifyValues>{nvSuccessful});
  EXPECT_FALSE(player.Seek(1000));
  EXPECT_EQ(player.Position(), 2000);
  EXPECT_EQ(player.Mode(), mpStopped);
  EXPECT_EQ(sink.Output()->StartCount(), 1);
}

// The desktop's mixer is heard after a move as before it.
TEST_F(PlayerSeekTest, TheMixersVolumeIsStillHeardAfterAMove) {
  OpenAndPlay();
  ASSERT_TRUE(player.Seek(800));
  QSignalSpy changed(&player, &TMediaPlayer::VolumeChanged);
  Output().ChangeVolume(0.25);
  EXPECT_TRUE(changed.wait(2000));
  EXPECT_EQ(player.Volume(), 0.25);
}

TEST_F(PlayerSeekTest, ASeekWithNothingOpenThrows) {
  try {
    player.Seek(100);
    ADD_FAILURE() << "no error";
  } catch (const EMCIDeviceError& error) {
    EXPECT_EQ(error.Message(), QStringLiteral("No MCI device open"));
  }
}

}  // namespace
