#include "platform/media/system_media.h"

#include "platform/desktop/track_tags.h"

#include "platform/media/media_devices.h"
#include "platform/media/pulse_output.h"

TMediaBackend SystemMediaBackend(const TSoundIdentity& identity) {
  const TMediaDevices devices;
  return {devices.Opener(), PulseOutputs(identity),
          [devices](const QStringList& names) { devices.PrepareFor(names); }, ReadReplayGain};
}
