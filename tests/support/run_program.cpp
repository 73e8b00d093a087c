#include "tests/support/run_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QTemporaryFile>
#include <cerrno>
#include <vector>

extern char** environ;

TProgramRun RunProgram(const QString& program, const QStringList& arguments) {
  TProgramRun run;
  QTemporaryFile output;
  if (!output.open()) return run;
  std::vector<QByteArray> words{program.toLocal8Bit()};
  for (const QString& argument : arguments) words.push_back(argument.toLocal8Bit());
  std::vector<char*> argv;
  for (QByteArray& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, output.handle(), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output.handle(), STDERR_FILENO);
  pid_t pid = 0;
  run.Started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  if (!run.Started) return run;

  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) run.ExitCode = WEXITSTATUS(status);
  output.seek(0);
  run.Output = output.readAll();
  return run;
}
