#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <memory>
#include <vector>

#include "platform/errors.h"
#include "platform/media/player/media_player.h"
#include "platform/media/test_output/test_output.h"
#include "tests/media/player/player_signals.h"
#include "tests/media/player/synthetic_sources.h"

// A player on the test output whose files are ramps, with what its signals said.
inline const QString kSong = QStringLiteral("/music/song.wav");     // two seconds
inline const QString kOther = QStringLiteral("/music/other.wav");   // two seconds
inline const QString kEmpty = QStringLiteral("/music/empty.wav");   // no frame at all
inline const QString kMissing = QStringLiteral("/music/gone.wav");  // will not open

struct RampPlayerFixture : testing::Test {
  RampPlayerFixture() {
    player.OnNotify = [this] { notices.push_back(player.NotifyValue()); };
  }

  // Every file is a ramp, but for the empty and the missing one.
  static std::unique_ptr<TMediaSource> OpenRamp(const QString& path) {
    if (path == kMissing) throw EMCIDeviceError(QStringLiteral("Cannot open ") + path);
    return std::make_unique<TRampSource>(TMediaSource::TFormat{44100, 2},
                                         path == kEmpty ? 0 : 2 * 44100, 4096);
  }

  void Open(const QString& path) {
    player.SetFileName(path);
    player.Open();
  }
  void OpenAndPlay(const QString& path = kSong) {
    Open(path);
    player.Play();
  }
  void PlayToEnd() { sink.RunToEnd(); }
  TTestAudioOutput& Output() { return *sink.Output(); }
  // Lets the message loop run until `count` notices have come (at most two seconds).
  std::vector<TMPNotifyValues> WaitForNotices(std::size_t count) {
    (void)QTest::qWaitFor([&] { return notices.size() >= count; }, 2000);
    return notices;
  }

  TTestAudioSink sink;  // outlives the player's outputs
  TMediaPlayer player{sink.Backend(OpenRamp)};
  PlayerSignalLog log{player};
  std::vector<TMPNotifyValues> notices;
};
