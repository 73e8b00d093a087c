#include "tests/media/devices/read_to_end.h"

#include <cmath>

std::vector<float> ReadToEnd(TMediaSource& source, std::int64_t blockFrames) {
  const int channels = source.Format().Channels;
  const std::int64_t limitFrames = std::int64_t{kReadLimitSeconds} * source.Format().SampleRate;
  std::vector<float> samples;
  while (static_cast<std::int64_t>(samples.size()) < limitFrames * channels) {
    const std::size_t at = samples.size();
    samples.resize(at + blockFrames * channels);
    const std::int64_t got = source.Read(samples.data() + at, blockFrames);
    samples.resize(at + got * channels);
    if (got == 0) break;
  }
  return samples;
}

double SoundEndMs(const std::vector<float>& samples, const TMediaSource::TFormat& format,
                  float level) {
  std::size_t end = samples.size();
  while (end > 0 && std::fabs(samples[end - 1]) <= level) --end;
  const auto frames = static_cast<double>((end + format.Channels - 1) / format.Channels);
  return frames * 1000.0 / format.SampleRate;
}
