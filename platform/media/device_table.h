#pragma once

#include <QString>
#include <optional>

#include "platform/media/media_source.h"

// The devices that play files, chosen by a file's extension as the system associates them.
enum class TMediaDevice { WaveAudio, Sequencer };

// The extension of the last component of `path`, without the dot; empty when it has none.
QString FileExtension(const QString& path);
// The device for an extension (ignoring case), or nullopt when no device plays it.
std::optional<TMediaDevice> DeviceForExtension(const QString& extension);
// What a person calls a file of this type ("wave audio", "FLAC", "MIDI"); empty when no device
// plays it.
QString FileKind(const QString& extension);
