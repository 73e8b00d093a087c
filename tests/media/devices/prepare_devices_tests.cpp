// Readying the devices for a folder's list loads what a listed type's device needs before any
// file of it opens (FFmpeg's libraries, a synthesizer with its soundfont), once, and nothing
// for the types that are not listed. Each test runs in a process of its own, where nothing has
// opened a file yet.
#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <thread>

#include "lib/midi_writer/midi_writer.h"
#include "platform/media/devices/media_devices.h"

namespace {

// A load started by mistake, some 40 ms for FFmpeg's libraries and up to 125 ms for the
// soundfont, would be done well within this.
constexpr auto kLoadsByNow = std::chrono::milliseconds(500);

bool Eventually(const std::function<bool()>& holds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!holds() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return holds();
}

bool FfmpegMapped() {
  QFile maps(QStringLiteral("/proc/self/maps"));
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/libavformat.so");
}

TEST(PrepareDevicesTest, AListedFfmpegTypeLoadsItsLibrariesBeforeAnyFileOpens) {
  ASSERT_FALSE(FfmpegMapped()) << "loaded before the test";
  TMediaDevices().PrepareFor({QStringLiteral("a.wav"), QStringLiteral("music/b.M4A")});
  EXPECT_TRUE(Eventually(FfmpegMapped));
}

TEST(PrepareDevicesTest, ListsWithoutFfmpegTypesLeaveItsLibrariesUnloaded) {
  ASSERT_FALSE(FfmpegMapped()) << "loaded before the test";
  TMediaDevices().PrepareFor({QStringLiteral("a.wav"), QStringLiteral("b.flac"),
                              QStringLiteral("c.mp3"), QStringLiteral("d.mid"),
                              QStringLiteral("e.mod"), QStringLiteral("f"),
                              QStringLiteral("g.m4a.txt")});
  std::this_thread::sleep_for(kLoadsByNow);
  EXPECT_FALSE(FfmpegMapped());
}

TEST(PrepareDevicesTest, AListedMidiTypeLoadsASynthesizerBeforeAnyFileOpens) {
  const TMediaDevices devices;
  devices.PrepareFor({QStringLiteral("a.wav"), QStringLiteral("songs/b.MID")});
  EXPECT_TRUE(Eventually([&] { return devices.Synths().IdleEngines() == 1; }));
}

TEST(PrepareDevicesTest, ListsWithoutMidiTypesLoadNoSynthesizer) {
  const TMediaDevices devices;
  devices.PrepareFor({QStringLiteral("a.wav"), QStringLiteral("b.m4a"), QStringLiteral("c.mod"),
                      QStringLiteral("d.mid.txt"), QStringLiteral("mid")});
  std::this_thread::sleep_for(kLoadsByNow);
  EXPECT_EQ(devices.Synths().IdleEngines(), 0u);
}

TEST(PrepareDevicesTest, EveryMidiTypeOfEveryListLoadsOneSynthesizerInAll) {
  const TMediaDevices devices;
  const QStringList names = {QStringLiteral("a.mid"), QStringLiteral("b.midi"),
                             QStringLiteral("c.kar"), QStringLiteral("d.rmi")};
  devices.PrepareFor(names);
  devices.PrepareFor(names);
  ASSERT_TRUE(Eventually([&] { return devices.Synths().IdleEngines() > 0; }));
  std::this_thread::sleep_for(kLoadsByNow);
  EXPECT_EQ(devices.Synths().IdleEngines(), 1u);
}

// The open waits for the engine being loaded instead of loading a second one beside it.
TEST(PrepareDevicesTest, AMidiFileOpenedDuringTheLoadPlaysOnTheLoadedSynthesizer) {
  QTemporaryDir dir;
  TMidiTrackWriter track;
  track.Note(0, 480, 60);
  const QString file =
      WriteFixtureFile(dir.filePath(QStringLiteral("tune.mid")), MidiFile({track}, 480));
  const TMediaDevices devices;
  devices.PrepareFor({file});
  auto source = devices.Open(file);
  std::this_thread::sleep_for(kLoadsByNow);
  EXPECT_EQ(devices.Synths().IdleEngines(), 0u);
  source.reset();
  EXPECT_EQ(devices.Synths().IdleEngines(), 1u);
}

}  // namespace
