#pragma once

#include <QByteArray>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/media/source/media_source.h"

struct AVChannelLayout;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVInputFormat;
struct AVIOContext;
struct AVPacket;
struct SwrContext;
struct TAvLibrary;

// One pass over the sound of a file through FFmpeg's libraries: its audio stream demuxed,
// decoded and converted frame by frame to interleaved float at the first frame's rate, mono
// or stereo (more channels are mixed down to stereo). Only the file's own descriptor is read:
// nothing a file names (other files, addresses) is ever opened.
class TAvAudioStream {
 public:
  // Reads `descriptor` from its start; `name` is the file's name, whose extension picks the
  // demuxer tried first. nullptr when no audio stream opens or its first frame does not decode.
  static std::unique_ptr<TAvAudioStream> Open(const TAvLibrary& av, int descriptor,
                                              const QByteArray& name);
  ~TAvAudioStream();
  TAvAudioStream(const TAvAudioStream&) = delete;
  TAvAudioStream& operator=(const TAvAudioStream&) = delete;

  // The first frame's.
  TMediaSource::TFormat Format() const { return format_; }
  // What the container states, or estimates from the bit rate; 0 when it says nothing.
  std::int64_t LengthMs() const;
  // Decodes the next frame into `samples`, replacing what they held; false at the end. Damaged
  // packets are skipped; a read error ends the pass.
  bool Next(std::vector<float>& samples);

 private:
  TAvAudioStream(const TAvLibrary& av, int descriptor) : av_(av), descriptor_(descriptor) {}
  // With `probe` every demuxer looks at the file; without it only the one its name gives.
  bool Start(const QByteArray& name, bool probe);
  bool OpenDemuxer(const AVInputFormat* format, const QByteArray& name);
  const AVInputFormat* DemuxerNamedBy(const QByteArray& name) const;
  // Whether the headers leave the stream's codec, format or length to be found by reading on.
  bool NeedsStreamInfo() const;
  bool OpenDecoder();
  // Hands the decoder the next packet of the stream, or the end when there is none.
  void SendNextPacket();
  bool Convert(std::vector<float>& samples);
  void CutAtTheStatedEnd(std::vector<float>& samples);
  bool ConverterFits() const;

  const TAvLibrary& av_;
  int descriptor_;
  AVIOContext* io_ = nullptr;
  AVFormatContext* demuxer_ = nullptr;
  AVCodecContext* codec_ = nullptr;
  AVPacket* packet_ = nullptr;
  AVFrame* frame_ = nullptr;
  SwrContext* converter_ = nullptr;
  AVChannelLayout* convertedFrom_ = nullptr;  // owned: the frames' layout the converter takes
  int convertedRate_ = 0;
  int convertedSampleFormat_ = -1;
  int streamIndex_ = -1;
  bool draining_ = false;
  bool atStatedEnd_ = false;
  TMediaSource::TFormat format_{0, 0};
  std::vector<float> first_;  // the first frame, decoded by Open, until Next gives it
};
