#include "fuzz/fuzz_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

namespace {

QTemporaryDir& Folder() {
  static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/velmora-fuzz-XXXXXX"));
  if (!folder.isValid()) std::abort();
  return folder;
}

}  // namespace

QString WriteFuzzFile(const char* name, const std::uint8_t* data, std::size_t size) {
  const QString path = Folder().filePath(QLatin1String(name));
  const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) std::abort();
  for (std::size_t written = 0; written < size;) {
    const ssize_t got = ::write(fd, data + written, size - written);
    if (got <= 0) std::abort();
    written += static_cast<std::size_t>(got);
  }
  ::close(fd);
  return path;
}
