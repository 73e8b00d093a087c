#pragma once

#include "platform/media/player/media_backend.h"
#include "platform/media/pulse/sound_identity.h"

// The backend of the real program: files open on the devices of the device table, sharing one
// pool of synthesizers, at the gain their tags give, and play through PulseAudio on one
// connection, as `identity`.
TMediaBackend SystemMediaBackend(const TSoundIdentity& identity);
