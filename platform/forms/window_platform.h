#pragma once

// In a Wayland session no client may keep itself above other windows, so the player runs on
// X11 (XWayland) there, unless the user chose a platform himself.
void PreferStayOnTopPlatform(int argc, char** argv);
