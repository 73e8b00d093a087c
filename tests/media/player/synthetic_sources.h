#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/media/source/media_source.h"

// Sources made in the test, so every frame that reaches an output can be checked.

// Frame f, channel c holds a counting value (unique within 2^22 frames, exact in a float).
float RampSample(std::int64_t frame, int channel, int channels);
// The interleaved samples of frames [first, first + count).
std::vector<float> RampSamples(std::int64_t first, std::int64_t count, int channels);

class TRampSource : public TMediaSource {
 public:
  // `frames` frames; a Read hands out at most `maxBlock` frames, as decoders do.
  TRampSource(TFormat format, std::int64_t frames, std::int64_t maxBlock = 1 << 30);

  TFormat Format() const override { return format_; }
  std::int64_t LengthMs() const override;
  std::int64_t Read(float* interleaved, std::int64_t frames) override;
  void Rewind() override { position_ = 0; }

  // The most frames any Read asked for.
  std::int64_t LargestRequest() const { return largestRequest_; }

 private:
  TFormat format_;
  std::int64_t frames_;
  std::int64_t maxBlock_;
  std::int64_t largestRequest_ = 0;
  std::int64_t position_ = 0;
};

// A sine tone of `hertz` at `amplitude` on every channel.
class TToneSource : public TMediaSource {
 public:
  TToneSource(TFormat format, double hertz, std::int64_t milliseconds, float amplitude = 0.5f);

  TFormat Format() const override { return format_; }
  std::int64_t LengthMs() const override { return milliseconds_; }
  std::int64_t Read(float* interleaved, std::int64_t frames) override;
  void Rewind() override { position_ = 0; }

 private:
  TFormat format_;
  double hertz_;
  std::int64_t milliseconds_;
  std::int64_t frames_;
  float amplitude_;
  std::int64_t position_ = 0;
};

// Another source whose first read at or past `atFrame` blocks for `stallMs` first, as a disk
// or network share that hangs does. The stall is shared: a test watches it from its own thread,
// and every source made with the same one stalls only once between them.
class TStallingSource : public TMediaSource {
 public:
  struct TStall {
    std::atomic<bool> started = false;
    std::atomic<bool> over = false;
    bool Underway() const { return started && !over; }
  };

  TStallingSource(std::unique_ptr<TMediaSource> inner, std::int64_t atFrame, int stallMs,
                  std::shared_ptr<TStall> stall);

  TFormat Format() const override { return inner_->Format(); }
  std::int64_t LengthMs() const override { return inner_->LengthMs(); }
  std::int64_t Read(float* interleaved, std::int64_t frames) override;
  void Rewind() override;

 private:
  std::unique_ptr<TMediaSource> inner_;
  std::int64_t atFrame_;
  int stallMs_;
  std::shared_ptr<TStall> stall_;
  std::int64_t position_ = 0;
};

// A 440 Hz tone of `toneMs` whose read at `stallAtMs` hangs for `stallMs`, on `stall`.
std::unique_ptr<TMediaSource> StallingTone(TMediaSource::TFormat format, std::int64_t toneMs,
                                           std::int64_t stallAtMs, int stallMs,
                                           std::shared_ptr<TStallingSource::TStall> stall);

// Holds the opens of the files a test names, as a share that stops answering holds them, until
// the test lets them through. Shared between the test and the opener's thread.
class TOpenGate {
 public:
  void Hold(const QString& path);
  void Release(const QString& path);
  void ReleaseAll();
  // On the opener's thread: waits while `path` is held.
  void Pass(const QString& path);
  // Whether an open of `path` is waiting at the gate now.
  bool Waiting(const QString& path) const;
  // Runs `then` once, from the message loop, as soon as an open of `path` waits at the gate:
  // while the handler that asked for the open waits for it.
  void OnceWaiting(const QString& path, QObject& context, std::function<void()> then);

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  QSet<QString> held_;
  QSet<QString> waiting_;
};

// An opener that passes `gate` first, then opens with `open`. The gate lives as long as an open
// still under way, which may outlast the test that gave up on it.
template <class Open>
auto GatedOpener(std::shared_ptr<TOpenGate> gate, Open open) {
  return [gate = std::move(gate), open](const QString& path) {
    gate->Pass(path);
    return open(path);
  };
}
