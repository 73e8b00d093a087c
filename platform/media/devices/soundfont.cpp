#include "platform/media/devices/soundfont.h"

#include <QDir>
#include <QFileInfo>

QStringList SoundfontCandidates(const QString& folder) {
  const QDir dir(folder);
  QStringList candidates;
  const QString preferred = dir.filePath(QLatin1String(kPreferredSoundfont));
  if (QFileInfo(preferred).isFile()) candidates << preferred;
  const QStringList others = dir.entryList({QStringLiteral("*.sf2")}, QDir::Files, QDir::Name);
  for (const QString& name : others) {
    const QString path = dir.filePath(name);
    if (path != preferred) candidates << path;
  }
  return candidates;
}
