#pragma once

#include <optional>

// What a file's tags say of its loudness: the gain in dB that brings it to the reference
// level, and its loudest sample (1 is full scale), for the track and for its album. A value
// the tags do not give, or give damaged, is missing.
struct TReplayGain {
  std::optional<double> TrackGainDb;
  std::optional<double> TrackPeak;
  std::optional<double> AlbumGainDb;
  std::optional<double> AlbumPeak;

  bool operator==(const TReplayGain&) const = default;
};

// Which of a file's gains is played, numbered as the "Gain" setting numbers them.
enum class TGainMode { Off = 0, Track = 1, Album = 2 };

// The factor the samples are played at: the chosen gain, held so the peak it names stays at
// or below full scale; album mode takes the track's where the file has no album gain. 1 when
// no gain applies.
double GainFactor(const TReplayGain& gain, TGainMode mode);
