#pragma once

#include <QString>

// How loud a file sounds as the player decodes it.
struct TLevel {
  double RmsDb = 0;  // the whole file's RMS, in dB of full scale
  double Peak = 0;   // its loudest sample, 1 being full scale
};

// The level of the file at `path`, decoded by the player's own devices. Throws when it cannot
// be opened.
TLevel MeasureLevel(const QString& path);
