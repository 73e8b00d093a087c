#include "platform/media/player/replay_gain.h"

#include <algorithm>
#include <cmath>

double GainFactor(const TReplayGain& gain, TGainMode mode) {
  const bool album = mode == TGainMode::Album && gain.AlbumGainDb;
  const std::optional<double>& gainDb = album ? gain.AlbumGainDb : gain.TrackGainDb;
  const std::optional<double>& peak = album ? gain.AlbumPeak : gain.TrackPeak;
  if (mode == TGainMode::Off || !gainDb) return 1.0;
  const double factor = std::pow(10.0, *gainDb / 20.0);
  return peak ? std::min(factor, 1.0 / *peak) : factor;
}
