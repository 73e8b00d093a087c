#include "tests/support/stopped_server.h"

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <chrono>
#include <cstring>

#include "tests/support/process_state.h"
#include "tests/support/pulse_daemon.h"

namespace {

constexpr int kStopTimeoutMs = 2000;
constexpr int kPollMs = 5;

// The process listening on the server's socket (a PULSE_SERVER value "unix:PATH"), as the
// socket's peer credentials tell; -1 when none answers there.
pid_t ServingProcess(const QString& server) {
  const QByteArray path = QFile::encodeName(server.mid(server.indexOf(u':') + 1));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= static_cast<qsizetype>(sizeof address.sun_path)) return -1;
  std::memcpy(address.sun_path, path.constData(), path.size());
  const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket < 0) return -1;
  ucred peer{};
  socklen_t size = sizeof peer;
  const bool known =
      connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
      getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0;
  close(socket);
  return known ? peer.pid : -1;
}

bool WaitUntilStopped(pid_t process) {
  QElapsedTimer clock;
  clock.start();
  while (ThreadState(process, process) != 'T') {
    if (clock.elapsed() >= kStopTimeoutMs) return false;
    QThread::msleep(kPollMs);
  }
  return true;
}

}  // namespace

TStoppedServer::TStoppedServer(const TPulseDaemon& daemon, int longestMs)
    : pid_(ServingProcess(daemon.Server())) {
  if (pid_ <= 0 || kill(pid_, SIGSTOP) != 0) return;
  continuer_ = std::thread([this, longestMs] {
    std::unique_lock lock(mutex_);
    continued_.wait_for(lock, std::chrono::milliseconds(longestMs), [this] { return continue_; });
    kill(pid_, SIGCONT);
  });
  stopped_ = WaitUntilStopped(pid_);
}

TStoppedServer::~TStoppedServer() {
  Continue();
}

void TStoppedServer::Continue() {
  {
    const std::lock_guard lock(mutex_);
    continue_ = true;
  }
  continued_.notify_one();
  if (continuer_.joinable()) continuer_.join();
}
