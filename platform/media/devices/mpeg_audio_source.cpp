#include "platform/media/devices/mpeg_audio_source.h"

#include <mpg123.h>

#include "platform/media/devices/device_errors.h"

namespace {

// Every rate, mono or stereo, as floats: the first frame decides, and Lock keeps it so.
void AllowFloatOutput(mpg123_handle* decoder) {
  mpg123_format_none(decoder);
  const long* rates = nullptr;
  size_t count = 0;
  mpg123_rates(&rates, &count);
  for (size_t i = 0; i < count; ++i) {
    mpg123_format(decoder, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
  }
}

// A stream that changes its rate or channels later is converted to the first frame's format.
void Lock(mpg123_handle* decoder, long rate, int channels) {
  mpg123_format_none(decoder);
  mpg123_format(decoder, rate, channels == 1 ? MPG123_MONO : MPG123_STEREO, MPG123_ENC_FLOAT_32);
}

}  // namespace

TMpegAudioSource::TMpegAudioSource(TFileHandle file, const QString& path) : file_(std::move(file)) {
  decoder_ = mpg123_new(nullptr, nullptr);
  if (decoder_ == nullptr) throw NotValidFile(path);
  mpg123_param(decoder_, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
  AllowFloatOutput(decoder_);
  long rate = 0;
  int channels = 0;
  int encoding = 0;
  if (mpg123_open_fd(decoder_, file_.Descriptor()) != MPG123_OK ||
      mpg123_getformat(decoder_, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 ||
      channels <= 0) {
    mpg123_delete(decoder_);
    throw NotValidFile(path);
  }
  Lock(decoder_, rate, channels);
  format_ = {static_cast<int>(rate), channels};
  // The scan reads the frame headers once, so a file without a length header has one too.
  mpg123_scan(decoder_);
  const off_t frames = mpg123_length(decoder_);
  if (frames > 0) lengthMs_ = static_cast<std::int64_t>(frames) * 1000 / rate;
}

TMpegAudioSource::~TMpegAudioSource() {
  mpg123_close(decoder_);
  mpg123_delete(decoder_);
}

std::int64_t TMpegAudioSource::Read(float* interleaved, std::int64_t frames) {
  const size_t frameBytes = sizeof(float) * static_cast<size_t>(format_.Channels);
  size_t done = 0;
  int result = MPG123_NEW_FORMAT;
  // A format message comes with no samples; the next call decodes.
  while (result == MPG123_NEW_FORMAT && done == 0) {
    result = mpg123_read(decoder_, interleaved, static_cast<size_t>(frames) * frameBytes, &done);
  }
  return static_cast<std::int64_t>(done / frameBytes);
}

void TMpegAudioSource::Rewind() {
  mpg123_seek(decoder_, 0, SEEK_SET);
}

void TMpegAudioSource::Seek(std::int64_t ms) {
  if (mpg123_seek(decoder_, static_cast<off_t>(ms * format_.SampleRate / 1000), SEEK_SET) < 0) {
    TMediaSource::Seek(ms);
  }
}

std::unique_ptr<TMediaSource> OpenMpegAudio(const QString& path, const TMediaDevices&) {
  return std::make_unique<TMpegAudioSource>(OpenRegularFile(path), path);
}
