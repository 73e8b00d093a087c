#pragma once

#include <memory>

#include "platform/media/devices/media_file.h"
#include "platform/media/source/media_source.h"

class TMediaDevices;

struct mpg123_handle_struct;

// MP3 on the wave audio device, decoded by libmpg123: it finds the frames of a file without a
// Xing/Info length header too, and its scan gives the length such a file does not state.
class TMpegAudioSource : public TMediaSource {
 public:
  // Throws EMCIDeviceError when no MPEG audio frame is found.
  TMpegAudioSource(TFileHandle file, const QString& path);
  ~TMpegAudioSource() override;

  TFormat Format() const override { return format_; }
  std::int64_t LengthMs() const override { return lengthMs_; }
  std::int64_t Read(float* interleaved, std::int64_t frames) override;
  void Rewind() override;
  void Seek(std::int64_t ms) override;

 private:
  TFileHandle file_;  // libmpg123 reads through it and leaves closing to us
  mpg123_handle_struct* decoder_ = nullptr;
  TFormat format_;
  std::int64_t lengthMs_ = 0;
};

// The opener of MP3 in the device table (it needs nothing the devices share).
std::unique_ptr<TMediaSource> OpenMpegAudio(const QString& path, const TMediaDevices&);
