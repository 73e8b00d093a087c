#include "platform/media/devices/audible_end.h"

#include <algorithm>
#include <cmath>

TAudibleEnd::TAudibleEnd(int channels, float level, std::int64_t holdFrames)
    : channels_(channels), level_(level), holdFrames_(holdFrames) {
  held_.reserve(static_cast<std::size_t>(holdFrames * channels));
}

std::int64_t TAudibleEnd::LastLoudFrame(const float* interleaved, std::int64_t frames) const {
  // From the end backwards: in music that still sounds the first sample looked at is loud.
  for (std::int64_t sample = frames * channels_ - 1; sample >= 0; --sample) {
    if (std::fabs(interleaved[sample]) > level_) return sample / channels_;
  }
  return -1;
}

void TAudibleEnd::Count(std::int64_t frames, std::int64_t lastLoud) {
  quietFrames_ = lastLoud < 0 ? quietFrames_ + frames : frames - 1 - lastLoud;
}

void TAudibleEnd::Pass(const float* interleaved, std::int64_t frames) {
  Count(frames, LastLoudFrame(interleaved, frames));
}

void TAudibleEnd::Hold(const float* interleaved, std::int64_t frames) {
  const std::int64_t lastLoud = LastLoudFrame(interleaved, frames);
  const auto heldBefore = static_cast<std::int64_t>(held_.size()) / channels_;
  held_.insert(held_.end(), interleaved, interleaved + frames * channels_);
  if (lastLoud >= 0) clearedFrames_ = heldBefore + lastLoud + 1;
  Count(frames, lastLoud);
}

std::int64_t TAudibleEnd::TakeCleared(float* interleaved, std::int64_t frames) {
  const std::int64_t taken = std::min(frames, clearedFrames_);
  const auto end = held_.begin() + taken * channels_;
  std::copy(held_.begin(), end, interleaved);
  held_.erase(held_.begin(), end);
  clearedFrames_ -= taken;
  return taken;
}

bool TAudibleEnd::Ended() const {
  return quietFrames_ >= holdFrames_ && clearedFrames_ == 0;
}

void TAudibleEnd::Reset() {
  quietFrames_ = 0;
  held_.clear();
  clearedFrames_ = 0;
}
