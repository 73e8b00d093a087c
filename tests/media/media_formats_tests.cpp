// The media device (FFmpeg's libraries) on every common type it adds, made by the ffmpeg
// encoders: each decodes whole, at its rate and channels, with its length, and rewinds to
// the same samples.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/media/media_source.h"
#include "tests/media/encoded_cases.h"
#include "tests/media/read_to_end.h"
#include "tests/media/tone_checks.h"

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
  const auto source = OpenMediaSource(path_);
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
  const auto source = OpenMediaSource(path_);
  ExpectRewindsToTheFirstFrame(*source, ReadToEnd(*source));
}

INSTANTIATE_TEST_SUITE_P(Formats, MediaFormatTest, testing::ValuesIn(EncodedCases()),
                         [](const auto& info) { return info.param.Name; });

}  // namespace
