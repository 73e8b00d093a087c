#include "platform/media/test_output.h"

#include "platform/media/decoder.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace {

constexpr std::uint64_t kChecksumPrime = 1099511628211ull;

}  // namespace

std::uint64_t TTestAudioOutput::ChecksumOf(const float* samples, std::size_t count,
                                           std::uint64_t checksum) {
  for (std::size_t i = 0; i < count; ++i) {
    checksum ^= std::bit_cast<std::uint32_t>(samples[i]);
    checksum *= kChecksumPrime;
  }
  return checksum;
}

TTestAudioOutput::TTestAudioOutput(TTestAudioSink& sink) : sink_(sink) {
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
  decoder_ = &decoder;
  onEnd_ = std::move(onEnd);
  paused_ = false;
  sourceEnded_ = false;
  buffer_.clear();
  clockRemainder_ = 0;
  Fill();
  EndIfDone();
  return true;
}

void TTestAudioOutput::Pause() {
  paused_ = true;
}

void TTestAudioOutput::Resume() {
  paused_ = false;
}

void TTestAudioOutput::Stop() {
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

void TTestAudioOutput::EndIfDone() {
  if (onEnd_ && sourceEnded_ && buffer_.empty()) End(TAudioEnd::Heard, QString());
}

void TTestAudioOutput::End(TAudioEnd end, const QString& message) {
  // The handler is taken first: a play reports its end once.
  TEndHandler onEnd = std::exchange(onEnd_, nullptr);
  decoder_ = nullptr;
  paused_ = false;
  onEnd(end, message);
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

void TTestAudioSink::Register(TTestAudioOutput* output) {
  outputs_.push_back(output);
}

void TTestAudioSink::Unregister(TTestAudioOutput* output) {
  std::erase(outputs_, output);
}
