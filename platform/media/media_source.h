#pragma once

#include <QString>
#include <cstdint>
#include <memory>

// The sound of one opened file, decoded block by block on demand.
// Read and Rewind run on the output's thread; Format and LengthMs on any thread.
class TMediaSource {
 public:
  struct TFormat {
    int SampleRate = 44100;
    int Channels = 2;
  };

  virtual ~TMediaSource() = default;
  virtual TFormat Format() const = 0;
  // Total length in milliseconds.
  virtual std::int64_t LengthMs() const = 0;
  // Decodes up to `frames` interleaved float frames; 0 means the end (or a read error).
  virtual std::int64_t Read(float* interleaved, std::int64_t frames) = 0;
  // Back to the first frame.
  virtual void Rewind() = 0;
};

// Opens `path` on the device that handles its extension (wave audio, sequencer, media or module).
// Throws EMCIDeviceError with a clear message when no device handles the type, the file is
// missing or unreadable, not valid for its type, or no General MIDI soundfont is installed.
std::unique_ptr<TMediaSource> OpenMediaSource(const QString& path);
