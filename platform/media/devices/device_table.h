#pragma once

#include <QString>
#include <memory>

#include "platform/media/source/media_source.h"

class TMediaDevices;

// Opens a file of one type on its device, with what the devices share; throws EMCIDeviceError.
using TDeviceOpener = std::unique_ptr<TMediaSource> (*)(const QString& path,
                                                        const TMediaDevices& devices);
// Readies a device, with what the devices share, for its first file; returns at once.
using TDevicePreparer = void (*)(const TMediaDevices& devices);

// A type of file the devices play, as the system associates extensions with devices: its
// extension without the dot, what a person calls it ("wave audio", "FLAC", "MIDI"), the
// opener of its device, and what readies that device ahead of its first file (nullptr when
// its opens need nothing loaded first).
struct TMediaType {
  const char* Extension;
  const char* Kind;
  TDeviceOpener Open;
  TDevicePreparer Prepare = nullptr;
};

// The extension of the last component of `path`, without the dot; empty when it has none.
QString FileExtension(const QString& path);
// The row of the table for an extension (ignoring case), or nullptr when no device plays it.
const TMediaType* MediaTypeFor(const QString& extension);
// What a person calls a file of this type; empty when no device plays it.
QString FileKind(const QString& extension);
// Every type the devices play as a file mask, in the table's order: "*.wav;*.aif;...".
QString PlayedTypesMask();
