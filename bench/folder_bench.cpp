// A folder of 20,000 files against a folder of one: how much longer the player takes from its
// start (start-up with the folder as "Dir") to the first sound, and its peak memory.
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <vector>

#include "bench/bench_setup.h"
#include "bench/benches.h"
#include "bench/figures.h"
#include "bench/process_stats.h"
#include "tests/support/tone_writer.h"

namespace {

constexpr int kManyFiles = 20000;
constexpr int kRuns = 3;
constexpr double kGoalExtraMs = 1000;
constexpr double kGoalMb = 60;
constexpr int kFirstSoundTimeoutMs = 120000;
constexpr int kAfterSoundMs = 2000;

struct TStartUp {
  double ToSoundMs = 0;
  double PeakMemoryMb = 0;
};

// A folder of `count` WAV files, the first a tone and the others hard links to it, so the
// folder costs no disk. Names sort in creation order.
void FillFolder(const QString& folder, int count) {
  const QString first = WriteTone(folder + QStringLiteral("/00000.wav"), {440, 3000});
  const QByteArray target = QFile::encodeName(first);
  for (int i = 1; i < count; ++i) {
    const QByteArray link =
        QFile::encodeName(folder + QStringLiteral("/%1.wav").arg(i, 5, 10, QLatin1Char('0')));
    Require(::link(target.constData(), link.constData()) == 0, "cannot link " + link);
  }
}

TStartUp StartUpOn(const QString& folder) {
  TPulseDaemon daemon;
  Require(daemon.Ok(), daemon.Error());
  TPlayerProcess player(daemon.Server());
  const std::int64_t start = daemon.RecordedFrames();
  Require(player.Start(PlayFolderOnce(folder)), player.Error());
  const auto first = WaitForSoundFrom(daemon, start, kFirstSoundTimeoutMs);
  Require(first.has_value(), "the player is not heard");
  QTest::qWait(kAfterSoundMs);
  return {(*first - start) * 1000.0 / TPulseDaemon::kRate,
          ReadProcessStats(player.Pid()).PeakMemoryMb};
}

std::vector<TStartUp> StartUps(int files) {
  QTemporaryDir folder;
  FillFolder(folder.path(), files);
  std::vector<TStartUp> runs;
  for (int run = 0; run < kRuns; ++run) runs.push_back(StartUpOn(folder.path()));
  return runs;
}

std::vector<double> ToSound(const std::vector<TStartUp>& runs) {
  std::vector<double> values;
  for (const TStartUp& run : runs) values.push_back(run.ToSoundMs);
  return values;
}

std::vector<double> PeakMemory(const std::vector<TStartUp>& runs) {
  std::vector<double> values;
  for (const TStartUp& run : runs) values.push_back(run.PeakMemoryMb);
  return values;
}

}  // namespace

void RunFolderBench() {
  PrintHeading(QStringLiteral("Start-up to first sound: a folder of 20,000 files and of one"));
  PrintNote(QStringLiteral("from starting the process to the first loud frame at the sink, "
                           "offscreen, Next mode; median of %1 runs")
                .arg(kRuns));
  const std::vector<TStartUp> one = StartUps(1);
  const std::vector<TStartUp> many = StartUps(kManyFiles);
  PrintSpread(QStringLiteral("one file: start to sound"), ToSound(one), QStringLiteral("ms"));
  PrintSpread(QStringLiteral("20,000 files: start to sound"), ToSound(many), QStringLiteral("ms"));
  const double extra = SpreadOf(ToSound(many)).Median - SpreadOf(ToSound(one)).Median;
  PrintFigure(QStringLiteral("20,000 files take longer by (medians)"), extra, QStringLiteral("ms"),
              QStringLiteral("<= %1 ms").arg(kGoalExtraMs), extra <= kGoalExtraMs);
  PrintFigure(QStringLiteral("one file: peak memory (median)"), SpreadOf(PeakMemory(one)).Median,
              QStringLiteral("MB"));
  const double peak = SpreadOf(PeakMemory(many)).Max;
  PrintFigure(QStringLiteral("20,000 files: peak memory (worst run)"), peak, QStringLiteral("MB"),
              QStringLiteral("< %1 MB").arg(kGoalMb), peak < kGoalMb);
}
