// Finding the General MIDI soundfont: the system's preferred one first, any other after it,
// and a clear error when none loads.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "lib/midi_writer/midi_writer.h"
#include "platform/errors.h"
#include "platform/media/devices/soundfont.h"
#include "platform/media/devices/synth_pool.h"

namespace {

TEST(Soundfont, PrefersTheDefaultThenOtherSoundfontsInNameOrder) {
  QTemporaryDir dir;
  const QDir folder(dir.path());
  for (const char* name : {"b.sf2", "default-GM.sf2", "a.sf2", "notes.txt"}) {
    WriteFixtureFile(folder.filePath(QLatin1String(name)), "x");
  }
  folder.mkdir(QStringLiteral("folder.sf2"));
  EXPECT_EQ(SoundfontCandidates(dir.path()),
            QStringList({folder.filePath(QStringLiteral("default-GM.sf2")),
                         folder.filePath(QStringLiteral("a.sf2")),
                         folder.filePath(QStringLiteral("b.sf2"))}));
}

TEST(Soundfont, EmptyOrMissingFolderHasNone) {
  QTemporaryDir dir;
  EXPECT_TRUE(SoundfontCandidates(dir.path()).isEmpty());
  EXPECT_TRUE(SoundfontCandidates(dir.filePath(QStringLiteral("none"))).isEmpty());
}

TEST(Soundfont, NoLoadableSoundfontIsReported) {
  QTemporaryDir dir;
  WriteFixtureFile(dir.filePath(QStringLiteral("default-GM.sf2")), "not a soundfont");
  try {
    TSynthEngine engine(dir.path());
    FAIL() << "loaded";
  } catch (const EMCIDeviceError& error) {
    EXPECT_EQ(error.Message(), QStringLiteral("No General MIDI soundfont is installed (looked for "
                                              "%1/default-GM.sf2 and any .sf2 file in %1)")
                                   .arg(dir.path()));
  }
}

TEST(Soundfont, FallsBackToTheNextSoundfontThatLoads) {
  const QStringList system = SoundfontCandidates(QLatin1String(kSoundfontFolder));
  if (system.isEmpty()) GTEST_SKIP() << "no soundfont installed";
  QTemporaryDir dir;
  WriteFixtureFile(dir.filePath(QStringLiteral("default-GM.sf2")), "not a soundfont");
  ASSERT_TRUE(QFile::link(system.first(), dir.filePath(QStringLiteral("real.sf2"))));
  EXPECT_NO_THROW(TSynthEngine engine(dir.path()));
}

}  // namespace
