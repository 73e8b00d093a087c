// Runs the benchmarks named on the command line (all of them without names) and prints their
// figures. "--cpu-seconds N" sets the stretch the CPU and server benchmarks measure over (60 by
// default).
#include <QApplication>
#include <QStringList>
#include <cstdio>
#include <functional>
#include <map>

#include "bench/benches.h"
#include "platform/forms/application.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qt(argc, argv);
  TApplication application(QCoreApplication::applicationFilePath());

  QStringList names = qt.arguments().mid(1);
  int cpuSeconds = 60;
  if (const qsizetype at = names.indexOf(QStringLiteral("--cpu-seconds")); at >= 0) {
    cpuSeconds = names.value(at + 1).toInt();
    names.remove(at, std::min<qsizetype>(2, names.size() - at));
  }
  const std::map<QString, std::function<void()>> benches = {
      {QStringLiteral("cpu"), [cpuSeconds] { RunCpuBench(cpuSeconds); }},
      {QStringLiteral("aac-cpu"), [cpuSeconds] { RunAacCpuBench(cpuSeconds); }},
      {QStringLiteral("server"), [cpuSeconds] { RunServerBench(cpuSeconds); }},
      {QStringLiteral("gain-cpu"), RunGainCpuBench},
      {QStringLiteral("memory"), RunMemoryBench},
      {QStringLiteral("latency"), RunLatencyBench},
      {QStringLiteral("folder"), RunFolderBench},
      {QStringLiteral("gap"), RunGapBench},
      {QStringLiteral("type-gap"), RunTypeGapBench},
      {QStringLiteral("stall"), RunStallBench},
      {QStringLiteral("answer"), RunAnswerBench},
  };
  if (names.isEmpty()) {
    names = {QStringLiteral("cpu"),    QStringLiteral("aac-cpu"), QStringLiteral("gain-cpu"),
             QStringLiteral("server"), QStringLiteral("memory"),  QStringLiteral("latency"),
             QStringLiteral("folder"), QStringLiteral("gap"),     QStringLiteral("type-gap"),
             QStringLiteral("stall"),  QStringLiteral("answer")};
  }
  for (const QString& name : names) {
    const auto bench = benches.find(name);
    if (bench == benches.end() || cpuSeconds <= 0) {
      std::fprintf(stderr,
                   "usage: velmora_bench [--cpu-seconds N] "
                   "[cpu|aac-cpu|gain-cpu|server|memory|latency|folder|gap|type-gap|stall|"
                   "answer]...\n");
      return 2;
    }
    bench->second();
  }
  return 0;
}
