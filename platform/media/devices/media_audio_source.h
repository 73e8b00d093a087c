#pragma once

#include <QByteArray>
#include <memory>
#include <vector>

#include "platform/media/devices/av_audio_stream.h"
#include "platform/media/devices/media_file.h"
#include "platform/media/source/media_source.h"

// The media device: the types libsndfile and libmpg123 do not read (MPEG-4 and AAC, ALAC,
// Windows Media, Matroska and WebM, Monkey's Audio, WavPack, AC-3, DTS, ...), on FFmpeg's
// libraries, streamed one decoded frame at a time.
class TMediaAudioSource : public TMediaSource {
 public:
  // Throws EMCIDeviceError when no audio stream in the file decodes.
  TMediaAudioSource(TFileHandle file, const QString& path);

  TFormat Format() const override { return format_; }
  std::int64_t LengthMs() const override { return lengthMs_; }
  std::int64_t Read(float* interleaved, std::int64_t frames) override;
  // Reads the file again from its start: the same samples as the first time, whatever a
  // format's seeking would give.
  void Rewind() override;

 private:
  // A pass from the file's start; nullptr when no frame of it decodes.
  std::unique_ptr<TAvAudioStream> Begin();

  TFileHandle file_;  // FFmpeg reads through it and leaves closing to us
  QByteArray name_;
  std::unique_ptr<TAvAudioStream> stream_;  // nullptr once the pass has ended
  TFormat format_;
  std::int64_t lengthMs_ = 0;
  std::vector<float> frame_;  // the decoded frame being read out
  std::size_t taken_ = 0;     // samples of it read out
};

class TMediaDevices;

// The device's opener in the device table (it needs nothing the devices share).
std::unique_ptr<TMediaSource> OpenMediaAudio(const QString& path, const TMediaDevices&);

// Loading FFmpeg's libraries takes about 40 ms, on the first open of a file of theirs: the
// first call loads them on a thread of its own, so that open does not lengthen the gap before
// it. Returns at once; the thread is joined when the program ends.
void PrepareMediaAudio(const TMediaDevices&);
