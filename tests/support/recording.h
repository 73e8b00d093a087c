#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// Sound recorded from a sink's monitor, and what tests measure on it. Frame ranges are
// [from, to); a `to` past the end means the end.
struct TRecording {
  int rate = 44100;
  int channels = 2;
  std::vector<float> samples;  // interleaved, -1..1

  std::int64_t Frames() const { return static_cast<std::int64_t>(samples.size()) / channels; }
  // The loudest channel of one frame.
  float Peak(std::int64_t frame) const;
  double Milliseconds(std::int64_t frames) const { return frames * 1000.0 / rate; }
};

// A stretch of sound above the threshold; `end` is one past its last loud frame.
struct TSoundSpan {
  std::int64_t begin = 0;
  std::int64_t end = 0;
  std::int64_t Frames() const { return end - begin; }
};

constexpr std::int64_t kWholeRecording = INT64_MAX;

std::optional<std::int64_t> FirstLoudFrame(const TRecording& recording, float threshold,
                                           std::int64_t from = 0);
std::optional<std::int64_t> LastLoudFrame(const TRecording& recording, float threshold,
                                          std::int64_t from = 0, std::int64_t to = kWholeRecording);
// The stretches of sound, split wherever at least `minSilence` frames stay below the threshold.
std::vector<TSoundSpan> SoundSpans(const TRecording& recording, float threshold,
                                   std::int64_t minSilence);
// Root mean square over all channels, one value per window of `windowFrames`.
std::vector<double> RmsPerWindow(const TRecording& recording, std::int64_t windowFrames,
                                 std::int64_t from = 0, std::int64_t to = kWholeRecording);
// The frequency of the first channel in hertz, from its zero crossings.
double DominantFrequency(const TRecording& recording, std::int64_t from = 0,
                         std::int64_t to = kWholeRecording);
