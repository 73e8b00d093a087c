#pragma once

#include <QByteArray>
#include <QString>

// The last component of a path (the whole path when it ends in a separator).
QString LastPathComponent(const QString& path);

// An open file descriptor, closed with its owner.
class TFileHandle {
 public:
  explicit TFileHandle(int descriptor) : descriptor_(descriptor) {}
  TFileHandle(TFileHandle&& other) noexcept : descriptor_(other.Release()) {}
  TFileHandle& operator=(TFileHandle&&) = delete;
  ~TFileHandle();
  int Descriptor() const { return descriptor_; }

 private:
  int Release();
  int descriptor_;
};

// Opens `path` for reading by its real bytes, refusing anything but a regular file before a
// single byte is read, so a FIFO cannot block and a folder or device is turned away.
// Throws EMCIDeviceError.
TFileHandle OpenRegularFile(const QString& path);

// Reads from the current position to the end, but never more than `limit` + 1 bytes, so a
// caller sees that the file is larger than it accepts. Throws EMCIDeviceError on a read error.
QByteArray ReadAtMost(const TFileHandle& file, qint64 limit, const QString& path);
