#include "platform/media/device_table.h"

#include <array>

#include "platform/media/device_errors.h"
#include "platform/media/media_file.h"
#include "platform/media/mpeg_audio_source.h"
#include "platform/media/sequencer_source.h"
#include "platform/media/wave_audio_source.h"

namespace {

struct TDeviceType {
  const char* extension;
  TMediaDevice device;
  const char* kind;
};

constexpr std::array<TDeviceType, 14> kDeviceTable{{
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
}};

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
  const QString extension = FileExtension(path);
  const auto device = DeviceForExtension(extension);
  if (!device) throw NoDeviceForType(extension);
  if (*device == TMediaDevice::Sequencer) return OpenSequencer(path);
  // libsndfile finds no frames in an MP3 without a length header: libmpg123 decodes MP3.
  if (extension.compare(QLatin1String("mp3"), Qt::CaseInsensitive) == 0) {
    return OpenMpegAudio(path);
  }
  return OpenWaveAudio(path);
}
