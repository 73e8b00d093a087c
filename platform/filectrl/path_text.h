#pragma once

#include <QString>

// Paths as the lists handle them: text that converts back to the exact bytes of the name.

// The process's working directory, or "/" when it has none.
QString CurrentFolder();
// `name` inside `folder`, with no second "/" after the root.
QString JoinPath(const QString& folder, const QString& name);
// `text` taken relative to `base` unless it starts at the root; kept as written otherwise.
QString AbsolutePath(const QString& text, const QString& base);
// A folder's text as the lists keep it: no trailing "/" except the root, no "." or "..".
QString CleanFolder(const QString& text);
bool IsFolder(const QString& path);
// A regular file, or a link to one.
bool IsRegularFile(const QString& path);
