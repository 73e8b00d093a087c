#include "tests/media/devices/tone_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/media/devices/read_to_end.h"

namespace {

double ChannelRms(const std::vector<float>& samples, int channels, int channel) {
  double sum = 0;
  const std::size_t frames = samples.size() / channels;
  for (std::size_t i = 0; i < frames; ++i) {
    sum += double(samples[i * channels + channel]) * samples[i * channels + channel];
  }
  return std::sqrt(sum / frames);
}

}  // namespace

void ExpectTheToneWritten(const std::vector<float>& samples, const TTone& tone, float tolerance) {
  ASSERT_EQ(static_cast<std::int64_t>(samples.size()), tone.Frames() * tone.Channels);
  float worst = 0;
  for (std::int64_t i = 0; i < tone.Frames(); ++i) {
    for (int channel = 0; channel < tone.Channels; ++channel) {
      const float written = ToneSample(tone, i, channel);
      worst = std::max(worst, std::fabs(samples[i * tone.Channels + channel] - written));
    }
  }
  EXPECT_LE(worst, tolerance);
}

void ExpectTheToneLevels(const std::vector<float>& samples, const TTone& tone) {
  // A sine of amplitude a has the level a / sqrt(2); each channel keeps its own.
  for (int channel = 0; channel < tone.Channels; ++channel) {
    const double expected = tone.Amplitude / (1 + channel) / std::sqrt(2.0);
    EXPECT_NEAR(ChannelRms(samples, tone.Channels, channel), expected, expected * 0.1)
        << "channel " << channel;
  }
}

void ExpectRewindsToTheFirstFrame(TMediaSource& source, const std::vector<float>& first) {
  constexpr std::int64_t kPartFrames = 1500;
  source.Rewind();
  EXPECT_EQ(ReadToEnd(source), first) << "rewound after the end";

  std::vector<float> part(static_cast<std::size_t>(kPartFrames * source.Format().Channels));
  ASSERT_EQ(source.Read(part.data(), kPartFrames), 0) << "the end stays the end until a rewind";
  source.Rewind();
  ASSERT_EQ(source.Read(part.data(), kPartFrames), kPartFrames);
  source.Rewind();
  EXPECT_EQ(ReadToEnd(source), first) << "rewound in the middle";
}

void ExpectSeeksToTheFramesThere(TMediaSource& source, const std::vector<float>& whole,
                                 float tolerance, int settleMs) {
  const int channels = source.Format().Channels;
  const std::int64_t atMs = source.LengthMs() * 2 / 3;
  source.Seek(atMs);
  const std::vector<float> rest = ReadToEnd(source);
  const auto skipped =
      static_cast<std::size_t>(atMs * source.Format().SampleRate / 1000 * channels);
  ASSERT_LT(skipped, whole.size());
  ASSERT_EQ(rest.size(), whole.size() - skipped) << "sought to " << atMs << " ms";
  float worst = 0;
  const auto settled =
      static_cast<std::size_t>(settleMs * source.Format().SampleRate / 1000 * channels);
  for (std::size_t i = settled; i < rest.size(); ++i) {
    worst = std::max(worst, std::abs(rest[i] - whole[skipped + i]));
  }
  EXPECT_LE(worst, tolerance) << "sought to " << atMs << " ms";

  source.Seek(source.LengthMs() + 1000);
  std::vector<float> part(static_cast<std::size_t>(1500 * channels));
  EXPECT_EQ(source.Read(part.data(), 1500), 0) << "past the end";
  source.Seek(0);
  EXPECT_EQ(ReadToEnd(source), whole) << "back to the start";
}
