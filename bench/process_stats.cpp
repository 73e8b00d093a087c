#include "bench/process_stats.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStringList>

namespace {

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QByteArray();
  return file.readAll();
}

QByteArray ReadProcFile(qint64 pid, const char* name) {
  return ReadFile(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
}

QString CommandName(const QByteArray& stat) {
  const qsizetype begin = stat.indexOf('(');
  const qsizetype end = stat.lastIndexOf(')');
  return begin < 0 || end < begin ? QString()
                                  : QString::fromUtf8(stat.mid(begin + 1, end - begin - 1));
}

double CpuSeconds(const QByteArray& stat) {
  // The command name in parentheses may hold blanks: fields are counted after its end.
  const qsizetype end = stat.lastIndexOf(')');
  if (end < 0) return 0;
  const QList<QByteArray> fields = stat.mid(end + 2).split(' ');
  // utime and stime are fields 14 and 15 of the line, 12 and 13 after the name.
  constexpr int kUserTime = 11;
  constexpr int kSystemTime = 12;
  if (fields.size() <= kSystemTime) return 0;
  const double ticks = fields[kUserTime].toDouble() + fields[kSystemTime].toDouble();
  return ticks / double(sysconf(_SC_CLK_TCK));
}

double PeakMemoryMb(const QByteArray& status) {
  for (const QByteArray& line : status.split('\n')) {
    if (!line.startsWith("VmHWM:")) continue;
    return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;  // kB
  }
  return 0;
}

std::int64_t VoluntarySwitches(const QByteArray& status) {
  for (const QByteArray& line : status.split('\n')) {
    if (line.startsWith("voluntary_ctxt_switches:"))
      return line.split(':').value(1).trimmed().toLongLong();
  }
  return 0;
}

// The scheduler's count for one task (a thread's folder under /proc), else its stat ticks.
double RunSeconds(const QString& task) {
  const QByteArray schedstat = ReadFile(task + QStringLiteral("/schedstat"));
  if (!schedstat.isEmpty()) return schedstat.split(' ').value(0).toDouble() / 1e9;
  return CpuSeconds(ReadFile(task + QStringLiteral("/stat")));
}

}  // namespace

TProcessStats ReadProcessStats(qint64 pid) {
  return {CpuSeconds(ReadProcFile(pid, "stat")), PeakMemoryMb(ReadProcFile(pid, "status"))};
}

std::map<qint64, TThreadCpu> ReadThreadCpu(qint64 pid) {
  std::map<qint64, TThreadCpu> threads;
  const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
  for (const QString& tid : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    const QString task = tasks + u'/' + tid;
    const QByteArray stat = ReadFile(task + QStringLiteral("/stat"));
    if (stat.isEmpty()) continue;
    threads[tid.toLongLong()] = {CommandName(stat), RunSeconds(task),
                                 VoluntarySwitches(ReadFile(task + QStringLiteral("/status")))};
  }
  return threads;
}

double SumOfThreads(const std::map<qint64, TThreadCpu>& threads) {
  double sum = 0;
  for (const auto& [tid, thread] : threads) sum += thread.CpuSeconds;
  return sum;
}

std::int64_t WakeupsOfThreads(const std::map<qint64, TThreadCpu>& threads) {
  std::int64_t sum = 0;
  for (const auto& [tid, thread] : threads) sum += thread.Wakeups;
  return sum;
}
