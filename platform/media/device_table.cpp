#include "platform/media/device_table.h"

#include <array>
#include <utility>

#include "platform/media/device_errors.h"
#include "platform/media/media_file.h"
#include "platform/media/mpeg_audio_source.h"
#include "platform/media/sequencer_source.h"
#include "platform/media/wave_audio_source.h"

namespace {

constexpr std::array<std::pair<const char*, TMediaDevice>, 14> kDeviceTable{{
    {"wav", TMediaDevice::WaveAudio},
    {"aif", TMediaDevice::WaveAudio},
    {"aiff", TMediaDevice::WaveAudio},
    {"au", TMediaDevice::WaveAudio},
    {"snd", TMediaDevice::WaveAudio},
    {"flac", TMediaDevice::WaveAudio},
    {"ogg", TMediaDevice::WaveAudio},
    {"oga", TMediaDevice::WaveAudio},
    {"opus", TMediaDevice::WaveAudio},
    {"mp3", TMediaDevice::WaveAudio},
    {"mid", TMediaDevice::Sequencer},
    {"midi", TMediaDevice::Sequencer},
    {"rmi", TMediaDevice::Sequencer},
    {"kar", TMediaDevice::Sequencer},
}};

}  // namespace

QString FileExtension(const QString& path) {
  const QString name = LastPathComponent(path);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : name.mid(dot + 1);
}

std::optional<TMediaDevice> DeviceForExtension(const QString& extension) {
  for (const auto& [type, device] : kDeviceTable) {
    if (extension.compare(QLatin1String(type), Qt::CaseInsensitive) == 0) return device;
  }
  return std::nullopt;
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
