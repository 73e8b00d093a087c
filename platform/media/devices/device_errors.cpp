#include "platform/media/devices/device_errors.h"

#include <cstring>

#include "platform/media/devices/device_table.h"
#include "platform/media/devices/media_file.h"
#include "platform/media/devices/soundfont.h"
#include "platform/native_path.h"

QString MediaDisplayName(const QString& path) {
  return DisplayFileName(LastPathComponent(path));
}

EMCIDeviceError NoDeviceForType(const QString& extension) {
  if (extension.isEmpty()) {
    return EMCIDeviceError(QStringLiteral("No sound device plays files without an extension"));
  }
  return EMCIDeviceError(QStringLiteral("No sound device plays files of type \".%1\"")
                             .arg(DisplayFileName(extension)));
}

EMCIDeviceError CannotOpenFile(const QString& path, int error) {
  return EMCIDeviceError(
      QStringLiteral("Cannot open \"%1\": %2")
          .arg(MediaDisplayName(path), QString::fromLocal8Bit(std::strerror(error))));
}

EMCIDeviceError NotAFile(const QString& path) {
  return EMCIDeviceError(QStringLiteral("\"%1\" is not a file").arg(MediaDisplayName(path)));
}

EMCIDeviceError NotValidFile(const QString& path) {
  return EMCIDeviceError(QStringLiteral("\"%1\" is not a valid %2 file")
                             .arg(MediaDisplayName(path), FileKind(FileExtension(path))));
}

EMCIDeviceError NoSoundfontInstalled(const QString& folder) {
  return EMCIDeviceError(
      QStringLiteral(
          "No General MIDI soundfont is installed (looked for %1/%2 and any .sf2 file in %1)")
          .arg(folder, QLatin1String(kPreferredSoundfont)));
}

EMCIDeviceError NoMediaLibraries(const QString& path, const QString& why) {
  return EMCIDeviceError(
      QStringLiteral("FFmpeg's libraries, which play \"%1\", could not be loaded: %2")
          .arg(MediaDisplayName(path), why));
}
