#pragma once

#include <QStringList>
#include <functional>
#include <memory>

#include "platform/clock.h"
#include "platform/media/audio_output.h"
#include "platform/media/media_source.h"

// Readies the devices of the files named for their first open; returns at once.
using TSourcePreparer = std::function<void(const QStringList& names)>;

// What a player takes from outside: how its files open as sources, the sound out they play
// on, where opening a type first loads something, how that is loaded ahead (none: every open
// loads what it needs), and the clock it looks for a lost sound out on. A value: copies open and
// play the same way, and whatever the functions hold (shared synthesizers, the sound server
// connection) lives as long as the last copy.
struct TMediaBackend {
  TSourceOpener OpenSource;
  TAudioOutputFactory NewOutput;
  TSourcePreparer PrepareSources = nullptr;
  std::shared_ptr<TClock> Clock = SystemClock();
};
