// Pause on a real sound server: when it returns, the server itself already holds the stream
// still, for every device.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>

#include "lib/midi_writer/midi_writer.h"
#include "platform/media/player/media_player.h"
#include "platform/media/system_media.h"
#include "tests/support/pulse_daemon.h"
#include "tests/support/pulse_inspector.h"
#include "tests/support/tone_writer.h"

namespace {

// Each pause must be confirmed before it returns. An unconfirmed one is still seen running
// about one time in four; thirty in a row leave it no room to pass by luck.
constexpr int kPauses = 30;

QString WriteWave(const QString& folder) {
  TTone tone;
  tone.LengthMs = 5000;
  return WriteTone(folder + QStringLiteral("/tone.wav"), tone);
}

QString WriteMidi(const QString& folder) {
  TMidiTrackWriter track;
  for (std::uint32_t beat = 0; beat < 10; ++beat) track.Note(beat * 480, 480, 60 + int(beat));
  return WriteFixtureFile(folder + QStringLiteral("/tune.mid"), MidiFile({track}, 480));
}

struct TDevice {
  const char* Name;
  QString (*Write)(const QString& folder);
  friend void PrintTo(const TDevice& device, std::ostream* out) { *out << device.Name; }
};

class PulsePauseTest : public testing::TestWithParam<TDevice> {};

TEST_P(PulsePauseTest, TheServerHasTheStreamCorkedWhenPauseReturns) {
  TPulseDaemon daemon;
  ASSERT_TRUE(daemon.Ok()) << daemon.Error().toStdString();
  TPulseInspector server;
  ASSERT_TRUE(server.Ok());
  QTemporaryDir dir;
  const QString application = QStringLiteral("Pause Test");
  TMediaPlayer player(
      SystemMediaBackend({application, QStringLiteral("pause-test"), QStringLiteral("music")}));
  player.SetFileName(GetParam().Write(dir.path()));
  player.Open();
  player.Play();
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.Corked(application).has_value(); }, 2000));
  for (int pause = 1; pause <= kPauses; ++pause) {
    QTest::qWait(20);
    EXPECT_EQ(server.Corked(application), std::optional<bool>(false)) << "before pause " << pause;
    player.Pause();
    EXPECT_EQ(server.Corked(application), std::optional<bool>(true)) << "pause " << pause;
    player.Play();
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, PulsePauseTest,
                         testing::Values(TDevice{"WaveAudio", WriteWave},
                                         TDevice{"Sequencer", WriteMidi}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
