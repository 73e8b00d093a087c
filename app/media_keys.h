#pragma once

#include <QDBusConnection>
#include <QObject>
#include <utility>

#include "app/play_history.h"
#include "platform/desktop/mpris_service.h"

class TVelmora;

// The desktop's media keys and media controls, working the window: play/pause does what the
// pause picture does (and plays when nothing does), next does what the end of the gap does,
// previous goes back through the files played in this run, stop silences the file and the
// gap, quit does what the exit button does, opening a file applies its path as start-up does,
// and shuffle and loop set the mode as the mode button does. The same keys pressed in the
// window work it too, for desktops that keep them to the window with the focus. The desktop is told
// the player's status and file after every start, pause, resume and end, as the player's mode
// follows them, and of every change of the play mode and of the volume in its mixer; it reads the
// position and the volume from the player whenever it asks. A child of the window, so it lives no
// longer than the window it works. Without a reachable bus the window plays on as before.
class TMediaKeys : public QObject {
 public:
  TMediaKeys(TVelmora& form, const QDBusConnection& bus);

  const TMprisService& Service() const { return service_; }

 private:
  void WireCommands();
  void WireSettings();
  void WireKeys();
  void PlayWhileStopped();
  void PlayPrevious();
  void OpenPath(const QString& path);
  void Played();
  std::pair<TPlaybackStatus, TMprisTrack> PlayerState() const;

  TVelmora& form_;
  TMprisService service_;
  TPlayHistory history_;
  bool passingThrough_ = false;  // while a path opens its folder
};
