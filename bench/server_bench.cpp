// What the sound server spends while the player plays, beside what it spends for mpv and paplay
// on the same WAV: each player on a daemon of its own, all three over the same stretch, in
// rounds. The daemons record nothing, so each sink keeps the latency its player leaves it at.
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <memory>
#include <vector>

#include "bench/bench_setup.h"
#include "bench/benches.h"
#include "bench/figures.h"
#include "bench/process_stats.h"
#include "tests/e2e/child_process.h"
#include "tests/support/tone_writer.h"

namespace {

constexpr int kRounds = 3;
// The server may work at most this much harder for the player than for mpv.
constexpr double kGoalAgainstMpv = 1.1;
// Start-up is left out: the stretch begins once every player has played this long.
constexpr int kSettleMs = 3000;
constexpr int kStartTimeoutMs = 15000;

enum TPlayer { kVelmora, kMpv, kPaplay, kPlayers };
const std::array<QString, kPlayers> kNames = {QStringLiteral("velmora"), QStringLiteral("mpv"),
                                              QStringLiteral("paplay")};

struct TServerUse {
  double CpuSeconds = 0;
  std::int64_t Wakeups = 0;
};

TServerUse ReadServerUse(const TPulseDaemon& daemon) {
  const auto threads = ReadThreadCpu(daemon.Pid());
  return {SumOfThreads(threads), WakeupsOfThreads(threads)};
}

struct TServerFigures {
  double CpuPerMinute = 0;
  double WakeupsPerSecond = 0;
  double SinkLatencyMs = 0;
};

std::array<TServerFigures, kPlayers> MeasureRound(const QString& folder, const QString& file,
                                                  int seconds) {
  // Each daemon restores, when it goes, the server address the one made before it found.
  TPulseDaemon velmoraServer(TPulseDaemon::TMonitor::Unrecorded);
  TPulseDaemon mpvServer(TPulseDaemon::TMonitor::Unrecorded);
  TPulseDaemon paplayServer(TPulseDaemon::TMonitor::Unrecorded);
  const std::array<const TPulseDaemon*, kPlayers> servers = {&velmoraServer, &mpvServer,
                                                             &paplayServer};
  for (const TPulseDaemon* server : servers) Require(server->Ok(), server->Error());

  TPlayerProcess player(velmoraServer.Server());
  Require(player.Start(PlayFolderOnce(folder) << QStringLiteral("Ext=*.wav")), player.Error());
  const std::unique_ptr<QProcess> mpv = StartReference(MpvOn(file), mpvServer.Server());
  const std::unique_ptr<QProcess> paplay = StartReference(PaplayOn(file), paplayServer.Server());
  const auto allPlay = [&] {
    for (const TPulseDaemon* server : servers) {
      if (!server->StreamPlays()) return false;
    }
    return true;
  };
  Require(QTest::qWaitFor(allPlay, kStartTimeoutMs), QStringLiteral("not every player plays"));

  QTest::qWait(kSettleMs);
  std::array<TServerUse, kPlayers> before;
  for (int i = 0; i < kPlayers; ++i) before[i] = ReadServerUse(*servers[i]);
  QElapsedTimer stretch;
  stretch.start();
  QTest::qWait(seconds * 1000);
  std::array<TServerUse, kPlayers> after;
  for (int i = 0; i < kPlayers; ++i) after[i] = ReadServerUse(*servers[i]);
  const double elapsed = stretch.elapsed() / 1000.0;
  Require(player.Running() && allPlay(), QStringLiteral("a player stopped while measured"));

  std::array<TServerFigures, kPlayers> figures;
  for (int i = 0; i < kPlayers; ++i) {
    figures[i] = {(after[i].CpuSeconds - before[i].CpuSeconds) * 60 / elapsed,
                  double(after[i].Wakeups - before[i].Wakeups) / elapsed,
                  servers[i]->SinkLatencyMs().value_or(-1)};
  }
  EndChildProcess(*mpv);
  EndChildProcess(*paplay);
  return figures;
}

}  // namespace

void RunServerBench(int seconds) {
  PrintHeading(QStringLiteral("The sound server's work while each player plays the same WAV"));
  QTemporaryDir media;
  const QString file =
      WriteTone(media.filePath(QStringLiteral("long.wav")),
                {440, (seconds + 30) * 1000LL, 44100, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16});
  PrintNote(QStringLiteral("%1 rounds of %2 s after %3 s of playback; each player on a PulseAudio "
                           "daemon of its own with a null sink, all at once; the daemon's "
                           "threads' scheduler time (schedstat) and their voluntary context "
                           "switches (wake-ups); the sink's configured latency as pactl reports it")
                .arg(kRounds)
                .arg(seconds)
                .arg(kSettleMs / 1000));
  std::array<std::vector<double>, kPlayers> cpu, wakeups, latency;
  std::vector<double> againstMpv, againstPaplay;
  for (int round = 0; round < kRounds; ++round) {
    const auto figures = MeasureRound(media.path(), file, seconds);
    for (int i = 0; i < kPlayers; ++i) {
      cpu[i].push_back(figures[i].CpuPerMinute);
      wakeups[i].push_back(figures[i].WakeupsPerSecond);
      latency[i].push_back(figures[i].SinkLatencyMs);
    }
    againstMpv.push_back(figures[kVelmora].CpuPerMinute / figures[kMpv].CpuPerMinute);
    againstPaplay.push_back(figures[kVelmora].CpuPerMinute / figures[kPaplay].CpuPerMinute);
  }
  for (int i = 0; i < kPlayers; ++i) {
    PrintSpread(kNames[i] + QStringLiteral("'s server CPU per minute"), cpu[i],
                QStringLiteral("s"));
    PrintSpread(kNames[i] + QStringLiteral("'s server wake-ups per second"), wakeups[i],
                QStringLiteral("/s"));
    PrintSpread(kNames[i] + QStringLiteral("'s sink latency"), latency[i], QStringLiteral("ms"));
  }
  PrintSpread(QStringLiteral("velmora's server against paplay's"), againstPaplay,
              QStringLiteral("x"));
  PrintSpread(QStringLiteral("velmora's server against mpv's"), againstMpv, QStringLiteral("x"));
  const double worst = SpreadOf(againstMpv).Max;
  PrintFigure(QStringLiteral("velmora's server against mpv's, worst round"), worst,
              QStringLiteral("x"), QStringLiteral("<= %1 x").arg(kGoalAgainstMpv),
              worst <= kGoalAgainstMpv);
}
