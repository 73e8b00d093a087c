#pragma once

#include <QString>
#include <optional>

#include "platform/media/player/replay_gain.h"

namespace TagLib {
class File;
}

// The gains and peaks a tagged file carries: REPLAYGAIN_* in ID3v2 TXXX frames, APE tags,
// Vorbis comments and MP4 freeform atoms; in Opus, R128_* first. A value that is damaged or
// absurd is left out.
TReplayGain ReplayGainOf(TagLib::File& file);

// A gain as taggers write it ("-6.48 dB"): within +-50 dB, else nothing.
std::optional<double> GainDbOf(const QString& text);
// A peak as taggers write it ("0.988"), 1 being full scale: above 0 and within +-50 dB of
// full scale, else nothing.
std::optional<double> PeakOf(const QString& text);
// An Opus R128 gain (a whole number of 1/256 dB, to the -23 LUFS reference), as a gain to the
// level of the other files' tags, 5 dB louder; beyond +-50 dB, nothing.
std::optional<double> R128GainDbOf(const QString& text);
