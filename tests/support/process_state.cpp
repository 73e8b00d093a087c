#include "tests/support/process_state.h"

#include <QFile>

std::optional<char> ThreadState(pid_t process, pid_t thread) {
  QFile stat(QStringLiteral("/proc/%1/task/%2/stat").arg(process).arg(thread));
  if (!stat.open(QIODevice::ReadOnly)) return std::nullopt;
  // "pid (name) S ...": the name may hold spaces and parentheses, the state follows the last.
  const QByteArray line = stat.readAll();
  const qsizetype nameEnd = line.lastIndexOf(')');
  if (nameEnd < 0 || nameEnd + 2 >= line.size()) return std::nullopt;
  return line.at(nameEnd + 2);
}
