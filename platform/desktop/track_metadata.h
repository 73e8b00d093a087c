#pragma once

#include <QString>
#include <QVariantMap>
#include <cstdint>

#include "platform/tags/track_tags.h"

// The medium the player has open; an empty Path means none.
struct TMprisTrack {
  QString Path;  // as the file list gives it: undecodable bytes carried as in native_path.h
  std::int64_t LengthMs = 0;

  bool operator==(const TMprisTrack&) const = default;
};

// The file's URL, percent-encoded from the name's exact bytes.
QString FileUrl(const QString& path);
// The path of an existing local file or folder that `uri` names (file://, with no host but
// this one), its bytes carried as in native_path.h; empty, with the reason in `refusal`, for
// any other URI.
QString LocalPathOf(const QString& uri, QString* refusal);

// The MediaPlayer2 metadata of `track` under the track id `trackId` (an object path): URL,
// length in microseconds and what `tags` name, with the picture at `artUrl`. The title is the
// file's name where the tag has none. Empty when there is no track.
QVariantMap TrackMetadata(const TMprisTrack& track, const QString& trackId,
                          const TTrackTags& tags = {}, const QString& artUrl = {});
