#pragma once

#include <QString>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The sound of one opened file, decoded block by block on demand.
// A source is opened aside (off the window's thread, where a hung share holds nothing else) and
// may be destroyed on whichever thread lets go of it last. Read and Rewind run on one thread at
// a time: the open's for the first block, then each play's decoder thread, taking turns by the
// source's own lock, and so does Seek. Format and LengthMs answer on any thread without waiting.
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
  // Moves so the next Read gives the sound from `ms` after the start (nothing, past the end).
  // Here it reads again from the start and drops what comes before, which gives exactly the
  // frames a play from the start would; a device that can jump there does.
  virtual void Seek(std::int64_t ms) {
    Rewind();
    constexpr std::int64_t kSkipFrames = 4096;
    std::vector<float> skipped(static_cast<std::size_t>(kSkipFrames * Format().Channels));
    for (std::int64_t left = ms * Format().SampleRate / 1000; left > 0;) {
      const std::int64_t got = Read(skipped.data(), std::min(left, kSkipFrames));
      if (got <= 0) break;
      left -= got;
    }
  }
};

// How files open as sources, called aside; throws EMCIDeviceError when `path` cannot be played.
using TSourceOpener = std::function<std::unique_ptr<TMediaSource>(const QString& path)>;
