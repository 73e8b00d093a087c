#include "platform/desktop/track_metadata.h"

#include <QDBusObjectPath>
#include <QUrl>

#include "platform/filectrl/path_text.h"
#include "platform/native_path.h"

QString FileUrl(const QString& path) {
  return QStringLiteral("file://") +
         QString::fromLatin1(EncodeFileName(path).toPercentEncoding(QByteArrayLiteral("/")));
}

QString LocalPathOf(const QString& uri, QString* refusal) {
  const QUrl url(uri, QUrl::StrictMode);
  if (!url.isValid() || url.scheme() != QLatin1String("file") ||
      !(url.host().isEmpty() || url.host() == QLatin1String("localhost"))) {
    *refusal = QStringLiteral("Only local files open here (file://): ") + uri;
    return {};
  }
  const QString path =
      DecodeFileName(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
  if (!IsRegularFile(path) && !IsFolder(path)) {
    *refusal = QStringLiteral("No such file or folder: ") + DisplayFileName(path);
    return {};
  }
  return path;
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
