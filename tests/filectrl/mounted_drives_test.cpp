#include "platform/filectrl/mounted_drives.h"

#include <gtest/gtest.h>

#include <QFile>

#include "platform/filectrl/drive_source.h"
#include "platform/native_path.h"
#include "tests/filectrl/folder_fixture.h"
#include "tests/support/qt_printers.h"

namespace {

// A desktop with a USB stick, network shares and the usual kernel file systems.
const QByteArray kDesktopTable =
    "sysfs /sys sysfs rw,nosuid,nodev,noexec,relatime 0 0\n"
    "proc /proc proc rw,nosuid,nodev,noexec,relatime 0 0\n"
    "udev /dev devtmpfs rw,nosuid,relatime,size=8044k,nr_inodes=2011 0 0\n"
    "devpts /dev/pts devpts rw,nosuid,noexec,relatime,gid=5,mode=620 0 0\n"
    "tmpfs /run tmpfs rw,nosuid,nodev,noexec,relatime,size=1614k,mode=755 0 0\n"
    "/dev/nvme0n1p2 / ext4 rw,relatime,errors=remount-ro 0 0\n"
    "securityfs /sys/kernel/security securityfs rw,nosuid,nodev,noexec,relatime 0 0\n"
    "tmpfs /dev/shm tmpfs rw,nosuid,nodev 0 0\n"
    "cgroup2 /sys/fs/cgroup cgroup2 rw,nosuid,nodev,noexec,relatime 0 0\n"
    "cgroup /sys/fs/cgroup/cpu cgroup rw,cpu 0 0\n"
    "systemd-1 /proc/sys/fs/binfmt_misc autofs rw,relatime,fd=30 0 0\n"
    "/dev/nvme0n1p1 /boot/efi vfat rw,relatime,fmask=0077,dmask=0077 0 0\n"
    "/dev/loop3 /snap/core/123 squashfs ro,nodev,relatime 0 0\n"
    "overlay /var/lib/docker/overlay2/abc/merged overlay rw,lowerdir=/x 0 0\n"
    "server:/export/music /mnt/nfs nfs4 rw,relatime,vers=4.2 0 0\n"
    "//nas/share /mnt/smb cifs rw,relatime,vers=3.1.1 0 0\n"
    "me@host:/home/me /mnt/ssh fuse.sshfs rw,nosuid,nodev,relatime 0 0\n"
    "hostshare /mnt/host 9p rw,relatime,trans=virtio 0 0\n"
    "gvfsd-fuse /run/user/1000/gvfs fuse.gvfsd-fuse rw,nosuid,nodev 0 0\n"
    "/dev/sdb1 /media/me/USB\\040STICK vfat rw,nosuid,nodev,relatime 0 0\n"
    "/dev/sdb1 /media/me/USB\\040STICK vfat rw,nosuid,nodev,relatime 0 0\n"
    "/dev/sdc1 /media/me/back\\134slash\\011tab ext4 rw 0 0\n"
    "/dev/sdd1 /media/me/caf\\351 ext4 rw 0 0\n"
    "\n"
    "broken line\n";

TEST(ParseMountedDrives, KeepsDiskNetworkAndRemovableMountsOnly) {
  const QStringList expected = {
      QStringLiteral("/"),
      QStringLiteral("/boot/efi"),
      QStringLiteral("/media/me/USB STICK"),
      QStringLiteral("/media/me/back\\slash\ttab"),
      DecodeFileName("/media/me/caf\xE9"),
      QStringLiteral("/mnt/host"),
      QStringLiteral("/mnt/nfs"),
      QStringLiteral("/mnt/smb"),
      QStringLiteral("/mnt/ssh"),
  };
  EXPECT_EQ(ParseMountedDrives(kDesktopTable), expected);
}

TEST(ParseMountedDrives, HasTheRootWhateverItsType) {
  const struct {
    const char* name;
    QByteArray table;
  } cases[] = {
      {"container root", "overlay / overlay rw,lowerdir=/a,upperdir=/b 0 0\n"},
      {"memory root", "rootfs / rootfs rw 0 0\ntmpfs / tmpfs rw 0 0\n"},
      {"no root line", "/dev/sda1 /data ext4 rw 0 0\n"},
      {"empty table", ""},
  };
  for (const auto& c : cases) {
    const QStringList drives = ParseMountedDrives(c.table);
    ASSERT_FALSE(drives.isEmpty()) << c.name;
    EXPECT_EQ(drives.first(), QStringLiteral("/")) << c.name;
    EXPECT_EQ(drives.count(QStringLiteral("/")), 1) << c.name;
  }
}

TEST(DriveOfPath, TakesTheLongestWholeComponentPrefix) {
  const QStringList drives = {QStringLiteral("/"), QStringLiteral("/mnt"),
                              QStringLiteral("/mnt/usb"), QStringLiteral("/media/USB STICK")};
  const struct {
    const char* path;
    const char* drive;
  } cases[] = {
      {"/mnt/usb/music/a.wav", "/mnt/usb"},
      {"/mnt/usb", "/mnt/usb"},
      {"/mnt/usb2/a.wav", "/mnt"},
      {"/mnt", "/mnt"},
      {"/mntx", "/"},
      {"/home/me", "/"},
      {"/", "/"},
      {"/media/USB STICK/x", "/media/USB STICK"},
      {"/media/USB", "/"},
      {"relative/path", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DriveOfPath(QString::fromUtf8(c.path), drives), QString::fromUtf8(c.drive)) << c.path;
  }
}

TEST(DriveTable, ReadsTheTableFileAndLeavesOutMountPointsThatAreNoFolders) {
  TFolderFixture folder;
  folder.MakeFolder("usb");
  folder.MakeFile("hosts");
  folder.MakeFile("mounts");
  const QByteArray base = folder.Path().toUtf8();
  QFile file(folder.PathOf("mounts"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("/dev/vda / ext4 rw 0 0\n/dev/sdb1 " + base + "/usb vfat rw 0 0\n/dev/vda " + base +
             "/hosts ext4 rw 0 0\n/dev/sdc1 " + base + "/gone ext4 rw 0 0\n");
  file.close();
  TDriveSource source(MountTableFile(file.fileName()));
  const TDriveSnapshot drives(source);
  EXPECT_EQ(drives->Drives(), (QStringList{QStringLiteral("/"), folder.PathOf("usb")}));
  EXPECT_TRUE(drives->IsMounted(QStringLiteral("/")));
  EXPECT_TRUE(drives->IsMounted(folder.PathOf("usb")));
  EXPECT_FALSE(drives->IsMounted(folder.PathOf("gone")));
  EXPECT_FALSE(drives->IsMounted(folder.PathOf("hosts")));
  EXPECT_FALSE(drives->IsMounted(folder.PathOf("usb/music")));
  EXPECT_EQ(drives->DriveOf(folder.PathOf("usb/music")), folder.PathOf("usb"));
  EXPECT_EQ(drives->DriveOf(folder.PathOf("hosts")), QStringLiteral("/"));
  EXPECT_EQ(drives->DriveOf(folder.PathOf("elsewhere")), QStringLiteral("/"));
}

TEST(DriveTable, AnUnreadableTableHasTheRootAlone) {
  TDriveSource source(MountTableFile(QStringLiteral("/nonexistent/mounts")));
  const TDriveSnapshot drives(source);
  EXPECT_EQ(drives->Drives(), QStringList{QStringLiteral("/")});
  EXPECT_EQ(drives->DriveOf(QStringLiteral("/home/me")), QStringLiteral("/"));
}

// The snapshots taken while one lives share its reading; the next one on its own reads anew.
TEST(DriveSource, ReadsTheTableOncePerOutermostSnapshot) {
  TFolderFixture folder;
  folder.MakeFolder("usb");
  const QByteArray usb = "/dev/sdb1 " + folder.PathOf("usb").toUtf8() + " vfat rw 0 0\n";
  const TMountTableFixture table("/dev/vda / ext4 rw 0 0\n" + usb);
  {
    const TDriveSnapshot outer(*table.Drives());
    EXPECT_TRUE(outer->IsMounted(folder.PathOf("usb")));
    table.Rewrite("/dev/vda / ext4 rw 0 0\n");
    const TDriveSnapshot inner(*table.Drives());
    EXPECT_TRUE(inner->IsMounted(folder.PathOf("usb")));
    EXPECT_EQ(table.Reads(), 1);
  }
  const TDriveSnapshot next(*table.Drives());
  EXPECT_FALSE(next->IsMounted(folder.PathOf("usb")));
  EXPECT_EQ(table.Reads(), 2);
}

}  // namespace
