#include "platform/media/device_table.h"

#include <array>

#include "platform/media/media_audio_source.h"
#include "platform/media/media_file.h"
#include "platform/media/module_source.h"
#include "platform/media/mpeg_audio_source.h"
#include "platform/media/sequencer_source.h"
#include "platform/media/wave_audio_source.h"

namespace {

// libsndfile finds no frames in an MP3 without a length header: libmpg123 decodes MP3.
constexpr std::array<TMediaType, 85> kMediaTypes{{
    {"wav", "wave audio", OpenWaveAudio},
    {"aif", "AIFF", OpenWaveAudio},
    {"aiff", "AIFF", OpenWaveAudio},
    {"au", "AU", OpenWaveAudio},
    {"snd", "AU", OpenWaveAudio},
    {"flac", "FLAC", OpenWaveAudio},
    {"ogg", "Ogg", OpenWaveAudio},
    {"oga", "Ogg", OpenWaveAudio},
    {"opus", "Opus", OpenWaveAudio},
    {"mp3", "MP3", OpenMpegAudio},
    {"mid", "MIDI", OpenSequencer},
    {"midi", "MIDI", OpenSequencer},
    {"rmi", "MIDI", OpenSequencer},
    {"kar", "MIDI", OpenSequencer},
    {"m4a", "MPEG-4 audio", OpenMediaAudio},
    {"m4b", "MPEG-4 audio", OpenMediaAudio},
    {"mp4", "MPEG-4", OpenMediaAudio},
    {"aac", "AAC", OpenMediaAudio},
    {"wma", "Windows Media Audio", OpenMediaAudio},
    {"asf", "ASF", OpenMediaAudio},
    {"ape", "Monkey's Audio", OpenMediaAudio},
    {"wv", "WavPack", OpenMediaAudio},
    {"tta", "True Audio", OpenMediaAudio},
    {"mpc", "Musepack", OpenMediaAudio},
    {"mka", "Matroska audio", OpenMediaAudio},
    {"webm", "WebM", OpenMediaAudio},
    {"ac3", "AC-3", OpenMediaAudio},
    {"eac3", "E-AC-3", OpenMediaAudio},
    {"dts", "DTS", OpenMediaAudio},
    {"caf", "Core Audio", OpenMediaAudio},
    {"mp2", "MPEG audio", OpenMediaAudio},
    {"amr", "AMR", OpenMediaAudio},
    {"spx", "Speex", OpenMediaAudio},
    {"tak", "TAK", OpenMediaAudio},
    {"ra", "RealAudio", OpenMediaAudio},
    {"mod", "MOD", OpenModule},
    {"s3m", "S3M", OpenModule},
    {"xm", "XM", OpenModule},
    {"it", "IT", OpenModule},
    {"mptm", "MPTM", OpenModule},
    // The other module types libopenmpt reads.
    {"669", "tracker module", OpenModule},
    {"amf", "tracker module", OpenModule},
    {"ams", "tracker module", OpenModule},
    {"c67", "tracker module", OpenModule},
    {"dbm", "tracker module", OpenModule},
    {"digi", "tracker module", OpenModule},
    {"dmf", "tracker module", OpenModule},
    {"dsm", "tracker module", OpenModule},
    {"dsym", "tracker module", OpenModule},
    {"dtm", "tracker module", OpenModule},
    {"far", "tracker module", OpenModule},
    {"fmt", "tracker module", OpenModule},
    {"imf", "tracker module", OpenModule},
    {"ice", "tracker module", OpenModule},
    {"j2b", "tracker module", OpenModule},
    {"m15", "tracker module", OpenModule},
    {"mdl", "tracker module", OpenModule},
    {"med", "tracker module", OpenModule},
    {"mms", "tracker module", OpenModule},
    {"mo3", "tracker module", OpenModule},
    {"mt2", "tracker module", OpenModule},
    {"mtm", "tracker module", OpenModule},
    {"mus", "tracker module", OpenModule},
    {"nst", "tracker module", OpenModule},
    {"okt", "tracker module", OpenModule},
    {"oxm", "tracker module", OpenModule},
    {"plm", "tracker module", OpenModule},
    {"psm", "tracker module", OpenModule},
    {"pt36", "tracker module", OpenModule},
    {"ptm", "tracker module", OpenModule},
    {"sfx", "tracker module", OpenModule},
    {"sfx2", "tracker module", OpenModule},
    {"st26", "tracker module", OpenModule},
    {"stk", "tracker module", OpenModule},
    {"stm", "tracker module", OpenModule},
    {"stp", "tracker module", OpenModule},
    {"stx", "tracker module", OpenModule},
    {"symmod", "tracker module", OpenModule},
    {"ult", "tracker module", OpenModule},
    {"umx", "tracker module", OpenModule},
    {"wow", "tracker module", OpenModule},
    {"gdm", "tracker module", OpenModule},
    // Modules packed in the compressed containers libopenmpt unpacks.
    {"xpk", "tracker module", OpenModule},
    {"ppm", "tracker module", OpenModule},
    {"mmcmp", "tracker module", OpenModule},
}};

}  // namespace

QString FileExtension(const QString& path) {
  const QString name = LastPathComponent(path);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : name.mid(dot + 1);
}

const TMediaType* MediaTypeFor(const QString& extension) {
  for (const TMediaType& type : kMediaTypes) {
    if (extension.compare(QLatin1String(type.Extension), Qt::CaseInsensitive) == 0) return &type;
  }
  return nullptr;
}

QString FileKind(const QString& extension) {
  const TMediaType* type = MediaTypeFor(extension);
  return type == nullptr ? QString() : QLatin1String(type->Kind);
}
