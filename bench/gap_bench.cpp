// The gap between files over a folder of 20 in Next mode, on the sink's clock, against the
// "Pause" setting.
#include <QTemporaryDir>
#include <cmath>
#include <vector>

#include "bench/bench_setup.h"
#include "bench/benches.h"
#include "bench/figures.h"
#include "tests/e2e/heard.h"
#include "tests/support/tone_writer.h"

namespace {

constexpr int kFiles = 20;
constexpr std::int64_t kToneMs = 500;
constexpr double kGapMs = 1000;
constexpr double kGoalMs = 10;

}  // namespace

void RunGapBench() {
  PrintHeading(QStringLiteral("Gap accuracy over 20 files (Next mode, \"Pause\" 1 s)"));
  TPulseDaemon daemon;
  Require(daemon.Ok(), daemon.Error());
  QTemporaryDir media;
  for (int i = 0; i < kFiles; ++i) {
    WriteTone(media.filePath(QStringLiteral("%1.wav").arg(i, 2, 10, QLatin1Char('0'))),
              {300.0 + 30 * i, kToneMs});
  }
  TPlayerProcess player(daemon.Server());
  QStringList options = PlayFolderOnce(media.path());
  options.replaceInStrings(QStringLiteral("Pause=0"), QStringLiteral("Pause=1"));
  Require(player.Start(options), player.Error());

  // At start-up the first file plays twice (the start clears the selection), so 21 plays
  // give 20 gaps, one after every file.
  const std::size_t plays = kFiles + 1;
  const THeard heard = ListenUntil(
      daemon,
      [&](const THeard& h) {
        return h.spans.size() > plays || (h.spans.size() == plays && h.TrailingSilenceMs() > 300);
      },
      (kToneMs + int(kGapMs)) * int(plays) + 20000);
  Require(heard.spans.size() >= plays, "not every file was heard");

  std::vector<double> gaps;
  int within = 0;
  for (std::size_t i = 1; i < plays; ++i) {
    const double gap = heard.Ms(heard.spans[i].begin - heard.spans[i - 1].end);
    gaps.push_back(gap);
    if (std::abs(gap - kGapMs) <= kGoalMs) ++within;
  }
  QStringList each;
  for (double gap : gaps) each << QString::number(gap, 'f', 1);
  PrintNote(QStringLiteral("gaps (ms): ") + each.join(QStringLiteral(" ")));
  PrintSpread(QStringLiteral("gap"), gaps, QStringLiteral("ms"));
  const double worst =
      std::max(std::abs(SpreadOf(gaps).Min - kGapMs), std::abs(SpreadOf(gaps).Max - kGapMs));
  PrintFigure(QStringLiteral("gaps within 10 ms of 1000 ms"), within, QStringLiteral("of 20"));
  PrintFigure(QStringLiteral("worst gap error"), worst, QStringLiteral("ms"),
              QStringLiteral("<= %1 ms").arg(kGoalMs), worst <= kGoalMs);
}
