// Peak resident memory of the player for a short and a long file of each device's common
// type: streaming keeps it the same whatever the file's length.
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <functional>

#include "bench/bench_setup.h"
#include "bench/benches.h"
#include "bench/figures.h"
#include "bench/process_stats.h"
#include "lib/midi_writer/midi_writer.h"
#include "tests/support/encoded_writer.h"
#include "tests/support/module_writer.h"
#include "tests/support/tone_writer.h"

namespace {

constexpr double kWaveGoalMb = 45;
constexpr double kMediaGoalMb = 55;
// Allocator noise; beyond this the two are not "equal".
constexpr double kEqualWithinMb = 1;
constexpr int kPlayedMs = 10000;

using TWriter = std::function<void(const QDir& folder, std::int64_t lengthMs)>;

// The player's peak memory after it has played the file `write` made for a while.
double PeakMemoryPlaying(const TWriter& write, std::int64_t lengthMs, const QString& ext) {
  TPulseDaemon daemon;
  Require(daemon.Ok(), daemon.Error());
  QTemporaryDir media;
  write(QDir(media.path()), lengthMs);
  TPlayerProcess player(daemon.Server());
  const std::int64_t start = daemon.RecordedFrames();
  Require(player.Start(PlayFolderOnce(media.path()) << QStringLiteral("Ext=") + ext),
          player.Error());
  Require(WaitForSoundFrom(daemon, start, 15000).has_value(), "the player is not heard");
  QTest::qWait(kPlayedMs);
  Require(player.Running(), "the player ended");
  return ReadProcessStats(player.Pid()).PeakMemoryMb;
}

TTone Tone(std::int64_t lengthMs) {
  return {440, lengthMs, 44100, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16};
}

void WriteWave(const QDir& folder, std::int64_t lengthMs) {
  WriteTone(folder.filePath(QStringLiteral("tone.wav")), Tone(lengthMs));
}

void WriteAac(const QDir& folder, std::int64_t lengthMs) {
  WriteEncoded(folder.filePath(QStringLiteral("tone.m4a")), Tone(lengthMs),
               {QStringLiteral("-c:a"), QStringLiteral("aac")});
}

// A module's song is as long as its patterns: the longest one this writer makes.
void WriteModule(const QDir& folder, std::int64_t) {
  TModuleTone tone;
  tone.Rows = 64;
  tone.Speed = 31;
  WriteFixtureFile(folder.filePath(QStringLiteral("tone.mod")), ModuleFile(tone));
}

// The short and the long file of one type, each under the goal and the two equal.
void ShortAndLong(const QString& type, const TWriter& write, const QString& ext,
                  std::int64_t longMs, const QString& longName, double goalMb) {
  const double second = PeakMemoryPlaying(write, 1000, ext);
  const double whole = PeakMemoryPlaying(write, longMs, ext);
  const QString goal = QStringLiteral("< %1 MB").arg(goalMb);
  PrintFigure(QStringLiteral("one-second %1 peak memory").arg(type), second, QStringLiteral("MB"),
              goal, second < goalMb);
  PrintFigure(QStringLiteral("%1 %2 peak memory").arg(longName, type), whole, QStringLiteral("MB"),
              goal, whole < goalMb);
  PrintFigure(QStringLiteral("%1 minus one second").arg(longName), whole - second,
              QStringLiteral("MB"), QStringLiteral("equal (within %1 MB)").arg(kEqualWithinMb),
              std::abs(whole - second) <= kEqualWithinMb);
}

}  // namespace

void RunMemoryBench() {
  PrintHeading(QStringLiteral("Peak memory (VmHWM) playing a WAV, an M4A and a module"));
  PrintNote(QStringLiteral("16-bit stereo 44.1 kHz tones (AAC at FFmpeg's default 128 kb/s), a "
                           "40 s four-channel module, offscreen, read after %1 s of playback")
                .arg(kPlayedMs / 1000));
  ShortAndLong(QStringLiteral("WAV"), WriteWave, QStringLiteral("*.wav"), 3600 * 1000,
               QStringLiteral("one-hour"), kWaveGoalMb);
  ShortAndLong(QStringLiteral("M4A"), WriteAac, QStringLiteral("*.m4a"), 3600 * 1000,
               QStringLiteral("one-hour"), kMediaGoalMb);
  const double module = PeakMemoryPlaying(WriteModule, 0, QStringLiteral("*.mod"));
  PrintFigure(QStringLiteral("module peak memory"), module, QStringLiteral("MB"),
              QStringLiteral("< %1 MB").arg(kMediaGoalMb), module < kMediaGoalMb);
}
