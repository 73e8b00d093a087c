// Peak resident memory of the player for a one-hour and a one-second WAV: streaming keeps it
// the same whatever the file's length.
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include "bench/bench_setup.h"
#include "bench/benches.h"
#include "bench/figures.h"
#include "bench/process_stats.h"
#include "tests/support/tone_writer.h"

namespace {

constexpr double kGoalMb = 45;
// Allocator noise; beyond this the two are not "equal".
constexpr double kEqualWithinMb = 1;
constexpr int kPlayedMs = 10000;

// The player's peak memory after it has played `lengthMs` of a tone file for a while.
double PeakMemoryPlaying(std::int64_t lengthMs) {
  TPulseDaemon daemon;
  Require(daemon.Ok(), daemon.Error());
  QTemporaryDir media;
  WriteTone(media.filePath(QStringLiteral("tone.wav")),
            {440, lengthMs, 44100, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16});
  TPlayerProcess player(daemon.Server());
  const std::int64_t start = daemon.RecordedFrames();
  Require(player.Start(PlayFolderOnce(media.path())), player.Error());
  Require(WaitForSoundFrom(daemon, start, 15000).has_value(), "the player is not heard");
  QTest::qWait(kPlayedMs);
  Require(player.Running(), "the player ended");
  return ReadProcessStats(player.Pid()).PeakMemoryMb;
}

}  // namespace

void RunMemoryBench() {
  PrintHeading(QStringLiteral("Peak memory (VmHWM) playing a one-hour and a one-second WAV"));
  PrintNote(QStringLiteral("16-bit stereo 44.1 kHz, offscreen, read after %1 s of playback")
                .arg(kPlayedMs / 1000));
  const double second = PeakMemoryPlaying(1000);
  const double hour = PeakMemoryPlaying(3600 * 1000);
  PrintFigure(QStringLiteral("one-second WAV peak memory"), second, QStringLiteral("MB"),
              QStringLiteral("< %1 MB").arg(kGoalMb), second < kGoalMb);
  PrintFigure(QStringLiteral("one-hour WAV peak memory"), hour, QStringLiteral("MB"),
              QStringLiteral("< %1 MB").arg(kGoalMb), hour < kGoalMb);
  PrintFigure(QStringLiteral("one hour minus one second"), hour - second, QStringLiteral("MB"),
              QStringLiteral("equal (within %1 MB)").arg(kEqualWithinMb),
              std::abs(hour - second) <= kEqualWithinMb);
}
