// A newcomer's first `./dev run` on a clean clone: it builds the player and the demo, and the
// whole window plays the demo's first piece within moments of appearing. Runs the real script
// on a private X display and sound server; the build bounds its time.
#include <gtest/gtest.h>
#include <signal.h>
#include <sndfile.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <memory>

#include "platform/tags/track_tags.h"
#include "tests/e2e/heard.h"
#include "tests/e2e/player_process.h"
#include "tests/e2e/x_display.h"
#include "tests/support/pulse_daemon.h"
#include "tests/support/run_program.h"

namespace {

constexpr int kGitTimeoutMs = 30000;
constexpr int kCloneTimeoutMs = 120000;
// Setting up (nothing to install here), configuring and building the player and the demo.
constexpr int kBuildTimeoutMs = 420000;
constexpr int kListenTimeoutMs = 30000;
constexpr int kEndTimeoutMs = 5000;
constexpr double kHeardWithinMs = 2000;
constexpr double kLengthToleranceMs = 20;
constexpr double kEnvelopeWindowMs = 50;
constexpr double kEnvelopeTolerance = 0.1;
const QString kFirstPiece = QStringLiteral("build/demo/1 Morning.wav");

// The whole of a sound file at its track gain, as the sink would record it.
TRecording ReadSound(const QString& path) {
  TRecording sound;
  SF_INFO info{};
  SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
  if (file == nullptr) return sound;
  sound.rate = info.samplerate;
  sound.channels = info.channels;
  sound.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
  sound.samples.resize(
      static_cast<std::size_t>(sf_readf_float(file, sound.samples.data(), info.frames)) *
      info.channels);
  sf_close(file);
  const auto factor = static_cast<float>(GainFactor(ReadReplayGain(path), TGainMode::Track));
  for (float& sample : sound.samples) sample *= factor;
  return sound;
}

std::vector<TSoundSpan> Spans(const TRecording& sound) {
  return SoundSpans(sound, THeard::kLoud, FramesOf(THeard::kSplitSilenceMs));
}

class FirstRunE2ETest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(display.Ok()) << display.Error().toStdString();
    ASSERT_TRUE(daemon.Ok()) << daemon.Error().toStdString();
    ASSERT_TRUE(scratch.isValid());
  }
  // `./dev run` runs in a session of its own: ending it ends the build or the player with it.
  void TearDown() override {
    if (!dev || dev->state() == QProcess::NotRunning) return;
    const auto group = static_cast<pid_t>(dev->processId());
    ::kill(-group, SIGTERM);
    if (!dev->waitForFinished(kEndTimeoutMs)) ::kill(-group, SIGKILL);
    dev->waitForFinished(kEndTimeoutMs);
  }

  // A clone of the committed sources, as a newcomer gets them; false when there is no
  // repository to clone.
  bool Clone() {
    const TProgramRun repository =
        RunProgram({QStringLiteral("git"),
                    {QStringLiteral("-C"), QStringLiteral(VELMORA_SOURCE_DIR),
                     QStringLiteral("rev-parse"), QStringLiteral("--git-dir")}},
                   kGitTimeoutMs);
    if (repository.ExitCode != 0) return false;
    return RunProgram({QStringLiteral("git"),
                       {QStringLiteral("clone"), QStringLiteral("--quiet"),
                        QStringLiteral("--no-hardlinks"), QStringLiteral(VELMORA_SOURCE_DIR),
                        Clone(QString())}},
                      kCloneTimeoutMs)
               .ExitCode == 0;
  }
  QString Clone(const QString& relative) const {
    return scratch.filePath(QStringLiteral("velmora/") + relative);
  }

  void StartDevRun() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PULSE_SERVER"), daemon.Server());
    environment.insert(QStringLiteral("DISPLAY"), display.Name());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    dev = std::make_unique<QProcess>();
    dev->setProcessEnvironment(environment);
    dev->setWorkingDirectory(Clone(QString()));
    dev->setStandardInputFile(QProcess::nullDevice());
    dev->setProcessChannelMode(QProcess::MergedChannels);
    dev->setStandardOutputFile(scratch.filePath(QStringLiteral("dev.log")));
    dev->start(QStringLiteral("setsid"),
               {QStringLiteral("bash"), QStringLiteral("dev"), QStringLiteral("run")});
    ASSERT_TRUE(dev->waitForStarted()) << dev->errorString().toStdString();
  }

  QString Log() const {
    QFile log(scratch.filePath(QStringLiteral("dev.log")));
    return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll().right(4000))
                                         : QString();
  }

  // The player's window, once the build is done and it is up; empty if `./dev run` ended or
  // the time ran out first.
  QString WaitForWindow() {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kBuildTimeoutMs && dev->state() != QProcess::NotRunning) {
      const QString window = display.WaitForWindow(TPlayerProcess::kWindowTitle, 1000);
      if (!window.isEmpty()) return window;
    }
    return QString();
  }

  TXDisplay display;
  TPulseDaemon daemon;
  QTemporaryDir scratch;
  std::unique_ptr<QProcess> dev;
};

TEST_F(FirstRunE2ETest, DevRunPlaysTheDemoInTheWholeWindowAtOnce) {
  if (!Clone()) GTEST_SKIP() << "the sources are not a git repository";
  ASSERT_NO_FATAL_FAILURE(StartDevRun());
  const QString window = WaitForWindow();
  ASSERT_FALSE(window.isEmpty()) << "no window; ./dev run said:\n" << Log().toStdString();
  const std::int64_t shownAt = daemon.RecordedFrames();
  EXPECT_EQ(display.Geometry(window).value_or(QRect()).height(), TPlayerProcess::kClientHeight);

  const TRecording piece = ReadSound(Clone(kFirstPiece));
  const std::vector<TSoundSpan> pieceSpans = Spans(piece);
  ASSERT_EQ(pieceSpans.size(), 1u) << "the first piece sounds on without a break";
  const TSoundSpan& played = pieceSpans[0];
  const THeard heard = ListenUntil(
      daemon, [](const THeard& h) { return !h.spans.empty() && h.TrailingSilenceMs() >= 300; },
      kListenTimeoutMs);
  ASSERT_FALSE(heard.spans.empty()) << "nothing heard; ./dev run said:\n" << Log().toStdString();
  const TSoundSpan& first = heard.spans.front();
  EXPECT_LE(heard.Ms(first.begin - shownAt), kHeardWithinMs);

  // What was heard is that piece: as long, with the same rise and fall at the same level.
  EXPECT_NEAR(heard.Ms(first.Frames()), piece.Milliseconds(played.Frames()), kLengthToleranceMs);
  const std::int64_t window50 = FramesOf(kEnvelopeWindowMs);
  const std::vector<double> heardEnvelope =
      RmsPerWindow(heard.recording, window50, first.begin, first.end);
  const std::vector<double> pieceEnvelope = RmsPerWindow(piece, window50, played.begin, played.end);
  const std::size_t windows = std::min(heardEnvelope.size(), pieceEnvelope.size());
  ASSERT_GT(windows, 10u);
  double difference = 0;
  double level = 0;
  for (std::size_t i = 0; i < windows; ++i) {
    difference += std::abs(heardEnvelope[i] - pieceEnvelope[i]);
    level += pieceEnvelope[i];
  }
  EXPECT_LE(difference / level, kEnvelopeTolerance) << "another sound than the first piece";

  const QString settings = Clone(QStringLiteral("build/app/velmora.ini"));
  ASSERT_TRUE(QFile::exists(settings)) << "no settings beside the built player";
}

}  // namespace
