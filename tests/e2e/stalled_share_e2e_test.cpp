// The real player with its music on a share that stops answering, and with its sound server
// stopped dead, as a desktop meets them: whatever hangs, the window answers the desktop's
// pings within 100 ms and paints itself, and once the hang is over the music goes on.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/player_layout.h"
#include "tests/e2e/stall_stage.h"
#include "tests/support/process_state.h"

namespace {

using TStall = TStallingShare::TStall;

// How soon a window must answer for a desktop not to grey it out as hung.
constexpr double kAnswerWithinMs = 100;
// How long a hang lasts before what the window did meanwhile is looked at.
constexpr int kHangMs = 1500;
constexpr int kLookTimeoutMs = 1000;
constexpr double kToleranceMs = 10;
constexpr double kSilenceAfterMs = 300;
constexpr int kListenTimeoutMs = 20000;

class StalledShareE2ETest : public PlayerE2ETest {
 protected:
  void SetUp() override {
    PlayerE2ETest::SetUp();
    ASSERT_TRUE(stage.Ok()) << stage.Error().toStdString();
  }

  // For `hangMs` the window answers every ping in time, and it paints back what another
  // window passing over it uncovered.
  void ExpectTheWindowAnswersFor(int hangMs) {
    QTest::qWait(hangMs);
    EXPECT_TRUE(stage.watch->RepaintsUncovered(PlayerLayout::kControlsArea, kLookTimeoutMs))
        << "the window did not paint itself again";
    const TPingAnswers answers = stage.watch->EndStretch();
    EXPECT_EQ(answers.Unanswered, 0) << answers.Summary().toStdString();
    EXPECT_LE(answers.LongestMs(), kAnswerWithinMs) << answers.Summary().toStdString();
  }

  // The same while a call of the player waits in the share, and the banner goes on meanwhile.
  void ExpectTheWindowAnswersWhileTheShareHangs() {
    EXPECT_TRUE(stage.watch->Changes(PlayerLayout::kBannerArea, kLookTimeoutMs))
        << "the banner stood still";
    ExpectTheWindowAnswersFor(kHangMs);
    EXPECT_GT(stage.share.Held(), 0) << "the player no longer waited in the share";
  }

  // Listens until `spans` stretches of sound have ended.
  THeard ListenUntilHeard(std::size_t spans) {
    return ListenUntilEnded(spans, kSilenceAfterMs, kListenTimeoutMs);
  }

  // The tone is heard whole in `pieces` spans from `first` on, each at its pitch; each cut
  // between pieces may fall inside a sink block.
  void ExpectHeardWhole(const THeard& heard, std::size_t first, const TTone& tone,
                        std::size_t pieces = 1) const {
    ASSERT_GE(heard.spans.size(), first + pieces) << player.ErrorOutput().toStdString();
    std::int64_t frames = 0;
    for (std::size_t span = first; span < first + pieces; ++span) {
      const TSoundSpan& sound = heard.spans[span];
      frames += sound.Frames();
      EXPECT_NEAR(DominantFrequency(heard.recording, sound.begin, sound.end), tone.Frequency,
                  tone.Frequency * 0.01)
          << "span " << span;
    }
    EXPECT_NEAR(heard.Ms(frames), double(tone.LengthMs), kToleranceMs * double(pieces))
        << "from span " << first;
  }

  TStallStage stage{daemon, player, media.path()};
};

TEST_F(StalledShareE2ETest, AFileClickedWhileTheSharesReadsHangPlaysWholeOnceItAnswers) {
  ASSERT_TRUE(stage.ClickAFileWhileReadsHang()) << stage.Error().toStdString();
  ExpectTheWindowAnswersWhileTheShareHangs();

  ASSERT_TRUE(stage.share.Release());
  const THeard heard = ListenUntilHeard(2);
  ASSERT_EQ(heard.spans.size(), 2u) << player.ErrorOutput().toStdString();
  ExpectHeardWhole(heard, 1, TStallStage::kClickedTone);
}

TEST_F(StalledShareE2ETest, AFolderOpenedWhileTheSharesListingsHangPlaysInOrderOnceItAnswers) {
  ASSERT_TRUE(stage.OpenAFolderWhileListingsHang()) << stage.Error().toStdString();
  ExpectTheWindowAnswersWhileTheShareHangs();

  ASSERT_TRUE(stage.share.Release());
  const THeard heard = ListenUntilHeard(std::size(TStallStage::kFolderTones));
  ASSERT_EQ(heard.spans.size(), std::size(TStallStage::kFolderTones))
      << player.ErrorOutput().toStdString();
  for (std::size_t file = 0; file < heard.spans.size(); ++file) {
    ExpectHeardWhole(heard, file, TStallStage::kFolderTones[file]);
  }
}

TEST_F(StalledShareE2ETest, StartedOnAHungShareTheWindowShowsAndAnswersThenTheFolderPlays) {
  ASSERT_TRUE(stage.StartOnAHungShare()) << stage.Error().toStdString();
  ExpectTheWindowAnswersWhileTheShareHangs();

  ASSERT_TRUE(stage.share.Release());
  const THeard heard = ListenUntilHeard(1);
  ASSERT_EQ(heard.spans.size(), 1u) << player.ErrorOutput().toStdString();
  ExpectHeardWhole(heard, 0, TStallStage::kFirstTone);
}

// The file heard a moment ago is still in the kernel's cache of the share, as a share's client
// keeps it, so it reads while the share's server hangs; the file playing now is not.
TEST_F(StalledShareE2ETest, AnotherFileIsHeardWholeWhileThePlayingFilesReadsHang) {
  const TTone cached{660, 1500};
  WriteMedia(QStringLiteral("a.wav"), cached);
  WriteMedia(QStringLiteral("b.wav"), {440, 30000});
  ASSERT_TRUE(stage.Start(stage.OnShare(), 1)) << stage.Error().toStdString();
  THeard heard = ListenUntil(
      daemon,
      [](const THeard& heard) {
        return heard.spans.size() == 2 &&
               heard.Ms(heard.recording.Frames() - heard.spans[1].begin) >= kSilenceAfterMs;
      },
      kListenTimeoutMs);
  ASSERT_EQ(heard.spans.size(), 2u) << "the long file did not start";

  ASSERT_TRUE(stage.share.Stall(TStall::Reads));
  ASSERT_TRUE(stage.WaitUntilHeld()) << stage.Error().toStdString();
  heard = ListenUntilHeard(2);
  ASSERT_EQ(heard.spans.size(), 2u);
  ASSERT_TRUE(stage.ClickFile(0));
  heard = ListenUntilHeard(3);
  ASSERT_EQ(heard.spans.size(), 3u) << "the cached file was not heard while the other's read hung";
  ExpectHeardWhole(heard, 2, cached);
  EXPECT_GT(stage.share.Held(), 0) << "the long file's read no longer hung";
}

// A thread that waits in a share's answer cannot be ended until the share answers, so the
// process is collected only then; the window and the program's main thread go at once.
TEST_F(StalledShareE2ETest, ExitWhileTheShareHangsEndsTheWindowAndTheMainThreadAtOnce) {
  constexpr int kEndsWithinMs = 1000;
  WriteMedia(QStringLiteral("a.wav"), {440, 30000});
  WriteMedia(QStringLiteral("b.wav"), {660, 1000});
  ASSERT_TRUE(stage.Start(stage.OnShare(), 1)) << stage.Error().toStdString();
  ASSERT_FALSE(ListenUntilSoundFor(kSilenceAfterMs).spans.empty())
      << player.ErrorOutput().toStdString();
  // As on a hung NFS server: the playing file's reads wait, and so does the next file's open.
  ASSERT_TRUE(stage.share.Stall(TStall::Everything));
  ASSERT_TRUE(stage.ClickFile(1));
  ASSERT_TRUE(stage.WaitUntilHeld()) << stage.Error().toStdString();

  const auto pid = static_cast<pid_t>(player.Pid());
  const auto windowGone = [&] { return stage.display.VisibleWindowsOf(pid).isEmpty(); };
  const auto mainThreadEnded = [&] {
    const std::optional<char> state = ThreadState(pid, pid);
    return !state || *state == 'Z' || *state == 'X';
  };
  ASSERT_TRUE(stage.Click(PlayerLayout::kExitButton));
  QElapsedTimer clock;
  clock.start();
  (void)QTest::qWaitFor([&] { return windowGone() && mainThreadEnded(); }, kEndsWithinMs);
  EXPECT_TRUE(windowGone()) << "the window stayed " << clock.elapsed() << " ms";
  EXPECT_TRUE(mainThreadEnded()) << "the main thread is still in state "
                                 << ThreadState(pid, pid).value_or('?') << " after "
                                 << clock.elapsed() << " ms";

  ASSERT_TRUE(stage.share.Release());
  ASSERT_TRUE(player.WaitForExit(kListenTimeoutMs)) << "the player was not collected";
  EXPECT_EQ(player.ExitStatus(), QProcess::NormalExit);
  EXPECT_EQ(player.ExitCode(), 0);
}

TEST_F(StalledShareE2ETest, PauseWhileTheSoundServerIsStoppedAnswersAndPlayGoesOnAfter) {
  ASSERT_TRUE(stage.PauseWithTheServerStopped()) << stage.Error().toStdString();
  ExpectTheWindowAnswersFor(kHangMs);
  stage.ResumeServer();

  THeard heard = ListenUntilEnded(1, 2 * kSilenceAfterMs, kListenTimeoutMs);
  ASSERT_EQ(heard.spans.size(), 1u);
  const double wholeMs = double(TStallStage::kPlayingTone.LengthMs);
  ASSERT_LT(heard.Ms(heard.spans[0].Frames()), wholeMs / 2) << "the click did not pause";
  ASSERT_TRUE(stage.Click(PlayerLayout::kPausePicture));
  heard = ListenUntilHeard(2);
  ASSERT_EQ(heard.spans.size(), 2u) << "the file did not go on";
  EXPECT_NEAR(heard.SoundMs(), wholeMs, 2 * kToleranceMs);
}

// The end of the play, the whole gap and the next file's open all meet the stopped server.
// Once it goes on, the test's null sink makes up for the time it stood still by taking sound
// faster than it plays for about as long, so a file opened then reaches it in pieces, whole
// when added up.
TEST_F(StalledShareE2ETest, AGapWhileTheSoundServerIsStoppedAnswersAndTheNextFilePlaysAfter) {
  constexpr int kStoppedMs = 2500;          // the one-second gap and the next open, with room
  constexpr double kBetweenPiecesMs = 600;  // less than the gap before the first file again
  const TTone next{660, 500};
  WriteMedia(QStringLiteral("a.wav"), {440, 500});
  WriteMedia(QStringLiteral("b.wav"), next);
  ASSERT_TRUE(stage.Start(stage.Local(), 1)) << stage.Error().toStdString();
  ASSERT_EQ(ListenUntilEnded(1, THeard::kSplitSilenceMs, kListenTimeoutMs).spans.size(), 1u)
      << player.ErrorOutput().toStdString();

  ASSERT_TRUE(stage.StopServer()) << stage.Error().toStdString();
  stage.watch->BeginStretch();
  ExpectTheWindowAnswersFor(kStoppedMs);
  stage.ResumeServer();

  const THeard heard = ListenUntil(
      daemon,
      [&](const THeard& heard) {
        return heard.spans.size() >= 2 && heard.TrailingSilenceMs() >= kBetweenPiecesMs;
      },
      kListenTimeoutMs);
  ASSERT_GE(heard.spans.size(), 2u) << "the next file was not heard";
  ExpectHeardWhole(heard, 1, next, heard.spans.size() - 1);
}

}  // namespace
