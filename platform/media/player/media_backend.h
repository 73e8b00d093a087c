#pragma once

#include <QStringList>
#include <functional>
#include <memory>

#include "platform/clock.h"
#include "platform/media/player/audio_output.h"
#include "platform/media/player/replay_gain.h"
#include "platform/media/source/media_source.h"

// What the tags of the file at `path` say of its loudness; never throws.
using TGainReader = std::function<TReplayGain(const QString& path)>;
// Readies the devices of the files named for their first open; returns at once.
using TSourcePreparer = std::function<void(const QStringList& names)>;

// What a player takes from outside: how its files open as sources, the sound out they play
// on, how their loudness is read (none: every file plays as decoded), where opening a type first
// loads something, how that is loaded ahead (none: every open loads what it needs), and the clock
// it looks for a lost sound out on. A value: copies open and play the same way, and whatever the
// functions hold (shared synthesizers, the sound server connection) lives as long as the last
// copy.
struct TMediaBackend {
  TSourceOpener OpenSource;
  TAudioOutputFactory NewOutput;
  TSourcePreparer PrepareSources = nullptr;
  TGainReader ReadGain = nullptr;
  std::shared_ptr<TClock> Clock = SystemClock();
};
