#include "platform/media/devices/av_audio_stream.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "platform/media/devices/av_library.h"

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
void QuietenFfmpeg(const TAvLibrary& av) {
  static std::once_flag once;
  std::call_once(once, [&] { av.av_log_set_level(AV_LOG_QUIET); });
}

// The layout a frame's channels are in; a decoder that leaves the order open gets the usual
// one for its count.
AVChannelLayout LayoutOf(const TAvLibrary& av, const AVFrame& frame) {
  AVChannelLayout layout{};
  if (frame.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC ||
      av.av_channel_layout_copy(&layout, &frame.ch_layout) < 0) {
    av.av_channel_layout_default(&layout, frame.ch_layout.nb_channels);
  }
  return layout;
}

}  // namespace

// Probing runs every demuxer over the file's start; the one its type names usually knows it,
// and when it does not (an MPEG-4 file called .aac), probing decides.
std::unique_ptr<TAvAudioStream> TAvAudioStream::Open(const TAvLibrary& av, int descriptor,
                                                     const QByteArray& name) {
  QuietenFfmpeg(av);
  for (const bool probe : {false, true}) {
    if (::lseek(descriptor, 0, SEEK_SET) != 0) return nullptr;
    std::unique_ptr<TAvAudioStream> stream(new TAvAudioStream(av, descriptor));
    if (stream->Start(name, probe) && stream->Next(stream->first_)) return stream;
  }
  return nullptr;
}

TAvAudioStream::~TAvAudioStream() {
  if (convertedFrom_ != nullptr) av_.av_channel_layout_uninit(convertedFrom_);
  delete convertedFrom_;
  av_.swr_free(&converter_);
  av_.av_frame_free(&frame_);
  av_.av_packet_free(&packet_);
  av_.avcodec_free_context(&codec_);
  av_.avformat_close_input(&demuxer_);  // leaves our own I/O context to us
  if (io_ != nullptr) av_.av_freep(&io_->buffer);
  av_.avio_context_free(&io_);
}

bool TAvAudioStream::Start(const QByteArray& name, bool probe) {
  const AVInputFormat* named = probe ? nullptr : DemuxerNamedBy(name);
  if (!probe && named == nullptr) return false;
  auto* buffer = static_cast<unsigned char*>(av_.av_malloc(kIoBufferBytes));
  if (buffer == nullptr) return false;
  io_ =
      av_.avio_alloc_context(buffer, kIoBufferBytes, 0, &descriptor_, ReadFile, nullptr, SeekFile);
  if (io_ == nullptr) {
    av_.av_free(buffer);
    return false;
  }
  if (!OpenDemuxer(named, name)) return false;
  if (NeedsStreamInfo() && av_.avformat_find_stream_info(demuxer_, nullptr) < 0) return false;
  streamIndex_ = av_.av_find_best_stream(demuxer_, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (streamIndex_ < 0) return false;
  // The demuxer skips the packets of every other stream (pictures, video) without decoding.
  for (unsigned i = 0; i < demuxer_->nb_streams; ++i) {
    if (static_cast<int>(i) != streamIndex_) demuxer_->streams[i]->discard = AVDISCARD_ALL;
  }
  return OpenDecoder();
}

bool TAvAudioStream::OpenDemuxer(const AVInputFormat* format, const QByteArray& name) {
  demuxer_ = av_.avformat_alloc_context();
  if (demuxer_ == nullptr) return false;
  demuxer_->pb = io_;
  demuxer_->flags |= AVFMT_FLAG_CUSTOM_IO;
  demuxer_->io_open = RefuseOtherFiles;
  // On failure avformat_open_input frees the context and clears the pointer.
  return av_.avformat_open_input(&demuxer_, name.constData(), format, nullptr) == 0;
}

const AVInputFormat* TAvAudioStream::DemuxerNamedBy(const QByteArray& name) const {
  void* at = nullptr;
  while (const AVInputFormat* format = av_.av_demuxer_iterate(&at)) {
    if (format->extensions != nullptr && av_.av_match_ext(name.constData(), format->extensions)) {
      return format;
    }
  }
  return nullptr;
}

bool TAvAudioStream::NeedsStreamInfo() const {
  const int index = av_.av_find_best_stream(demuxer_, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (index < 0) return true;
  const AVStream* stream = demuxer_->streams[index];
  const AVCodecParameters* parameters = stream->codecpar;
  const bool lengthKnown = stream->duration > 0 || demuxer_->duration > 0;
  return parameters->codec_id == AV_CODEC_ID_NONE || parameters->sample_rate <= 0 ||
         parameters->ch_layout.nb_channels <= 0 || !lengthKnown;
}

bool TAvAudioStream::OpenDecoder() {
  const AVStream* stream = demuxer_->streams[streamIndex_];
  const AVCodec* decoder = av_.avcodec_find_decoder(stream->codecpar->codec_id);
  if (decoder == nullptr) return false;
  codec_ = av_.avcodec_alloc_context3(decoder);
  if (codec_ == nullptr || av_.avcodec_parameters_to_context(codec_, stream->codecpar) < 0) {
    return false;
  }
  codec_->pkt_timebase = stream->time_base;
  if (av_.avcodec_open2(codec_, decoder, nullptr) < 0) return false;
  packet_ = av_.av_packet_alloc();
  frame_ = av_.av_frame_alloc();
  return packet_ != nullptr && frame_ != nullptr;
}

std::int64_t TAvAudioStream::LengthMs() const {
  const AVStream* stream = demuxer_->streams[streamIndex_];
  if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
    return av_.av_rescale_q(stream->duration, stream->time_base, AVRational{1, 1000});
  }
  if (demuxer_->duration != AV_NOPTS_VALUE && demuxer_->duration > 0) {
    return demuxer_->duration / (AV_TIME_BASE / 1000);
  }
  return 0;
}

bool TAvAudioStream::Next(std::vector<float>& samples) {
  if (!first_.empty()) {
    samples.swap(first_);
    first_.clear();
    return true;
  }
  while (!atStatedEnd_) {
    const int received = av_.avcodec_receive_frame(codec_, frame_);
    if (received == 0) {
      const bool converted = Convert(samples);
      if (converted) CutAtTheStatedEnd(samples);
      av_.av_frame_unref(frame_);
      if (!converted) return false;
      if (!samples.empty()) return true;
      continue;
    }
    // A frame the decoder could not make is skipped like a damaged packet, until the end.
    if (received == AVERROR_EOF || draining_) return false;
    SendNextPacket();
  }
  return false;
}

// MPEG-4 states the sound's length to the sample (its edit list) and the sound ends there:
// the codec's last frame comes whole, with the encoder's padding after the sound. What other
// containers state is not that exact (ASF counts its preroll in), so they play every frame.
void TAvAudioStream::CutAtTheStatedEnd(std::vector<float>& samples) {
  if (std::strncmp(demuxer_->iformat->name, "mov,", 4) != 0) return;
  const AVStream* stream = demuxer_->streams[streamIndex_];
  const std::int64_t at = frame_->best_effort_timestamp;
  if (stream->duration == AV_NOPTS_VALUE || stream->duration <= 0 || at == AV_NOPTS_VALUE) return;
  const std::int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
  const std::int64_t left = av_.av_rescale_q(start + stream->duration - at, stream->time_base,
                                             AVRational{1, format_.SampleRate});
  const auto kept = static_cast<std::size_t>(std::max<std::int64_t>(0, left)) * format_.Channels;
  if (kept >= samples.size()) return;
  samples.resize(kept);
  atStatedEnd_ = true;
}

void TAvAudioStream::SendNextPacket() {
  for (;;) {
    if (av_.av_read_frame(demuxer_, packet_) < 0) {
      draining_ = true;
      av_.avcodec_send_packet(codec_, nullptr);
      return;
    }
    const bool ours = packet_->stream_index == streamIndex_;
    const int sent = ours ? av_.avcodec_send_packet(codec_, packet_) : -1;
    av_.av_packet_unref(packet_);
    if (sent == 0) return;
  }
}

bool TAvAudioStream::ConverterFits() const {
  return converter_ != nullptr && frame_->sample_rate == convertedRate_ &&
         frame_->format == convertedSampleFormat_ &&
         av_.av_channel_layout_compare(&frame_->ch_layout, convertedFrom_) == 0;
}

// A stream whose rate or channels change on the way is converted to its first format.
bool TAvAudioStream::Convert(std::vector<float>& samples) {
  if (!ConverterFits()) {
    av_.swr_free(&converter_);
    if (convertedFrom_ == nullptr) convertedFrom_ = new AVChannelLayout{};
    av_.av_channel_layout_uninit(convertedFrom_);
    if (av_.av_channel_layout_copy(convertedFrom_, &frame_->ch_layout) < 0) return false;
    // The first frame sets the format: a container may state another rate than the codec
    // gives (AAC with spectral band replication), or none.
    if (format_.SampleRate == 0) {
      format_ = {frame_->sample_rate, std::min(frame_->ch_layout.nb_channels, 2)};
    }
    convertedRate_ = frame_->sample_rate;
    convertedSampleFormat_ = frame_->format;
    AVChannelLayout in = LayoutOf(av_, *frame_);
    AVChannelLayout out{};
    av_.av_channel_layout_default(&out, format_.Channels);
    const int made = av_.swr_alloc_set_opts2(
        &converter_, &out, AV_SAMPLE_FMT_FLT, format_.SampleRate, &in,
        static_cast<AVSampleFormat>(frame_->format), frame_->sample_rate, 0, nullptr);
    av_.av_channel_layout_uninit(&in);
    av_.av_channel_layout_uninit(&out);
    if (made < 0 || av_.swr_init(converter_) < 0) return false;
  }
  const int room = av_.swr_get_out_samples(converter_, frame_->nb_samples);
  if (room < 0) return false;
  samples.resize(static_cast<std::size_t>(room) * format_.Channels);
  auto* out = reinterpret_cast<std::uint8_t*>(samples.data());
  const int got =
      av_.swr_convert(converter_, &out, room,
                      const_cast<const std::uint8_t**>(frame_->extended_data), frame_->nb_samples);
  if (got < 0) return false;
  samples.resize(static_cast<std::size_t>(got) * format_.Channels);
  return true;
}
