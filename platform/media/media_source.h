#pragma once

#include <QString>
#include <cstdint>
#include <functional>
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

// How files open as sources; throws EMCIDeviceError when `path` cannot be played.
using TSourceOpener = std::function<std::unique_ptr<TMediaSource>(const QString& path)>;
