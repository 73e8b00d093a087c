#include "platform/filectrl/drive_table.h"

#include "platform/filectrl/mounted_drives.h"
#include "platform/filectrl/path_text.h"

TDriveTable::TDriveTable(const QByteArray& mountTable)
    : mountPoints_(ParseMountedDrives(mountTable)) {}

QStringList TDriveTable::Drives() const {
  QStringList drives;
  for (const QString& mountPoint : mountPoints_) {
    if (IsFolderMount(mountPoint)) drives.append(mountPoint);
  }
  return drives;
}

QString TDriveTable::DriveOf(const QString& path) const {
  // The longest prefix wins unless it is no folder; then the next longest is asked.
  QStringList candidates = mountPoints_;
  while (true) {
    const QString drive = DriveOfPath(path, candidates);
    if (drive.isEmpty() || IsFolderMount(drive)) return drive;
    candidates.removeOne(drive);
  }
}

bool TDriveTable::IsMounted(const QString& mountPoint) const {
  return mountPoints_.contains(mountPoint) && IsFolderMount(mountPoint);
}

bool TDriveTable::IsFolderMount(const QString& mountPoint) const {
  if (mountPoint == QStringLiteral("/")) return true;  // the root is always a drive
  auto known = isFolder_.constFind(mountPoint);
  if (known == isFolder_.constEnd()) {
    known =
        isFolder_.insert(mountPoint, looks_.Await([mountPoint] { return IsFolder(mountPoint); }));
  }
  return *known;
}
