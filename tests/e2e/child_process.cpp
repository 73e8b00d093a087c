#include "tests/e2e/child_process.h"

#include <QProcess>

namespace {

constexpr int kEndTimeoutMs = 5000;

}  // namespace

void EndChildProcess(QProcess& process) {
  if (process.state() == QProcess::NotRunning) return;
  process.terminate();
  if (!process.waitForFinished(kEndTimeoutMs)) {
    process.kill();
    process.waitForFinished(kEndTimeoutMs);
  }
}
