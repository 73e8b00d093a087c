#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What a program run said and how it ended.
struct TProgramRun {
  bool Started = false;
  int ExitCode = -1;  // -1 when it did not start or did not exit by itself
  QByteArray Output;  // its standard output and errors, interleaved
};

// Runs `program` (found on PATH) with `arguments` and an empty standard input, and waits for
// it to end. Started through posix_spawn rather than QProcess: QProcess starts its children
// with a vfork-like clone, and the child, running in the test's memory until it execs, goes
// through ThreadSanitizer's hooks on the parent's thread state, which then no longer sees
// that thread's locks (every later lock-guarded access reads as a race).
TProgramRun RunProgram(const QString& program, const QStringList& arguments);
