#pragma once

#include <QString>

// How the player shows itself to the sound server, so desktop mixers list it properly.
struct TSoundIdentity {
  QString Name;      // shown to people; also names the streams
  QString IconName;  // the icon theme's name of the program's icon
  QString Role;      // what it plays, as the server's media roles name it ("music")
};
