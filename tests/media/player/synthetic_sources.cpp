#include "tests/media/player/synthetic_sources.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>
#include <utility>

#include "tests/support/once_when.h"

namespace {

constexpr std::int64_t kRampPeriod = std::int64_t{1} << 22;

}  // namespace

float RampSample(std::int64_t frame, int channel, int channels) {
  return static_cast<float>((frame % kRampPeriod) * channels + channel);
}

std::vector<float> RampSamples(std::int64_t first, std::int64_t count, int channels) {
  std::vector<float> samples;
  samples.reserve(static_cast<std::size_t>(count * channels));
  for (std::int64_t f = first; f < first + count; ++f) {
    for (int c = 0; c < channels; ++c) samples.push_back(RampSample(f, c, channels));
  }
  return samples;
}

TRampSource::TRampSource(TFormat format, std::int64_t frames, std::int64_t maxBlock)
    : format_(format), frames_(frames), maxBlock_(maxBlock) {}

std::int64_t TRampSource::LengthMs() const {
  return frames_ * 1000 / format_.SampleRate;
}

std::int64_t TRampSource::Read(float* interleaved, std::int64_t frames) {
  largestRequest_ = std::max(largestRequest_, frames);
  const std::int64_t count = std::min({frames, maxBlock_, frames_ - position_});
  for (std::int64_t f = 0; f < count; ++f) {
    for (int c = 0; c < format_.Channels; ++c) {
      *interleaved++ = RampSample(position_ + f, c, format_.Channels);
    }
  }
  position_ += count;
  return count;
}

TToneSource::TToneSource(TFormat format, double hertz, std::int64_t milliseconds, float amplitude)
    : format_(format),
      hertz_(hertz),
      milliseconds_(milliseconds),
      frames_(milliseconds * format.SampleRate / 1000),
      amplitude_(amplitude) {}

std::int64_t TToneSource::Read(float* interleaved, std::int64_t frames) {
  const std::int64_t count = std::min(frames, frames_ - position_);
  const double step = 2 * std::numbers::pi * hertz_ / format_.SampleRate;
  for (std::int64_t f = 0; f < count; ++f) {
    const auto value = static_cast<float>(amplitude_ * std::sin(step * double(position_ + f)));
    for (int c = 0; c < format_.Channels; ++c) *interleaved++ = value;
  }
  position_ += count;
  return count;
}

TStallingSource::TStallingSource(std::unique_ptr<TMediaSource> inner, std::int64_t atFrame,
                                 int stallMs, std::shared_ptr<TStall> stall)
    : inner_(std::move(inner)), atFrame_(atFrame), stallMs_(stallMs), stall_(std::move(stall)) {}

std::int64_t TStallingSource::Read(float* interleaved, std::int64_t frames) {
  if (position_ >= atFrame_ && !stall_->started.exchange(true)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(stallMs_));
    stall_->over = true;
  }
  const std::int64_t got = inner_->Read(interleaved, frames);
  position_ += std::max<std::int64_t>(0, got);
  return got;
}

void TStallingSource::Rewind() {
  inner_->Rewind();
  position_ = 0;
}

std::unique_ptr<TMediaSource> StallingTone(TMediaSource::TFormat format, std::int64_t toneMs,
                                           std::int64_t stallAtMs, int stallMs,
                                           std::shared_ptr<TStallingSource::TStall> stall) {
  return std::make_unique<TStallingSource>(std::make_unique<TToneSource>(format, 440, toneMs),
                                           stallAtMs * format.SampleRate / 1000, stallMs,
                                           std::move(stall));
}

void TOpenGate::Hold(const QString& path) {
  const std::lock_guard lock(mutex_);
  held_.insert(path);
}

void TOpenGate::Release(const QString& path) {
  const std::lock_guard lock(mutex_);
  held_.remove(path);
  changed_.notify_all();
}

void TOpenGate::ReleaseAll() {
  const std::lock_guard lock(mutex_);
  held_.clear();
  changed_.notify_all();
}

void TOpenGate::Pass(const QString& path) {
  std::unique_lock lock(mutex_);
  waiting_.insert(path);
  changed_.wait(lock, [&] { return !held_.contains(path); });
  waiting_.remove(path);
}

bool TOpenGate::Waiting(const QString& path) const {
  const std::lock_guard lock(mutex_);
  return waiting_.contains(path);
}

void TOpenGate::OnceWaiting(const QString& path, QObject& context, std::function<void()> then) {
  OnceWhen(
      context, [this, path] { return Waiting(path); }, std::move(then));
}
