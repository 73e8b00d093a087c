#include "platform/desktop/cover_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <utility>

#include "platform/desktop/track_metadata.h"

namespace {

QString Suffix(const QString& mimeType) {
  if (mimeType == QLatin1String("image/png")) return QStringLiteral("png");
  if (mimeType == QLatin1String("image/jpeg") || mimeType == QLatin1String("image/jpg")) {
    return QStringLiteral("jpg");
  }
  return QStringLiteral("img");
}

}  // namespace

TCoverFile::TCoverFile(QString prefix) : prefix_(std::move(prefix)) {}

TCoverFile::~TCoverFile() {
  Clear();
}

QString TCoverFile::Show(const TCoverArt& cover) {
  Clear();
  const QByteArray runtimeDir = qgetenv("XDG_RUNTIME_DIR");
  if (cover.Data.isEmpty() || runtimeDir.isEmpty()) return {};
  const QString path = QDir(QFile::decodeName(runtimeDir))
                           .filePath(QStringLiteral("%1-%2-%3.%4")
                                         .arg(prefix_)
                                         .arg(QCoreApplication::applicationPid())
                                         .arg(++count_)
                                         .arg(Suffix(cover.MimeType)));
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(cover.Data) != cover.Data.size() ||
      !file.commit()) {
    return {};
  }
  path_ = path;
  return FileUrl(path_);
}

void TCoverFile::Clear() {
  if (path_.isEmpty()) return;
  QFile::remove(path_);
  path_.clear();
}
