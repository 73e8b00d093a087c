#include "tests/support/pulse_daemon.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

namespace {

constexpr int kReadyTimeoutMs = 10000;
constexpr int kPollMs = 20;
constexpr int kStopTimeoutMs = 3000;

// Polls `ready` until it holds or the time is up; for start-up only, where nothing signals.
template <typename TReady>
bool PollUntil(TReady ready) {
  QElapsedTimer clock;
  clock.start();
  while (!ready()) {
    if (clock.elapsed() > kReadyTimeoutMs) return false;
    QThread::msleep(kPollMs);
  }
  return true;
}

void Stop(std::unique_ptr<QProcess>& process) {
  if (!process) return;
  if (process->state() != QProcess::NotRunning) {
    process->terminate();
    if (!process->waitForFinished(kStopTimeoutMs)) {
      process->kill();
      process->waitForFinished(kStopTimeoutMs);
    }
  }
  process.reset();
}

}  // namespace

TPulseDaemon::TPulseDaemon(TMonitor monitor)
    : monitor_(monitor),
      previousServer_(qgetenv("PULSE_SERVER")),
      hadServer_(qEnvironmentVariableIsSet("PULSE_SERVER")) {
  if (!Start()) {
    if (error_.isEmpty()) error_ = QStringLiteral("the test sound server did not start");
  }
}

TPulseDaemon::~TPulseDaemon() {
  Stop(recorder_);
  Stop(keepAlive_);
  Stop(daemon_);
  if (hadServer_) {
    qputenv("PULSE_SERVER", previousServer_);
  } else {
    qunsetenv("PULSE_SERVER");
  }
}

bool TPulseDaemon::Start() {
  if (!dir_.isValid()) {
    error_ = QStringLiteral("no temporary folder");
    return false;
  }
  const QString root = dir_.path();
  QDir().mkpath(root + QStringLiteral("/run"));
  QDir().mkpath(root + QStringLiteral("/home"));
  server_ = QStringLiteral("unix:") + root + QStringLiteral("/native");
  recordingPath_ = root + QStringLiteral("/monitor.raw");

  environment_ = QProcessEnvironment::systemEnvironment();
  environment_.insert(QStringLiteral("PULSE_RUNTIME_PATH"), root + QStringLiteral("/run"));
  environment_.insert(QStringLiteral("HOME"), root + QStringLiteral("/home"));
  environment_.insert(QStringLiteral("PULSE_SERVER"), server_);

  daemon_ = Launch(
      QStringLiteral("pulseaudio"),
      {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
       QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--disable-shm=yes"),
       QStringLiteral("--realtime=no"), QStringLiteral("--high-priority=no"),
       QStringLiteral("--log-target=file:") + root + QStringLiteral("/pa.log"),
       QStringLiteral("-L"),
       QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + root +
           QStringLiteral("/native"),
       QStringLiteral("-L"), QStringLiteral("module-null-sink norewinds=1 sink_name=") + kSink});
  if (!daemon_ || !WaitUntilServing()) return false;
  if (monitor_ == TMonitor::Recorded && !StartRecording()) return false;
  qputenv("PULSE_SERVER", server_.toLocal8Bit());
  return true;
}

bool TPulseDaemon::StartRecording() {
  const QStringList format = {
      QStringLiteral("--format=s16le"), QStringLiteral("--rate=%1").arg(kRate),
      QStringLiteral("--channels=%1").arg(kChannels), QStringLiteral("--raw")};
  keepAlive_ =
      Launch(QStringLiteral("pacat"),
             QStringList{QStringLiteral("--playback"), QStringLiteral("-d"), kSink} + format,
             QStringLiteral("/dev/zero"));
  recorder_ = Launch(QStringLiteral("parec"),
                     QStringList{QStringLiteral("-d"), QString(kSink) + QStringLiteral(".monitor"),
                                 QStringLiteral("--latency-msec=10")} +
                         format,
                     QProcess::nullDevice(), recordingPath_);
  return keepAlive_ && recorder_ && WaitUntilRecording();
}

std::unique_ptr<QProcess> TPulseDaemon::Launch(const QString& program, const QStringList& arguments,
                                               const QString& input, const QString& output) {
  auto process = std::make_unique<QProcess>();
  process->setProcessEnvironment(environment_);
  process->setProgram(program);
  process->setArguments(arguments);
  process->setStandardInputFile(input);
  process->setStandardOutputFile(output);
  process->setStandardErrorFile(dir_.path() + u'/' + program + QStringLiteral(".err"));
  process->start();
  if (!process->waitForStarted()) {
    error_ = program + QStringLiteral(" did not start: ") + process->errorString();
    return nullptr;
  }
  return process;
}

bool TPulseDaemon::WaitUntilServing() {
  if (PollUntil([this] {
        return daemon_->state() == QProcess::Running && !Pactl({QStringLiteral("info")}).isEmpty();
      })) {
    return true;
  }
  error_ = QStringLiteral("the test sound server does not answer (see ") + dir_.path() +
           QStringLiteral("/pa.log)");
  dir_.setAutoRemove(false);
  return false;
}

bool TPulseDaemon::WaitUntilRecording() {
  if (PollUntil([this] { return RecordedFrames() > 0; })) return true;
  error_ = QStringLiteral("the monitor recording does not start");
  return false;
}

qint64 TPulseDaemon::Pid() const {
  return daemon_ ? daemon_->processId() : 0;
}

void TPulseDaemon::Kill() {
  if (!daemon_) return;
  daemon_->kill();
  daemon_->waitForFinished(kStopTimeoutMs);
}

bool TPulseDaemon::Restart() {
  Stop(recorder_);
  Stop(keepAlive_);
  Stop(daemon_);
  error_.clear();
  if (Start()) return true;
  if (error_.isEmpty()) error_ = QStringLiteral("the test sound server did not start again");
  return false;
}

std::int64_t TPulseDaemon::RecordedFrames() const {
  return QFileInfo(recordingPath_).size() / (kChannels * sizeof(std::int16_t));
}

TRecording TPulseDaemon::Recording() const {
  TRecording recording{kRate, kChannels, {}};
  QFile file(recordingPath_);
  if (!file.open(QIODevice::ReadOnly)) return recording;
  const QByteArray bytes = file.readAll();
  const auto count =
      static_cast<std::size_t>(bytes.size()) / sizeof(std::int16_t) / kChannels * kChannels;
  const auto* pcm = reinterpret_cast<const std::int16_t*>(bytes.constData());
  recording.samples.resize(count);
  for (std::size_t i = 0; i < count; ++i) recording.samples[i] = pcm[i] / 32768.0f;
  return recording;
}

QString TPulseDaemon::Pactl(const QStringList& arguments) const {
  QProcess pactl;
  pactl.setProcessEnvironment(environment_);
  pactl.start(QStringLiteral("pactl"), QStringList{QStringLiteral("-s"), server_} + arguments);
  if (!pactl.waitForFinished(kStopTimeoutMs) || pactl.exitCode() != 0) return QString();
  return QString::fromLocal8Bit(pactl.readAllStandardOutput());
}

bool TPulseDaemon::StreamPlays() const {
  return Pactl({QStringLiteral("list"), QStringLiteral("sink-inputs")})
      .contains(QStringLiteral("Corked: no"));
}

std::optional<double> TPulseDaemon::SinkLatencyMs() const {
  static const QRegularExpression configured(QStringLiteral("configured (\\d+) usec"));
  const auto match = configured.match(Pactl({QStringLiteral("list"), QStringLiteral("sinks")}));
  if (!match.hasMatch()) return std::nullopt;
  return match.captured(1).toDouble() / 1000;
}
