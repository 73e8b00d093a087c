#pragma once

#include <QString>

// The user's own folders, as the freedesktop.org rules name them: read from the environment and
// the user's files each time they are asked for.

// $HOME when it is an absolute path; empty otherwise.
QString HomeFolder();
// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config; empty with no home either.
QString ConfigHome();
// The music folder by xdg-user-dir's rule (XDG_MUSIC_DIR of user-dirs.dirs in ConfigHome(),
// else ~/Music) when it is a folder; else the home folder when it is one; else "/".
QString MusicFolder();
