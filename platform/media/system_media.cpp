#include "platform/media/system_media.h"

#include "platform/tags/track_tags.h"

#include "platform/media/devices/media_devices.h"
#include "platform/media/pulse/pulse_output.h"

TMediaBackend SystemMediaBackend(const TSoundIdentity& identity) {
  const TMediaDevices devices;
  return {devices.Opener(), PulseOutputs(identity),
          [devices](const QStringList& names) { devices.PrepareFor(names); }, ReadReplayGain};
}
