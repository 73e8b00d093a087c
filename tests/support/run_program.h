#pragma once

#include <sys/types.h>
#include <QByteArray>
#include <QString>
#include <QStringList>

// Programs the tests start, through posix_spawn rather than QProcess: QProcess starts its
// children with a vfork-like clone, and the child, running in the test's memory until it
// execs, goes through ThreadSanitizer's hooks on the parent's thread state, which then no
// longer sees that thread's locks (every later lock-guarded access reads as a race).

// How a program is started: its standard input is empty, its environment the test's with
// these "NAME=value" entries over it.
struct TProgramStart {
  QString Program;  // found on PATH
  QStringList Arguments;
  QStringList Environment = {};
};

// What a program run said and how it ended.
struct TProgramRun {
  bool Started = false;
  int ExitCode = -1;  // -1 when it did not start, did not exit by itself or took too long
  QByteArray Output;
  QByteArray Errors;
};

// Runs the program and waits for its end, at most `timeoutMs` (then it is killed); no limit
// when negative.
TProgramRun RunProgram(const TProgramStart& start, int timeoutMs = -1);

// A program that runs beside the test, its output thrown away, until it is ended: terminated,
// and killed if it has not gone within a few seconds.
class TSpawnedProgram {
 public:
  explicit TSpawnedProgram(const TProgramStart& start);
  ~TSpawnedProgram();
  TSpawnedProgram(const TSpawnedProgram&) = delete;
  TSpawnedProgram& operator=(const TSpawnedProgram&) = delete;

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  // False once it has ended, or when it never started.
  bool Running();
  void End();

 private:
  pid_t pid_ = -1;
  bool ended_ = false;
};
