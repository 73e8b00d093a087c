#include "platform/media/devices/media_audio_source.h"

#include <algorithm>
#include <thread>

#include "platform/media/devices/av_library.h"
#include "platform/media/devices/device_errors.h"
#include "platform/native_path.h"

TMediaAudioSource::TMediaAudioSource(TFileHandle file, const QString& path)
    : file_(std::move(file)), name_(EncodeFileName(LastPathComponent(path))) {
  if (AvLibrary() == nullptr) throw NoMediaLibraries(path, AvLibraryFailure());
  stream_ = Begin();
  if (!stream_) throw NotValidFile(path);
  format_ = stream_->Format();
  lengthMs_ = stream_->LengthMs();
}

std::unique_ptr<TAvAudioStream> TMediaAudioSource::Begin() {
  frame_.clear();
  taken_ = 0;
  return TAvAudioStream::Open(*AvLibrary(), file_.Descriptor(), name_);
}

std::int64_t TMediaAudioSource::Read(float* interleaved, std::int64_t frames) {
  const auto wanted = static_cast<std::size_t>(frames * format_.Channels);
  std::size_t done = 0;
  while (done < wanted && stream_) {
    if (taken_ == frame_.size()) {
      taken_ = 0;
      if (!stream_->Next(frame_)) stream_.reset();
      continue;
    }
    const std::size_t run = std::min(wanted - done, frame_.size() - taken_);
    std::copy_n(frame_.begin() + static_cast<std::ptrdiff_t>(taken_), run, interleaved + done);
    taken_ += run;
    done += run;
  }
  return static_cast<std::int64_t>(done) / format_.Channels;
}

void TMediaAudioSource::Rewind() {
  stream_ = Begin();
  // A file changed on disk into another format cannot go on in this play.
  if (stream_ && (stream_->Format().SampleRate != format_.SampleRate ||
                  stream_->Format().Channels != format_.Channels)) {
    stream_.reset();
  }
}

std::unique_ptr<TMediaSource> OpenMediaAudio(const QString& path, const TMediaDevices&) {
  return std::make_unique<TMediaAudioSource>(OpenRegularFile(path), path);
}

void PrepareMediaAudio(const TMediaDevices&) {
  static const std::jthread loading([] { AvLibrary(); });
}
