#include "platform/media/player/gained_source.h"

#include <algorithm>
#include <utility>

namespace {

class TGainedSource : public TMediaSource {
 public:
  TGainedSource(std::unique_ptr<TMediaSource> source, float factor)
      : source_(std::move(source)), channels_(source_->Format().Channels), factor_(factor) {}

  TFormat Format() const override { return source_->Format(); }
  std::int64_t LengthMs() const override { return source_->LengthMs(); }
  std::int64_t Read(float* interleaved, std::int64_t frames) override {
    const std::int64_t got = source_->Read(interleaved, frames);
    if (got > 0) {
      float* const end = interleaved + got * channels_;
      std::transform(interleaved, end, interleaved,
                     [factor = factor_](float sample) { return sample * factor; });
    }
    return got;
  }
  void Rewind() override { source_->Rewind(); }

 private:
  std::unique_ptr<TMediaSource> source_;
  const int channels_;
  const float factor_;
};

}  // namespace

std::unique_ptr<TMediaSource> WithGain(std::unique_ptr<TMediaSource> source, double factor) {
  if (factor == 1.0) return source;
  return std::make_unique<TGainedSource>(std::move(source), static_cast<float>(factor));
}
