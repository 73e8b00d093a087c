#pragma once

#include <QString>
#include <QStringList>

class TFileMask;

// The entries of a folder, read by their real bytes; names beginning with "." are hidden.
// Names come back decoded (lossless) and in list order.

// Regular files and links to them whose names match `mask`.
QStringList ReadFileNames(const QString& folder, const TFileMask& mask);
// Folders and links to them.
QStringList ReadSubfolderNames(const QString& folder);
