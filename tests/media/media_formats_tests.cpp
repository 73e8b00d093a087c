// The media device (FFmpeg's libraries) on every common type it adds, made by the ffmpeg
// encoders: each decodes whole, at its rate and channels, with its length, and rewinds to
// the same samples.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>

#include "platform/media/media_source.h"
#include "tests/media/encoded_cases.h"
#include "tests/media/read_to_end.h"

namespace {

constexpr std::int64_t kToneMs = 1200;

class MediaFormatTest : public testing::TestWithParam<TEncodedCase> {
 protected:
  void SetUp() override {
    tone_ = GetParam().Tone(kToneMs);
    path_ = GetParam().Write(QDir(dir_.path()), kToneMs);
  }

  double ChannelRms(const std::vector<float>& samples, int channel) const {
    double sum = 0;
    const std::size_t frames = samples.size() / tone_.Channels;
    for (std::size_t i = 0; i < frames; ++i) {
      sum += double(samples[i * tone_.Channels + channel]) * samples[i * tone_.Channels + channel];
    }
    return std::sqrt(sum / frames);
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
    ASSERT_EQ(frames, tone_.Frames());
    float worst = 0;
    for (std::int64_t i = 0; i < frames; ++i) {
      for (int channel = 0; channel < tone_.Channels; ++channel) {
        const float written = ToneSample(tone_, i, channel);
        worst = std::max(worst, std::fabs(samples[i * tone_.Channels + channel] - written));
      }
    }
    EXPECT_LE(worst, 1.0f / 32768);
  } else {
    for (int channel = 0; channel < tone_.Channels; ++channel) {
      const double expected = tone_.Amplitude / (1 + channel) / std::sqrt(2.0);
      EXPECT_NEAR(ChannelRms(samples, channel), expected, expected * 0.1) << "channel " << channel;
    }
  }
}

TEST_P(MediaFormatTest, RewindStartsAgainFromTheFirstFrame) {
  const auto source = OpenMediaSource(path_);
  const std::vector<float> first = ReadToEnd(*source);
  source->Rewind();
  EXPECT_EQ(ReadToEnd(*source), first) << "rewound after the end";

  std::vector<float> part(1500 * tone_.Channels);
  ASSERT_EQ(source->Read(part.data(), 1500), 0) << "the end stays the end until a rewind";
  source->Rewind();
  ASSERT_EQ(source->Read(part.data(), 1500), 1500);
  source->Rewind();
  EXPECT_EQ(ReadToEnd(*source), first) << "rewound in the middle";
}

INSTANTIATE_TEST_SUITE_P(Formats, MediaFormatTest, testing::ValuesIn(EncodedCases()),
                         [](const auto& info) { return info.param.Name; });

}  // namespace
