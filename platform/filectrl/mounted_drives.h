#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The drives are the mounted file systems a person keeps files on: "/" always, then the
// block-device, network and removable mounts, by their mount points. Kernel and helper
// file systems (proc, sysfs, tmpfs, cgroup, overlay, ...) are never drives.

// The drives named in a mount table in the form of /proc/self/mounts, "/" first; whether each
// mount point is a folder is not looked at here (TDriveTable does).
QStringList ParseMountedDrives(const QByteArray& mountTable);

// The drive holding `path`: the longest mount point that is a whole-component prefix of it;
// empty when none is.
QString DriveOfPath(const QString& path, const QStringList& drives);
