#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

// The length of the sound in every intact fixture the table cuts from.
inline constexpr std::int64_t kDamagedToneMs = 1000;
// Decoders may add up to a frame of padding at the end of a lossy stream.
inline constexpr std::int64_t kPaddingMs = 60;
// The last notes of a MIDI file die away after their release.
inline constexpr std::int64_t kReleaseMs = 1500;

// Media files that are not what their names say: noise, nothing, a header alone, a cut file of
// every type the player lists, and the odd headers real files come with.
struct TDamagedFile {
  std::string Name;  // for the test's name
  QString FileName;
  // Makes the file's bytes; `scratch` is a folder for the encoders' own output.
  std::function<QByteArray(const QDir& scratch)> Bytes;
  // The open error it must give; empty when it opens and plays to an end.
  QString Error;
  // When it plays: at least this much of it is heard (a cut file loses the rest), and at most
  // the sound's length with a lossy codec's padding (MIDI adds the notes' release).
  std::int64_t HeardAtLeastMs = 0;
  std::int64_t HeardAtMostMs = kDamagedToneMs + kPaddingMs;
};

std::vector<TDamagedFile> DamagedFiles();
// Tests print a case by its name.
void PrintTo(const TDamagedFile& file, std::ostream* out);

// The file's bytes written into `folder`; its path.
QString WriteDamagedFile(const QDir& folder, const TDamagedFile& file);
