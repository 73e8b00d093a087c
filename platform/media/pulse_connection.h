#pragma once

#include <pulse/pulseaudio.h>

#include <functional>

#include "platform/media/sound_identity.h"

// A connection to the sound server, served by a threaded main loop of its own, shared by the
// outputs made on it. Callbacks run on the loop's thread with its lock held; every other thread
// takes the lock (TPulseLock) before touching the context or a stream.
class TPulseConnection {
 public:
  // Starts the loop; the connection is made by the first EnsureConnected or Probe.
  explicit TPulseConnection(TSoundIdentity identity);
  ~TPulseConnection();
  TPulseConnection(const TPulseConnection&) = delete;
  TPulseConnection& operator=(const TPulseConnection&) = delete;

  const TSoundIdentity& Identity() const { return identity_; }

  pa_threaded_mainloop* Loop() const { return loop_; }
  // Null before the first connection.
  pa_context* Context() const { return context_; }
  bool Connected() const;

  // With the lock held: connects unless connected (again after a failure), waiting at most
  // kConnectTimeoutMs. Throws EMCIDeviceError "No sound output is reachable: ...".
  void EnsureConnected();
  // With the lock held, without waiting: whether the server is there. When it is not, a
  // connection is started in the background (again after a failure, or when one hangs past
  // kConnectTimeoutMs), so a later call can say yes.
  bool Probe();
  // With the lock held, off the loop's thread: waits for a signal from the loop while `pending`.
  void WaitWhile(const std::function<bool()>& pending);

  // A callback that only wakes the waiters; its userdata is the main loop.
  static void Signal(pa_threaded_mainloop* loop) { pa_threaded_mainloop_signal(loop, 0); }

  // The properties that let desktop mixers show the player by its name and icon.
  pa_proplist* NewProplist() const;

  static constexpr int kConnectTimeoutMs = 1500;

 private:
  // A new context, connecting; false when it could not even start.
  bool StartConnecting();
  void Disconnect();

  const TSoundIdentity identity_;
  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_usec_t connectDeadline_ = 0;  // on the loop's clock
};

// Holds the main loop's lock of a connection for a scope.
class TPulseLock {
 public:
  explicit TPulseLock(const TPulseConnection& connection) : loop_(connection.Loop()) {
    pa_threaded_mainloop_lock(loop_);
  }
  ~TPulseLock() { pa_threaded_mainloop_unlock(loop_); }
  TPulseLock(const TPulseLock&) = delete;
  TPulseLock& operator=(const TPulseLock&) = delete;

 private:
  pa_threaded_mainloop* const loop_;
};
