#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The drives are the mounted file systems a person keeps files on: "/" always, then the
// block-device, network and removable mounts, by their mount points. Kernel and helper
// file systems (proc, sysfs, tmpfs, cgroup, overlay, ...) are never drives.

// The drives described by a mount table in the form of /proc/self/mounts, "/" first.
QStringList ParseMountedDrives(const QByteArray& mountTable);

// The drive holding `path`: the longest mount point that is a whole-component prefix of it;
// empty when none is.
QString DriveOfPath(const QString& path, const QStringList& drives);

// The drives mounted now, read from the system's mount table; mount points that are not
// folders (files bound into a container) are left out.
QStringList MountedDrives();
QString DriveOfPath(const QString& path);
bool IsMounted(const QString& mountPoint);

// Where the mount table is read from: /proc/self/mounts unless a test points elsewhere.
void SetMountTableFile(const QString& path);
