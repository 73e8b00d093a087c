#include "platform/filectrl/drive_source.h"

#include <QFile>
#include <utility>

TMountTableReader MountTableFile(const QString& path) {
  return [path] {
    QFile table(path);
    return table.open(QIODevice::ReadOnly) ? table.readAll() : QByteArray();
  };
}

TDriveSource::TDriveSource(TMountTableReader read) : read_(std::move(read)) {}

TDriveSnapshot::TDriveSnapshot(TDriveSource& source) : source_(source) {
  if (source_.snapshots_ == 0) source_.table_.emplace(source_.read_());
  ++source_.snapshots_;
}

TDriveSnapshot::~TDriveSnapshot() {
  if (--source_.snapshots_ == 0) source_.table_.reset();
}
