#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

#include "platform/filectrl/drive_table.h"

// The text of a mount table, in the form of /proc/self/mounts.
using TMountTableReader = std::function<QByteArray()>;

// Reads the file at `path`, anew on every call; a file that cannot be read reads as empty.
TMountTableReader MountTableFile(const QString& path);

// Where the drive selector and the folder list read the drives; lists linked together share
// one. A user action reads the mount table once: the first TDriveSnapshot taken reads it, and
// every snapshot taken while that one lives (the lists the action moves, the handlers it
// raises) answers from the same table.
class TDriveSource {
 public:
  explicit TDriveSource(
      TMountTableReader read = MountTableFile(QStringLiteral("/proc/self/mounts")));
  TDriveSource(const TDriveSource&) = delete;
  TDriveSource& operator=(const TDriveSource&) = delete;

 private:
  friend class TDriveSnapshot;
  TMountTableReader read_;
  std::optional<TDriveTable> table_;
  int snapshots_ = 0;
};

// The drives for the questions of one action, on the stack of the call that asks them.
class TDriveSnapshot {
 public:
  explicit TDriveSnapshot(TDriveSource& source);
  ~TDriveSnapshot();
  TDriveSnapshot(const TDriveSnapshot&) = delete;
  TDriveSnapshot& operator=(const TDriveSnapshot&) = delete;

  const TDriveTable& operator*() const { return *source_.table_; }
  const TDriveTable* operator->() const { return &*source_.table_; }

 private:
  TDriveSource& source_;
};
