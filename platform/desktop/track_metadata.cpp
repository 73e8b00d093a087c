#include "platform/desktop/track_metadata.h"

#include <QDBusObjectPath>

#include "platform/native_path.h"

QString FileUrl(const QString& path) {
  return QStringLiteral("file://") +
         QString::fromLatin1(EncodeFileName(path).toPercentEncoding(QByteArrayLiteral("/")));
}

QVariantMap TrackMetadata(const TMprisTrack& track, const QString& trackId, const TTrackTags& tags,
                          const QString& artUrl) {
  if (track.Path.isEmpty()) return {};
  constexpr std::int64_t kMicrosecondsPerMillisecond = 1000;
  QVariantMap metadata = {
      {QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(trackId))},
      {QStringLiteral("xesam:title"),
       tags.Title.isEmpty() ? DisplayFileName(track.Path.section(u'/', -1)) : tags.Title},
      {QStringLiteral("xesam:url"), FileUrl(track.Path)},
      {QStringLiteral("mpris:length"),
       QVariant::fromValue<qlonglong>(track.LengthMs * kMicrosecondsPerMillisecond)},
  };
  if (!tags.Artists.isEmpty()) metadata.insert(QStringLiteral("xesam:artist"), tags.Artists);
  if (!tags.Album.isEmpty()) metadata.insert(QStringLiteral("xesam:album"), tags.Album);
  if (tags.TrackNumber > 0) metadata.insert(QStringLiteral("xesam:trackNumber"), tags.TrackNumber);
  if (!tags.Genres.isEmpty()) metadata.insert(QStringLiteral("xesam:genre"), tags.Genres);
  if (!artUrl.isEmpty()) metadata.insert(QStringLiteral("mpris:artUrl"), artUrl);
  return metadata;
}
