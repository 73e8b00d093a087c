#pragma once

#include "platform/media/audio_output.h"
#include "platform/media/media_source.h"

// What a player takes from outside: how its files open as sources and the sound out they play
// on. A value: copies open and play the same way, and whatever the two functions hold (shared
// synthesizers, the sound server connection) lives as long as the last copy.
struct TMediaBackend {
  TSourceOpener OpenSource;
  TAudioOutputFactory NewOutput;
};
