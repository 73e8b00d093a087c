#pragma once

#include <QString>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

// FFmpeg's functions the media device calls, X(library, function).
#define VELMORA_AV_FUNCTIONS(X)             \
  X(avformat, av_demuxer_iterate)           \
  X(avformat, av_match_ext)                 \
  X(avformat, av_find_best_stream)          \
  X(avformat, av_read_frame)                \
  X(avformat, avformat_alloc_context)       \
  X(avformat, avformat_close_input)         \
  X(avformat, avformat_find_stream_info)    \
  X(avformat, avformat_open_input)          \
  X(avformat, avio_alloc_context)           \
  X(avformat, avio_context_free)            \
  X(avcodec, av_packet_alloc)               \
  X(avcodec, av_packet_free)                \
  X(avcodec, av_packet_unref)               \
  X(avcodec, avcodec_alloc_context3)        \
  X(avcodec, avcodec_find_decoder)          \
  X(avcodec, avcodec_free_context)          \
  X(avcodec, avcodec_open2)                 \
  X(avcodec, avcodec_parameters_to_context) \
  X(avcodec, avcodec_receive_frame)         \
  X(avcodec, avcodec_send_packet)           \
  X(avutil, av_channel_layout_compare)      \
  X(avutil, av_channel_layout_copy)         \
  X(avutil, av_channel_layout_default)      \
  X(avutil, av_channel_layout_uninit)       \
  X(avutil, av_free)                        \
  X(avutil, av_freep)                       \
  X(avutil, av_frame_alloc)                 \
  X(avutil, av_frame_free)                  \
  X(avutil, av_frame_unref)                 \
  X(avutil, av_log_set_level)               \
  X(avutil, av_malloc)                      \
  X(avutil, av_rescale_q)                   \
  X(swresample, swr_alloc_set_opts2)        \
  X(swresample, swr_convert)                \
  X(swresample, swr_free)                   \
  X(swresample, swr_get_out_samples)        \
  X(swresample, swr_init)

// FFmpeg's libraries, loaded the first time a file on the media device opens and kept until
// the program ends. Linked in, they and the hundred libraries they bring (codecs of video,
// network, pictures) would make every player about 19 MB larger, whatever it plays.
struct TAvLibrary {
#define VELMORA_AV_POINTER(library, function) decltype(&::function) function = nullptr;
  VELMORA_AV_FUNCTIONS(VELMORA_AV_POINTER)
#undef VELMORA_AV_POINTER
};

// nullptr when the libraries, or a function of them, cannot be loaded.
const TAvLibrary* AvLibrary();
// Why AvLibrary() is nullptr: for each library that failed, its soname and why (not installed,
// only other major versions installed, the loader's word, a function it lacks); empty when
// they loaded.
QString AvLibraryFailure();
