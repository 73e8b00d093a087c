#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/media/source/media_source.h"

// One play's decoding, ahead of the sound out, on a thread of its own: the source is read in
// small blocks into a ring of at most kRingMs, and the output takes frames from the ring
// without ever waiting on the disk or the synthesizer. Stopping never waits on a read either:
// a thread still inside one finishes it by itself and then lets go of the source.
class TDecoder {
 public:
  static constexpr int kRingMs = 300;
  static constexpr int kBlockMs = 20;

  // Where the play begins: after `primer`, frames decoded from the source's start already,
  // which are taken first (an empty primer means the source has nothing, and the decoder is
  // finished from the start); where the source stands; back at its start; or `atMs` after it.
  enum class TFrom { Primer, Here, Start, At };

  // The thread holds `turn` while it reads `source`, so two decoders of one source take turns;
  // the move to where the play begins is made there too.
  TDecoder(std::shared_ptr<TMediaSource> source, std::shared_ptr<std::mutex> turn, TFrom from,
           std::vector<float> primer = {}, std::int64_t atMs = 0);
  ~TDecoder();  // Stop()
  TDecoder(const TDecoder&) = delete;
  TDecoder& operator=(const TDecoder&) = delete;

  // Copies up to `frames` interleaved frames that are ready now; never waits. 0 when none is
  // ready yet (an underrun) or the end has come (Finished() tells which).
  std::int64_t Take(float* interleaved, std::int64_t frames);
  // The same, but waits until `frames` are ready or the end has come: for a clock that must
  // not underrun, such as a test's.
  std::int64_t TakeWaiting(float* interleaved, std::int64_t frames);
  // The source has no frame left and every decoded frame was taken.
  bool Finished() const;

  // Runs on the decoder's thread whenever frames come after a Take found too few, and at the
  // end. Replacing or clearing it waits for a call under way, so it must not be done while
  // holding a lock that `onReady` takes.
  void SetOnReady(std::function<void()> onReady);
  // Clears OnReady and lets the thread go; returns at once.
  void Stop();

  // Waits at most `milliseconds` for every decoder thread to end; whether they all did.
  static bool WaitForAll(int milliseconds);

 private:
  struct TShared;
  std::shared_ptr<TShared> shared_;
};

// The first block of a freshly opened source, read on the caller's thread.
std::vector<float> ReadPrimer(TMediaSource& source);
