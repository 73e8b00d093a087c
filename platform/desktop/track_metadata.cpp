#include "platform/desktop/track_metadata.h"

#include <QDBusObjectPath>

#include "platform/native_path.h"

QString FileUrl(const QString& path) {
  return QStringLiteral("file://") +
         QString::fromLatin1(EncodeFileName(path).toPercentEncoding(QByteArrayLiteral("/")));
}

QVariantMap TrackMetadata(const TMprisTrack& track, const QString& trackId) {
  if (track.Path.isEmpty()) return {};
  constexpr std::int64_t kMicrosecondsPerMillisecond = 1000;
  return {
      {QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(trackId))},
      {QStringLiteral("xesam:title"), DisplayFileName(track.Path.section(u'/', -1))},
      {QStringLiteral("xesam:url"), FileUrl(track.Path)},
      {QStringLiteral("mpris:length"),
       QVariant::fromValue<qlonglong>(track.LengthMs * kMicrosecondsPerMillisecond)},
  };
}
