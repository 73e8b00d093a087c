#pragma once

#include <QString>
#include <QStringList>

#include "tests/support/tone_writer.h"

// Writes the tone (as 16-bit samples, tone.Format is not used) encoded by Debian's ffmpeg
// command: `encoder` are its output options, such as {"-c:a", "aac"}; the muxer follows the
// path's extension unless they name one. Returns the path; throws std::runtime_error with
// ffmpeg's reason when it refuses.
QString WriteEncoded(const QString& path, const TTone& tone, const QStringList& encoder);
