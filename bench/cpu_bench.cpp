// CPU time of the player while it plays, with its window shown on an X display and the banner
// animating, measured side by side with other players playing to the same server: paplay on
// the same sound as a WAV and, for an AAC file, mpv on the same file; and what one banner frame
// costs the player's window thread and the X server.
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>
#include <vector>

#include "bench/bench_setup.h"
#include "bench/benches.h"
#include "bench/figures.h"
#include "bench/frame_floors.h"
#include "bench/process_stats.h"
#include "tests/e2e/child_process.h"
#include "tests/e2e/x_display.h"
#include "tests/support/encoded_writer.h"
#include "tests/support/tone_writer.h"

namespace {

constexpr double kGoalPercentOfCore = 0.5;
// A WAV may cost the player, window and banner included, at most this times what paplay takes.
constexpr double kGoalAgainstPaplay = 1.1;
constexpr double kGoalFrameUs = 60;
// The thread that steps the banner's frames kept on the X server.
const QString kBannerThread = QStringLiteral("banner");
// An AAC file may cost the player at most this times what paplay takes for its WAV.
constexpr double kGoalTimesPaplay = 1.5;
// Start-up is left out: the stretch begins once all have played this long.
constexpr int kSettleMs = 3000;

double PrintCpu(const QString& who, double cpuSeconds, int seconds) {
  const double perMinute = cpuSeconds * 60 / seconds;
  PrintFigure(who + QStringLiteral(" CPU per minute of playback"), perMinute, QStringLiteral("s"));
  return cpuSeconds / seconds * 100;
}

// The CPU seconds a thread took between the two readings; 0 for one that is not there.
double ThreadSeconds(const std::map<qint64, TThreadCpu>& before,
                     const std::map<qint64, TThreadCpu>& after, qint64 tid) {
  const auto earlier = before.find(tid);
  const auto later = after.find(tid);
  if (later == after.end()) return 0;
  return later->second.CpuSeconds - (earlier == before.end() ? 0 : earlier->second.CpuSeconds);
}

qint64 ThreadNamed(const std::map<qint64, TThreadCpu>& threads, const QString& name) {
  for (const auto& [tid, thread] : threads) {
    if (thread.Name == name) return tid;
  }
  return 0;
}

// Which of the player's threads the time went to.
void PrintThreads(const std::map<qint64, TThreadCpu>& before,
                  const std::map<qint64, TThreadCpu>& after, int seconds) {
  for (const auto& [tid, thread] : after) {
    const double used = ThreadSeconds(before, after, tid);
    PrintFigure(QStringLiteral("  velmora thread %1 (%2) per minute").arg(tid).arg(thread.Name),
                used * 60 / seconds, QStringLiteral("s"));
  }
}

// What a banner frame costs, beside what a frame costs here at the least: a Qt timer that draws
// nothing, and a bare thread sending one copy request a frame to an X server of its own (which
// leaves the player's to the player).
class TFrameCosts {
 public:
  TFrameCosts(qint64 xServer, int ms)
      : xServer_(xServer),
        xServerBefore_(SumOfThreads(ReadThreadCpu(xServer))),
        idle_(IdleQtTimerTicks, ms),
        bare_(BareFrameCopies(bareDisplay_.Name()), ms) {
    Require(bareDisplay_.Ok(), bareDisplay_.Error());
    stretch_.start();
  }

  void Print(qint64 player, const std::map<qint64, TThreadCpu>& before,
             const std::map<qint64, TThreadCpu>& after) {
    const double xServerAfter = SumOfThreads(ReadThreadCpu(xServer_));
    const double frames = double(stretch_.elapsed()) / kBannerFrameMs;
    PrintNote(QStringLiteral("per banner frame: the threads' scheduler time (schedstat) over the "
                             "stretch, divided by its %1 frames of %2 ms")
                  .arg(qRound(frames))
                  .arg(kBannerFrameMs));
    const double windowUs = ThreadSeconds(before, after, player) * 1e6 / frames;
    const double bannerThreadUs =
        ThreadSeconds(before, after, ThreadNamed(after, kBannerThread)) * 1e6 / frames;
    PrintFigure(QStringLiteral("  window thread per banner frame"), windowUs, QStringLiteral("us"));
    PrintFigure(QStringLiteral("  banner thread per banner frame"), bannerThreadUs,
                QStringLiteral("us"));
    const double frameUs = windowUs + bannerThreadUs;
    PrintFigure(QStringLiteral("the two together per banner frame"), frameUs, QStringLiteral("us"),
                QStringLiteral("<= %1 us").arg(kGoalFrameUs), frameUs <= kGoalFrameUs);
    PrintFigure(QStringLiteral("X server per banner frame"),
                (xServerAfter - xServerBefore_) * 1e6 / frames, QStringLiteral("us"));
    PrintFigure(QStringLiteral("a Qt timer that draws nothing, per tick (floor)"),
                idle_.MicrosecondsPerTick(), QStringLiteral("us"));
    PrintFigure(QStringLiteral("a bare thread, one copy request a frame (floor)"),
                bare_.MicrosecondsPerTick(), QStringLiteral("us"));
  }

 private:
  TXDisplay bareDisplay_;
  const qint64 xServer_;
  const double xServerBefore_;
  QElapsedTimer stretch_;
  TFrameFloor idle_;
  TFrameFloor bare_;
};

// Plays the folder with the player (its file mask `ext`) beside the references, and returns
// the player's share of a core and each reference's, in order; with `frameCosts`, also what a
// banner frame costs.
std::vector<double> MeasureBeside(const QString& folder, const QString& ext,
                                  const std::vector<TReference>& references, int seconds,
                                  bool frameCosts = false) {
  TPulseDaemon daemon;
  Require(daemon.Ok(), daemon.Error());
  TXDisplay display;
  Require(display.Ok(), display.Error());
  TPlayerProcess player(daemon.Server());
  const std::int64_t start = daemon.RecordedFrames();
  Require(player.Start(PlayFolderOnce(folder) << QStringLiteral("Ext=") + ext, display.Name()),
          player.Error());
  Require(!display.WaitForWindow(QStringLiteral("Velmora"), 15000).isEmpty(), "no window");
  Require(WaitForSoundFrom(daemon, start, 15000).has_value(), "the player is not heard");
  std::vector<std::unique_ptr<QProcess>> others;
  for (const TReference& reference : references) {
    others.push_back(StartReference(reference, daemon.Server()));
  }

  QTest::qWait(kSettleMs);
  std::optional<TFrameCosts> frames;
  if (frameCosts) frames.emplace(display.ServerPid(), seconds * 1000);
  const TProcessStats playerBefore = ReadProcessStats(player.Pid());
  const auto threadsBefore = ReadThreadCpu(player.Pid());
  std::vector<TProcessStats> othersBefore;
  for (const auto& other : others) othersBefore.push_back(ReadProcessStats(other->processId()));
  QTest::qWait(seconds * 1000);
  const TProcessStats playerAfter = ReadProcessStats(player.Pid());
  const auto threadsAfter = ReadThreadCpu(player.Pid());
  std::vector<TProcessStats> othersAfter;
  for (const auto& other : others) othersAfter.push_back(ReadProcessStats(other->processId()));
  Require(player.Running(), "the player ended during the measurement");
  for (const auto& other : others) {
    Require(other->state() == QProcess::Running, "a player ended during the measurement");
  }

  std::vector<double> shares{PrintCpu(QStringLiteral("velmora"),
                                      playerAfter.CpuSeconds - playerBefore.CpuSeconds, seconds)};
  PrintThreads(threadsBefore, threadsAfter, seconds);
  if (frames) frames->Print(player.Pid(), threadsBefore, threadsAfter);
  for (std::size_t i = 0; i < others.size(); ++i) {
    shares.push_back(PrintCpu(references[i].Name,
                              othersAfter[i].CpuSeconds - othersBefore[i].CpuSeconds, seconds));
    EndChildProcess(*others[i]);
  }
  return shares;
}

void PrintShare(const QString& who, double percent) {
  PrintFigure(who + QStringLiteral(" share of one core"), percent, QStringLiteral("%"));
}

void PrintNoteOfStretch(int seconds, const QString& file) {
  PrintNote(QStringLiteral("measured over %1 s of wall clock after %2 s of playback, scaled to a "
                           "minute; /proc/<pid>/stat utime+stime, %3")
                .arg(seconds)
                .arg(kSettleMs / 1000)
                .arg(file));
}

}  // namespace

void RunCpuBench(int seconds) {
  PrintHeading(
      QStringLiteral("CPU while playing (window on Xvfb, banner animating) beside paplay"));
  QTemporaryDir media;
  const QString file =
      WriteTone(media.filePath(QStringLiteral("long.wav")),
                {440, (seconds + 30) * 1000LL, 44100, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16});
  const auto shares =
      MeasureBeside(media.path(), QStringLiteral("*.wav"), {PaplayOn(file)}, seconds, true);
  PrintNoteOfStretch(seconds, QStringLiteral("16-bit stereo 44.1 kHz WAV"));
  PrintFigure(QStringLiteral("velmora share of one core"), shares[0], QStringLiteral("%"),
              QStringLiteral("<= %1 %").arg(kGoalPercentOfCore), shares[0] <= kGoalPercentOfCore);
  PrintShare(QStringLiteral("paplay"), shares[1]);
  const double ratio = shares[1] > 0 ? shares[0] / shares[1] : 0;
  PrintFigure(QStringLiteral("velmora against paplay"), ratio, QStringLiteral("x"),
              QStringLiteral("<= %1 x").arg(kGoalAgainstPaplay),
              shares[1] > 0 && ratio <= kGoalAgainstPaplay);
}

void RunAacCpuBench(int seconds) {
  PrintHeading(QStringLiteral(
      "CPU while playing an AAC file (window on Xvfb) beside mpv on it and paplay on its WAV"));
  QTemporaryDir media;
  QTemporaryDir decoded;
  TTone tone{440, (seconds + 30) * 1000LL, 44100, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16};
  const QString aac = WriteEncoded(media.filePath(QStringLiteral("long.m4a")), tone,
                                   {QStringLiteral("-c:a"), QStringLiteral("aac")});
  const QString wave = WriteTone(decoded.filePath(QStringLiteral("long.wav")), tone);
  const auto shares =
      MeasureBeside(media.path(), QStringLiteral("*.m4a"), {PaplayOn(wave), MpvOn(aac)}, seconds);
  PrintNoteOfStretch(seconds, QStringLiteral("AAC (FFmpeg's encoder, 128 kb/s) stereo 44.1 kHz "
                                             "in MPEG-4; paplay plays the same tone as a WAV"));
  const double goal = shares[1] * kGoalTimesPaplay;
  PrintFigure(QStringLiteral("velmora share of one core"), shares[0], QStringLiteral("%"),
              QStringLiteral("<= paplay x %1 = %2 %").arg(kGoalTimesPaplay).arg(goal, 0, 'f', 2),
              shares[0] <= goal);
  PrintShare(QStringLiteral("paplay"), shares[1]);
  PrintShare(QStringLiteral("mpv"), shares[2]);
}
