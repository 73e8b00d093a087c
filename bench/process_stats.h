#pragma once

#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <map>

// What the kernel says about a running process, from /proc/<pid>.
struct TProcessStats {
  double CpuSeconds = 0;    // user + system time so far
  double PeakMemoryMb = 0;  // VmHWM: the most resident memory it ever had
};

// Zeros when the process is gone.
TProcessStats ReadProcessStats(qint64 pid);

// CPU seconds so far of each thread of a process, by thread id, with the thread's name. The
// times are the scheduler's own nanosecond counts (schedstat), where the kernel keeps them:
// a thread's few milliseconds a second are too few for the clock ticks of stat.
struct TThreadCpu {
  QString Name;
  double CpuSeconds = 0;
  std::int64_t Wakeups = 0;  // how often it went to sleep and was woken (voluntary switches)
};
std::map<qint64, TThreadCpu> ReadThreadCpu(qint64 pid);
// The CPU seconds of all those threads together.
double SumOfThreads(const std::map<qint64, TThreadCpu>& threads);
// Their wake-ups together.
std::int64_t WakeupsOfThreads(const std::map<qint64, TThreadCpu>& threads);
