#include "tests/support/pulse_inspector.h"

namespace {

struct TQuery {
  pa_threaded_mainloop* loop;
  QByteArray application;
  std::optional<bool> corked;
};

void Wake(pa_context*, void* loop) {
  pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
}

void OnSinkInput(pa_context*, const pa_sink_input_info* info, int eol, void* userdata) {
  auto* query = static_cast<TQuery*>(userdata);
  if (eol) {
    pa_threaded_mainloop_signal(query->loop, 0);
    return;
  }
  const char* name = pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_NAME);
  if (name && query->application == name) query->corked = info->corked != 0;
}

}  // namespace

TPulseInspector::TPulseInspector() : loop_(pa_threaded_mainloop_new()) {
  pa_threaded_mainloop_start(loop_);
  pa_threaded_mainloop_lock(loop_);
  context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "test inspector");
  pa_context_set_state_callback(context_, Wake, loop_);
  if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
    while (PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)) &&
           pa_context_get_state(context_) != PA_CONTEXT_READY) {
      pa_threaded_mainloop_wait(loop_);
    }
  }
  pa_threaded_mainloop_unlock(loop_);
}

TPulseInspector::~TPulseInspector() {
  pa_threaded_mainloop_lock(loop_);
  pa_context_set_state_callback(context_, nullptr, nullptr);
  pa_context_disconnect(context_);
  pa_context_unref(context_);
  pa_threaded_mainloop_unlock(loop_);
  pa_threaded_mainloop_stop(loop_);
  pa_threaded_mainloop_free(loop_);
}

bool TPulseInspector::Ok() const {
  return pa_context_get_state(context_) == PA_CONTEXT_READY;
}

std::optional<bool> TPulseInspector::Corked(const QString& application) {
  TQuery query{loop_, application.toUtf8(), std::nullopt};
  pa_threaded_mainloop_lock(loop_);
  pa_operation* operation = pa_context_get_sink_input_info_list(context_, OnSinkInput, &query);
  while (operation && pa_operation_get_state(operation) == PA_OPERATION_RUNNING) {
    pa_threaded_mainloop_wait(loop_);
  }
  if (operation) pa_operation_unref(operation);
  pa_threaded_mainloop_unlock(loop_);
  return query.corked;
}
