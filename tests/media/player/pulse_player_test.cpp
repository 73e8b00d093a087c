// TMediaPlayer on a real PulseAudio server (a private one per test), checked by what the sink
// actually played.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include "platform/errors.h"
#include "tests/media/player/pulse_player_fixture.h"

namespace {

class ToneTest : public PulsePlayerTest, public testing::WithParamInterface<TTone> {};

TEST_P(ToneTest, IsHeardWholeAtItsFrequency) {
  const TTone& tone = GetParam();
  OpenAndPlay(tone);
  EXPECT_EQ(WaitForNotices(1, int(tone.milliseconds) + 3000), TNotices{nvSuccessful});
  EXPECT_EQ(player.Mode(), mpStopped);

  const THeard heard = Heard();
  const auto& spans = heard.spans;
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_NEAR(heard.Ms(spans[0].Frames()), double(tone.milliseconds), kLengthToleranceMs);
  EXPECT_NEAR(DominantFrequency(heard.recording, spans[0].begin, spans[0].end), tone.hertz,
              tone.hertz * 0.01);
}

INSTANTIATE_TEST_SUITE_P(Tones, ToneTest,
                         testing::Values(TTone{{44100, 2}, 440, 700}, TTone{{48000, 1}, 1000, 400},
                                         // shorter than the server's prebuffer
                                         TTone{{44100, 2}, 660, 25}),
                         [](const auto& info) {
                           const TTone& t = info.param;
                           return std::to_string(int(t.hertz)) + "Hz_" +
                                  std::to_string(t.milliseconds) + "ms_" +
                                  std::to_string(t.format.SampleRate) + "x" +
                                  std::to_string(t.format.Channels);
                         });

TEST_F(PulsePlayerTest, PauseStopsTheSoundAndResumeContinuesIt) {
  OpenAndPlay({{44100, 2}, 440, 1000});
  QTest::qWait(300);
  player.Pause();
  EXPECT_EQ(player.Mode(), mpPaused);
  QTest::qWait(500);
  player.Play();
  EXPECT_EQ(WaitForNotices(2, 4000), (TNotices{nvSuperseded, nvSuccessful}));

  const THeard heard = Heard();
  const auto& spans = heard.spans;
  ASSERT_EQ(spans.size(), 2u);
  EXPECT_GT(heard.Ms(spans[1].begin - spans[0].end), 300) << "sound went on in the pause";
  // Nothing lost or repeated across the pause.
  EXPECT_NEAR(heard.Ms(spans[0].Frames() + spans[1].Frames()), 1000, 2 * kLengthToleranceMs);
  for (const auto& span : spans) {
    EXPECT_NEAR(DominantFrequency(heard.recording, span.begin, span.end), 440, 5);
  }
}

TEST_F(PulsePlayerTest, CloseSilencesAtOnce) {
  OpenAndPlay({{44100, 2}, 440, 5000});
  QTest::qWait(300);
  player.Close();
  EXPECT_FALSE(daemon.Pactl({QStringLiteral("list"), QStringLiteral("sink-inputs")})
                   .contains(kIdentity.Name))
      << "the stream is still on the server";
  EXPECT_EQ(WaitForNotices(1, 1000), TNotices{nvAborted});

  const THeard heard = Heard();
  const auto& spans = heard.spans;
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_LT(heard.Ms(spans[0].Frames()), 1000);
}

TEST_F(PulsePlayerTest, PlayingAgainAfterTheEndRewinds) {
  OpenAndPlay({{44100, 2}, 440, 200});
  ASSERT_EQ(WaitForNotices(1, 3000), TNotices{nvSuccessful});
  QTest::qWait(200);
  player.Play();
  ASSERT_EQ(WaitForNotices(2, 3000), (TNotices{nvSuccessful, nvSuccessful}));

  const THeard heard = Heard();
  const auto& spans = heard.spans;
  ASSERT_EQ(spans.size(), 2u);
  for (const auto& span : spans) {
    EXPECT_NEAR(heard.Ms(span.Frames()), 200, kLengthToleranceMs);
  }
}

TEST_F(PulsePlayerTest, AnEmptyFileEndsAtOnce) {
  OpenAndPlay({{44100, 2}, 440, 0});
  EXPECT_EQ(player.Mode(), mpStopped);
  EXPECT_EQ(notices, TNotices{});
  EXPECT_EQ(WaitForNotices(1, 1000), TNotices{nvSuccessful});
}

TEST_F(PulsePlayerTest, NamesItselfToTheServer) {
  OpenAndPlay({{44100, 2}, 440, 5000});
  const QString streams = daemon.Pactl({QStringLiteral("list"), QStringLiteral("sink-inputs")});
  for (const char* property :
       {"application.name = \"Tone Player\"", "application.icon_name = \"tone-player\"",
        "media.role = \"test\"", "media.name = \"Tone Player\""}) {
    EXPECT_TRUE(streams.contains(QLatin1String(property))) << property;
  }
  EXPECT_TRUE(daemon.Pactl({QStringLiteral("list"), QStringLiteral("clients")})
                  .contains(QStringLiteral("application.name = \"Tone Player\"")));
}

TEST_F(PulsePlayerTest, AServerThatGoesAwayGivesAFailureNotice) {
  OpenAndPlay({{44100, 2}, 440, 5000});
  QTest::qWait(300);
  daemon.Kill();
  EXPECT_EQ(WaitForNotices(1, 3000), TNotices{nvFailure});
  EXPECT_EQ(player.Mode(), mpStopped);

  player.Play();  // the play command's error raises nothing
  EXPECT_EQ(player.Mode(), mpStopped);
  player.Close();
  EXPECT_THROW(player.Open(), EMCIDeviceError);
  EXPECT_EQ(player.Mode(), mpNotReady);
}

// The server wakes for the device as often as the device's latency is short: a play leaves it
// where desktop players leave it, not lower.
TEST(PulseSinkLatency, APlayLeavesTheSinkAtADesktopPlayersLatency) {
  TPulseDaemon daemon(TPulseDaemon::TMonitor::Unrecorded);
  ASSERT_TRUE(daemon.Ok()) << daemon.Error().toStdString();
  ToneOpener opener;
  opener.tone = {{44100, 2}, 440, 3000};
  TMediaPlayer player(opener.Backend());
  player.SetFileName(kTone);
  player.Open();
  player.Play();
  ASSERT_TRUE(QTest::qWaitFor([&] { return daemon.StreamPlays(); }, 3000));
  EXPECT_EQ(daemon.SinkLatencyMs(), std::optional<double>(TPulseOutput::kDeviceMs));
}

TEST(PulseWithoutServer, OpenFailsFastWithAClearMessage) {
  QTemporaryDir dir;
  const QByteArray previous = qgetenv("PULSE_SERVER");
  qputenv("PULSE_SERVER", ("unix:" + dir.path() + "/no-server").toLocal8Bit());
  ToneOpener opener;
  TMediaPlayer player(opener.Backend());
  player.SetFileName(kTone);
  QElapsedTimer clock;
  clock.start();
  try {
    player.Open();
    ADD_FAILURE() << "opened without a server";
  } catch (const EMCIDeviceError& error) {
    EXPECT_TRUE(error.Message().startsWith(QStringLiteral("No sound output is reachable: ")))
        << error.Message().toStdString();
  }
  EXPECT_LT(clock.elapsed(), 2000);
  EXPECT_EQ(player.Mode(), mpNotReady);
  qputenv("PULSE_SERVER", previous);
}

}  // namespace
