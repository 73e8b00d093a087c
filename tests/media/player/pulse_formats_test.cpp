// Every type the media and module devices add, opened from a real file by the real player and
// heard on a real PulseAudio server (a private one per test): whole, at its frequency, with
// its length, across a pause and a resume that lose and repeat nothing.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "lib/midi_writer/midi_writer.h"
#include "platform/media/player/media_player.h"
#include "platform/media/system_media.h"
#include "tests/media/devices/encoded_cases.h"
#include "tests/support/module_writer.h"
#include "tests/support/pulse_daemon.h"

namespace {

using TNotices = std::vector<TMPNotifyValues>;

constexpr float kThreshold = 0.02f;
constexpr std::int64_t kToneMs = 1000;
constexpr int kPauseAfterMs = 300;
constexpr int kPauseMs = 400;
// The sink's clock against the stream's, and where the threshold cuts a span's edges.
constexpr double kHeardToleranceMs = 10;

struct TPlayedCase {
  std::string Name;
  std::function<QString(const QDir&)> Write;
  double Hertz;
  std::int64_t LengthMs;
  // How far what is heard may be off the length, beyond the sink's own tolerance.
  std::int64_t ToleranceMs;
};

void PrintTo(const TPlayedCase& played, std::ostream* out) {
  *out << played.Name;
}

std::vector<TPlayedCase> PlayedCases() {
  std::vector<TPlayedCase> cases;
  for (const TEncodedCase& encoded : EncodedCases()) {
    cases.push_back({encoded.Name,
                     [encoded](const QDir& folder) { return encoded.Write(folder, kToneMs); },
                     TTone{}.Frequency, kToneMs,
                     std::max(encoded.DecodedToleranceMs, encoded.LengthToleranceMs)});
  }
  const TModuleTone module;
  cases.push_back({"Module",
                   [module](const QDir& folder) {
                     return WriteFixtureFile(folder.filePath(QStringLiteral("tone.mod")),
                                             ModuleFile(module));
                   },
                   module.Hertz(), module.LengthMs(), 0});
  return cases;
}

class PulseFormatTest : public testing::TestWithParam<TPlayedCase> {
 protected:
  PulseFormatTest() {
    player.OnNotify = [this] { notices.push_back(player.NotifyValue()); };
  }

  void SetUp() override { ASSERT_TRUE(daemon.Ok()) << daemon.Error().toStdString(); }

  TPulseDaemon daemon;
  QTemporaryDir dir;
  // The product's backend: the real device table on the real sound server.
  TMediaPlayer player{SystemMediaBackend(
      {QStringLiteral("Format Test"), QStringLiteral("format-test"), QStringLiteral("music")})};
  TNotices notices;
};

TEST_P(PulseFormatTest, IsHeardWholeAtItsFrequencyAcrossAPause) {
  const TPlayedCase& played = GetParam();
  player.SetFileName(played.Write(QDir(dir.path())));
  player.Open();
  const double tolerance = kHeardToleranceMs + played.ToleranceMs;
  EXPECT_NEAR(player.Length(), played.LengthMs, tolerance);
  player.Play();
  QTest::qWait(kPauseAfterMs);
  player.Pause();
  EXPECT_EQ(player.Mode(), mpPaused);
  QTest::qWait(kPauseMs);
  player.Play();
  (void)QTest::qWaitFor([&] { return notices.size() >= 2; }, int(played.LengthMs) + 4000);
  EXPECT_EQ(notices, (TNotices{nvSuperseded, nvSuccessful}));
  EXPECT_EQ(player.Mode(), mpStopped);

  QTest::qWait(200);
  const TRecording recording = daemon.Recording();
  const auto spans =
      SoundSpans(recording, kThreshold, std::llround(100.0 * TPulseDaemon::kRate / 1000));
  ASSERT_EQ(spans.size(), 2u) << "one stretch before the pause and one after";
  EXPECT_GT(recording.Milliseconds(spans[1].begin - spans[0].end), kPauseMs - 100)
      << "sound went on in the pause";
  EXPECT_NEAR(recording.Milliseconds(spans[0].Frames() + spans[1].Frames()), played.LengthMs,
              tolerance)
      << "lost or repeated across the pause";
  for (const auto& span : spans) {
    EXPECT_NEAR(DominantFrequency(recording, span.begin, span.end), played.Hertz,
                played.Hertz * 0.01);
  }
}

INSTANTIATE_TEST_SUITE_P(Types, PulseFormatTest, testing::ValuesIn(PlayedCases()),
                         [](const auto& info) { return info.param.Name; });

}  // namespace
