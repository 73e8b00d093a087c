#include "tests/support/recording.h"

#include <algorithm>
#include <cmath>

namespace {

std::int64_t ClampEnd(const TRecording& recording, std::int64_t to) {
  return std::min(to, recording.Frames());
}

}  // namespace

float TRecording::Peak(std::int64_t frame) const {
  float peak = 0;
  for (int c = 0; c < channels; ++c) {
    peak = std::max(peak, std::abs(samples[static_cast<std::size_t>(frame * channels + c)]));
  }
  return peak;
}

std::optional<std::int64_t> FirstLoudFrame(const TRecording& recording, float threshold,
                                           std::int64_t from) {
  for (std::int64_t f = std::max<std::int64_t>(from, 0); f < recording.Frames(); ++f) {
    if (recording.Peak(f) > threshold) return f;
  }
  return std::nullopt;
}

std::optional<std::int64_t> LastLoudFrame(const TRecording& recording, float threshold,
                                          std::int64_t from, std::int64_t to) {
  for (std::int64_t f = ClampEnd(recording, to) - 1; f >= std::max<std::int64_t>(from, 0); --f) {
    if (recording.Peak(f) > threshold) return f;
  }
  return std::nullopt;
}

std::vector<TSoundSpan> SoundSpans(const TRecording& recording, float threshold,
                                   std::int64_t minSilence) {
  std::vector<TSoundSpan> spans;
  for (std::int64_t f = 0; f < recording.Frames(); ++f) {
    if (recording.Peak(f) <= threshold) continue;
    if (spans.empty() || f - spans.back().end >= minSilence) spans.push_back({f, f});
    spans.back().end = f + 1;
  }
  return spans;
}

std::vector<double> RmsPerWindow(const TRecording& recording, std::int64_t windowFrames,
                                 std::int64_t from, std::int64_t to) {
  std::vector<double> values;
  const std::int64_t end = ClampEnd(recording, to);
  for (std::int64_t begin = std::max<std::int64_t>(from, 0); begin < end; begin += windowFrames) {
    const std::int64_t stop = std::min(end, begin + windowFrames);
    double sum = 0;
    for (auto i = static_cast<std::size_t>(begin * recording.channels);
         i < static_cast<std::size_t>(stop * recording.channels); ++i) {
      sum += double(recording.samples[i]) * recording.samples[i];
    }
    values.push_back(std::sqrt(sum / double((stop - begin) * recording.channels)));
  }
  return values;
}

double DominantFrequency(const TRecording& recording, std::int64_t from, std::int64_t to) {
  const std::int64_t end = ClampEnd(recording, to);
  auto sample = [&](std::int64_t frame) {
    return recording.samples[static_cast<std::size_t>(frame * recording.channels)];
  };
  std::optional<std::int64_t> firstRise;
  std::int64_t lastRise = 0;
  int rises = 0;
  for (std::int64_t f = std::max<std::int64_t>(from, 0) + 1; f < end; ++f) {
    if (sample(f - 1) < 0 && sample(f) >= 0) {
      if (!firstRise) firstRise = f;
      lastRise = f;
      ++rises;
    }
  }
  if (rises < 2) return 0;
  // Whole periods between the first and the last upward crossing.
  return (rises - 1) * double(recording.rate) / double(lastRise - *firstRise);
}
