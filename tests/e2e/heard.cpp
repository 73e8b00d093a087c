#include "tests/e2e/heard.h"

#include <QElapsedTimer>
#include <QTest>
#include <cmath>

namespace {

// Each look reads the whole recording, so looks are spaced out.
constexpr int kListenIntervalMs = 100;

}  // namespace

double THeard::TrailingSilenceMs() const {
  return Ms(recording.Frames() - (spans.empty() ? 0 : spans.back().end));
}

double THeard::SoundMs() const {
  std::int64_t frames = 0;
  for (const TSoundSpan& span : spans) frames += span.Frames();
  return Ms(frames);
}

std::int64_t FramesOf(double milliseconds) {
  return std::llround(milliseconds * TPulseDaemon::kRate / 1000);
}

THeard Listen(const TPulseDaemon& daemon) {
  THeard heard{daemon.Recording(), {}};
  heard.spans = SoundSpans(heard.recording, THeard::kLoud, FramesOf(THeard::kSplitSilenceMs));
  return heard;
}

THeard ListenUntil(const TPulseDaemon& daemon, const std::function<bool(const THeard&)>& enough,
                   int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  THeard heard = Listen(daemon);
  while (!enough(heard) && clock.elapsed() < timeoutMs) {
    QTest::qWait(kListenIntervalMs);
    heard = Listen(daemon);
  }
  return heard;
}
