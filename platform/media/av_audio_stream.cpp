#include "platform/media/av_audio_stream.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>

namespace {

constexpr int kIoBufferBytes = 32 * 1024;

int ReadFile(void* opaque, std::uint8_t* buffer, int size) {
  const int descriptor = *static_cast<int*>(opaque);
  for (;;) {
    const ssize_t got = ::read(descriptor, buffer, static_cast<size_t>(size));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return AVERROR(errno);
    return got == 0 ? AVERROR_EOF : static_cast<int>(got);
  }
}

std::int64_t SeekFile(void* opaque, std::int64_t offset, int whence) {
  const int descriptor = *static_cast<int*>(opaque);
  if (whence & AVSEEK_SIZE) {
    struct stat status {};
    return ::fstat(descriptor, &status) == 0 ? status.st_size : AVERROR(errno);
  }
  const off_t at = ::lseek(descriptor, offset, whence & ~AVSEEK_FORCE);
  return at < 0 ? AVERROR(errno) : at;
}

// Playlists and references inside a file would have FFmpeg open other files or addresses.
int RefuseOtherFiles(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
  return AVERROR(EPERM);
}

// FFmpeg reports damaged data on standard error; the player says what matters itself.
void QuietenFfmpeg() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

// The layout a frame's channels are in; a decoder that leaves the order open gets the usual
// one for its count.
AVChannelLayout LayoutOf(const AVFrame& frame) {
  AVChannelLayout layout{};
  if (frame.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC ||
      av_channel_layout_copy(&layout, &frame.ch_layout) < 0) {
    av_channel_layout_default(&layout, frame.ch_layout.nb_channels);
  }
  return layout;
}

}  // namespace

std::unique_ptr<TAvAudioStream> TAvAudioStream::Open(int descriptor, const QByteArray& name) {
  QuietenFfmpeg();
  std::unique_ptr<TAvAudioStream> stream(new TAvAudioStream(descriptor));
  if (!stream->Start(name)) return nullptr;
  return stream;
}

TAvAudioStream::~TAvAudioStream() {
  if (convertedFrom_ != nullptr) av_channel_layout_uninit(convertedFrom_);
  delete convertedFrom_;
  swr_free(&converter_);
  av_frame_free(&frame_);
  av_packet_free(&packet_);
  avcodec_free_context(&codec_);
  avformat_close_input(&demuxer_);  // leaves our own I/O context to us
  if (io_ != nullptr) av_freep(&io_->buffer);
  avio_context_free(&io_);
}

bool TAvAudioStream::Start(const QByteArray& name) {
  auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
  if (buffer == nullptr) return false;
  io_ = avio_alloc_context(buffer, kIoBufferBytes, 0, &descriptor_, ReadFile, nullptr, SeekFile);
  if (io_ == nullptr) {
    av_free(buffer);
    return false;
  }
  demuxer_ = avformat_alloc_context();
  if (demuxer_ == nullptr) return false;
  demuxer_->pb = io_;
  demuxer_->flags |= AVFMT_FLAG_CUSTOM_IO;
  demuxer_->io_open = RefuseOtherFiles;
  // On failure avformat_open_input frees the context and clears the pointer.
  if (avformat_open_input(&demuxer_, name.constData(), nullptr, nullptr) < 0) return false;
  if (avformat_find_stream_info(demuxer_, nullptr) < 0) return false;
  streamIndex_ = av_find_best_stream(demuxer_, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (streamIndex_ < 0) return false;
  // The demuxer skips the packets of every other stream (pictures, video) without decoding.
  for (unsigned i = 0; i < demuxer_->nb_streams; ++i) {
    if (static_cast<int>(i) != streamIndex_) demuxer_->streams[i]->discard = AVDISCARD_ALL;
  }
  return OpenDecoder();
}

bool TAvAudioStream::OpenDecoder() {
  const AVStream* stream = demuxer_->streams[streamIndex_];
  const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
  if (decoder == nullptr) return false;
  codec_ = avcodec_alloc_context3(decoder);
  if (codec_ == nullptr || avcodec_parameters_to_context(codec_, stream->codecpar) < 0)
    return false;
  codec_->pkt_timebase = stream->time_base;
  if (avcodec_open2(codec_, decoder, nullptr) < 0) return false;
  if (codec_->sample_rate <= 0 || codec_->ch_layout.nb_channels <= 0) return false;
  format_ = {codec_->sample_rate, std::min(codec_->ch_layout.nb_channels, 2)};
  packet_ = av_packet_alloc();
  frame_ = av_frame_alloc();
  return packet_ != nullptr && frame_ != nullptr;
}

std::int64_t TAvAudioStream::LengthMs() const {
  const AVStream* stream = demuxer_->streams[streamIndex_];
  if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
    return av_rescale_q(stream->duration, stream->time_base, AVRational{1, 1000});
  }
  if (demuxer_->duration != AV_NOPTS_VALUE && demuxer_->duration > 0) {
    return demuxer_->duration / (AV_TIME_BASE / 1000);
  }
  return 0;
}

bool TAvAudioStream::Next(std::vector<float>& samples) {
  for (;;) {
    const int received = avcodec_receive_frame(codec_, frame_);
    if (received == 0) {
      const bool converted = Convert(samples);
      av_frame_unref(frame_);
      if (!converted) return false;
      if (!samples.empty()) return true;
      continue;
    }
    // A frame the decoder could not make is skipped like a damaged packet, until the end.
    if (received == AVERROR_EOF || draining_) return false;
    SendNextPacket();
  }
}

void TAvAudioStream::SendNextPacket() {
  for (;;) {
    if (av_read_frame(demuxer_, packet_) < 0) {
      draining_ = true;
      avcodec_send_packet(codec_, nullptr);
      return;
    }
    const bool ours = packet_->stream_index == streamIndex_;
    const int sent = ours ? avcodec_send_packet(codec_, packet_) : -1;
    av_packet_unref(packet_);
    if (sent == 0) return;
  }
}

bool TAvAudioStream::ConverterFits() const {
  return converter_ != nullptr && frame_->sample_rate == convertedRate_ &&
         frame_->format == convertedSampleFormat_ &&
         av_channel_layout_compare(&frame_->ch_layout, convertedFrom_) == 0;
}

// A stream whose rate or channels change on the way is converted to its first format.
bool TAvAudioStream::Convert(std::vector<float>& samples) {
  if (!ConverterFits()) {
    swr_free(&converter_);
    if (convertedFrom_ == nullptr) convertedFrom_ = new AVChannelLayout{};
    av_channel_layout_uninit(convertedFrom_);
    if (av_channel_layout_copy(convertedFrom_, &frame_->ch_layout) < 0) return false;
    convertedRate_ = frame_->sample_rate;
    convertedSampleFormat_ = frame_->format;
    AVChannelLayout in = LayoutOf(*frame_);
    AVChannelLayout out{};
    av_channel_layout_default(&out, format_.Channels);
    const int made = swr_alloc_set_opts2(&converter_, &out, AV_SAMPLE_FMT_FLT, format_.SampleRate,
                                         &in, static_cast<AVSampleFormat>(frame_->format),
                                         frame_->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&in);
    av_channel_layout_uninit(&out);
    if (made < 0 || swr_init(converter_) < 0) return false;
  }
  const int room = swr_get_out_samples(converter_, frame_->nb_samples);
  if (room < 0) return false;
  samples.resize(static_cast<std::size_t>(room) * format_.Channels);
  auto* out = reinterpret_cast<std::uint8_t*>(samples.data());
  const int got =
      swr_convert(converter_, &out, room, const_cast<const std::uint8_t**>(frame_->extended_data),
                  frame_->nb_samples);
  if (got < 0) return false;
  samples.resize(static_cast<std::size_t>(got) * format_.Channels);
  return true;
}
