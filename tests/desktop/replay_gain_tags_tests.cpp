// The loudness fields of a file's tags: read with its other tags, and how their texts are taken.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/tags/replay_gain_tags.h"
#include "platform/tags/track_tags.h"
#include "tests/desktop/tagged_tone.h"

namespace {

TTagField Field(const char* name, const char* value) {
  return {QString::fromLatin1(name), QString::fromLatin1(value)};
}

TEST(ReplayGainTagsTest, EveryFieldIsReadWithTheOtherTags) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("tagged.flac"));
  ASSERT_EQ(
      WriteTaggedTone(path, {Field("title", "Loud"), Field("REPLAYGAIN_TRACK_GAIN", "-7.31 dB"),
                             Field("REPLAYGAIN_TRACK_PEAK", "0.988831"),
                             Field("REPLAYGAIN_ALBUM_GAIN", "-6.5 dB"),
                             Field("REPLAYGAIN_ALBUM_PEAK", "1.03")}),
      QString());
  const TTrackTags tags = ReadTrackTags(path);
  EXPECT_EQ(tags.Title, QStringLiteral("Loud"));
  EXPECT_EQ(tags.Gain, (TReplayGain{-7.31, 0.988831, -6.5, 1.03}));
  EXPECT_EQ(ReadReplayGain(path), tags.Gain);
}

TEST(ReplayGainTagsTest, AnMp3sId3v2FieldGoesBeforeItsApeTags) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("both.mp3"));
  ASSERT_EQ(WriteTaggedTone(path, {Field("REPLAYGAIN_TRACK_GAIN", "-2 dB")}), QString());
  ASSERT_TRUE(AddTagLibFields(
      path, {Field("REPLAYGAIN_TRACK_GAIN", "-9 dB"), Field("REPLAYGAIN_TRACK_PEAK", "0.5")}));
  EXPECT_EQ(ReadReplayGain(path), (TReplayGain{-2.0, 0.5, {}, {}}));
}

TEST(ReplayGainTagsTest, OpusOwnGainsStandForTheOthers) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("both.opus"));
  ASSERT_EQ(
      WriteTaggedTone(
          path, {Field("REPLAYGAIN_TRACK_GAIN", "-2 dB"), Field("REPLAYGAIN_TRACK_PEAK", "0.5"),
                 Field("R128_TRACK_GAIN", "-768"), Field("R128_ALBUM_GAIN", "256")}),
      QString());
  EXPECT_EQ(ReadReplayGain(path), (TReplayGain{2.0, {}, 6.0, {}}));
}

TEST(ReplayGainTagsTest, AFileWithoutATagHasNoGain) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("plain.wav"));
  ASSERT_EQ(WriteTaggedTone(path, {}), QString());
  EXPECT_EQ(ReadReplayGain(path), TReplayGain{});
  EXPECT_EQ(ReadReplayGain(dir.filePath(QStringLiteral("gone.flac"))), TReplayGain{});
}

struct TTextCase {
  const char* text;
  std::optional<double> gain;
  std::optional<double> peak;
  std::optional<double> r128;
};

TEST(ReplayGainTagsTest, TextsAreTakenOnlyWhenTheyAreSound) {
  const std::optional<double> none;
  const TTextCase cases[] = {
      {"-6.48 dB", -6.48, none, none},
      {"+3.5 dB", 3.5, none, none},
      {"  2 DB ", 2.0, none, none},
      {"-1.25dB", -1.25, none, none},
      {"0.988", 0.988, 0.988, none},
      {"50", 50.0, 50.0, 50 / 256.0 + 5},
      {"-50.01 dB", none, none, none},
      {"1e3", none, none, none},
      {"nan", none, none, none},
      {"inf dB", none, none, none},
      {"", none, none, none},
      {"-6 LU", none, none, none},
      {"0", 0.0, none, 5.0},
      {"-0.5", -0.5, none, none},
      {"400", none, none, 400 / 256.0 + 5},
      {"-12800", none, none, -50.0 + 5},
      {"-12801", none, none, none},
      {"-2304.5", none, none, none},
      {"0.0032", 0.0032, 0.0032, none},
      {"0.003", 0.003, none, none},
  };
  for (const TTextCase& c : cases) {
    const QString text = QString::fromLatin1(c.text);
    EXPECT_EQ(GainDbOf(text), c.gain) << c.text;
    EXPECT_EQ(PeakOf(text), c.peak) << c.text;
    EXPECT_EQ(R128GainDbOf(text), c.r128) << c.text;
  }
}

}  // namespace
