#include "platform/media/media_devices.h"

#include "platform/media/device_errors.h"
#include "platform/media/device_table.h"
#include "platform/media/mpeg_audio_source.h"
#include "platform/media/sequencer_source.h"
#include "platform/media/wave_audio_source.h"

std::unique_ptr<TMediaSource> TMediaDevices::Open(const QString& path) const {
  const QString extension = FileExtension(path);
  const auto device = DeviceForExtension(extension);
  if (!device) throw NoDeviceForType(extension);
  if (*device == TMediaDevice::Sequencer) return OpenSequencer(path, synths_);
  // libsndfile finds no frames in an MP3 without a length header: libmpg123 decodes MP3.
  if (extension.compare(QLatin1String("mp3"), Qt::CaseInsensitive) == 0) {
    return OpenMpegAudio(path);
  }
  return OpenWaveAudio(path);
}

TSourceOpener TMediaDevices::Opener() const {
  return [devices = *this](const QString& path) { return devices.Open(path); };
}
