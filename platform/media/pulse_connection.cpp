#include "platform/media/pulse_connection.h"

#include <pulse/rtclock.h>

#include <QString>
#include <utility>

#include "platform/media/audio_output.h"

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

}  // namespace

TPulseConnection::TPulseConnection(TSoundIdentity identity)
    : identity_(std::move(identity)), loop_(pa_threaded_mainloop_new()) {
  // The thread is named for the program: "<name>-sound", in lower case.
  pa_threaded_mainloop_set_name(
      loop_, (identity_.Name.toLower() + QStringLiteral("-sound")).toUtf8().constData());
  pa_threaded_mainloop_start(loop_);
}

TPulseConnection::~TPulseConnection() {
  pa_threaded_mainloop_lock(loop_);
  Disconnect();
  pa_threaded_mainloop_unlock(loop_);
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
  return context_ && pa_context_get_state(context_) == PA_CONTEXT_READY;
}

bool TPulseConnection::StartConnecting() {
  Disconnect();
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
  TDeadline deadline{loop_};
  if (StartConnecting()) {
    pa_time_event* timer = pa_context_rttime_new(context_, connectDeadline_, OnDeadline, &deadline);
    WaitWhile([&] {
      const pa_context_state_t state = pa_context_get_state(context_);
      return PA_CONTEXT_IS_GOOD(state) && state != PA_CONTEXT_READY && !deadline.passed;
    });
    pa_threaded_mainloop_get_api(loop_)->time_free(timer);
  }
  if (Connected()) return;
  const QString reason = deadline.passed
                             ? QStringLiteral("Timeout")
                             : QString::fromUtf8(pa_strerror(pa_context_errno(context_)));
  Disconnect();
  throw NoSoundOutput(reason);
}

bool TPulseConnection::Probe() {
  if (Connected()) return true;
  const bool stillConnecting = context_ && PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)) &&
                               pa_rtclock_now() < connectDeadline_;
  if (!stillConnecting) StartConnecting();
  return false;
}

void TPulseConnection::WaitWhile(const std::function<bool()>& pending) {
  while (pending()) pa_threaded_mainloop_wait(loop_);
}

void TPulseConnection::Disconnect() {
  if (!context_) return;
  pa_context_set_state_callback(context_, nullptr, nullptr);
  pa_context_disconnect(context_);
  pa_context_unref(context_);
  context_ = nullptr;
}
