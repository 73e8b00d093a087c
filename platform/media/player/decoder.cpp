#include "platform/media/player/decoder.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace {

constexpr int kPrimerMs = 40;

std::int64_t FramesFor(const TMediaSource& source, int milliseconds) {
  return std::int64_t{source.Format().SampleRate} * milliseconds / 1000;
}

// The decoder threads still running, so shutdown can wait for them.
struct TRunning {
  std::mutex mutex;
  std::condition_variable ended;
  int count = 0;
};

// Never destroyed: a decoder thread still finishing a read when the process exits (it is
// detached) must not meet a destroyed mutex.
TRunning& Threads() {
  static auto* running = new TRunning;
  return *running;
}

}  // namespace

struct TDecoder::TShared {
  TShared(std::shared_ptr<TMediaSource> playing, std::shared_ptr<std::mutex> turn,
          std::vector<float> primer)
      : source(std::move(playing)),
        reading(std::move(turn)),
        channels(source->Format().Channels),
        blockFrames(std::max<std::int64_t>(1, FramesFor(*source, kBlockMs))),
        ring(std::max<std::size_t>(static_cast<std::size_t>(FramesFor(*source, kRingMs) * channels),
                                   primer.size())),
        size(primer.size()) {
    std::copy(primer.begin(), primer.end(), ring.begin());
  }

  // With `mutex` held.
  std::size_t Free() const { return ring.size() - size; }
  void Put(const float* samples, std::size_t count);
  std::int64_t Get(float* interleaved, std::int64_t frames);

  void Run(TFrom from, std::int64_t atMs);
  void CallOnReady();

  std::shared_ptr<TMediaSource> source;
  std::shared_ptr<std::mutex> reading;
  const int channels;
  const std::int64_t blockFrames;

  std::mutex mutex;
  std::condition_variable changed;
  std::vector<float> ring;
  std::size_t head = 0;  // the oldest sample
  std::size_t size = 0;  // samples in the ring
  bool sourceEnded = false;
  bool hungry = false;  // a Take came up short
  bool stop = false;
  bool inRead = false;  // the thread is using the source

  std::mutex callbackMutex;  // held while OnReady runs
  std::function<void()> onReady;
};

void TDecoder::TShared::Put(const float* samples, std::size_t count) {
  std::size_t tail = (head + size) % ring.size();
  size += count;
  while (count > 0) {
    const std::size_t run = std::min(count, ring.size() - tail);
    std::copy_n(samples, run, ring.begin() + static_cast<std::ptrdiff_t>(tail));
    samples += run;
    count -= run;
    tail = 0;
  }
}

std::int64_t TDecoder::TShared::Get(float* interleaved, std::int64_t frames) {
  const auto ready = static_cast<std::int64_t>(size) / channels;
  const std::int64_t taken = std::min(frames, ready);
  std::size_t count = static_cast<std::size_t>(taken) * channels;
  size -= count;
  while (count > 0) {
    const std::size_t run = std::min(count, ring.size() - head);
    std::copy_n(ring.begin() + static_cast<std::ptrdiff_t>(head), run, interleaved);
    interleaved += run;
    count -= run;
    head = (head + run) % ring.size();
  }
  if (taken < frames && !sourceEnded) hungry = true;
  changed.notify_all();
  return taken;
}

void TDecoder::TShared::Run(TFrom from, std::int64_t atMs) {
  const std::lock_guard turn(*reading);
  bool move = from == TFrom::Start || from == TFrom::At;
  std::vector<float> block(static_cast<std::size_t>(blockFrames * channels));
  for (;;) {
    {
      std::unique_lock lock(mutex);
      changed.wait(lock, [&] { return stop || Free() >= block.size(); });
      if (stop) return;
      inRead = true;
    }
    if (std::exchange(move, false)) {
      if (from == TFrom::Start) {
        source->Rewind();
      } else {
        source->Seek(atMs);
      }
    }
    const std::int64_t got = std::max<std::int64_t>(0, source->Read(block.data(), blockFrames));
    bool wake = false;
    {
      const std::lock_guard lock(mutex);
      inRead = false;
      if (stop) return;
      if (got == 0) {
        sourceEnded = true;
      } else {
        Put(block.data(), static_cast<std::size_t>(got * channels));
      }
      wake = std::exchange(hungry, false) || sourceEnded;
      changed.notify_all();
    }
    if (wake) CallOnReady();
    if (got == 0) return;
  }
}

void TDecoder::TShared::CallOnReady() {
  const std::lock_guard lock(callbackMutex);
  if (onReady) onReady();
}

TDecoder::TDecoder(std::shared_ptr<TMediaSource> source, std::shared_ptr<std::mutex> turn,
                   TFrom from, std::vector<float> primer, std::int64_t atMs)
    : shared_(std::make_shared<TShared>(std::move(source), std::move(turn), std::move(primer))) {
  if (from == TFrom::Primer && shared_->size == 0) {
    shared_->sourceEnded = true;
    return;
  }
  {
    const std::lock_guard lock(Threads().mutex);
    ++Threads().count;
  }
  std::thread([shared = shared_, from, atMs] {
    shared->Run(from, atMs);
    // The source goes with the thread's last hold on it, before the thread counts as ended.
    {
      const std::lock_guard lock(shared->mutex);
      shared->source.reset();
    }
    const std::lock_guard lock(Threads().mutex);
    --Threads().count;
    Threads().ended.notify_all();
  }).detach();
}

TDecoder::~TDecoder() {
  Stop();
}

std::int64_t TDecoder::Take(float* interleaved, std::int64_t frames) {
  const std::lock_guard lock(shared_->mutex);
  return shared_->Get(interleaved, frames);
}

std::int64_t TDecoder::TakeWaiting(float* interleaved, std::int64_t frames) {
  std::unique_lock lock(shared_->mutex);
  const std::size_t wanted =
      std::min(shared_->ring.size(), static_cast<std::size_t>(frames * shared_->channels));
  shared_->changed.wait(
      lock, [&] { return shared_->stop || shared_->sourceEnded || shared_->size >= wanted; });
  return shared_->Get(interleaved, frames);
}

bool TDecoder::Finished() const {
  const std::lock_guard lock(shared_->mutex);
  return shared_->sourceEnded && shared_->size == 0;
}

void TDecoder::SetOnReady(std::function<void()> onReady) {
  const std::lock_guard lock(shared_->callbackMutex);
  shared_->onReady = std::move(onReady);
}

void TDecoder::Stop() {
  SetOnReady(nullptr);
  const std::lock_guard lock(shared_->mutex);
  shared_->stop = true;
  // Between reads the source is let go of here, so it closes with the player's last hold on
  // it (a synthesizer goes back to the pool before the next file opens); a thread inside a
  // read lets go of it itself, afterwards.
  if (!shared_->inRead) shared_->source.reset();
  shared_->changed.notify_all();
}

bool TDecoder::WaitForAll(int milliseconds) {
  std::unique_lock lock(Threads().mutex);
  return Threads().ended.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                  [] { return Threads().count == 0; });
}

std::vector<float> ReadPrimer(TMediaSource& source) {
  const std::int64_t frames = FramesFor(source, kPrimerMs);
  std::vector<float> primer(static_cast<std::size_t>(frames * source.Format().Channels));
  const std::int64_t got = std::max<std::int64_t>(0, source.Read(primer.data(), frames));
  primer.resize(static_cast<std::size_t>(got * source.Format().Channels));
  return primer;
}
