// How soon the sink hears a play and falls silent on a pause, through the media layer in this
// process (so the moment of each call is known), on the sink's clock.
#include <QTemporaryDir>
#include <QTest>
#include <vector>

#include "bench/bench_setup.h"
#include "bench/benches.h"
#include "bench/figures.h"
#include "platform/media/player/media_player.h"
#include "platform/media/system_media.h"
#include "tests/e2e/heard.h"
#include "tests/support/tone_writer.h"

namespace {

constexpr int kTrials = 10;
constexpr double kGoalMs = 50;
constexpr int kPlayMs = 300;
constexpr int kSettleMs = 400;

struct TLatencies {
  std::vector<double> OpenAndPlay;  // Close, Open and Play, as the program starts each file
  std::vector<double> Play;
  std::vector<double> Pause;
  std::vector<double> EndNotice;  // the last frame heard to the completion notice
};

double MsBetween(std::int64_t from, std::int64_t to) {
  return (to - from) * 1000.0 / TPulseDaemon::kRate;
}

void PlayAndPause(const TPulseDaemon& daemon, TMediaPlayer& player, const QString& file,
                  TLatencies& latencies) {
  const std::int64_t atOpen = daemon.RecordedFrames();
  player.Close();
  player.SetFileName(file);
  player.Open();
  const std::int64_t atPlay = daemon.RecordedFrames();
  player.Play();
  const auto first = WaitForSoundFrom(daemon, atPlay, 5000);
  Require(first.has_value(), "the play is not heard");
  latencies.OpenAndPlay.push_back(MsBetween(atOpen, *first));
  latencies.Play.push_back(MsBetween(atPlay, *first));

  QTest::qWait(kPlayMs);
  const std::int64_t atPause = daemon.RecordedFrames();
  player.Pause();
  QTest::qWait(kSettleMs);
  const auto last = LastLoudFrame(daemon.Recording(), THeard::kLoud, atPause);
  // No sound after the call: the sink fell silent with its next block.
  latencies.Pause.push_back(last ? MsBetween(atPause, *last + 1) : 0);
}

void PlayToTheEnd(const TPulseDaemon& daemon, TMediaPlayer& player, const QString& file,
                  TLatencies& latencies) {
  std::int64_t atNotice = -1;
  player.OnNotify = [&] {
    if (player.NotifyValue() == nvSuccessful) atNotice = daemon.RecordedFrames();
  };
  const std::int64_t atPlay = daemon.RecordedFrames();
  player.Close();
  player.SetFileName(file);
  player.Open();
  player.Play();
  Require(QTest::qWaitFor([&] { return atNotice >= 0; }, 5000), "no completion notice");
  player.OnNotify = nullptr;
  QTest::qWait(kSettleMs);
  const auto last = LastLoudFrame(daemon.Recording(), THeard::kLoud, atPlay);
  Require(last.has_value(), "the play is not heard");
  latencies.EndNotice.push_back(MsBetween(*last + 1, atNotice));
}

void PrintAgainstGoal(const QString& name, const std::vector<double>& values) {
  PrintSpread(name, values, QStringLiteral("ms"));
  const double worst = SpreadOf(values).Max;
  PrintFigure(name + QStringLiteral(" worst"), worst, QStringLiteral("ms"),
              QStringLiteral("<= %1 ms").arg(kGoalMs), worst <= kGoalMs);
}

}  // namespace

void RunLatencyBench() {
  PrintHeading(QStringLiteral("Play-to-sound and pause-to-silence latency at the sink"));
  TPulseDaemon daemon;
  Require(daemon.Ok(), daemon.Error());
  QTemporaryDir media;
  const QString tone = WriteTone(media.filePath(QStringLiteral("tone.wav")), {440, 2000});
  const QString shortTone = WriteTone(media.filePath(QStringLiteral("short.wav")), {440, kPlayMs});

  TLatencies latencies;
  {
    TMediaPlayer player(SystemMediaBackend(
        {QStringLiteral("Velmora"), QStringLiteral("velmora"), QStringLiteral("music")}));
    for (int trial = 0; trial < kTrials; ++trial) {
      PlayAndPause(daemon, player, tone, latencies);
      PlayToTheEnd(daemon, player, shortTone, latencies);
    }
  }
  PrintNote(QStringLiteral("%1 trials, TMediaPlayer on the PulseAudio output; the moment of a "
                           "call is the recording's length then, and the null sink renders in "
                           "blocks of about 10 ms, so every figure is a whole number of blocks "
                           "(0: nothing after the call)")
                .arg(kTrials));
  PrintAgainstGoal(QStringLiteral("Play call to first sound"), latencies.Play);
  PrintSpread(QStringLiteral("Close+Open+Play to first sound"), latencies.OpenAndPlay,
              QStringLiteral("ms"));
  PrintAgainstGoal(QStringLiteral("Pause call to silence"), latencies.Pause);
  PrintSpread(QStringLiteral("last frame heard to completion notice"), latencies.EndNotice,
              QStringLiteral("ms"));
}
