#include "bench/bench_setup.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QTest>
#include <cstdio>
#include <cstdlib>

#include "tests/e2e/heard.h"

namespace {

constexpr int kPollMs = 20;

}  // namespace

QStringList PlayFolderOnce(const QString& folder) {
  return {QStringLiteral("Mode=2"), QStringLiteral("Pause=0"), QStringLiteral("Min=0"),
          QStringLiteral("Dir=") + QDir(folder).canonicalPath()};
}

std::optional<std::int64_t> WaitForSoundFrom(const TPulseDaemon& daemon, std::int64_t from,
                                             int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  do {
    if (daemon.RecordedFrames() > from) {
      if (auto frame = FirstLoudFrame(daemon.Recording(), THeard::kLoud, from)) return frame;
    }
    QTest::qWait(kPollMs);
  } while (clock.elapsed() < timeoutMs);
  return std::nullopt;
}

void Require(bool ok, const QString& what) {
  if (ok) return;
  std::fprintf(stderr, "benchmark set-up failed: %s\n", qPrintable(what));
  std::exit(1);
}

TReference PaplayOn(const QString& file) {
  return {QStringLiteral("paplay"), QStringLiteral("paplay"), {file}};
}

TReference MpvOn(const QString& file) {
  return {QStringLiteral("mpv"),
          QStringLiteral("mpv"),
          {QStringLiteral("--no-config"), QStringLiteral("--no-video"),
           QStringLiteral("--ao=pulse"), QStringLiteral("--really-quiet"), file}};
}

std::unique_ptr<QProcess> StartReference(const TReference& reference, const QString& server) {
  auto process = std::make_unique<QProcess>();
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("PULSE_SERVER"), server);
  process->setProcessEnvironment(environment);
  process->start(reference.Program, reference.Arguments);
  Require(process->waitForStarted(), reference.Name + QStringLiteral(" did not start"));
  return process;
}
