#include "tests/support/stalling_share.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

namespace {

constexpr int kMountTimeoutMs = 10000;
constexpr int kAnswerTimeoutMs = 5000;
constexpr int kUnmountTimeoutMs = 5000;

QByteArray CommandOf(TStallingShare::TStall stall) {
  switch (stall) {
    case TStallingShare::TStall::Reads:
      return "reads";
    case TStallingShare::TStall::Listings:
      return "listings";
    case TStallingShare::TStall::Everything:
      return "everything";
  }
  return {};
}

// A FIFO opened for reading and writing, so that opening it never waits for the other side.
int OpenFifo(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  if (mkfifo(name.constData(), 0600) != 0) return -1;
  return open(name.constData(), O_RDWR | O_CLOEXEC);
}

}  // namespace

TStallingShare::TStallingShare(const QString& source, int longestStallSeconds) {
  if (!Mount(source, longestStallSeconds) && error_.isEmpty()) {
    error_ = QStringLiteral("the share did not mount");
  }
}

TStallingShare::~TStallingShare() {
  if (daemon_) {
    Release();
    Unmount();
    daemon_.reset();
  }
  for (const int fifo : {commands_, answers_}) {
    if (fifo >= 0) close(fifo);
  }
}

bool TStallingShare::Mount(const QString& source, int longestStallSeconds) {
  if (!dir_.isValid()) {
    error_ = QStringLiteral("no temporary folder");
    return false;
  }
  mountPoint_ = QDir(dir_.path()).canonicalPath() + QStringLiteral("/share");
  commands_ = OpenFifo(dir_.filePath(QStringLiteral("commands")));
  answers_ = OpenFifo(dir_.filePath(QStringLiteral("answers")));
  if (!QDir().mkpath(mountPoint_) || commands_ < 0 || answers_ < 0) {
    error_ = QStringLiteral("cannot make the mount point and its FIFOs in ") + dir_.path();
    return false;
  }
  // Debian's fusepy is installed for the system's Python, not for one found first on PATH.
  daemon_ = std::make_unique<TSpawnedProgram>(TProgramStart{
      QStringLiteral("/usr/bin/python3"),
      {QStringLiteral(STALLING_SHARE_DAEMON), source, mountPoint_,
       dir_.filePath(QStringLiteral("commands")), dir_.filePath(QStringLiteral("answers")),
       QStringLiteral("--longest-stall"), QString::number(longestStallSeconds)}});
  QElapsedTimer clock;
  clock.start();
  while (daemon_->Running() && clock.elapsed() < kMountTimeoutMs) {
    if (const auto said = NextAnswer()) return *said == "ready";
  }
  error_ = QStringLiteral(
               "the share's daemon did not mount %1 (it needs /dev/fuse, fuse3 and "
               "python3-fusepy: scripts/setup)")
               .arg(mountPoint_);
  return false;
}

void TStallingShare::Unmount() {
  RunProgram({QStringLiteral("fusermount3"), {QStringLiteral("-uz"), mountPoint_}},
             kUnmountTimeoutMs);
}

bool TStallingShare::Stall(TStall stall) {
  return Expect(CommandOf(stall), "ok");
}

bool TStallingShare::StallReadsOf(const QString& path) {
  return Expect("reads-of " + path.toUtf8(), "ok");
}

bool TStallingShare::Release() {
  return Expect("release", "ok");
}

int TStallingShare::Held() {
  bool number = false;
  const int held = Ask("held").value_or(QByteArray()).toInt(&number);
  return number ? held : -1;
}

bool TStallingShare::Expect(const QByteArray& command, const QByteArray& answer) {
  const std::optional<QByteArray> said = Ask(command);
  if (said == answer) return true;
  error_ = QStringLiteral("the share's daemon answered \"%1\" to \"%2\"")
               .arg(QString::fromLocal8Bit(said.value_or("nothing")), QString::fromLatin1(command));
  return false;
}

std::optional<QByteArray> TStallingShare::Ask(const QByteArray& command) {
  if (!daemon_ || !daemon_->Running()) return std::nullopt;
  const QByteArray line = command + '\n';
  if (write(commands_, line.constData(), line.size()) != line.size()) return std::nullopt;
  return NextAnswer();
}

// The next line the daemon wrote, waiting for it at most kAnswerTimeoutMs.
std::optional<QByteArray> TStallingShare::NextAnswer() {
  QElapsedTimer clock;
  clock.start();
  while (!unread_.contains('\n')) {
    const qint64 left = kAnswerTimeoutMs - clock.elapsed();
    pollfd readable{answers_, POLLIN, 0};
    if (left <= 0 || poll(&readable, 1, static_cast<int>(left)) <= 0) return std::nullopt;
    char bytes[256];
    const ssize_t got = read(answers_, bytes, sizeof bytes);
    if (got <= 0) return std::nullopt;
    unread_.append(bytes, got);
  }
  const qsizetype end = unread_.indexOf('\n');
  const QByteArray answer = unread_.left(end);
  unread_.remove(0, end + 1);
  return answer;
}
