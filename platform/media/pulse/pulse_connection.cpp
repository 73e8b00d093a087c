#include "platform/media/pulse/pulse_connection.h"

#include <pulse/rtclock.h>

#include <QString>
#include <QtGlobal>
#include <utility>

#include "platform/media/player/audio_output.h"

namespace {

void OnContextState(pa_context*, void* loop) {
  TPulseConnection::Signal(static_cast<pa_threaded_mainloop*>(loop));
}

struct TDeadline {
  pa_threaded_mainloop* loop;
  bool passed = false;
};

void OnDeadline(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* userdata) {
  auto* deadline = static_cast<TDeadline*>(userdata);
  deadline->passed = true;
  TPulseConnection::Signal(deadline->loop);
}

// The loop whose lock this thread holds through a TPulseLock, if any.
thread_local const pa_threaded_mainloop* heldLoop = nullptr;

}  // namespace

TPulseLock::TPulseLock(const TPulseConnection& connection)
    : loop_(connection.Loop()), heldBefore_(heldLoop) {
  pa_threaded_mainloop_lock(loop_);
  heldLoop = loop_;
}

TPulseLock::~TPulseLock() {
  heldLoop = heldBefore_;
  pa_threaded_mainloop_unlock(loop_);
}

bool TPulseConnection::LockHeld() const {
  return heldLoop == loop_ || OnLoopThread();
}

TPulseConnection::TPulseConnection(TSoundIdentity identity)
    : identity_(std::move(identity)), loop_(pa_threaded_mainloop_new()) {
  // The thread is named for the program: "<name>-sound", in lower case.
  pa_threaded_mainloop_set_name(
      loop_, (identity_.Name.toLower() + QStringLiteral("-sound")).toUtf8().constData());
  pa_threaded_mainloop_start(loop_);
}

TPulseConnection::~TPulseConnection() {
  {
    TPulseLock lock(*this);
    Drop();
  }
  pa_threaded_mainloop_stop(loop_);
  pa_threaded_mainloop_free(loop_);
}

pa_proplist* TPulseConnection::NewProplist() const {
  pa_proplist* properties = pa_proplist_new();
  pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, identity_.Name.toUtf8().constData());
  pa_proplist_sets(properties, PA_PROP_APPLICATION_ICON_NAME,
                   identity_.IconName.toUtf8().constData());
  pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, identity_.Role.toUtf8().constData());
  return properties;
}

bool TPulseConnection::Connected() const {
  Q_ASSERT(LockHeld());
  return context_ && pa_context_get_state(context_) == PA_CONTEXT_READY;
}

bool TPulseConnection::StartConnecting() {
  Drop();
  pa_proplist* properties = NewProplist();
  context_ = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop_),
                                          identity_.Name.toUtf8().constData(), properties);
  pa_proplist_free(properties);
  pa_context_set_state_callback(context_, OnContextState, loop_);
  connectDeadline_ = pa_rtclock_now() + kConnectTimeoutMs * PA_USEC_PER_MSEC;
  // No autospawn: with no server the connection is refused at once instead of starting one.
  return pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0;
}

void TPulseConnection::EnsureConnected() {
  if (Connected()) return;
  bool timedOut = false;
  if (StartConnecting()) {
    // A context dropped meanwhile (an output that gave up on the server) ends the wait too.
    timedOut = !WaitWhile(
        [this] {
          const pa_context_state_t state =
              context_ ? pa_context_get_state(context_) : PA_CONTEXT_TERMINATED;
          return PA_CONTEXT_IS_GOOD(state) && state != PA_CONTEXT_READY;
        },
        connectDeadline_);
  }
  if (Connected()) return;
  const int error = context_ ? pa_context_errno(context_) : PA_ERR_CONNECTIONTERMINATED;
  const QString reason =
      timedOut ? QStringLiteral("Timeout") : QString::fromUtf8(pa_strerror(error));
  Drop();
  throw NoSoundOutput(reason);
}

bool TPulseConnection::Probe() {
  Q_ASSERT(LockHeld());
  if (Connected()) return true;
  const bool stillConnecting = context_ && PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)) &&
                               pa_rtclock_now() < connectDeadline_;
  if (!stillConnecting) StartConnecting();
  return false;
}

bool TPulseConnection::WaitWhile(const std::function<bool()>& pending, pa_usec_t deadline) {
  Q_ASSERT(LockHeld() && !OnLoopThread());
  if (!pending()) return true;
  // Without a context no answer can come, and no timer be set on the loop's clock.
  if (!context_) return false;
  TDeadline passed{loop_};
  pa_time_event* timer = pa_context_rttime_new(context_, deadline, OnDeadline, &passed);
  while (pending() && !passed.passed) pa_threaded_mainloop_wait(loop_);
  pa_threaded_mainloop_get_api(loop_)->time_free(timer);
  return !pending();
}

void TPulseConnection::WatchStream(std::uint32_t index, std::function<void()> changed) {
  Q_ASSERT(LockHeld());
  if (!Connected()) return;
  if (watching_ != context_) {
    pa_context_set_subscribe_callback(context_, OnServerEvent, this);
    pa_operation* subscribe =
        pa_context_subscribe(context_, PA_SUBSCRIPTION_MASK_SINK_INPUT, nullptr, nullptr);
    if (subscribe) pa_operation_unref(subscribe);
    watching_ = context_;
  }
  streamWatchers_[index] = std::move(changed);
}

void TPulseConnection::UnwatchStream(std::uint32_t index) {
  Q_ASSERT(LockHeld());
  streamWatchers_.erase(index);
}

void TPulseConnection::OnServerEvent(pa_context*, pa_subscription_event_type_t event,
                                     std::uint32_t index, void* self) {
  auto* connection = static_cast<TPulseConnection*>(self);
  Q_ASSERT(connection->OnLoopThread());
  if ((event & PA_SUBSCRIPTION_EVENT_TYPE_MASK) != PA_SUBSCRIPTION_EVENT_CHANGE) return;
  const auto watcher = connection->streamWatchers_.find(index);
  if (watcher != connection->streamWatchers_.end()) watcher->second();
}

void TPulseConnection::Drop() {
  Q_ASSERT(LockHeld());
  streamWatchers_.clear();
  watching_ = nullptr;
  if (!context_) return;
  pa_context_set_subscribe_callback(context_, nullptr, nullptr);
  pa_context_set_state_callback(context_, nullptr, nullptr);
  pa_context_disconnect(context_);
  pa_context_unref(context_);
  context_ = nullptr;
}
