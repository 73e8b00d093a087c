#include "platform/media/devices/device_table.h"

#include <QStringList>
#include <array>

#include "platform/media/devices/media_audio_source.h"
#include "platform/media/devices/media_file.h"
#include "platform/media/devices/module_source.h"
#include "platform/media/devices/mpeg_audio_source.h"
#include "platform/media/devices/sequencer_source.h"
#include "platform/media/devices/wave_audio_source.h"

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
    {"mid", "MIDI", OpenSequencer, PrepareSequencer},
    {"midi", "MIDI", OpenSequencer, PrepareSequencer},
    {"rmi", "MIDI", OpenSequencer, PrepareSequencer},
    {"kar", "MIDI", OpenSequencer, PrepareSequencer},
    {"m4a", "MPEG-4 audio", OpenMediaAudio, PrepareMediaAudio},
    {"m4b", "MPEG-4 audio", OpenMediaAudio, PrepareMediaAudio},
    {"mp4", "MPEG-4", OpenMediaAudio, PrepareMediaAudio},
    {"aac", "AAC", OpenMediaAudio, PrepareMediaAudio},
    {"wma", "Windows Media Audio", OpenMediaAudio, PrepareMediaAudio},
    {"asf", "ASF", OpenMediaAudio, PrepareMediaAudio},
    {"ape", "Monkey's Audio", OpenMediaAudio, PrepareMediaAudio},
    {"wv", "WavPack", OpenMediaAudio, PrepareMediaAudio},
    {"tta", "True Audio", OpenMediaAudio, PrepareMediaAudio},
    {"mpc", "Musepack", OpenMediaAudio, PrepareMediaAudio},
    {"mka", "Matroska audio", OpenMediaAudio, PrepareMediaAudio},
    {"webm", "WebM", OpenMediaAudio, PrepareMediaAudio},
    {"ac3", "AC-3", OpenMediaAudio, PrepareMediaAudio},
    {"eac3", "E-AC-3", OpenMediaAudio, PrepareMediaAudio},
    {"dts", "DTS", OpenMediaAudio, PrepareMediaAudio},
    {"caf", "Core Audio", OpenMediaAudio, PrepareMediaAudio},
    {"mp2", "MPEG audio", OpenMediaAudio, PrepareMediaAudio},
    {"amr", "AMR", OpenMediaAudio, PrepareMediaAudio},
    {"spx", "Speex", OpenMediaAudio, PrepareMediaAudio},
    {"tak", "TAK", OpenMediaAudio, PrepareMediaAudio},
    {"ra", "RealAudio", OpenMediaAudio, PrepareMediaAudio},
    {"mod", "MOD", OpenModule, PrepareModules},
    {"s3m", "S3M", OpenModule, PrepareModules},
    {"xm", "XM", OpenModule, PrepareModules},
    {"it", "IT", OpenModule, PrepareModules},
    {"mptm", "MPTM", OpenModule, PrepareModules},
    // The other module types libopenmpt reads.
    {"669", "tracker module", OpenModule, PrepareModules},
    {"amf", "tracker module", OpenModule, PrepareModules},
    {"ams", "tracker module", OpenModule, PrepareModules},
    {"c67", "tracker module", OpenModule, PrepareModules},
    {"dbm", "tracker module", OpenModule, PrepareModules},
    {"digi", "tracker module", OpenModule, PrepareModules},
    {"dmf", "tracker module", OpenModule, PrepareModules},
    {"dsm", "tracker module", OpenModule, PrepareModules},
    {"dsym", "tracker module", OpenModule, PrepareModules},
    {"dtm", "tracker module", OpenModule, PrepareModules},
    {"far", "tracker module", OpenModule, PrepareModules},
    {"fmt", "tracker module", OpenModule, PrepareModules},
    {"imf", "tracker module", OpenModule, PrepareModules},
    {"ice", "tracker module", OpenModule, PrepareModules},
    {"j2b", "tracker module", OpenModule, PrepareModules},
    {"m15", "tracker module", OpenModule, PrepareModules},
    {"mdl", "tracker module", OpenModule, PrepareModules},
    {"med", "tracker module", OpenModule, PrepareModules},
    {"mms", "tracker module", OpenModule, PrepareModules},
    {"mo3", "tracker module", OpenModule, PrepareModules},
    {"mt2", "tracker module", OpenModule, PrepareModules},
    {"mtm", "tracker module", OpenModule, PrepareModules},
    {"mus", "tracker module", OpenModule, PrepareModules},
    {"nst", "tracker module", OpenModule, PrepareModules},
    {"okt", "tracker module", OpenModule, PrepareModules},
    {"oxm", "tracker module", OpenModule, PrepareModules},
    {"plm", "tracker module", OpenModule, PrepareModules},
    {"psm", "tracker module", OpenModule, PrepareModules},
    {"pt36", "tracker module", OpenModule, PrepareModules},
    {"ptm", "tracker module", OpenModule, PrepareModules},
    {"sfx", "tracker module", OpenModule, PrepareModules},
    {"sfx2", "tracker module", OpenModule, PrepareModules},
    {"st26", "tracker module", OpenModule, PrepareModules},
    {"stk", "tracker module", OpenModule, PrepareModules},
    {"stm", "tracker module", OpenModule, PrepareModules},
    {"stp", "tracker module", OpenModule, PrepareModules},
    {"stx", "tracker module", OpenModule, PrepareModules},
    {"symmod", "tracker module", OpenModule, PrepareModules},
    {"ult", "tracker module", OpenModule, PrepareModules},
    {"umx", "tracker module", OpenModule, PrepareModules},
    {"wow", "tracker module", OpenModule, PrepareModules},
    {"gdm", "tracker module", OpenModule, PrepareModules},
    // Modules packed in the compressed containers libopenmpt unpacks.
    {"xpk", "tracker module", OpenModule, PrepareModules},
    {"ppm", "tracker module", OpenModule, PrepareModules},
    {"mmcmp", "tracker module", OpenModule, PrepareModules},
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

QString PlayedTypesMask() {
  QStringList pieces;
  for (const TMediaType& type : kMediaTypes) {
    pieces.append(QStringLiteral("*.") + QLatin1String(type.Extension));
  }
  return pieces.join(u';');
}
