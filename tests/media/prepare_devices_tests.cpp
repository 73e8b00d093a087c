// Readying the devices for a folder's list loads what a listed type's device needs before any
// file of it opens, and nothing for the types whose devices need nothing loaded. Each test runs
// in a process of its own, where nothing has opened a file yet.
#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <chrono>
#include <thread>

#include "platform/media/media_devices.h"

namespace {

bool FfmpegMapped() {
  QFile maps(QStringLiteral("/proc/self/maps"));
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/libavformat.so");
}

TEST(PrepareDevicesTest, AListedFfmpegTypeLoadsItsLibrariesBeforeAnyFileOpens) {
  ASSERT_FALSE(FfmpegMapped()) << "loaded before the test";
  TMediaDevices().PrepareFor({QStringLiteral("a.wav"), QStringLiteral("music/b.M4A")});
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!FfmpegMapped() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(FfmpegMapped());
}

TEST(PrepareDevicesTest, ListsWithoutFfmpegTypesLeaveItsLibrariesUnloaded) {
  ASSERT_FALSE(FfmpegMapped()) << "loaded before the test";
  TMediaDevices().PrepareFor({QStringLiteral("a.wav"), QStringLiteral("b.flac"),
                              QStringLiteral("c.mp3"), QStringLiteral("d.mid"),
                              QStringLiteral("e.mod"), QStringLiteral("f"),
                              QStringLiteral("g.m4a.txt")});
  // Loading takes some 40 ms: a load started by mistake would be done well within this.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_FALSE(FfmpegMapped());
}

}  // namespace
