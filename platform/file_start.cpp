#include "platform/file_start.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/native_path.h"

namespace {

constexpr qsizetype kReadChunk = 64 * 1024;

}  // namespace

QByteArray ReadFileStart(const QString& fileName, qsizetype limit) {
  const QByteArray path = EncodeFileName(fileName);
  if (path.isEmpty() || path.contains('\0')) return {};
  const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return {};
  QByteArray bytes;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    while (bytes.size() < limit) {
      const qsizetype start = bytes.size();
      bytes.resize(std::min(start + kReadChunk, limit));
      const ssize_t got =
          ::read(fd, bytes.data() + start, static_cast<size_t>(bytes.size() - start));
      if (got < 0 && errno == EINTR) {
        bytes.resize(start);
        continue;
      }
      bytes.resize(start + std::max<ssize_t>(got, 0));
      if (got <= 0) break;
    }
  }
  ::close(fd);
  return bytes;
}
