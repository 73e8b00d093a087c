#pragma once

#include <QString>
#include <QVariantMap>
#include <cstdint>

// The medium the player has open; an empty Path means none.
struct TMprisTrack {
  QString Path;  // as the file list gives it: undecodable bytes carried as in native_path.h
  std::int64_t LengthMs = 0;

  bool operator==(const TMprisTrack&) const = default;
};

// The file's URL, percent-encoded from the name's exact bytes.
QString FileUrl(const QString& path);

// The MediaPlayer2 metadata of `track` under the track id `trackId` (an object path): title,
// URL and length in microseconds. Empty when there is no track.
QVariantMap TrackMetadata(const TMprisTrack& track, const QString& trackId);
