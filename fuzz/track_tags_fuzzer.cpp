// The tag reader on a file of any bytes, under the name of each tagged type: it returns what
// it could read and never fails, a picture it takes is within its bound, and a gain or peak
// it takes is one the player can apply.
#include <cmath>
#include <cstdlib>
#include <optional>

#include "fuzz/fuzz_file.h"
#include "platform/tags/track_tags.h"

namespace {

bool Sound(const std::optional<double>& gainDb, const std::optional<double>& peak) {
  const bool gainSound = !gainDb || (std::isfinite(*gainDb) && std::abs(*gainDb) <= 55);
  const bool peakSound = !peak || (std::isfinite(*peak) && *peak > 0);
  return gainSound && peakSound;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (const char* name :
       {"fuzz.mp3", "fuzz.flac", "fuzz.ogg", "fuzz.opus", "fuzz.m4a", "fuzz.wav", "fuzz.wv"}) {
    const QString path = WriteFuzzFile(name, data, size);
    const TTrackTags tags = ReadTrackTags(path);
    if (tags.Cover.Data.size() > kMaxCoverBytes || tags.TrackNumber < 0) std::abort();
    const TReplayGain& gain = tags.Gain;
    if (!Sound(gain.TrackGainDb, gain.TrackPeak) || !Sound(gain.AlbumGainDb, gain.AlbumPeak)) {
      std::abort();
    }
    if (!(ReadReplayGain(path) == gain)) std::abort();
  }
  return 0;
}
