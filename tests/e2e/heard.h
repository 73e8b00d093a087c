#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "tests/support/pulse_daemon.h"
#include "tests/support/recording.h"

// What the test sink has played so far, cut into stretches of sound wherever it stayed silent
// for at least kSplitSilenceMs. All times are on the sink's clock: frames of the recording.
struct THeard {
  static constexpr float kLoud = 0.02f;
  // -60 dBFS: the faintest a fading tail is taken to be heard.
  static constexpr float kAudible = 1e-3f;
  static constexpr double kSplitSilenceMs = 100;

  TRecording recording;
  std::vector<TSoundSpan> spans;

  double Ms(std::int64_t frames) const { return recording.Milliseconds(frames); }
  // The silence since the last sound, or the whole recording when nothing was heard.
  double TrailingSilenceMs() const;
  // The sound heard in all spans together.
  double SoundMs() const;
};

std::int64_t FramesOf(double milliseconds);

THeard Listen(const TPulseDaemon& daemon);
// Listens again and again, running the message loop in between, until `enough` holds or
// `timeoutMs` has passed; returns what was heard last.
THeard ListenUntil(const TPulseDaemon& daemon, const std::function<bool(const THeard&)>& enough,
                   int timeoutMs);
