#pragma once

#include <sndfile.h>

#include <QString>
#include <cstdint>

// A sine tone for fixtures. Each channel has its own level, so a swapped or lost channel shows.
struct TTone {
  double Frequency = 440;
  std::int64_t LengthMs = 1000;
  int SampleRate = 44100;
  int Channels = 2;
  int Format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;  // a libsndfile major format | subtype
  double Amplitude = 0.5;                        // of the first channel

  std::int64_t Frames() const { return LengthMs * SampleRate / 1000; }
};

// The value written for `frame` of `channel`.
float ToneSample(const TTone& tone, std::int64_t frame, int channel);

// Writes the tone to `path` block by block and returns the path; throws std::runtime_error
// with libsndfile's reason when it refuses the format or the file.
QString WriteTone(const QString& path, const TTone& tone);
