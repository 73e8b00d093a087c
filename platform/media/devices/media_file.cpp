#include "platform/media/devices/media_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/media/devices/device_errors.h"
#include "platform/native_path.h"

QString LastPathComponent(const QString& path) {
  const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
  return name.isEmpty() ? path : name;
}

TFileHandle::~TFileHandle() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

int TFileHandle::Release() {
  const int descriptor = descriptor_;
  descriptor_ = -1;
  return descriptor;
}

TFileHandle OpenRegularFile(const QString& path) {
  const QByteArray bytes = EncodeFileName(path);
  TFileHandle file(::open(bytes.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.Descriptor() < 0) {
    if (errno == ENXIO) throw NotAFile(path);  // a socket or a device without a driver
    throw CannotOpenFile(path, errno);
  }
  struct stat status {};
  if (::fstat(file.Descriptor(), &status) != 0) throw CannotOpenFile(path, errno);
  if (!S_ISREG(status.st_mode)) throw NotAFile(path);
  return file;
}

QByteArray ReadAtMost(const TFileHandle& file, qint64 limit, const QString& path) {
  QByteArray bytes;
  constexpr qint64 kBlock = 64 * 1024;
  while (bytes.size() <= limit) {
    const qsizetype at = bytes.size();
    bytes.resize(at + kBlock);
    const ssize_t got = ::read(file.Descriptor(), bytes.data() + at, kBlock);
    if (got < 0 && errno == EINTR) {
      bytes.resize(at);
      continue;
    }
    if (got < 0) throw CannotOpenFile(path, errno);
    bytes.resize(at + got);
    if (got == 0) break;
  }
  return bytes;
}
