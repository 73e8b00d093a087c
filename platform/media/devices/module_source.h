#pragma once

#include <memory>

#include "platform/media/source/media_source.h"

struct openmpt_module;

// The module device: tracker modules (MOD, S3M, XM, IT and the others libopenmpt reads),
// rendered as stereo float. A module plays its song once and ends, even when the song loops
// back on itself.
class TModuleSource : public TMediaSource {
 public:
  static constexpr int kSampleRate = 48000;

  // Takes the module's whole file; throws EMCIDeviceError when libopenmpt does not read it.
  TModuleSource(const QByteArray& file, const QString& path);
  ~TModuleSource() override;
  TModuleSource(const TModuleSource&) = delete;
  TModuleSource& operator=(const TModuleSource&) = delete;

  TFormat Format() const override { return {kSampleRate, 2}; }
  std::int64_t LengthMs() const override { return lengthMs_; }
  std::int64_t Read(float* interleaved, std::int64_t frames) override;
  void Rewind() override;

 private:
  openmpt_module* module_ = nullptr;
  std::int64_t lengthMs_ = 0;
};

class TMediaDevices;

// The device's opener in the device table (it needs nothing the devices share).
std::unique_ptr<TMediaSource> OpenModule(const QString& path, const TMediaDevices&);

// libopenmpt builds its resampling tables when it first looks at a file, about 20 ms: the
// first call does that on a thread of its own, so the first module's open does not lengthen
// the gap before it. Returns at once; the thread is joined when the program ends.
void PrepareModules(const TMediaDevices&);
