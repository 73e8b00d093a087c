#pragma once

#include <QByteArray>
#include <QString>

// At most `limit` bytes of a regular file; nothing for a missing file, a folder, a pipe or a
// device, so the reader never blocks and never holds more than the limit.
QByteArray ReadFileStart(const QString& fileName, qsizetype limit);
