#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "platform/media/player/replay_gain.h"

// A picture carried in a file's tag, as its bytes and their MIME type.
struct TCoverArt {
  QByteArray Data;
  QString MimeType;

  bool operator==(const TCoverArt&) const = default;
};

// What a file's tag says of it; every field empty (or 0) that the tag does not name.
struct TTrackTags {
  QString Title;
  QStringList Artists;
  QString Album;
  int TrackNumber = 0;
  QStringList Genres;
  TCoverArt Cover;  // the front cover, else the first picture
  TReplayGain Gain;

  bool operator==(const TTrackTags&) const = default;
};

// The largest file whose tag is read, and the largest picture taken from it: a damaged tag
// can send the reader through the whole file, and a reading costs memory for its picture.
constexpr std::int64_t kMaxTaggedFileBytes = 128 * 1024 * 1024;
constexpr qsizetype kMaxCoverBytes = 4 * 1024 * 1024;

// Reads the tag of the file at `path` (undecodable bytes carried as in native_path.h),
// whatever its format. A missing, unreadable, untagged, damaged or too large file gives what
// could be read, at worst nothing; it never throws.
TTrackTags ReadTrackTags(const QString& path);
// The same file's loudness alone, as ReadTrackTags reads it into Gain.
TReplayGain ReadReplayGain(const QString& path);
