#include "platform/media/test_output/test_output.h"

#include "platform/media/player/decoder.h"

#include <algorithm>
#include <bit>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace {

constexpr std::uint64_t kChecksumPrime = 1099511628211ull;

}  // namespace

// The thread an output's reports come from, one after another in the order they were given.
class TTestAudioOutput::TReportThread {
 public:
  TReportThread() : thread_([this] { Run(); }) {}

  ~TReportThread() {
    {
      const std::lock_guard lock(mutex_);
      queue_.clear();
      quit_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }

  // Returns at once, or (awaited) once the report has been made.
  void Report(std::function<void()> report, TReport how) {
    std::unique_lock lock(mutex_);
    queue_.push_back(std::move(report));
    changed_.notify_all();
    if (how == TReport::Awaited) changed_.wait(lock, [this] { return Idle(); });
  }

  // Reports not made yet are dropped; one under way is waited for.
  void Drop() {
    std::unique_lock lock(mutex_);
    queue_.clear();
    changed_.wait(lock, [this] { return Idle(); });
  }

 private:
  bool Idle() const { return queue_.empty() && !busy_; }

  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return quit_ || !queue_.empty(); });
      if (quit_) return;
      std::function<void()> report = std::move(queue_.front());
      queue_.pop_front();
      busy_ = true;
      lock.unlock();
      report();
      lock.lock();
      busy_ = false;
      changed_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> queue_;
  bool busy_ = false;
  bool quit_ = false;
  std::thread thread_;  // last: it starts once the rest is there
};

std::uint64_t TTestAudioOutput::ChecksumOf(const float* samples, std::size_t count,
                                           std::uint64_t checksum) {
  for (std::size_t i = 0; i < count; ++i) {
    checksum ^= std::bit_cast<std::uint32_t>(samples[i]);
    checksum *= kChecksumPrime;
  }
  return checksum;
}

TTestAudioOutput::TTestAudioOutput(TTestAudioSink& sink) : sink_(sink) {
  if (sink_.ReportsOnOwnThread()) reports_ = std::make_unique<TReportThread>();
  sink_.Register(this);
}

TTestAudioOutput::~TTestAudioOutput() {
  sink_.Unregister(this);
}

void TTestAudioOutput::Open(const TMediaSource::TFormat& format) {
  if (!sink_.Unreachable().isEmpty()) throw NoSoundOutput(sink_.Unreachable());
  format_ = format;
  ++sink_.openedCount_;
}

bool TTestAudioOutput::Start(TDecoder& decoder, TEndHandler onEnd) {
  if (broken_) return false;
  ++startCount_;
  heardBeforePlay_ = heardFrames_;
  decoder_ = &decoder;
  onEnd_ = std::move(onEnd);
  paused_ = false;
  sourceEnded_ = false;
  buffer_.clear();
  clockRemainder_ = 0;
  Fill();
  EndIfDone(TReport::Awaited);
  return true;
}

void TTestAudioOutput::Pause() {
  if (!std::exchange(endAtNextPause_, false)) {
    paused_ = true;
    return;
  }
  // The rest is heard as the pause comes: the play ends before the pause is done.
  while (onEnd_ && !(sourceEnded_ && buffer_.empty())) {
    Hear(BufferedFrames());
    Fill();
  }
  EndIfDone(TReport::Awaited);
}

void TTestAudioOutput::Resume() {
  paused_ = false;
}

void TTestAudioOutput::Stop() {
  onVolumeChanged_ = nullptr;
  if (reports_) reports_->Drop();
  decoder_ = nullptr;
  onEnd_ = nullptr;
  paused_ = false;
  buffer_.clear();
}

void TTestAudioOutput::Advance(std::int64_t milliseconds) {
  if (!Playing()) return;
  clockRemainder_ += milliseconds * format_.SampleRate;
  std::int64_t due = clockRemainder_ / 1000;
  clockRemainder_ %= 1000;
  while (due > 0 && !buffer_.empty()) {
    const std::int64_t frames = std::min(due, BufferedFrames());
    Hear(frames);
    due -= frames;
    Fill();
  }
  EndIfDone();
}

void TTestAudioOutput::RunToEnd() {
  while (Playing()) Advance(kBufferMs);
}

bool TTestAudioOutput::Reachable() {
  return sink_.Unreachable().isEmpty();
}

void TTestAudioOutput::ChangeVolume(double volume) {
  volume_ = volume;
  if (onVolumeChanged_) onVolumeChanged_();
}

std::int64_t TTestAudioOutput::PlayedMs() {
  return (heardFrames_ - heardBeforePlay_) * 1000 / format_.SampleRate;
}

void TTestAudioOutput::Fail(const QString& message) {
  broken_ = true;
  buffer_.clear();
  if (onEnd_) End(TAudioEnd::Failed, message);
}

std::int64_t TTestAudioOutput::BufferedFrames() const {
  return static_cast<std::int64_t>(buffer_.size()) / format_.Channels;
}

// Keeps the buffer full, as a real output keeps the server's buffer full ahead of the clock.
void TTestAudioOutput::Fill() {
  const std::int64_t capacity = std::int64_t{format_.SampleRate} * kBufferMs / 1000;
  while (!sourceEnded_ && BufferedFrames() < capacity) {
    const std::int64_t wanted = capacity - BufferedFrames();
    const std::size_t at = buffer_.size();
    buffer_.resize(at + static_cast<std::size_t>(wanted * format_.Channels));
    const std::int64_t got = decoder_->TakeWaiting(buffer_.data() + at, wanted);
    buffer_.resize(at + static_cast<std::size_t>(got * format_.Channels));
    sourceEnded_ = got == 0;
  }
}

void TTestAudioOutput::Hear(std::int64_t frames) {
  const auto count = static_cast<std::size_t>(frames * format_.Channels);
  heardChecksum_ = ChecksumOf(buffer_.data(), count, heardChecksum_);
  heardFrames_ += frames;
  if (sink_.KeepFrames())
    heardSamples_.insert(heardSamples_.end(), buffer_.begin(), buffer_.begin() + count);
  buffer_.erase(buffer_.begin(), buffer_.begin() + count);
}

void TTestAudioOutput::EndIfDone(TReport report) {
  if (onEnd_ && sourceEnded_ && buffer_.empty()) End(TAudioEnd::Heard, QString(), report);
}

void TTestAudioOutput::End(TAudioEnd end, const QString& message, TReport report) {
  // The handler is taken first: a play reports its end once.
  TEndHandler onEnd = std::exchange(onEnd_, nullptr);
  decoder_ = nullptr;
  paused_ = false;
  if (!reports_) {
    onEnd(end, message);
    return;
  }
  reports_->Report([onEnd = std::move(onEnd), end, message] { onEnd(end, message); }, report);
}

TAudioOutputFactory TTestAudioSink::Outputs() {
  return [this] { return std::make_unique<TTestAudioOutput>(*this); };
}

TMediaBackend TTestAudioSink::Backend(TSourceOpener openSource) {
  return {std::move(openSource), Outputs()};
}

void TTestAudioSink::Advance(std::int64_t milliseconds) {
  if (auto* output = Output()) output->Advance(milliseconds);
}

void TTestAudioSink::RunToEnd() {
  if (auto* output = Output()) output->RunToEnd();
}

TTestAudioOutput* TTestAudioSink::Output() const {
  const std::lock_guard lock(outputsMutex_);
  return outputs_.empty() ? nullptr : outputs_.back();
}

int TTestAudioSink::LiveOutputs() const {
  const std::lock_guard lock(outputsMutex_);
  return static_cast<int>(outputs_.size());
}

void TTestAudioSink::Register(TTestAudioOutput* output) {
  const std::lock_guard lock(outputsMutex_);
  outputs_.push_back(output);
}

void TTestAudioSink::Unregister(TTestAudioOutput* output) {
  const std::lock_guard lock(outputsMutex_);
  std::erase(outputs_, output);
}
