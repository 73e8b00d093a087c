#pragma once

#include <pulse/pulseaudio.h>

#include <QString>
#include <optional>

// A client of its own on the test's sound server that asks it how its streams stand, without
// the start-up time of a pactl process: an answer comes back within a round trip, so a test can
// see what the server holds at the very moment a command of the player returns.
class TPulseInspector {
 public:
  // Connects to the server PULSE_SERVER names; Ok() says whether that worked.
  TPulseInspector();
  ~TPulseInspector();
  TPulseInspector(const TPulseInspector&) = delete;
  TPulseInspector& operator=(const TPulseInspector&) = delete;

  bool Ok() const;
  // Whether the server has the playback stream of `application` corked; nullopt when it has
  // no such stream.
  std::optional<bool> Corked(const QString& application);

 private:
  pa_threaded_mainloop* loop_;
  pa_context* context_ = nullptr;
};
