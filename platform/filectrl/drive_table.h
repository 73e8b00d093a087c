#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include "platform/aside.h"

// The drives as one reading of the mount table shows them. A mount point that is not a folder
// (a file bound into a container) is no drive. Each mount point is looked at once at most, and
// only when a question needs it, so a hung network mount holds up only the questions about
// its own paths and the listing of all drives; it is looked at aside, so the window goes on
// meanwhile. On the window's thread.
class TDriveTable {
 public:
  // `mountTable` in the form of /proc/self/mounts.
  explicit TDriveTable(const QByteArray& mountTable);

  // Every drive, "/" first.
  QStringList Drives() const;
  // The drive holding `path`: the longest drive that is a whole-component prefix of it;
  // empty when none is.
  QString DriveOf(const QString& path) const;
  bool IsMounted(const QString& mountPoint) const;

 private:
  bool IsFolderMount(const QString& mountPoint) const;

  QStringList mountPoints_;
  mutable QHash<QString, bool> isFolder_;
  mutable TNewestWins looks_;
};
