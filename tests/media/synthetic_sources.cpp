#include "tests/media/synthetic_sources.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr std::int64_t kRampPeriod = std::int64_t{1} << 22;

}  // namespace

float RampSample(std::int64_t frame, int channel, int channels) {
  return static_cast<float>((frame % kRampPeriod) * channels + channel);
}

std::vector<float> RampSamples(std::int64_t first, std::int64_t count, int channels) {
  std::vector<float> samples;
  samples.reserve(static_cast<std::size_t>(count * channels));
  for (std::int64_t f = first; f < first + count; ++f) {
    for (int c = 0; c < channels; ++c) samples.push_back(RampSample(f, c, channels));
  }
  return samples;
}

TRampSource::TRampSource(TFormat format, std::int64_t frames, std::int64_t maxBlock)
    : format_(format), frames_(frames), maxBlock_(maxBlock) {}

std::int64_t TRampSource::LengthMs() const {
  return frames_ * 1000 / format_.SampleRate;
}

std::int64_t TRampSource::Read(float* interleaved, std::int64_t frames) {
  largestRequest_ = std::max(largestRequest_, frames);
  const std::int64_t count = std::min({frames, maxBlock_, frames_ - position_});
  for (std::int64_t f = 0; f < count; ++f) {
    for (int c = 0; c < format_.Channels; ++c) {
      *interleaved++ = RampSample(position_ + f, c, format_.Channels);
    }
  }
  position_ += count;
  return count;
}

TToneSource::TToneSource(TFormat format, double hertz, std::int64_t milliseconds, float amplitude)
    : format_(format),
      hertz_(hertz),
      milliseconds_(milliseconds),
      frames_(milliseconds * format.SampleRate / 1000),
      amplitude_(amplitude) {}

std::int64_t TToneSource::Read(float* interleaved, std::int64_t frames) {
  const std::int64_t count = std::min(frames, frames_ - position_);
  const double step = 2 * std::numbers::pi * hertz_ / format_.SampleRate;
  for (std::int64_t f = 0; f < count; ++f) {
    const auto value = static_cast<float>(amplitude_ * std::sin(step * double(position_ + f)));
    for (int c = 0; c < format_.Channels; ++c) *interleaved++ = value;
  }
  position_ += count;
  return count;
}
