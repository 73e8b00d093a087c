#pragma once

#include <QString>
#include <QStringList>

// Where Debian installs General MIDI soundfonts, and the name its alternatives system points at
// the preferred one.
inline constexpr char kSoundfontFolder[] = "/usr/share/sounds/sf2";
inline constexpr char kPreferredSoundfont[] = "default-GM.sf2";

// The soundfonts in `folder` worth trying, best first: the preferred one, then every other
// .sf2 file in name order. Only regular files (or links to them) count.
QStringList SoundfontCandidates(const QString& folder);
