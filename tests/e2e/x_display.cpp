/*
 * Runs an Xvfb server of its own and drives the windows on it through command line tools. The
 * constructor tries display numbers upwards until a server it spawned holds one, or sets error_.
 * name_ then goes as DISPLAY to the tools and clients started here. The queries and input methods
 * go through Tool, which runs one command to its end and gives its trimmed output, or nothing when
 * it failed. Clients are kept in clients_ and let go before the server they are connected to.
 */
#include "tests/e2e/x_display.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <functional>

namespace {

constexpr int kFirstDisplay = 40;
constexpr int kLastDisplay = 99;
constexpr int kStartTimeoutMs = 10000;
constexpr int kToolTimeoutMs = 5000;
constexpr int kPollMs = 20;

constexpr int kWaitMs = 5000;

bool DisplayTaken(int display) {
  // Either trace is enough to pass the number over, even if the other is missing.
  return QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(display)) ||
         QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(display));
}

// The process id Xvfb wrote into the display's lock file, 0 while there is none.
qint64 LockHolder(int display) {
  QFile lock(QStringLiteral("/tmp/.X%1-lock").arg(display));
  // The number is padded with blanks and ends in a newline, hence the trimming; text that is no
  // number also gives 0.
  return lock.open(QIODevice::ReadOnly) ? lock.readAll().trimmed().toLongLong() : 0;
}

// Asks `probe` again and again until it holds or `timeoutMs` has passed.
bool PollFor(const std::function<bool()>& probe, int timeoutMs) {
  // The clock is looked at only after a failed probe, so the probe runs at least once, and a slow
  // one can carry the wait past `timeoutMs`.
  QElapsedTimer clock;
  clock.start();
  while (!probe()) {
    if (clock.elapsed() >= timeoutMs) return false;
    QThread::msleep(kPollMs);
  }
  return true;
}

}  // namespace

TXDisplay::TXDisplay(int depth) {
  for (int display = kFirstDisplay; display <= kLastDisplay; ++display) {
    if (!DisplayTaken(display) && StartOn(display, depth)) return;
  }
  error_ =
      QStringLiteral("no free X display between :%1 and :%2").arg(kFirstDisplay).arg(kLastDisplay);
}

TXDisplay::~TXDisplay() {
  clients_.clear();
  server_.reset();
}

// Xvfb takes the display's lock itself, so a display another server grabbed in the meantime
// makes it exit, and the next number is tried. Until then that other server answers on the
// display: only the lock tells whose it is.
bool TXDisplay::StartOn(int display, int depth) {
  server_ = std::make_unique<TSpawnedProgram>(TProgramStart{
      QStringLiteral("Xvfb"),
      {QStringLiteral(":%1").arg(display), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
       QStringLiteral("-screen"), QStringLiteral("0"),
       QStringLiteral("%1x%2x%3").arg(kScreenSize.width()).arg(kScreenSize.height()).arg(depth)}});
  if (!server_->Started()) return false;
  // Set before the loop, since Xdotool below reaches the display through it.
  name_ = QStringLiteral(":%1").arg(display);
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < kStartTimeoutMs) {
    // A server that lost the number to another exits, and this saves waiting out the whole timeout
    // for it.
    if (!server_->Running()) return false;
    // The cheap looks at files come first; xdotool is spawned only once the lock is ours and the
    // socket is there, to show that the server really answers.
    if (LockHolder(display) == server_->Pid() &&
        QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(display)) &&
        Xdotool({QStringLiteral("getmouselocation")})) {
      return true;
    }
    QThread::msleep(kPollMs);
  }
  // Still running but not ready in time: ended before the next number is tried.
  server_->End();
  return false;
}

std::optional<QString> TXDisplay::Xdotool(const QStringList& arguments) const {
  return Tool(QStringLiteral("xdotool"), arguments);
}

std::optional<QString> TXDisplay::Tool(const QString& program, const QStringList& arguments) const {
  const TProgramRun run = RunProgram({program, arguments, {DisplayVariable()}}, kToolTimeoutMs);
  // A command that succeeds without printing gives an empty string, not nullopt, so Click and the
  // like can go by has_value alone.
  if (run.ExitCode != 0) return std::nullopt;
  return QString::fromLocal8Bit(run.Output).trimmed();
}

QStringList TXDisplay::Windows(const QString& title) const {
  const auto windows = Xdotool(
      {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), title});
  // A failed search and one that found nothing both end as an empty list.
  return windows ? windows->split(u'\n', Qt::SkipEmptyParts) : QStringList();
}

QString TXDisplay::WaitForWindow(const QString& title, int timeoutMs) const {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < timeoutMs) {
    const QStringList windows = Windows(title);
    if (!windows.isEmpty()) return windows.first();
    // 100 ms rather than 20, as each look spawns a process.
    QThread::msleep(kPollMs * 5);
  }
  return QString();
}

bool TXDisplay::Click(const QString& window, QPoint point, int button) const {
  // One xdotool run does both, so the pointer is at the point, counted from the window's corner,
  // before the button goes down. True means that xdotool succeeded, not that the program reacted.
  return Xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                  QString::number(point.x()), QString::number(point.y()), QStringLiteral("click"),
                  QString::number(button)})
      .has_value();
}

bool TXDisplay::MoveMouse(const QString& window, QPoint point) const {
  return Xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                  QString::number(point.x()), QString::number(point.y())})
      .has_value();
}

bool TXDisplay::Keys(const QStringList& keys) const {
  // The keys go to whichever window has the focus, so Focus comes first.
  return Xdotool(QStringList{QStringLiteral("key")} + keys).has_value();
}

bool TXDisplay::Focus(const QString& window) const {
  // With --sync xdotool returns only once the window has the focus, so keys sent next reach it.
  return Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}).has_value();
}

QString TXDisplay::FocusedWindow() const {
  return Xdotool({QStringLiteral("getwindowfocus")}).value_or(QString());
}

// xwininfo, as xdotool's geometry counts a window manager's frame offset twice.
std::optional<QRect> TXDisplay::Geometry(const QString& window) const {
  const auto info = Tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
  if (!info) return std::nullopt;
  const auto value = [&](const char* field) {
    // The pattern must fill a whole line: "  Width: 800" gives 800. The sign allows for a window
    // partly off the left or top edge. A field that is not found reads as 0.
    const QRegularExpression line(QStringLiteral("^\\s*%1:\\s*(-?\\d+)$").arg(QLatin1String(field)),
                                  QRegularExpression::MultilineOption);
    return line.match(*info).captured(1).toInt();
  };
  return QRect(value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"),
               value("Height"));
}

bool TXDisplay::Viewable(const QString& window) const {
  const auto info = Tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
  return info && info->contains(QStringLiteral("Map State: IsViewable"));
}

std::optional<QMargins> TXDisplay::FrameExtents(const QString& window) const {
  const auto property = Tool(QStringLiteral("xprop"),
                             {QStringLiteral("-id"), window, QStringLiteral("_NET_FRAME_EXTENTS")});
  // _NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom
  const QRegularExpressionMatch extents =
      QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)"))
          .match(property.value_or(QString()));
  if (!extents.hasMatch()) return std::nullopt;
  // The property's order is left, right, top, bottom, but QMargins takes left, top, right, bottom:
  // "= 1, 2, 20, 5" becomes QMargins(1, 20, 2, 5).
  return QMargins(extents.captured(1).toInt(), extents.captured(3).toInt(),
                  extents.captured(2).toInt(), extents.captured(4).toInt());
}

QStringList TXDisplay::VisibleWindowsOf(qint64 pid) const {
  // xdotool goes by the process id that a program itself writes on its windows (_NET_WM_PID).
  const auto windows = Xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                QStringLiteral("--pid"), QString::number(pid)});
  return windows ? windows->split(u'\n', Qt::SkipEmptyParts) : QStringList();
}

bool TXDisplay::StartClient(const QString& program, const QStringList& arguments) {
  auto client =
      std::make_unique<TSpawnedProgram>(TProgramStart{program, arguments, {DisplayVariable()}});
  if (!client->Started()) return false;
  // Kept so that the program lives as long as the display; one that did not start is dropped.
  // Nothing here waits for its window.
  clients_.push_back(std::move(client));
  return true;
}

QString TXDisplay::DisplayVariable() const {
  return QStringLiteral("DISPLAY=") + name_;
}

QString TXDisplay::OpenOtherWindow() {
  if (!StartClient(QStringLiteral("xmessage"),
                   {QStringLiteral("-geometry"), QStringLiteral("+600+450"),
                    QStringLiteral("another program")})) {
    return QString();
  }
  QString window;
  // The result is not needed: `window` stays empty if the time runs out, and the return below
  // tests that.
  PollFor(
      [&] {
        window = Xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                          QStringLiteral("--classname"), QStringLiteral("^xmessage$")})
                     .value_or(QString())
                     .section(u'\n', 0, 0);
        return !window.isEmpty();
      },
      kWaitMs);
  return !window.isEmpty() && Focus(window) ? window : QString();
}

// Openbox with the settings it comes with and no session: nothing of the user's desktop comes in.
bool TXDisplay::StartWindowManager() {
  if (!StartClient(QStringLiteral("openbox"),
                   {QStringLiteral("--sm-disable"), QStringLiteral("--config-file"),
                    QStringLiteral("/etc/xdg/openbox/rc.xml")})) {
    return false;
  }
  return PollFor(
      [&] {
        // A window manager sets this property on the root window once it is in charge. The text is
        // checked, not just the exit code, because xprop can succeed and print that there is no
        // such property.
        return Tool(QStringLiteral("xprop"),
                    {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
            .value_or(QString())
            .contains(QStringLiteral("window id"));
      },
      kWaitMs);
}
