#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "platform/media/devices/synth_pool.h"
#include "platform/media/source/media_source.h"

// The devices that play files, with what they share from one file to the next: the
// synthesizers with their soundfont loaded. Copies share the same synthesizers.
class TMediaDevices {
 public:
  // Opens `path` with the opener of its extension's row in the device table.
  // Throws EMCIDeviceError with a clear message when no device handles the type, the file is
  // missing or unreadable, not valid for its type, or no General MIDI soundfont is installed.
  std::unique_ptr<TMediaSource> Open(const QString& path) const;
  // Open, as a player's opener; it shares the synthesizers of these devices.
  TSourceOpener Opener() const;
  // Readies, on threads of their own, the devices of the types among `names` (file names or
  // paths) for their first file: what a list shows is loaded before it plays, and a type
  // that is never listed is never loaded. Returns at once.
  void PrepareFor(const QStringList& names) const;

  const TSynthPool& Synths() const { return synths_; }

 private:
  TSynthPool synths_;
};
