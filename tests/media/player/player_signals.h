#pragma once

#include <QObject>
#include <QStringList>

#include "platform/media/player/media_player.h"

// What a player's signals said, in order, as short texts: "Started", "Paused", "Resumed",
// "Ended Successful", "Mode Playing", "MediumChanged".
class PlayerSignalLog {
 public:
  explicit PlayerSignalLog(const TMediaPlayer& player);

  // Everything heard since the last Take.
  QStringList Take();
  // Only the starts, pauses, resumes and ends heard since the last Take.
  QStringList TakePlays();

 private:
  QObject context_;  // the connections go with the log
  QStringList heard_;
};
