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
  // The volume the server gives that stream, 1.0 being its normal volume; nullopt when it has
  // no such stream.
  std::optional<double> Volume(const QString& application);
  // Sets it, as a desktop mixer does; false when there is no such stream.
  bool SetVolume(const QString& application, double volume);

 private:
  struct TStream {
    bool corked = false;
    pa_cvolume volume{};
    std::uint32_t index = 0;
  };
  std::optional<TStream> Stream(const QString& application);
  // With the loop's lock held: waits until the server has carried out `operation`.
  void Wait(pa_operation* operation);

  pa_threaded_mainloop* loop_;
  pa_context* context_ = nullptr;
};
