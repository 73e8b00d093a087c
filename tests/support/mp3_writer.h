#pragma once

#include <QString>

#include "tests/support/tone_writer.h"

// Writes the tone as a constant-bit-rate MP3 through libmp3lame (tone.Format is not used).
// Without a length header the file holds nothing but audio frames, as many encoders write
// it; with one, the first frame is LAME's Info frame giving the exact length. Returns the
// path; throws std::runtime_error when the encoder or the file refuses.
QString WriteMp3(const QString& path, const TTone& tone, bool lengthHeader = false);
