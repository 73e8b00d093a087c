#pragma once

#include <cstdint>
#include <vector>

#include "platform/media/source/media_source.h"

// A source that has not ended after this much sound is taken as one that never ends: the read
// stops there, so the test fails on the length instead of hanging.
inline constexpr int kReadLimitSeconds = 60;

// Every sample a source gives, read in blocks of `blockFrames` until it reports the end.
std::vector<float> ReadToEnd(TMediaSource& source, std::int64_t blockFrames = 1000);

// The time in milliseconds just after the last sample louder than `level`; 0 for silence.
double SoundEndMs(const std::vector<float>& samples, const TMediaSource::TFormat& format,
                  float level = 1e-3f);
