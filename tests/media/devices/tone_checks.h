#pragma once

#include <cstdint>
#include <vector>

#include "platform/media/source/media_source.h"
#include "tests/support/tone_writer.h"

// Checks of a decoded tone, shared by the decoder suites (GoogleTest failures, not results).

// Every sample within `tolerance` of the one written: for lossless codecs.
void ExpectTheToneWritten(const std::vector<float>& samples, const TTone& tone, float tolerance);
// Each channel at its own level, within a tenth: for lossy codecs.
void ExpectTheToneLevels(const std::vector<float>& samples, const TTone& tone);
// Rewinding after the end and in the middle gives `first` again; the end stays the end.
void ExpectRewindsToTheFirstFrame(TMediaSource& source, const std::vector<float>& first);
// A seek into the middle gives the frames of `whole` from there on (the count exactly), each
// within `tolerance` once `settleMs` have passed (a lossy decoder that jumps lacks the frames
// before for its first few); one past the end gives nothing; one to 0 gives `whole` again.
void ExpectSeeksToTheFramesThere(TMediaSource& source, const std::vector<float>& whole,
                                 float tolerance, int settleMs = 0);
