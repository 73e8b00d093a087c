#include "platform/media/devices/media_devices.h"

#include <QSet>

#include "platform/media/devices/device_errors.h"
#include "platform/media/devices/device_table.h"

std::unique_ptr<TMediaSource> TMediaDevices::Open(const QString& path) const {
  const QString extension = FileExtension(path);
  const TMediaType* type = MediaTypeFor(extension);
  if (type == nullptr) throw NoDeviceForType(extension);
  return type->Open(path, *this);
}

TSourceOpener TMediaDevices::Opener() const {
  return [devices = *this](const QString& path) { return devices.Open(path); };
}

void TMediaDevices::PrepareFor(const QStringList& names) const {
  QSet<QString> seen;
  for (const QString& name : names) {
    const QString extension = FileExtension(name).toLower();
    if (seen.contains(extension)) continue;
    seen.insert(extension);
    const TMediaType* type = MediaTypeFor(extension);
    if (type != nullptr && type->Prepare != nullptr) type->Prepare(*this);
  }
}
