// Files tagged with their loudness, played on the test output with the real tag reader: what
// the output hears, against the same tone written without a tag.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>
#include <vector>

#include "platform/forms/application.h"
#include "platform/media/devices/media_devices.h"
#include "platform/media/player/media_player.h"
#include "platform/media/test_output/test_output.h"
#include "platform/tags/track_tags.h"
#include "tests/desktop/tagged_tone.h"

namespace {

constexpr double kToleranceDb = 0.05;

// A tagged file of each kind, the tool that tags it, and the gain it should be played at.
struct TTaggedCase {
  const char* name;
  const char* fileName;
  QList<TTagField> ffmpegFields;  // written as ffmpeg writes the file's own tag
  QList<TTagField> tagLibFields;  // added afterwards by TagLib
  double expectedDb;
  friend void PrintTo(const TTaggedCase& c, std::ostream* out) { *out << c.name; }
};

TTagField Field(const char* name, const char* value) {
  return {QString::fromLatin1(name), QString::fromLatin1(value)};
}

const TTaggedCase kKinds[] = {
    {"mp3_id3v2", "tone.mp3", {Field("REPLAYGAIN_TRACK_GAIN", "-6.20 dB")}, {}, -6.2},
    {"mp3_ape", "tone.mp3", {}, {Field("REPLAYGAIN_TRACK_GAIN", "+3.50 dB")}, 3.5},
    {"flac_vorbis", "tone.flac", {Field("REPLAYGAIN_TRACK_GAIN", "-4.00 dB")}, {}, -4},
    {"ogg_vorbis", "tone.ogg", {Field("replaygain_track_gain", "2.25 dB")}, {}, 2.25},
    // Opus's own gain is to a reference 5 dB below the others': -9 dB there is -4 dB here.
    {"opus_r128", "tone.opus", {Field("R128_TRACK_GAIN", "-2304")}, {}, -4},
    {"opus_replaygain", "tone.opus", {Field("REPLAYGAIN_TRACK_GAIN", "-3 dB")}, {}, -3},
    {"wavpack_ape", "tone.wv", {Field("REPLAYGAIN_TRACK_GAIN", "-7.5 dB")}, {}, -7.5},
    {"m4a_freeform", "tone.m4a", {}, {Field("replaygain_track_gain", "-5.00 dB")}, -5},
    // A gain that would clip is held at the peak the tag names: +12 dB at a peak of 0.5 is 2x.
    {"peak_holds_gain",
     "tone.flac",
     {Field("REPLAYGAIN_TRACK_GAIN", "+12 dB"), Field("REPLAYGAIN_TRACK_PEAK", "0.5")},
     {},
     20 * std::log10(2.0)},
    {"peak_above_gain",
     "tone.flac",
     {Field("REPLAYGAIN_TRACK_GAIN", "+3 dB"), Field("REPLAYGAIN_TRACK_PEAK", "0.25")},
     {},
     3},
    // Damaged and absurd values are never applied.
    {"gain_not_a_number", "tone.flac", {Field("REPLAYGAIN_TRACK_GAIN", "loud")}, {}, 0},
    {"gain_nan", "tone.flac", {Field("REPLAYGAIN_TRACK_GAIN", "nan dB")}, {}, 0},
    {"gain_beyond_50_db", "tone.flac", {Field("REPLAYGAIN_TRACK_GAIN", "+60 dB")}, {}, 0},
    {"gain_other_unit", "tone.flac", {Field("REPLAYGAIN_TRACK_GAIN", "-6 LU")}, {}, 0},
    {"r128_not_whole", "tone.opus", {Field("R128_TRACK_GAIN", "-2304.5")}, {}, 0},
    {"r128_beyond_50_db", "tone.opus", {Field("R128_TRACK_GAIN", "-13000")}, {}, 0},
    {"peak_zero",
     "tone.flac",
     {Field("REPLAYGAIN_TRACK_GAIN", "+4 dB"), Field("REPLAYGAIN_TRACK_PEAK", "0")},
     {},
     4},
    {"album_gain_only", "tone.flac", {Field("REPLAYGAIN_ALBUM_GAIN", "-6 dB")}, {}, 0},
};

double Rms(const std::vector<float>& samples) {
  double sum = 0;
  for (const float sample : samples) sum += double{sample} * sample;
  return std::sqrt(sum / static_cast<double>(samples.size()));
}

// Plays files on the test output through the real devices and tag reader.
class ReplayGainPlayerTest : public testing::Test {
 protected:
  ReplayGainPlayerTest() {
    sink_.SetKeepFrames(true);
    backend_.ReadGain = ReadReplayGain;
  }

  // Every sample the output heard of `path` played at `mode`.
  std::vector<float> Heard(const QString& path, TGainMode mode) {
    TMediaPlayer player(backend_);
    player.SetGainMode(mode);
    player.SetFileName(path);
    player.Open();
    player.Play();
    sink_.RunToEnd();
    Application->ProcessMessages();
    return sink_.Output()->HeardSamples();
  }

  // The level of the tagged `path` at `mode` against the same tone written untagged, in dB.
  double GainDb(const QString& path, TGainMode mode) {
    const QString untagged = Tagged(QStringLiteral("untagged.") + path.section(u'.', -1), {});
    return 20 * std::log10(Rms(Heard(path, mode)) / Rms(Heard(untagged, TGainMode::Track)));
  }

  QString Tagged(const QString& fileName, const QList<TTagField>& fields) {
    const QString path = dir_.filePath(fileName);
    const QString failure = WriteTaggedTone(path, fields);
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    return path;
  }

  QTemporaryDir dir_;
  TTestAudioSink sink_;
  TMediaBackend backend_ = sink_.Backend(TMediaDevices().Opener());
};

class TaggedKindTest : public ReplayGainPlayerTest,
                       public testing::WithParamInterface<TTaggedCase> {};

TEST_P(TaggedKindTest, PlaysAtTheTrackGainItsTagGives) {
  const TTaggedCase& tagged = GetParam();
  const QString path = Tagged(QString::fromLatin1(tagged.fileName), tagged.ffmpegFields);
  if (!tagged.tagLibFields.isEmpty()) {
    ASSERT_TRUE(AddTagLibFields(path, tagged.tagLibFields));
  }
  EXPECT_NEAR(GainDb(path, TGainMode::Track), tagged.expectedDb, kToleranceDb);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TaggedKindTest, testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

struct TModeCase {
  const char* name;
  TGainMode mode;
  bool albumTagged;
  double expectedDb;
  friend void PrintTo(const TModeCase& c, std::ostream* out) { *out << c.name; }
};

class GainModeTest : public ReplayGainPlayerTest, public testing::WithParamInterface<TModeCase> {};

TEST_P(GainModeTest, PlaysTheGainTheSettingChooses) {
  const TModeCase& mode = GetParam();
  QList<TTagField> fields = {Field("REPLAYGAIN_TRACK_GAIN", "-6 dB"),
                             Field("REPLAYGAIN_TRACK_PEAK", "0.2")};
  if (mode.albumTagged) {
    fields << Field("REPLAYGAIN_ALBUM_GAIN", "-2 dB") << Field("REPLAYGAIN_ALBUM_PEAK", "0.3");
  }
  EXPECT_NEAR(GainDb(Tagged(QStringLiteral("tone.flac"), fields), mode.mode), mode.expectedDb,
              kToleranceDb);
}

INSTANTIATE_TEST_SUITE_P(Modes, GainModeTest,
                         testing::Values(TModeCase{"off", TGainMode::Off, true, 0},
                                         TModeCase{"track", TGainMode::Track, true, -6},
                                         TModeCase{"album", TGainMode::Album, true, -2},
                                         TModeCase{"album_missing_takes_track", TGainMode::Album,
                                                   false, -6}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReplayGainPlayerTest, AnUntaggedFileIsHeardSampleForSampleAsDecoded) {
  const QString path = Tagged(QStringLiteral("tone.wav"), {});
  const std::vector<float> decoded = Heard(path, TGainMode::Off);
  ASSERT_FALSE(decoded.empty());
  EXPECT_EQ(Heard(path, TGainMode::Track), decoded);
  EXPECT_EQ(Heard(path, TGainMode::Album), decoded);
}

}  // namespace
