#pragma once

#include <sndfile.h>

#include <memory>

#include "platform/media/devices/media_file.h"
#include "platform/media/source/media_source.h"

class TMediaDevices;

// The wave audio device: any file the installed libsndfile decodes, streamed block by block.
class TWaveAudioSource : public TMediaSource {
 public:
  // Throws EMCIDeviceError when libsndfile does not recognise the file.
  TWaveAudioSource(TFileHandle file, const QString& path);
  ~TWaveAudioSource() override;

  TFormat Format() const override { return format_; }
  std::int64_t LengthMs() const override { return lengthMs_; }
  std::int64_t Read(float* interleaved, std::int64_t frames) override;
  void Rewind() override;
  void Seek(std::int64_t ms) override;

 private:
  TFileHandle file_;  // libsndfile reads through it and leaves closing to us
  SNDFILE* sound_ = nullptr;
  TFormat format_;
  std::int64_t lengthMs_ = 0;
};

// The device's opener in the device table (it needs nothing the devices share).
std::unique_ptr<TMediaSource> OpenWaveAudio(const QString& path, const TMediaDevices&);
