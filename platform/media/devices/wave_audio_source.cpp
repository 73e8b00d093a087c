#include "platform/media/devices/wave_audio_source.h"

#include <vector>

#include "platform/media/devices/device_errors.h"

namespace {

// A file that says it holds frames, of which not even the first decodes (real headers over
// damaged data), is no file of its type: played, it would end at once and count as heard.
bool FirstFrameDecodes(SNDFILE* sound, const SF_INFO& info) {
  if (info.frames == 0) return true;  // empty as it says
  std::vector<float> frame(static_cast<std::size_t>(info.channels));
  const bool decodes = sf_readf_float(sound, frame.data(), 1) == 1;
  return decodes && sf_seek(sound, 0, SEEK_SET) == 0;
}

}  // namespace

TWaveAudioSource::TWaveAudioSource(TFileHandle file, const QString& path) : file_(std::move(file)) {
  SF_INFO info{};
  sound_ = sf_open_fd(file_.Descriptor(), SFM_READ, &info, SF_FALSE);
  if (sound_ == nullptr) throw NotValidFile(path);
  if (!FirstFrameDecodes(sound_, info)) {
    sf_close(sound_);
    throw NotValidFile(path);
  }
  format_ = {info.samplerate, info.channels};
  // The frame count is the container's claim (an estimate for MP3); Read goes by what decodes.
  // A cut Ogg stream claims the largest count there is: its length is not known.
  if (info.frames > 0 && info.frames < SF_COUNT_MAX && info.samplerate > 0) {
    lengthMs_ =
        static_cast<std::int64_t>(static_cast<long double>(info.frames) * 1000 / info.samplerate);
  }
}

TWaveAudioSource::~TWaveAudioSource() {
  sf_close(sound_);
}

std::int64_t TWaveAudioSource::Read(float* interleaved, std::int64_t frames) {
  const sf_count_t got = sf_readf_float(sound_, interleaved, frames);
  return got > 0 ? got : 0;
}

void TWaveAudioSource::Rewind() {
  sf_seek(sound_, 0, SEEK_SET);
}

// A file whose frames libsndfile cannot count (a cut Ogg stream) is read up to the place.
void TWaveAudioSource::Seek(std::int64_t ms) {
  const sf_count_t frame = ms * format_.SampleRate / 1000;
  if (lengthMs_ > 0 && sf_seek(sound_, frame, SEEK_SET) >= 0) return;
  if (lengthMs_ > 0 && ms >= lengthMs_) {
    sf_seek(sound_, 0, SEEK_END);
    return;
  }
  TMediaSource::Seek(ms);
}

std::unique_ptr<TMediaSource> OpenWaveAudio(const QString& path, const TMediaDevices&) {
  return std::make_unique<TWaveAudioSource>(OpenRegularFile(path), path);
}
