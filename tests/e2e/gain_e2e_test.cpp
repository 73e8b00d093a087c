// The real player levelling what it plays by the files' gain tags: each tag kind heard at its
// gain under each Gain setting, and the demo's pieces heard at one loudness.
#include <gtest/gtest.h>

#include <QDir>
#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/desktop/tagged_tone.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/support/run_program.h"

namespace {

// The recording is 16-bit and a lossy file's level moves a little with its encoding.
constexpr double kToleranceDb = 0.1;
constexpr double kToneSeconds = 0.6;

TTagField Field(const char* name, const char* value) {
  return {QString::fromLatin1(name), QString::fromLatin1(value)};
}

// The level of each of `spans` heard, in dB of full scale.
std::vector<double> LevelsDb(const THeard& heard, const std::vector<TSoundSpan>& spans) {
  std::vector<double> levels;
  for (const TSoundSpan& span : spans) {
    const double rms = RmsPerWindow(heard.recording, span.Frames(), span.begin, span.end).at(0);
    levels.push_back(20 * std::log10(rms));
  }
  return levels;
}

// A file of each tag kind, the untagged file it is heard against (the same tone, lossless or
// encoded alike) and the gain it is heard at by each Gain setting (0, 1, 2).
struct TTaggedFile {
  const char* name;
  QList<TTagField> ffmpegFields;
  QList<TTagField> tagLibFields;
  std::size_t plain;
  double gainDb[3];
};

const TTaggedFile kFiles[] = {
    {"1 plain.flac", {}, {}, 0, {0, 0, 0}},
    {"2 plain.mp3", {}, {}, 1, {0, 0, 0}},
    {"3 id3v2.mp3",
     {Field("REPLAYGAIN_TRACK_GAIN", "-6 dB"), Field("REPLAYGAIN_ALBUM_GAIN", "-3 dB")},
     {},
     1,
     {0, -6, -3}},
    {"4 peak.flac",
     {Field("REPLAYGAIN_TRACK_GAIN", "+14 dB"), Field("REPLAYGAIN_TRACK_PEAK", "0.25")},
     {},
     0,
     {0, 20 * std::log10(4.0), 20 * std::log10(4.0)}},
    {"5 r128.opus",
     {Field("R128_TRACK_GAIN", "-2560"), Field("R128_ALBUM_GAIN", "-1280")},
     {},
     0,
     {0, -5, 0}},
    {"6 freeform.m4a", {}, {Field("REPLAYGAIN_TRACK_GAIN", "-4 dB")}, 0, {0, -4, -4}},
    {"7 ape.wv", {Field("REPLAYGAIN_ALBUM_GAIN", "-7 dB")}, {}, 0, {0, 0, -7}},
    {"8 damaged.ogg", {Field("REPLAYGAIN_TRACK_GAIN", "-6 dB dB")}, {}, 0, {0, 0, 0}},
};

class GainE2ETest : public PlayerE2ETest, public testing::WithParamInterface<int> {};

TEST_P(GainE2ETest, EachTagKindIsHeardAtTheGainTheSettingChooses) {
  const int setting = GetParam();
  for (const TTaggedFile& file : kFiles) {
    const QString path = media.filePath(QString::fromUtf8(file.name));
    ASSERT_EQ(WriteTaggedTone(path, file.ffmpegFields, {}, kToneSeconds), QString());
    if (!file.tagLibFields.isEmpty()) {
      ASSERT_TRUE(AddTagLibFields(path, file.tagLibFields));
    }
  }
  ASSERT_NO_FATAL_FAILURE(
      StartPlayer({QStringLiteral("Mode=2"), QStringLiteral("Pause=1"), QStringLiteral("Min=0"),
                   QStringLiteral("Ext=*.flac;*.mp3;*.opus;*.m4a;*.wv;*.ogg"),
                   QStringLiteral("Gain=%1").arg(setting), StartFolder()}));

  const THeard heard = ListenUntilEnded(std::size(kFiles), 300, 30000);
  ASSERT_GE(heard.spans.size(), std::size(kFiles)) << player.ErrorOutput().toStdString();
  const std::vector<double> levels = LevelsDb(heard, heard.spans);
  for (std::size_t i = 0; i < std::size(kFiles); ++i) {
    EXPECT_NEAR(levels[i] - levels[kFiles[i].plain], kFiles[i].gainDb[setting], kToleranceDb)
        << kFiles[i].name;
  }
}

INSTANTIATE_TEST_SUITE_P(Settings, GainE2ETest, testing::Values(0, 1, 2),
                         [](const auto& info) { return "Gain" + std::to_string(info.param); });

// The demo's pieces, heard one after the other: as loud as each other, within this much.
constexpr double kEvenDb = 1.5;
constexpr std::size_t kDemoPieces = 4;
// A piece's quiet passages are part of it: only the gap of a second parts two pieces.
constexpr double kPieceSilenceMs = 500;

std::vector<TSoundSpan> Pieces(const THeard& heard) {
  return SoundSpans(heard.recording, THeard::kAudible, FramesOf(kPieceSilenceMs));
}

TEST_F(PlayerE2ETest, TheDemosPiecesAreHeardEvenly) {
  const QString settings = media.filePath(QStringLiteral("demo.ini"));
  const TProgramRun demo =
      RunProgram({QStringLiteral(MAKE_DEMO_EXECUTABLE), {media.path(), settings}}, 60000);
  ASSERT_EQ(demo.ExitCode, 0) << demo.Errors.toStdString();
  ASSERT_NO_FATAL_FAILURE(
      StartPlayer({QStringLiteral("Mode=2"), QStringLiteral("Pause=1"), QStringLiteral("Min=0"),
                   QStringLiteral("Ext=*.wav;*.flac;*.ogg;*.mid"), StartFolder()}));

  // The demo's first piece comes round again after the last.
  const THeard heard = ListenUntil(
      daemon, [](const THeard& h) { return Pieces(h).size() > kDemoPieces; }, 120000);
  const std::vector<TSoundSpan> pieces = Pieces(heard);
  ASSERT_GT(pieces.size(), kDemoPieces) << player.ErrorOutput().toStdString();
  std::vector<double> levels = LevelsDb(heard, pieces);
  levels.resize(kDemoPieces);
  for (std::size_t i = 0; i < kDemoPieces; ++i) {
    RecordProperty("piece" + std::to_string(i + 1) + "_dBFS", std::to_string(levels[i]));
  }
  const auto [quietest, loudest] = std::minmax_element(levels.begin(), levels.end());
  EXPECT_LE(*loudest - *quietest, kEvenDb) << testing::PrintToString(levels);
}

}  // namespace
