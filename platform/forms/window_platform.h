#pragma once

// In a Wayland session no client may keep itself above other windows, so the player runs on
// X11 (XWayland) there, unless the user chose a platform himself. On X11 the tiny window goes
// to the server over the socket: for a few kilobytes a frame, shared memory's extra round trip
// costs more than the copy.
void PreferStayOnTopPlatform(int argc, char** argv);
