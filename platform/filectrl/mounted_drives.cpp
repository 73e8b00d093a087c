#include "platform/filectrl/mounted_drives.h"

#include <QSet>
#include <algorithm>

#include "platform/native_path.h"

namespace {

const QString kRoot = QStringLiteral("/");

// Kernel, memory and layering file systems: never a drive, whatever their source says.
bool IsHelperType(const QByteArray& type) {
  static const QSet<QByteArray> kHelperTypes = {
      "proc",      "sysfs",      "tmpfs",     "devtmpfs", "devpts", "cgroup",   "cgroup2",
      "overlay",   "securityfs", "debugfs",   "tracefs",  "pstore", "bpf",      "autofs",
      "hugetlbfs", "mqueue",     "fusectl",   "configfs", "ramfs",  "efivarfs", "binfmt_misc",
      "nsfs",      "rpc_pipefs", "selinuxfs", "squashfs", "aufs",   "shiftfs",  "fuse.lxcfs"};
  return kHelperTypes.contains(type);
}

// File systems kept on a server or a pool rather than a device node.
bool IsNetworkOrPoolType(const QByteArray& type) {
  static const QSet<QByteArray> kTypes = {
      "nfs", "nfs4",        "cifs",           "smb3",  "smbfs",      "fuse.sshfs", "sshfs",
      "9p",  "ceph",        "fuse.ceph",      "afs",   "ncpfs",      "glusterfs",  "virtiofs",
      "zfs", "fuse.rclone", "fuse.glusterfs", "davfs", "fuse.davfs2"};
  return kTypes.contains(type);
}

// Fields of the mount table write blanks, tabs, newlines and backslashes as \ooo.
QByteArray UnescapeField(const QByteArray& field) {
  QByteArray bytes;
  bytes.reserve(field.size());
  const auto isOctal = [](char c) { return c >= '0' && c <= '7'; };
  for (qsizetype i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size() && isOctal(field[i + 1]) &&
        isOctal(field[i + 2]) && isOctal(field[i + 3])) {
      bytes.append(static_cast<char>(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) |
                                     (field[i + 3] - '0')));
      i += 3;
    } else {
      bytes.append(field[i]);
    }
  }
  return bytes;
}

bool IsDrive(const QByteArray& source, const QByteArray& type) {
  if (IsHelperType(type)) return false;
  return source.startsWith("/dev/") || IsNetworkOrPoolType(type);
}

bool IsWithin(const QString& path, const QString& mountPoint) {
  if (mountPoint == kRoot) return path.startsWith(u'/');
  return path == mountPoint || (path.startsWith(mountPoint) && path[mountPoint.size()] == u'/');
}

}  // namespace

QStringList ParseMountedDrives(const QByteArray& mountTable) {
  QStringList drives{kRoot};
  for (const QByteArray& line : mountTable.split('\n')) {
    const QList<QByteArray> fields = line.split(' ');
    if (fields.size() < 3) continue;
    const QString mountPoint = DecodeFileName(UnescapeField(fields[1]));
    if (!mountPoint.startsWith(u'/') || mountPoint == kRoot) continue;
    if (IsDrive(fields[0], fields[2]) && !drives.contains(mountPoint)) drives.append(mountPoint);
  }
  std::sort(drives.begin() + 1, drives.end());
  return drives;
}

QString DriveOfPath(const QString& path, const QStringList& drives) {
  QString best;
  for (const QString& drive : drives) {
    if (drive.size() > best.size() && IsWithin(path, drive)) best = drive;
  }
  return best;
}
