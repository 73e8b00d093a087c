#include "platform/media/devices/shared_library.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/media/devices/device_errors.h"

namespace {

// What the media device says when FFmpeg's libraries do not load names each one looked for
// and why it failed: not there at all, or there only in another major version.
TEST(SharedLibraryTest, SaysWhichSonameWasLookedForAndWhyItFailed) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  for (const char* name : {"libvelmoraprobe.so.6", "libvelmoraprobe.so.8", "libother.so.7"}) {
    QFile file(folder.filePath(QLatin1String(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  const struct {
    const char* soname;
    QString why;
  } cases[] = {
      {"libvelmoraprobe.so.7",
       QStringLiteral("libvelmoraprobe.so.7 is not installed, only libvelmoraprobe.so.6, "
                      "libvelmoraprobe.so.8 (another major version)")},
      {"libvelmoraabsent.so.7", QStringLiteral("libvelmoraabsent.so.7 is not installed")},
  };
  for (const auto& c : cases) {
    QString why;
    EXPECT_EQ(OpenSharedLibrary(c.soname, {folder.path()}, why), nullptr) << c.soname;
    EXPECT_EQ(why, c.why);
  }
}

TEST(SharedLibraryTest, OpensAnInstalledSonameAndSaysNothing) {
  QString why;
  EXPECT_NE(OpenSharedLibrary("libsndfile.so.1", SharedLibraryFolders(), why), nullptr);
  EXPECT_TRUE(why.isEmpty()) << why.toStdString();
}

// The system's own folders are looked in: the FFmpeg there is found when another major is
// asked for, as on a system upgraded past the player's build.
TEST(SharedLibraryTest, FindsTheSystemsOtherMajorVersions) {
  QStringList installed;
  for (const QString& folder : SharedLibraryFolders()) {
    installed << QDir(folder).entryList({QStringLiteral("libavformat.so.[0-9]*")});
  }
  ASSERT_FALSE(installed.isEmpty()) << "FFmpeg's libavformat is not in the system's folders";
  const QString present = installed.first().section(u'.', 0, 2);  // libavformat.so.59
  const int major = present.section(u'.', 2).toInt();
  const QByteArray newer = "libavformat.so." + QByteArray::number(major + 1);
  QString why;
  EXPECT_EQ(OpenSharedLibrary(newer, SharedLibraryFolders(), why), nullptr);
  EXPECT_TRUE(why.startsWith(QString::fromLatin1(newer) + QStringLiteral(" is not installed")))
      << why.toStdString();
  EXPECT_TRUE(why.contains(QStringLiteral("only ") + present)) << why.toStdString();
}

TEST(SharedLibraryTest, TheDevicesErrorCarriesTheReason) {
  EXPECT_STREQ(NoMediaLibraries(QStringLiteral("/music/song.m4a"),
                                QStringLiteral("libavcodec.so.59 is not installed"))
                   .Message()
                   .toUtf8()
                   .constData(),
               "FFmpeg's libraries, which play \"song.m4a\", could not be loaded: "
               "libavcodec.so.59 is not installed");
}

}  // namespace
