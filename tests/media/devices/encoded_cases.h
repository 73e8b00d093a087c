#pragma once

#include <QDir>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "tests/support/tone_writer.h"

// The common types the media device adds, each as the ffmpeg encoders write a tone of it:
// for the decoder suite and the one on a real sound server.
struct TEncodedCase {
  const char* Name;
  const char* FileName;
  QStringList Encoder;
  int SampleRate;
  int Channels;
  // Lossless codecs give back the 16-bit samples written; lossy ones are checked by level.
  bool Lossless;
  // How far the decoded sound and the stated length may be off the tone: MPEG-4 ends the
  // sound where it states, other lossy containers keep up to a frame of padding (the WMA
  // encoder drops its last part frame instead), a stream with no index states a length from
  // its bit rate, and CAF counts whole packets (ALAC: 4096 frames).
  std::int64_t DecodedToleranceMs;
  std::int64_t LengthToleranceMs;

  TTone Tone(std::int64_t lengthMs) const;
  // Writes the case's tone of `lengthMs` into `folder`; its path.
  QString Write(const QDir& folder, std::int64_t lengthMs) const;
};

const std::vector<TEncodedCase>& EncodedCases();
