#pragma once

// The fixture of the pulse player suites: TMediaPlayer on a real PulseAudio server (a private
// one per test) playing tones, checked by what the sink actually played.
#include <gtest/gtest.h>

#include <QTest>
#include <cmath>
#include <ostream>
#include <vector>

#include "platform/media/player/media_player.h"
#include "platform/media/pulse/pulse_output.h"
#include "tests/media/player/synthetic_sources.h"
#include "tests/support/pulse_daemon.h"
#include "tests/support/recording.h"

using TNotices = std::vector<TMPNotifyValues>;

inline constexpr float kThreshold = 0.02f;
inline constexpr double kLengthToleranceMs = 5;
inline const QString kTone = QStringLiteral("/music/tone.wav");
// Not the program's own, so what the server shows is what the player was given.
inline const TSoundIdentity kIdentity{QStringLiteral("Tone Player"), QStringLiteral("tone-player"),
                                      QStringLiteral("test")};

struct TTone {
  TMediaSource::TFormat format{44100, 2};
  double hertz = 440;
  std::int64_t milliseconds = 500;
  friend void PrintTo(const TTone& t, std::ostream* out) {
    *out << t.hertz << " Hz, " << t.milliseconds << " ms at " << t.format.SampleRate << " Hz x "
         << t.format.Channels;
  }
};

// A backend on PulseAudio whose every path opens as the tone set in `tone`.
struct ToneOpener {
  TMediaBackend Backend() {
    return {[this](const QString&) {
              return std::make_unique<TToneSource>(tone.format, tone.hertz, tone.milliseconds);
            },
            PulseOutputs(kIdentity)};
  }
  TTone tone;
};

class PulsePlayerTest : public testing::Test {
 protected:
  PulsePlayerTest() {
    player.OnNotify = [this] { notices.push_back(player.NotifyValue()); };
  }

  void SetUp() override { ASSERT_TRUE(daemon.Ok()) << daemon.Error().toStdString(); }

  void OpenAndPlay(const TTone& tone) {
    opener.tone = tone;
    player.SetFileName(kTone);
    player.Open();
    player.Play();
  }

  // Runs the message loop until `count` notices have come (or a generous time is up).
  TNotices WaitForNotices(std::size_t count, int timeoutMs) {
    (void)QTest::qWaitFor([&] { return notices.size() >= count; }, timeoutMs);
    return notices;
  }

  // What the sink played, once it has surely played everything sent so far, in stretches of
  // sound split by silences of at least 100 ms.
  struct THeard {
    TRecording recording;
    std::vector<TSoundSpan> spans;
    double Ms(std::int64_t frames) const { return recording.Milliseconds(frames); }
  };
  THeard Heard() {
    QTest::qWait(200);
    THeard heard{daemon.Recording(), {}};
    heard.spans = SoundSpans(heard.recording, kThreshold, Frames(100));
    return heard;
  }

  static std::int64_t Frames(double milliseconds) {
    return std::llround(milliseconds * TPulseDaemon::kRate / 1000);
  }

  TPulseDaemon daemon;
  ToneOpener opener;
  TMediaPlayer player{opener.Backend()};
  TNotices notices;
};
