// A read that hangs for two seconds mid-play: how soon the window's message loop answers
// meanwhile, how long Pause and Play take then, and how soon the sound is back once the read
// returns. Through the media layer in this process, on the PulseAudio output.
#include <QElapsedTimer>
#include <QTest>
#include <memory>
#include <vector>

#include "bench/bench_setup.h"
#include "bench/benches.h"
#include "bench/figures.h"
#include "platform/media/player/media_player.h"
#include "platform/media/pulse/pulse_output.h"
#include "tests/media/player/synthetic_sources.h"

namespace {

constexpr int kTrials = 5;
constexpr int kStallMs = 2000;
constexpr std::int64_t kStallAtMs = 300;
constexpr std::int64_t kToneMs = 3000;
constexpr int kEventEveryMs = 50;

using TStall = TStallingSource::TStall;

struct TFigures {
  std::vector<double> EventMs;  // a queued call posted during the stall, until it runs
  std::vector<double> PauseMs;  // a Pause call during the stall
  std::vector<double> PlayMs;   // the Play that resumes it, during the stall too
  std::vector<double> BackMs;   // the read's return seen, to the next sound at the sink
};

double Since(const QElapsedTimer& clock) {
  return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// A player whose every file is a 440 Hz tone whose read hangs once, on the stall of its
// latest play.
struct TStallingPlayer {
  TStallingPlayer()
      : player({[this](const QString&) {
                  return StallingTone({TPulseDaemon::kRate, TPulseDaemon::kChannels}, kToneMs,
                                      kStallAtMs, kStallMs, stall);
                },
                PulseOutputs({QStringLiteral("Velmora"), QStringLiteral("velmora"),
                              QStringLiteral("music")})}) {}

  std::shared_ptr<TStall> stall;
  TMediaPlayer player;
};

std::shared_ptr<TStall> PlayStalling(TStallingPlayer& stalling, const QString& name) {
  TMediaPlayer& player = stalling.player;
  player.Close();
  stalling.stall = std::make_shared<TStall>();
  const std::shared_ptr<TStall> stall = stalling.stall;
  player.SetFileName(name);
  player.Open();
  player.Play();
  Require(QTest::qWaitFor([&] { return stall->started.load(); }, 3000), "the read never hung");
  return stall;
}

// Events posted one after another while the read hangs; then the sound coming back.
void AnswerDuringTheStall(const TPulseDaemon& daemon, TStallingPlayer& stalling,
                          TFigures& figures) {
  TMediaPlayer& player = stalling.player;
  const std::shared_ptr<TStall> stall = PlayStalling(stalling, QStringLiteral("answer.wav"));
  while (!stall->over) {
    QElapsedTimer clock;
    clock.start();
    double latency = -1;
    QMetaObject::invokeMethod(
        &player, [&] { latency = Since(clock); }, Qt::QueuedConnection);
    Require(QTest::qWaitFor([&] { return latency >= 0; }, 5000), "the event was never handled");
    figures.EventMs.push_back(latency);
    (void)QTest::qWaitFor([&] { return stall->over.load(); }, kEventEveryMs);
  }
  const std::int64_t atReturn = daemon.RecordedFrames();
  const auto back = WaitForSoundFrom(daemon, atReturn, 3000);
  Require(back.has_value(), "the sound did not come back");
  figures.BackMs.push_back((*back - atReturn) * 1000.0 / TPulseDaemon::kRate);
}

// Pause and Play half a second into the stall, once the sound has run dry.
void PauseDuringTheStall(TStallingPlayer& stalling, TFigures& figures) {
  TMediaPlayer& player = stalling.player;
  const std::shared_ptr<TStall> stall = PlayStalling(stalling, QStringLiteral("pause.wav"));
  QTest::qWait(500);
  QElapsedTimer clock;
  clock.start();
  player.Pause();
  figures.PauseMs.push_back(Since(clock));
  clock.restart();
  player.Play();
  figures.PlayMs.push_back(Since(clock));
  Require(QTest::qWaitFor([&] { return stall->over.load(); }, 5000), "the read never returned");
}

}  // namespace

void RunStallBench() {
  PrintHeading(QStringLiteral("A read that hangs for 2 s mid-play"));
  TPulseDaemon daemon;
  Require(daemon.Ok(), daemon.Error());
  TFigures figures;
  {
    TStallingPlayer stalling;
    for (int trial = 0; trial < kTrials; ++trial) {
      AnswerDuringTheStall(daemon, stalling, figures);
      PauseDuringTheStall(stalling, figures);
    }
    stalling.player.Close();
  }
  PrintNote(QStringLiteral("%1 trials, TMediaPlayer on the PulseAudio output; a 440 Hz tone whose "
                           "read at %2 ms hangs for %3 ms; calls timed on the wall clock, the "
                           "sound's return on the sink's clock (blocks of about 10 ms)")
                .arg(kTrials)
                .arg(kStallAtMs)
                .arg(kStallMs));
  PrintSpread(QStringLiteral("queued event posted during the stall, until handled"),
              figures.EventMs, QStringLiteral("ms"));
  PrintSpread(QStringLiteral("Pause call during the stall"), figures.PauseMs, QStringLiteral("ms"));
  PrintSpread(QStringLiteral("Play (resume) call during the stall"), figures.PlayMs,
              QStringLiteral("ms"));
  PrintSpread(QStringLiteral("read returned to sound again at the sink"), figures.BackMs,
              QStringLiteral("ms"));
}
