#include "platform/media/system_media.h"

#include "platform/media/media_devices.h"
#include "platform/media/pulse_output.h"

TMediaBackend SystemMediaBackend(const TSoundIdentity& identity) {
  return {TMediaDevices().Opener(), PulseOutputs(identity)};
}
