#pragma once

#include <pulse/pulseaudio.h>

#include <cstdint>
#include <functional>
#include <map>

#include "platform/media/pulse/sound_identity.h"

// A connection to the sound server, served by a threaded main loop of its own, shared by the
// outputs made on it. Callbacks run on the loop's thread with its lock held; every other thread
// takes the lock (TPulseLock) before touching the context or a stream. Functions said to run
// "with the lock held" run on the loop's thread or under a TPulseLock, and check it in debug
// builds.
class TPulseConnection {
 public:
  // Starts the loop; the connection is made by the first EnsureConnected or Probe.
  explicit TPulseConnection(TSoundIdentity identity);
  ~TPulseConnection();
  TPulseConnection(const TPulseConnection&) = delete;
  TPulseConnection& operator=(const TPulseConnection&) = delete;

  const TSoundIdentity& Identity() const { return identity_; }

  pa_threaded_mainloop* Loop() const { return loop_; }
  // Null before the first connection and after Drop.
  pa_context* Context() const { return context_; }
  // With the lock held.
  bool Connected() const;

  // With the lock held, off the loop's thread: connects unless connected (again after a
  // failure), waiting at most kConnectTimeoutMs. Throws EMCIDeviceError "No sound output is
  // reachable: ...".
  void EnsureConnected();
  // With the lock held, without waiting: whether the server is there. When it is not, a
  // connection is started in the background (again after a failure, or when one hangs past
  // kConnectTimeoutMs), so a later call can say yes.
  bool Probe();
  // With the lock held: lets go of the server. Every stream on the connection ends
  // (terminated), and the next EnsureConnected or Probe connects anew.
  void Drop();
  // With the lock held, off the loop's thread: waits for signals from the loop while
  // `pending`, but not past `deadline` (on the loop's clock, pa_rtclock_now()). Whether the
  // wait ended before the deadline.
  bool WaitWhile(const std::function<bool()>& pending, pa_usec_t deadline);

  // With the lock held: `changed` runs on the loop's thread whenever the server changes the
  // playback stream `index` (its volume, say), until the stream is unwatched or the connection
  // lost. One watcher a stream.
  void WatchStream(std::uint32_t index, std::function<void()> changed);
  void UnwatchStream(std::uint32_t index);

  // Whether this thread may touch the context and its streams: it is the loop's, or it holds
  // the loop's lock. For the debug builds' checks.
  bool LockHeld() const;
  bool OnLoopThread() const { return pa_threaded_mainloop_in_thread(loop_) != 0; }

  // A callback that only wakes the waiters; its userdata is the main loop.
  static void Signal(pa_threaded_mainloop* loop) { pa_threaded_mainloop_signal(loop, 0); }

  // The properties that let desktop mixers show the player by its name and icon.
  pa_proplist* NewProplist() const;

  static constexpr int kConnectTimeoutMs = 1500;

 private:
  // A new context, connecting; false when it could not even start.
  bool StartConnecting();
  static void OnServerEvent(pa_context* context, pa_subscription_event_type_t event,
                            std::uint32_t index, void* self);

  const TSoundIdentity identity_;
  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_usec_t connectDeadline_ = 0;   // on the loop's clock
  pa_context* watching_ = nullptr;  // the context the server tells of stream changes
  std::map<std::uint32_t, std::function<void()>> streamWatchers_;
};

// Holds the main loop's lock of a connection for a scope; never on the loop's thread.
class TPulseLock {
 public:
  explicit TPulseLock(const TPulseConnection& connection);
  ~TPulseLock();
  TPulseLock(const TPulseLock&) = delete;
  TPulseLock& operator=(const TPulseLock&) = delete;

 private:
  pa_threaded_mainloop* const loop_;
  const pa_threaded_mainloop* const heldBefore_;  // by this thread, before this lock
};
