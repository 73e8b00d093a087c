// CPU time of the player while it plays, with its window shown on an X display and the banner
// animating, measured side by side with paplay playing the same file to the same server; and
// what one banner frame costs the player's window thread and the X server.
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include "bench/bench_setup.h"
#include "bench/benches.h"
#include "bench/figures.h"
#include "bench/frame_floors.h"
#include "bench/process_stats.h"
#include "tests/e2e/child_process.h"
#include "tests/e2e/x_display.h"
#include "tests/support/tone_writer.h"

namespace {

constexpr double kGoalPercentOfCore = 0.5;
constexpr double kGoalAgainstPaplay = 1.1;
constexpr double kGoalFrameUs = 60;
// The thread that steps the banner's frames kept on the X server.
const QString kBannerThread = QStringLiteral("banner");
// Start-up is left out: the stretch begins once both have played this long.
constexpr int kSettleMs = 3000;

void PrintCpu(const QString& who, double cpuSeconds, int seconds, bool withGoal) {
  const double perMinute = cpuSeconds * 60 / seconds;
  const double percent = cpuSeconds / seconds * 100;
  PrintFigure(who + QStringLiteral(" CPU per minute of playback"), perMinute, QStringLiteral("s"));
  if (withGoal) {
    PrintFigure(who + QStringLiteral(" share of one core"), percent, QStringLiteral("%"),
                QStringLiteral("<= %1 %").arg(kGoalPercentOfCore), percent <= kGoalPercentOfCore);
  } else {
    PrintFigure(who + QStringLiteral(" share of one core"), percent, QStringLiteral("%"));
  }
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

}  // namespace

void RunCpuBench(int seconds) {
  PrintHeading(
      QStringLiteral("CPU while playing (window on Xvfb, banner animating) beside paplay"));
  TPulseDaemon daemon;
  Require(daemon.Ok(), daemon.Error());
  TXDisplay display;
  Require(display.Ok(), display.Error());
  QTemporaryDir media;
  const QString file =
      WriteTone(media.filePath(QStringLiteral("long.wav")),
                {440, (seconds + 30) * 1000LL, 44100, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16});

  TPlayerProcess player(daemon.Server());
  const std::int64_t start = daemon.RecordedFrames();
  Require(player.Start(PlayFolderOnce(media.path()), display.Name()), player.Error());
  Require(!display.WaitForWindow(QStringLiteral("Velmora"), 15000).isEmpty(), "no window");
  Require(WaitForSoundFrom(daemon, start, 15000).has_value(), "the player is not heard");

  QProcess paplay;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("PULSE_SERVER"), daemon.Server());
  paplay.setProcessEnvironment(environment);
  paplay.start(QStringLiteral("paplay"), {file});
  Require(paplay.waitForStarted(), "paplay did not start");

  // The bare copies go to an X server of their own, which leaves the player's to the player.
  // player's.
  TXDisplay bareDisplay;
  Require(bareDisplay.Ok(), bareDisplay.Error());
  const qint64 xServer = display.ServerPid();

  QTest::qWait(kSettleMs);
  QElapsedTimer stretch;
  stretch.start();
  const TProcessStats playerBefore = ReadProcessStats(player.Pid());
  const auto threadsBefore = ReadThreadCpu(player.Pid());
  const double xServerBefore = SumOfThreads(ReadThreadCpu(xServer));
  const TProcessStats paplayBefore = ReadProcessStats(paplay.processId());
  TFrameFloor idle(IdleQtTimerTicks, seconds * 1000);
  TFrameFloor bare(BareFrameCopies(bareDisplay.Name()), seconds * 1000);
  QTest::qWait(seconds * 1000);
  const TProcessStats playerAfter = ReadProcessStats(player.Pid());
  const auto threadsAfter = ReadThreadCpu(player.Pid());
  const double xServerAfter = SumOfThreads(ReadThreadCpu(xServer));
  const TProcessStats paplayAfter = ReadProcessStats(paplay.processId());
  const double frames = double(stretch.elapsed()) / kBannerFrameMs;
  Require(player.Running() && paplay.state() == QProcess::Running,
          "a player ended during the measurement");

  PrintNote(QStringLiteral("measured over %1 s of wall clock after %2 s of playback, scaled to a "
                           "minute; /proc/<pid>/stat utime+stime, 16-bit stereo 44.1 kHz WAV")
                .arg(seconds)
                .arg(kSettleMs / 1000));
  const double velmora = playerAfter.CpuSeconds - playerBefore.CpuSeconds;
  const double paplayCpu = paplayAfter.CpuSeconds - paplayBefore.CpuSeconds;
  PrintCpu(QStringLiteral("velmora"), velmora, seconds, true);
  PrintThreads(threadsBefore, threadsAfter, seconds);
  PrintCpu(QStringLiteral("paplay"), paplayCpu, seconds, false);
  const double ratio = paplayCpu > 0 ? velmora / paplayCpu : 0;
  PrintFigure(QStringLiteral("velmora against paplay"), ratio, QStringLiteral("x"),
              QStringLiteral("<= %1 x").arg(kGoalAgainstPaplay),
              paplayCpu > 0 && ratio <= kGoalAgainstPaplay);

  PrintNote(QStringLiteral("per banner frame: the threads' scheduler time (schedstat) over the "
                           "stretch, divided by its %1 frames of %2 ms")
                .arg(qRound(frames))
                .arg(kBannerFrameMs));
  const double windowUs = ThreadSeconds(threadsBefore, threadsAfter, player.Pid()) * 1e6 / frames;
  const double bannerThreadUs =
      ThreadSeconds(threadsBefore, threadsAfter, ThreadNamed(threadsAfter, kBannerThread)) * 1e6 /
      frames;
  PrintFigure(QStringLiteral("  window thread per banner frame"), windowUs, QStringLiteral("us"));
  PrintFigure(QStringLiteral("  banner thread per banner frame"), bannerThreadUs,
              QStringLiteral("us"));
  const double frameUs = windowUs + bannerThreadUs;
  PrintFigure(QStringLiteral("the two together per banner frame"), frameUs, QStringLiteral("us"),
              QStringLiteral("<= %1 us").arg(kGoalFrameUs), frameUs <= kGoalFrameUs);
  PrintFigure(QStringLiteral("X server per banner frame"),
              (xServerAfter - xServerBefore) * 1e6 / frames, QStringLiteral("us"));
  PrintFigure(QStringLiteral("a Qt timer that draws nothing, per tick (floor)"),
              idle.MicrosecondsPerTick(), QStringLiteral("us"));
  PrintFigure(QStringLiteral("a bare thread, one copy request a frame (floor)"),
              bare.MicrosecondsPerTick(), QStringLiteral("us"));
  EndChildProcess(paplay);
}
