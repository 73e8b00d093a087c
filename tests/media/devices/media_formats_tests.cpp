// The media device (FFmpeg's libraries) on every common type it adds, made by the ffmpeg
// encoders: each decodes whole, at its rate and channels, with its length, and rewinds to
// the same samples.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/media/devices/media_devices.h"
#include "tests/media/devices/encoded_cases.h"
#include "tests/media/devices/read_to_end.h"
#include "tests/media/devices/tone_checks.h"
#include "tests/support/encoded_writer.h"

namespace {

constexpr std::int64_t kToneMs = 1200;

class MediaFormatTest : public testing::TestWithParam<TEncodedCase> {
 protected:
  void SetUp() override {
    tone_ = GetParam().Tone(kToneMs);
    path_ = GetParam().Write(QDir(dir_.path()), kToneMs);
  }

  QTemporaryDir dir_;
  TTone tone_;
  QString path_;
};

TEST_P(MediaFormatTest, DecodesWholeWithItsFormatAndLength) {
  const auto source = TMediaDevices().Open(path_);
  EXPECT_EQ(source->Format().SampleRate, tone_.SampleRate);
  EXPECT_EQ(source->Format().Channels, tone_.Channels);
  const std::vector<float> samples = ReadToEnd(*source);
  const std::int64_t frames = static_cast<std::int64_t>(samples.size()) / tone_.Channels;
  EXPECT_NEAR(source->LengthMs(), kToneMs, GetParam().LengthToleranceMs);
  EXPECT_NEAR(frames * 1000.0 / tone_.SampleRate, kToneMs, GetParam().DecodedToleranceMs);

  if (GetParam().Lossless) {
    ExpectTheToneWritten(samples, tone_, 1.0f / 32768);
  } else {
    ExpectTheToneLevels(samples, tone_);
  }
}

TEST_P(MediaFormatTest, RewindStartsAgainFromTheFirstFrame) {
  const auto source = TMediaDevices().Open(path_);
  ExpectRewindsToTheFirstFrame(*source, ReadToEnd(*source));
}

// Read up to the place from the start: exactly the frames a play from the start gives there.
TEST_P(MediaFormatTest, SeekGoesToTheFramesThere) {
  const auto source = TMediaDevices().Open(path_);
  ExpectSeeksToTheFramesThere(*source, ReadToEnd(*source), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Formats, MediaFormatTest, testing::ValuesIn(EncodedCases()),
                         [](const auto& info) { return info.param.Name; });

// Files often carry another type's name: an MPEG-4 file called .aac, raw AAC called .m4a. The
// demuxer the name gives is tried first, and the file's contents decide when it refuses.
TEST(MediaFormat, AFileNamedForAnotherTypePlaysByItsContents) {
  const struct {
    const char* WrittenAs;
    const char* NamedAs;
    const char* Format;
  } cases[] = {{"tone.m4a", "tone.aac", "mp4"},
               {"tone.aac", "tone.m4a", "adts"},
               {"tone.mka", "tone.webm", "matroska"},
               {"tone.wv", "tone.ape", "wv"}};
  for (const auto& c : cases) {
    QTemporaryDir dir;
    TTone tone;
    const QString written = WriteEncoded(dir.filePath(QLatin1String(c.WrittenAs)), tone,
                                         {QStringLiteral("-f"), QLatin1String(c.Format)});
    const QString named = dir.filePath(QLatin1String(c.NamedAs));
    ASSERT_TRUE(QFile::rename(written, named));
    const auto source = TMediaDevices().Open(named);
    const auto frames = static_cast<std::int64_t>(ReadToEnd(*source).size()) / tone.Channels;
    // Raw AAC states neither the encoder's delay nor its padding: two frames more.
    EXPECT_NEAR(frames * 1000.0 / tone.SampleRate, tone.LengthMs, 50)
        << c.WrittenAs << " as " << c.NamedAs;
  }
}

}  // namespace
