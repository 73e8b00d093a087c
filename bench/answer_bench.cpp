// How long the real player's window keeps an event waiting while its share or its sound server
// hangs: a desktop's pings (_NET_WM_PING, one every 20 ms) to its window on Xvfb, from the
// user's action through a hang of 2 s until every answer is back; and how soon the window
// shows when the player starts on a hung share.
#include <QTemporaryDir>
#include <QTest>
#include <vector>

#include "bench/bench_setup.h"
#include "bench/benches.h"
#include "bench/figures.h"
#include "tests/e2e/stall_stage.h"

namespace {

constexpr int kTrials = 3;
constexpr int kHangSeconds = 2;
constexpr double kAnswerGoalMs = 100;
constexpr double kWindowGoalMs = 1000;
// Long enough for the answers a window held back through the whole hang.
constexpr int kAnswersGraceMs = 2 * kHangSeconds * 1000;

// One scene of the stage: how it is set, and the user's action in its name.
struct TScene {
  const char* name;
  bool (TStallStage::*set)();
};

const TScene kScenes[] = {
    {"file clicked, reads hang", &TStallStage::ClickAFileWhileReadsHang},
    {"folder opened, listing hangs", &TStallStage::OpenAFolderWhileListingsHang},
    {"Pause, sound server stopped", &TStallStage::PauseWithTheServerStopped},
    {"start-up, share hung", &TStallStage::StartOnAHungShare},
};

struct TFigures {
  std::vector<double> answersMs;
  std::vector<double> windowShownMs;
};

// One trial of the scene on a sound server and a player of its own; the share lets go by itself
// after the hang.
void Play(const TScene& scene, TFigures& figures) {
  TPulseDaemon daemon;
  Require(daemon.Ok(), daemon.Error());
  QTemporaryDir source;
  TPlayerProcess player(daemon.Server());
  TStallStage stage(daemon, player, source.path(), kHangSeconds);
  const bool set = stage.Ok() && (stage.*scene.set)();
  Require(set, stage.Error());
  figures.windowShownMs.push_back(static_cast<double>(stage.WindowShownAfterMs()));
  QTest::qWait(kHangSeconds * 1000);
  stage.ResumeServer();
  const TPingAnswers answers = stage.watch->EndStretch(kAnswersGraceMs);
  figures.answersMs.insert(figures.answersMs.end(), answers.WaitsMs.begin(), answers.WaitsMs.end());
}

// The median and, against its goal, the longest.
void PrintMedianAndLongest(const QString& name, const std::vector<double>& values, double goalMs) {
  const TSpread spread = SpreadOf(values);
  PrintFigure(name + QStringLiteral(" median"), spread.Median, QStringLiteral("ms"));
  PrintFigure(name + QStringLiteral(" longest"), spread.Max, QStringLiteral("ms"),
              QStringLiteral("<= %1 ms").arg(goalMs), spread.Max <= goalMs);
}

}  // namespace

void RunAnswerBench() {
  PrintHeading(QStringLiteral("The window's answers while the share or the sound server hangs"));
  PrintNote(QStringLiteral("%1 trials a scene, each on a new player on Xvfb; a ping every %2 ms "
                           "from the action on, the hang %3 s, answers timed on the wall clock")
                .arg(kTrials)
                .arg(TWindowWatch::kPingEveryMs)
                .arg(kHangSeconds));
  for (const TScene& scene : kScenes) {
    TFigures figures;
    for (int trial = 0; trial < kTrials; ++trial) Play(scene, figures);
    PrintMedianAndLongest(QStringLiteral("ping answer, ") + QLatin1String(scene.name),
                          figures.answersMs, kAnswerGoalMs);
    if (scene.set == &TStallStage::StartOnAHungShare) {
      PrintMedianAndLongest(QStringLiteral("start to window shown, share hung"),
                            figures.windowShownMs, kWindowGoalMs);
    }
  }
}
