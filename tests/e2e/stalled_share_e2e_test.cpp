// The real player with its music on a share that stops answering, and with its sound server
// stopped dead, as a desktop meets them: whatever hangs, the window answers the desktop's
// pings within 100 ms and paints itself, and once the hang is over the music goes on.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <cmath>
#include <string>
#include <vector>

#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/player_layout.h"
#include "tests/e2e/stall_stage.h"
#include "tests/support/process_state.h"
#include "tests/support/scoped_environment.h"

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

double FrequencyOf(const THeard& heard, std::size_t span) {
  return DominantFrequency(heard.recording, heard.spans[span].begin, heard.spans[span].end);
}

// Whether that stretch of sound is the tone, whole and at its pitch.
bool HeardWhole(const THeard& heard, std::size_t span, const TTone& tone) {
  return std::abs(heard.Ms(heard.spans[span].Frames()) - double(tone.LengthMs)) <= kToleranceMs &&
         std::abs(FrequencyOf(heard, span) - tone.Frequency) <= tone.Frequency * 0.01;
}

std::string Described(const THeard& heard, std::size_t span) {
  return QStringLiteral("%1 ms at %2 Hz")
      .arg(heard.Ms(heard.spans[span].Frames()), 0, 'f', 1)
      .arg(FrequencyOf(heard, span), 0, 'f', 1)
      .toStdString();
}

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

  void ExpectHeardWhole(const THeard& heard, std::size_t span, const TTone& tone) const {
    ASSERT_GT(heard.spans.size(), span) << player.ErrorOutput().toStdString();
    EXPECT_TRUE(HeardWhole(heard, span, tone))
        << "span " << span << ": " << Described(heard, span) << ", not " << tone.LengthMs
        << " ms at " << tone.Frequency << " Hz";
  }

  TStallStage stage{daemon, player, media.path()};
};

// A scene in which the player waits on the hung share, and what is heard once it answers: the
// spans of sound from `FirstSpan` on, one a tone.
struct THungShareCase {
  const char* Name;
  bool (TStallStage::*Scene)();
  std::size_t FirstSpan;
  std::vector<TTone> Tones;
};

class HungShareSceneTest : public StalledShareE2ETest,
                           public testing::WithParamInterface<THungShareCase> {};

TEST_P(HungShareSceneTest, TheWindowAnswersAndTheMusicPlaysWholeOnceTheShareAnswers) {
  const THungShareCase& scene = GetParam();
  ASSERT_TRUE((stage.*scene.Scene)()) << stage.Error().toStdString();
  ExpectTheWindowAnswersWhileTheShareHangs();

  ASSERT_TRUE(stage.share.Release());
  const std::size_t spans = scene.FirstSpan + scene.Tones.size();
  const THeard heard = ListenUntilHeard(spans);
  ASSERT_EQ(heard.spans.size(), spans) << player.ErrorOutput().toStdString();
  for (std::size_t file = 0; file < scene.Tones.size(); ++file) {
    ExpectHeardWhole(heard, scene.FirstSpan + file, scene.Tones[file]);
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, HungShareSceneTest,
                         testing::Values(THungShareCase{"AFileClickedWhileReadsHang",
                                                        &TStallStage::ClickAFileWhileReadsHang,
                                                        1,
                                                        {TStallStage::kClickedTone}},
                                         THungShareCase{"AFolderOpenedWhileListingsHang",
                                                        &TStallStage::OpenAFolderWhileListingsHang,
                                                        0,
                                                        {std::begin(TStallStage::kFolderTones),
                                                         std::end(TStallStage::kFolderTones)}},
                                         THungShareCase{"StartedOnAHungShare",
                                                        &TStallStage::StartOnAHungShare,
                                                        0,
                                                        {TStallStage::kFirstTone}}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Only the playing file's reads hang (its blocks on a disk gone to sleep): another file of the
// folder reads, and plays while the first still waits.
TEST_F(StalledShareE2ETest, AnotherFileIsHeardWholeWhileThePlayingFilesReadsHang) {
  const TTone other{660, 1500};
  WriteMedia(QStringLiteral("a.wav"), other);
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

  ASSERT_TRUE(stage.share.StallReadsOf(QStringLiteral("b.wav")));
  ASSERT_TRUE(stage.WaitUntilHeld()) << stage.Error().toStdString();
  heard = ListenUntilHeard(2);
  ASSERT_EQ(heard.spans.size(), 2u);
  ASSERT_TRUE(stage.ClickFile(0));
  heard = ListenUntilHeard(3);
  ASSERT_EQ(heard.spans.size(), 3u) << "the other file was not heard while the first's read hung";
  ExpectHeardWhole(heard, 2, other);
  EXPECT_GT(stage.share.Held(), 0) << "the long file's read no longer hung";
}

// A thread that waits in a share's answer cannot be ended until the share answers, so the
// process is collected only then; the window and the program's main thread go at once.
TEST_F(StalledShareE2ETest, ExitWhileTheShareHangsEndsTheWindowAndTheMainThreadAtOnce) {
  constexpr int kEndsWithinMs = 1000;
  // A sanitized player's leak check at its end stops every thread first, and a thread waiting
  // in the share's answer cannot be stopped: the check would hold the end the player makes.
  TScopedEnvironment environment;
  if (const QByteArray asan = qgetenv("ASAN_OPTIONS"); !asan.isEmpty()) {
    environment.Set("ASAN_OPTIONS", asan + ":detect_leaks=0");
  }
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
  QTest::qWait(kHangMs);  // the sink makes up for the time it stood still

  THeard heard = ListenUntilEnded(1, kSilenceAfterMs, kListenTimeoutMs);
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
// faster than it plays, for about as long, so the file opened then reaches it in pieces; play
// goes on round the folder, each file whole again once the sink keeps time.
TEST_F(StalledShareE2ETest, AGapWhileTheSoundServerIsStoppedAnswersAndPlayGoesOnRoundAfter) {
  constexpr int kStoppedMs = 2500;  // the one-second gap and the next open, with room
  const TTone first{440, 500};
  const TTone next{660, 500};
  WriteMedia(QStringLiteral("a.wav"), first);
  WriteMedia(QStringLiteral("b.wav"), next);
  ASSERT_TRUE(stage.Start(stage.Local(), 1)) << stage.Error().toStdString();
  ASSERT_EQ(ListenUntilEnded(1, THeard::kSplitSilenceMs, kListenTimeoutMs).spans.size(), 1u)
      << player.ErrorOutput().toStdString();

  ASSERT_TRUE(stage.StopServer()) << stage.Error().toStdString();
  stage.watch->BeginStretch();
  ExpectTheWindowAnswersFor(kStoppedMs);
  stage.ResumeServer();

  // The first file, the next in one piece or more, then the first and the next again.
  const auto wentRound = [&](const THeard& heard) {
    const std::size_t spans = heard.spans.size();
    return spans >= 4 && heard.TrailingSilenceMs() >= kSilenceAfterMs &&
           HeardWhole(heard, spans - 2, first) && HeardWhole(heard, spans - 1, next);
  };
  const THeard heard = ListenUntil(daemon, wentRound, kListenTimeoutMs);
  ASSERT_GE(heard.spans.size(), 4u) << "play did not go on; " << player.ErrorOutput().toStdString();
  ExpectHeardWhole(heard, heard.spans.size() - 2, first);
  ExpectHeardWhole(heard, heard.spans.size() - 1, next);
}

}  // namespace
