#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// One tag field as ffmpeg names it ("title", "artist", "album", "track", "genre") and its text.
using TTagField = QPair<QString, QString>;

// Writes a tone of `seconds` at `path` through ffmpeg, in the format its extension names,
// tagged with `fields` and, when `coverPng` is not empty, carrying it as the attached front
// cover. Returns ffmpeg's complaint; empty when the file was written.
QString WriteTaggedTone(const QString& path, const QList<TTagField>& fields,
                        const QByteArray& coverPng = {}, double seconds = 0.3);

// Adds `fields` (by their tag names, "REPLAYGAIN_TRACK_GAIN") as TagLib writes them where
// ffmpeg does not: freeform atoms in an MP4 file, an APE tag in an MP3 file. Whether the
// file was saved.
bool AddTagLibFields(const QString& path, const QList<TTagField>& fields);

// A small PNG picture in one colour.
QByteArray SmallPng(unsigned rgb);

// An ID3v2.3 text frame holding `text` in Latin-1; a `claimedSize` other than 0 is written in
// place of the real size, as a damaged tag has it.
QByteArray Id3v2TextFrame(const char* id, const QByteArray& text, quint32 claimedSize = 0);
// An ID3v2.3 tag around `frames`, its size as the header says it (`claimedSize` when not 0).
QByteArray Id3v2Tag(const QByteArray& frames, quint32 claimedSize = 0);
