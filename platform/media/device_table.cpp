#include "platform/media/device_table.h"

#include "platform/media/device_errors.h"
#include "platform/media/media_audio_source.h"
#include "platform/media/media_file.h"
#include "platform/media/module_source.h"
#include "platform/media/mpeg_audio_source.h"
#include "platform/media/sequencer_source.h"
#include "platform/media/wave_audio_source.h"

namespace {

struct TDeviceType {
  const char* extension;
  TMediaDevice device;
  const char* kind;
};

constexpr TDeviceType kDeviceTable[] = {
    {"wav", TMediaDevice::WaveAudio, "wave audio"},
    {"aif", TMediaDevice::WaveAudio, "AIFF"},
    {"aiff", TMediaDevice::WaveAudio, "AIFF"},
    {"au", TMediaDevice::WaveAudio, "AU"},
    {"snd", TMediaDevice::WaveAudio, "AU"},
    {"flac", TMediaDevice::WaveAudio, "FLAC"},
    {"ogg", TMediaDevice::WaveAudio, "Ogg"},
    {"oga", TMediaDevice::WaveAudio, "Ogg"},
    {"opus", TMediaDevice::WaveAudio, "Opus"},
    {"mp3", TMediaDevice::WaveAudio, "MP3"},
    {"mid", TMediaDevice::Sequencer, "MIDI"},
    {"midi", TMediaDevice::Sequencer, "MIDI"},
    {"rmi", TMediaDevice::Sequencer, "MIDI"},
    {"kar", TMediaDevice::Sequencer, "MIDI"},
    {"m4a", TMediaDevice::Media, "MPEG-4 audio"},
    {"m4b", TMediaDevice::Media, "MPEG-4 audio"},
    {"mp4", TMediaDevice::Media, "MPEG-4"},
    {"aac", TMediaDevice::Media, "AAC"},
    {"wma", TMediaDevice::Media, "Windows Media Audio"},
    {"asf", TMediaDevice::Media, "ASF"},
    {"ape", TMediaDevice::Media, "Monkey's Audio"},
    {"wv", TMediaDevice::Media, "WavPack"},
    {"tta", TMediaDevice::Media, "True Audio"},
    {"mpc", TMediaDevice::Media, "Musepack"},
    {"mka", TMediaDevice::Media, "Matroska audio"},
    {"webm", TMediaDevice::Media, "WebM"},
    {"ac3", TMediaDevice::Media, "AC-3"},
    {"eac3", TMediaDevice::Media, "E-AC-3"},
    {"dts", TMediaDevice::Media, "DTS"},
    {"caf", TMediaDevice::Media, "Core Audio"},
    {"mp2", TMediaDevice::Media, "MPEG audio"},
    {"amr", TMediaDevice::Media, "AMR"},
    {"spx", TMediaDevice::Media, "Speex"},
    {"tak", TMediaDevice::Media, "TAK"},
    {"ra", TMediaDevice::Media, "RealAudio"},
    {"mod", TMediaDevice::Module, "MOD"},
    {"s3m", TMediaDevice::Module, "S3M"},
    {"xm", TMediaDevice::Module, "XM"},
    {"it", TMediaDevice::Module, "IT"},
    {"mptm", TMediaDevice::Module, "MPTM"},
    // The other module types libopenmpt reads.
    {"669", TMediaDevice::Module, "tracker module"},
    {"amf", TMediaDevice::Module, "tracker module"},
    {"ams", TMediaDevice::Module, "tracker module"},
    {"c67", TMediaDevice::Module, "tracker module"},
    {"dbm", TMediaDevice::Module, "tracker module"},
    {"digi", TMediaDevice::Module, "tracker module"},
    {"dmf", TMediaDevice::Module, "tracker module"},
    {"dsm", TMediaDevice::Module, "tracker module"},
    {"dsym", TMediaDevice::Module, "tracker module"},
    {"dtm", TMediaDevice::Module, "tracker module"},
    {"far", TMediaDevice::Module, "tracker module"},
    {"fmt", TMediaDevice::Module, "tracker module"},
    {"imf", TMediaDevice::Module, "tracker module"},
    {"ice", TMediaDevice::Module, "tracker module"},
    {"j2b", TMediaDevice::Module, "tracker module"},
    {"m15", TMediaDevice::Module, "tracker module"},
    {"mdl", TMediaDevice::Module, "tracker module"},
    {"med", TMediaDevice::Module, "tracker module"},
    {"mms", TMediaDevice::Module, "tracker module"},
    {"mo3", TMediaDevice::Module, "tracker module"},
    {"mt2", TMediaDevice::Module, "tracker module"},
    {"mtm", TMediaDevice::Module, "tracker module"},
    {"mus", TMediaDevice::Module, "tracker module"},
    {"nst", TMediaDevice::Module, "tracker module"},
    {"okt", TMediaDevice::Module, "tracker module"},
    {"oxm", TMediaDevice::Module, "tracker module"},
    {"plm", TMediaDevice::Module, "tracker module"},
    {"psm", TMediaDevice::Module, "tracker module"},
    {"pt36", TMediaDevice::Module, "tracker module"},
    {"ptm", TMediaDevice::Module, "tracker module"},
    {"sfx", TMediaDevice::Module, "tracker module"},
    {"sfx2", TMediaDevice::Module, "tracker module"},
    {"st26", TMediaDevice::Module, "tracker module"},
    {"stk", TMediaDevice::Module, "tracker module"},
    {"stm", TMediaDevice::Module, "tracker module"},
    {"stp", TMediaDevice::Module, "tracker module"},
    {"stx", TMediaDevice::Module, "tracker module"},
    {"symmod", TMediaDevice::Module, "tracker module"},
    {"ult", TMediaDevice::Module, "tracker module"},
    {"umx", TMediaDevice::Module, "tracker module"},
    {"wow", TMediaDevice::Module, "tracker module"},
    {"gdm", TMediaDevice::Module, "tracker module"},
    // Modules packed in the compressed containers libopenmpt unpacks.
    {"xpk", TMediaDevice::Module, "tracker module"},
    {"ppm", TMediaDevice::Module, "tracker module"},
    {"mmcmp", TMediaDevice::Module, "tracker module"},
};

const TDeviceType* TypeOf(const QString& extension) {
  for (const TDeviceType& type : kDeviceTable) {
    if (extension.compare(QLatin1String(type.extension), Qt::CaseInsensitive) == 0) return &type;
  }
  return nullptr;
}

}  // namespace

QString FileExtension(const QString& path) {
  const QString name = LastPathComponent(path);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : name.mid(dot + 1);
}

std::optional<TMediaDevice> DeviceForExtension(const QString& extension) {
  const TDeviceType* type = TypeOf(extension);
  if (type == nullptr) return std::nullopt;
  return type->device;
}

QString FileKind(const QString& extension) {
  const TDeviceType* type = TypeOf(extension);
  return type == nullptr ? QString() : QLatin1String(type->kind);
}

std::unique_ptr<TMediaSource> OpenMediaSource(const QString& path) {
  PrepareModules();
  const QString extension = FileExtension(path);
  const auto device = DeviceForExtension(extension);
  if (!device) throw NoDeviceForType(extension);
  if (*device == TMediaDevice::Sequencer) return OpenSequencer(path);
  if (*device == TMediaDevice::Media) return OpenMediaAudio(path);
  if (*device == TMediaDevice::Module) return OpenModule(path);
  // libsndfile finds no frames in an MP3 without a length header: libmpg123 decodes MP3.
  if (extension.compare(QLatin1String("mp3"), Qt::CaseInsensitive) == 0) {
    return OpenMpegAudio(path);
  }
  return OpenWaveAudio(path);
}
