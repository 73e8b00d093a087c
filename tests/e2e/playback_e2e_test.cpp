// The real player at start-up: what it plays from the start folder reaches the sound server
// whole, and the server sees who is playing.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "lib/midi_writer/midi_writer.h"
#include "tests/e2e/e2e_fixture.h"

namespace {

constexpr double kLengthToleranceMs = 10;
const QStringList kPlayOnceAtStart = {QStringLiteral("Mode=2"), QStringLiteral("Pause=0")};

struct TWaveCase {
  const char* Name;
  TTone Tone;
};

class StartUpWaveTest : public PlayerE2ETest, public testing::WithParamInterface<TWaveCase> {};

TEST_P(StartUpWaveTest, IsHeardWholeOnceAtItsFrequency) {
  const TTone& tone = GetParam().Tone;
  WriteMedia(QStringLiteral("tone.wav"), tone);
  ASSERT_NO_FATAL_FAILURE(StartPlayer(kPlayOnceAtStart + QStringList{StartFolder()}));

  // The gap of 0 never ends, so nothing follows the file.
  const THeard heard = ListenUntilEnded(1, 1000, 20000);
  ASSERT_EQ(heard.spans.size(), 1u) << player.ErrorOutput().toStdString();
  const TSoundSpan& span = heard.spans[0];
  EXPECT_NEAR(heard.Ms(span.Frames()), double(tone.LengthMs), kLengthToleranceMs);
  EXPECT_NEAR(DominantFrequency(heard.recording, span.begin, span.end), tone.Frequency,
              tone.Frequency * 0.01);
  EXPECT_TRUE(player.Running()) << "the player ended by itself";
}

INSTANTIATE_TEST_SUITE_P(
    Formats, StartUpWaveTest,
    testing::Values(
        TWaveCase{"Float44100Stereo", {440, 1500, 44100, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT}},
        TWaveCase{"Pcm16At48000Mono", {1000, 700, 48000, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16}},
        TWaveCase{"Pcm24At22050Stereo", {660, 400, 22050, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_24}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(PlayerE2ETest, AMidiFileIsHeardAndThenSilence) {
  // Three sustained organ notes of a quarter each at 120 beats a minute: 1.5 s of sound.
  constexpr std::uint16_t kDivision = 480;
  constexpr double kNotesMs = 1500;
  TMidiTrackWriter track;
  track.Tempo(0, 500000).Program(0, 19);
  for (int i = 0; i < 3; ++i) track.Note(i * kDivision, kDivision, 60 + 4 * i);
  WriteFixtureFile(media.filePath(QStringLiteral("tune.mid")), MidiFile({track}, kDivision));
  ASSERT_NO_FATAL_FAILURE(
      StartPlayer(kPlayOnceAtStart + QStringList{QStringLiteral("Ext=*.mid"), StartFolder()}));

  const THeard heard = ListenUntilEnded(1, 1500, 20000);
  ASSERT_EQ(heard.spans.size(), 1u) << player.ErrorOutput().toStdString();
  // The organ takes a few tens of milliseconds to sound above the threshold; a lost note would
  // take 500.
  const double soundMs = heard.Ms(heard.spans[0].Frames());
  EXPECT_GE(soundMs, kNotesMs - 100);
  // The last note may ring on a little, never for long.
  EXPECT_LE(soundMs, kNotesMs + 1000);
  EXPECT_GE(heard.TrailingSilenceMs(), 1500) << "the sound did not end";
}

// An installed program has no settings beside it: it reads the user's own.
TEST_F(PlayerE2ETest, WithNoSettingsBesideItThePlayerReadsTheUsersOwn) {
  const TTone tone{660, 700};
  WriteMedia(QStringLiteral("tone.wav"), tone);
  ASSERT_NO_FATAL_FAILURE(StartPlayer(kPlayOnceAtStart + QStringList{StartFolder()}, QString(),
                                      TPlayerProcess::TSettingsPlace::UsersConfiguration));
  const THeard heard = ListenUntilEnded(1, 1000, 20000);
  ASSERT_EQ(heard.spans.size(), 1u) << player.ErrorOutput().toStdString();
  EXPECT_NEAR(heard.Ms(heard.spans[0].Frames()), double(tone.LengthMs), kLengthToleranceMs);
}

// The block of `pactl list sink-inputs` of the stream that names itself `application`.
QString SinkInputOf(const QString& list, const QString& application) {
  const QString name = QStringLiteral("application.name = \"%1\"").arg(application);
  for (const QString& block : list.split(QRegularExpression(QStringLiteral("^Sink Input #"),
                                                            QRegularExpression::MultilineOption))) {
    if (block.contains(name)) return block;
  }
  return QString();
}

TEST_F(PlayerE2ETest, TheStreamNamesThePlayerToTheServer) {
  WriteMedia(QStringLiteral("long.wav"), {440, 20000});
  ASSERT_NO_FATAL_FAILURE(StartPlayer(kPlayOnceAtStart + QStringList{StartFolder()}));
  ASSERT_FALSE(ListenUntilSoundFor(100).spans.empty()) << player.ErrorOutput().toStdString();

  const QString stream =
      SinkInputOf(daemon.Pactl({QStringLiteral("list"), QStringLiteral("sink-inputs")}),
                  QStringLiteral("Velmora"));
  ASSERT_FALSE(stream.isEmpty()) << "no stream of the player on the server";
  for (const char* property : {"application.icon_name = \"velmora\"", "media.role = \"music\""}) {
    EXPECT_TRUE(stream.contains(QLatin1String(property))) << property << " in\n"
                                                          << stream.toStdString();
  }
}

}  // namespace
