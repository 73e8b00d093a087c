#include "tests/e2e/x_display.h"

#include "tests/e2e/child_process.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QThread>

namespace {

constexpr int kFirstDisplay = 40;
constexpr int kLastDisplay = 99;
constexpr int kStartTimeoutMs = 10000;
constexpr int kToolTimeoutMs = 5000;
constexpr int kPollMs = 20;

bool DisplayTaken(int display) {
  return QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(display)) ||
         QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(display));
}

}  // namespace

TXDisplay::TXDisplay() {
  for (int display = kFirstDisplay; display <= kLastDisplay; ++display) {
    if (!DisplayTaken(display) && StartOn(display)) return;
  }
  error_ =
      QStringLiteral("no free X display between :%1 and :%2").arg(kFirstDisplay).arg(kLastDisplay);
}

TXDisplay::~TXDisplay() {
  if (server_) EndChildProcess(*server_);
}

// Xvfb takes the display's lock itself, so a display another server grabbed in the meantime
// makes it exit, and the next number is tried.
bool TXDisplay::StartOn(int display) {
  server_ = std::make_unique<QProcess>();
  server_->setStandardInputFile(QProcess::nullDevice());
  server_->setStandardOutputFile(QProcess::nullDevice());
  server_->setStandardErrorFile(QProcess::nullDevice());
  server_->start(
      QStringLiteral("Xvfb"),
      {QStringLiteral(":%1").arg(display), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
       QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("800x600x24")});
  if (!server_->waitForStarted(kStartTimeoutMs)) return false;
  name_ = QStringLiteral(":%1").arg(display);
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < kStartTimeoutMs) {
    if (server_->state() == QProcess::NotRunning) return false;
    if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(display)) &&
        Xdotool({QStringLiteral("getmouselocation")})) {
      return true;
    }
    QThread::msleep(kPollMs);
  }
  EndChildProcess(*server_);
  return false;
}

std::optional<QString> TXDisplay::Xdotool(const QStringList& arguments) const {
  QProcess tool;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DISPLAY"), name_);
  tool.setProcessEnvironment(environment);
  tool.start(QStringLiteral("xdotool"), arguments);
  if (!tool.waitForFinished(kToolTimeoutMs) || tool.exitStatus() != QProcess::NormalExit ||
      tool.exitCode() != 0) {
    return std::nullopt;
  }
  return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
}

QStringList TXDisplay::Windows(const QString& title) const {
  const auto windows = Xdotool(
      {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), title});
  return windows ? windows->split(u'\n', Qt::SkipEmptyParts) : QStringList();
}

QString TXDisplay::WaitForWindow(const QString& title, int timeoutMs) const {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < timeoutMs) {
    const QStringList windows = Windows(title);
    if (!windows.isEmpty()) return windows.first();
    QThread::msleep(kPollMs * 5);
  }
  return QString();
}

bool TXDisplay::Click(const QString& window, QPoint point) const {
  return Xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                  QString::number(point.x()), QString::number(point.y()), QStringLiteral("click"),
                  QStringLiteral("1")})
      .has_value();
}
