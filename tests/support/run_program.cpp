#include "tests/support/run_program.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QTemporaryFile>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>
#include <vector>

extern char** environ;

namespace {

constexpr int kPollMs = 10;
constexpr int kEndTimeoutMs = 5000;

// The environment the program gets: the test's, with the start's entries in place of the
// same names.
std::vector<QByteArray> EnvironmentFor(const QStringList& entries) {
  std::vector<QByteArray> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const QByteArray current(*entry);
    const QByteArray name = current.left(current.indexOf('=') + 1);
    const bool replaced = std::any_of(entries.begin(), entries.end(), [&](const QString& e) {
      return e.toLocal8Bit().startsWith(name);
    });
    if (!replaced) environment.push_back(current);
  }
  for (const QString& entry : entries) environment.push_back(entry.toLocal8Bit());
  return environment;
}

std::vector<char*> Pointers(std::vector<QByteArray>& words) {
  std::vector<char*> pointers;
  for (QByteArray& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return pointers;
}

// The child's id, or -1 when it could not be started. `output` and `errors` are where its
// standard output and errors go (-1: nowhere).
pid_t Spawn(const TProgramStart& start, int output, int errors) {
  std::vector<QByteArray> words{start.Program.toLocal8Bit()};
  for (const QString& argument : start.Arguments) words.push_back(argument.toLocal8Bit());
  std::vector<QByteArray> environment = EnvironmentFor(start.Environment);
  const std::vector<char*> argv = Pointers(words);
  const std::vector<char*> envp = Pointers(environment);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  for (const auto& [from, to] : {std::pair{output, STDOUT_FILENO}, {errors, STDERR_FILENO}}) {
    if (from < 0) {
      posix_spawn_file_actions_addopen(&actions, to, "/dev/null", O_WRONLY, 0);
    } else {
      posix_spawn_file_actions_adddup2(&actions, from, to);
    }
  }
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// The child's exit status once it has ended within `timeoutMs` (no limit when negative).
std::optional<int> WaitFor(pid_t pid, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    int status = 0;
    const pid_t ended = waitpid(pid, &status, timeoutMs < 0 ? 0 : WNOHANG);
    if (ended == pid) return status;
    if (ended < 0 && errno != EINTR) return std::nullopt;
    if (timeoutMs >= 0 && clock.elapsed() >= timeoutMs) return std::nullopt;
    if (ended == 0) QThread::msleep(kPollMs);
  }
}

// Terminates the child, kills it if it has not gone in time, and collects it.
void EndChild(pid_t pid) {
  kill(pid, SIGTERM);
  if (WaitFor(pid, kEndTimeoutMs)) return;
  kill(pid, SIGKILL);
  WaitFor(pid, -1);
}

}  // namespace

TProgramRun RunProgram(const TProgramStart& start, int timeoutMs) {
  TProgramRun run;
  QTemporaryFile output;
  QTemporaryFile errors;
  if (!output.open() || !errors.open()) return run;
  const pid_t pid = Spawn(start, output.handle(), errors.handle());
  run.Started = pid > 0;
  if (!run.Started) return run;
  const std::optional<int> status = WaitFor(pid, timeoutMs);
  if (!status) {
    EndChild(pid);
  } else if (WIFEXITED(*status)) {
    run.ExitCode = WEXITSTATUS(*status);
  }
  output.seek(0);
  errors.seek(0);
  run.Output = output.readAll();
  run.Errors = errors.readAll();
  return run;
}

TSpawnedProgram::TSpawnedProgram(const TProgramStart& start) : pid_(Spawn(start, -1, -1)) {}

TSpawnedProgram::~TSpawnedProgram() {
  End();
}

bool TSpawnedProgram::Running() {
  if (!Started() || ended_) return false;
  ended_ = WaitFor(pid_, 0).has_value();
  return !ended_;
}

void TSpawnedProgram::End() {
  if (!Running()) return;
  EndChild(pid_);
  ended_ = true;
}
