#include "tests/e2e/player_process.h"

#include "tests/e2e/child_process.h"

#include <QDir>
#include <QFile>

namespace {

constexpr int kStartTimeoutMs = 10000;

QString ExecutableCopy(const QString& folder) {
  return folder + QStringLiteral("/velmora");
}

}  // namespace

TPlayerProcess::TPlayerProcess(const QString& pulseServer) : pulseServer_(pulseServer) {}

TPlayerProcess::~TPlayerProcess() {
  Stop();
}

bool TPlayerProcess::Start(const QStringList& options, const QString& display,
                           TSettingsPlace place) {
  if (!dir_.isValid()) {
    error_ = QStringLiteral("no temporary folder");
    return false;
  }
  const QString executable = ExecutableCopy(dir_.path());
  if (!QFile::exists(executable) && !QFile::copy(QStringLiteral(VELMORA_EXECUTABLE), executable)) {
    error_ = QStringLiteral("cannot copy ") + QStringLiteral(VELMORA_EXECUTABLE);
    return false;
  }
  QFile::setPermissions(executable, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

  const QString home = dir_.filePath(QStringLiteral("home"));
  const QString folder = place == TSettingsPlace::BesideTheProgram
                             ? dir_.path()
                             : home + QStringLiteral("/.config/velmora");
  QDir().mkpath(folder);
  QFile settings(folder + QStringLiteral("/velmora.ini"));
  if (!settings.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    error_ = QStringLiteral("cannot write ") + settings.fileName();
    return false;
  }
  settings.write(
      (QStringLiteral("[Options]\n") + options.join(u'\n') + QStringLiteral("\n")).toUtf8());
  settings.close();

  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(environment_);
  environment.insert(QStringLiteral("PULSE_SERVER"), pulseServer_);
  environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
  if (place == TSettingsPlace::UsersConfiguration) {
    environment.insert(QStringLiteral("HOME"), home);
    environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
  }
  if (display.isEmpty()) {
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  } else {
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), display);
  }

  process_ = std::make_unique<QProcess>();
  process_->setProcessEnvironment(environment);
  process_->setWorkingDirectory(dir_.path());
  process_->setStandardInputFile(QProcess::nullDevice());
  process_->setStandardOutputFile(QProcess::nullDevice());
  process_->setStandardErrorFile(dir_.filePath(QStringLiteral("stderr.txt")));
  process_->start(executable, {});
  if (!process_->waitForStarted(kStartTimeoutMs)) {
    error_ = QStringLiteral("velmora did not start: ") + process_->errorString();
    return false;
  }
  return true;
}

void TPlayerProcess::SetEnvironment(const QString& name, const QString& value) {
  environment_.insert(name, value);
}

bool TPlayerProcess::Running() const {
  return process_ && process_->state() != QProcess::NotRunning;
}

qint64 TPlayerProcess::Pid() const {
  return process_ ? process_->processId() : 0;
}

bool TPlayerProcess::WaitForExit(int timeoutMs) {
  return !Running() || process_->waitForFinished(timeoutMs);
}

int TPlayerProcess::ExitCode() const {
  return process_ ? process_->exitCode() : -1;
}

QProcess::ExitStatus TPlayerProcess::ExitStatus() const {
  return process_ ? process_->exitStatus() : QProcess::CrashExit;
}

QString TPlayerProcess::ErrorOutput() const {
  QFile output(dir_.filePath(QStringLiteral("stderr.txt")));
  if (!output.open(QIODevice::ReadOnly)) return QString();
  return QString::fromLocal8Bit(output.readAll());
}

void TPlayerProcess::Stop() {
  if (process_) EndChildProcess(*process_);
}
