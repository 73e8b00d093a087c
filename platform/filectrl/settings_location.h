#pragma once

#include <QString>

// Where a program finds its settings file `fileName`: beside its executable in `exeDir` (with
// a trailing "/") when it is there, so a copied or freshly built program keeps its own; else in
// the program's folder of the user's configuration, <ConfigHome()>/<program>/<fileName>, as an
// installed program, whose folder only root can write, needs it. Beside the executable when the
// user has no configuration folder either.
QString SettingsFilePath(const QString& exeDir, const QString& program, const QString& fileName);
