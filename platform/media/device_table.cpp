#include "platform/media/device_table.h"

#include <array>

#include "platform/media/media_file.h"
#include "platform/media/mpeg_audio_source.h"
#include "platform/media/sequencer_source.h"
#include "platform/media/wave_audio_source.h"

namespace {

// libsndfile finds no frames in an MP3 without a length header: libmpg123 decodes MP3.
constexpr std::array<TMediaType, 14> kMediaTypes{{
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
