#include "tools/make_demo/levels.h"

#include <cmath>
#include <vector>

#include "platform/media/devices/media_devices.h"

TLevel MeasureLevel(const QString& path) {
  const std::unique_ptr<TMediaSource> source = TMediaDevices().Open(path);
  const int channels = source->Format().Channels;
  constexpr std::int64_t kBlockFrames = 4096;
  std::vector<float> block(static_cast<std::size_t>(kBlockFrames * channels));
  double sum = 0;
  double samples = 0;
  TLevel level;
  for (std::int64_t got; (got = source->Read(block.data(), kBlockFrames)) > 0;) {
    for (std::int64_t i = 0; i < got * channels; ++i) {
      const double sample = block[static_cast<std::size_t>(i)];
      sum += sample * sample;
      level.Peak = std::max(level.Peak, std::abs(sample));
    }
    samples += static_cast<double>(got * channels);
  }
  level.RmsDb = samples > 0 ? 10 * std::log10(sum / samples) : -INFINITY;
  return level;
}
