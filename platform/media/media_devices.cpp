#include "platform/media/media_devices.h"

#include "platform/media/device_errors.h"
#include "platform/media/device_table.h"
#include "platform/media/module_source.h"

std::unique_ptr<TMediaSource> TMediaDevices::Open(const QString& path) const {
  PrepareModules();
  const QString extension = FileExtension(path);
  const TMediaType* type = MediaTypeFor(extension);
  if (type == nullptr) throw NoDeviceForType(extension);
  return type->Open(path, *this);
}

TSourceOpener TMediaDevices::Opener() const {
  return [devices = *this](const QString& path) { return devices.Open(path); };
}
