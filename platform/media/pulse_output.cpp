#include "platform/media/pulse_output.h"

#include <pulse/rtclock.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/media/decoder.h"
#include "platform/media/pulse_connection.h"

namespace {

void SignalLoop(pa_stream*, void* loop) {
  TPulseConnection::Signal(static_cast<pa_threaded_mainloop*>(loop));
}

void SignalLoopOnSuccess(pa_stream*, int, void* loop) {
  TPulseConnection::Signal(static_cast<pa_threaded_mainloop*>(loop));
}

void Forget(pa_operation* operation) {
  if (operation) pa_operation_unref(operation);
}

void Cancel(pa_operation*& operation) {
  if (!operation) return;
  pa_operation_cancel(operation);
  pa_operation_unref(std::exchange(operation, nullptr));
}

}  // namespace

TPulseOutput::TPulseOutput(std::shared_ptr<TPulseConnection> connection)
    : connection_(std::move(connection)) {}

TPulseOutput::~TPulseOutput() {
  Stop();
}

void TPulseOutput::Open(const TMediaSource::TFormat& format) {
  spec_ = {PA_SAMPLE_FLOAT32NE, static_cast<uint32_t>(format.SampleRate),
           static_cast<uint8_t>(format.Channels)};
  if (!pa_sample_spec_valid(&spec_)) {
    throw EMCIDeviceError(QStringLiteral("The sound format is not supported"));
  }
  TPulseLock lock(*connection_);
  connection_->EnsureConnected();
}

bool TPulseOutput::Start(TDecoder& decoder, TEndHandler onEnd) {
  TPulseLock lock(*connection_);
  Disconnect();
  if (!connection_->Connected()) return false;
  if (decoder.Finished()) {
    onEnd(TAudioEnd::Heard, QString());
    return true;
  }
  decoder_ = &decoder;
  onEnd_ = std::move(onEnd);
  sourceEnded_ = false;
  corked_ = false;
  if (Connect()) return true;
  decoder_ = nullptr;
  onEnd_ = nullptr;
  return false;
}

void TPulseOutput::FramesReady() {
  TPulseLock lock(*connection_);
  if (decoder_ && stream_ && State() == PA_STREAM_READY) FeedLater();
}

std::uint32_t TPulseOutput::Bytes(int milliseconds) const {
  return static_cast<std::uint32_t>(
      pa_usec_to_bytes(static_cast<pa_usec_t>(milliseconds) * PA_USEC_PER_MSEC, &spec_));
}

bool TPulseOutput::Connect() {
  pa_channel_map map;
  pa_channel_map_init_extend(&map, spec_.channels, PA_CHANNEL_MAP_DEFAULT);
  pa_proplist* properties = connection_->NewProplist();
  stream_ = pa_stream_new_with_proplist(connection_->Context(),
                                        connection_->Identity().Name.toUtf8().constData(), &spec_,
                                        &map, properties);
  pa_proplist_free(properties);
  if (!stream_) return false;
  pa_stream_set_state_callback(stream_, OnStreamState, this);
  pa_stream_set_write_callback(stream_, OnWritable, this);

  pa_buffer_attr attributes;
  attributes.maxlength = static_cast<uint32_t>(-1);
  attributes.tlength = Bytes(kBufferMs);
  attributes.prebuf = Bytes(kStartMs);
  attributes.minreq = Bytes(kRefillMs);
  attributes.fragsize = static_cast<uint32_t>(-1);
  const auto flags =
      static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING);
  // Without a volume of its own the server gives the stream the one it keeps for the player.
  const pa_cvolume volume = StreamVolume(chosenVolume_.value_or(1.0));
  if (pa_stream_connect_playback(stream_, nullptr, &attributes, flags,
                                 chosenVolume_ ? &volume : nullptr, nullptr) >= 0) {
    return true;
  }
  pa_stream_unref(stream_);
  stream_ = nullptr;
  return false;
}

void TPulseOutput::Pause() {
  TPulseLock lock(*connection_);
  if (!stream_) return;
  WaitWhileCreating();
  if (State() != PA_STREAM_READY || corked_) return;
  corked_ = true;
  Cancel(drain_);
  WaitFor(pa_stream_cork(stream_, 1, SignalLoopOnSuccess, connection_->Loop()));
}

void TPulseOutput::Resume() {
  TPulseLock lock(*connection_);
  if (!stream_ || !corked_) return;
  corked_ = false;
  if (State() != PA_STREAM_READY) return;
  Forget(pa_stream_cork(stream_, 0, nullptr, nullptr));
  DrainAtTheEnd();
}

void TPulseOutput::Stop() {
  TPulseLock lock(*connection_);
  onVolumeChanged_ = nullptr;
  Disconnect();
}

bool TPulseOutput::Reachable() {
  TPulseLock lock(*connection_);
  return connection_->Probe();
}

QString TPulseOutput::LastError() const {
  return QString::fromUtf8(pa_strerror(pa_context_errno(connection_->Context())));
}

pa_mainloop_api* TPulseOutput::LoopApi() const {
  return pa_threaded_mainloop_get_api(connection_->Loop());
}

void TPulseOutput::WaitFor(pa_operation* operation) {
  if (!operation) return;
  connection_->WaitWhile(
      [operation] { return pa_operation_get_state(operation) == PA_OPERATION_RUNNING; });
  pa_operation_unref(operation);
}

std::int64_t TPulseOutput::PlayedMs() {
  TPulseLock lock(*connection_);
  if (!stream_ || State() != PA_STREAM_READY) return 0;
  pa_usec_t played = 0;
  const bool known = pa_stream_get_time(stream_, &played) >= 0;
  // The clock runs on from the server's last report; the next reading starts from a new one.
  Forget(pa_stream_update_timing_info(stream_, nullptr, nullptr));
  return known ? static_cast<std::int64_t>(played / PA_USEC_PER_MSEC) : 0;
}

double TPulseOutput::Volume() {
  TPulseLock lock(*connection_);
  AskVolume();
  return volume_;
}

void TPulseOutput::SetVolume(double volume) {
  TPulseLock lock(*connection_);
  volume_ = std::clamp(volume, 0.0, static_cast<double>(PA_VOLUME_MAX) / PA_VOLUME_NORM);
  chosenVolume_ = volume_;
  Cancel(volumeQuery_);  // an answer asked for before would undo the change
  if (!stream_ || State() != PA_STREAM_READY) return;
  const pa_cvolume channels = StreamVolume(volume_);
  Forget(pa_context_set_sink_input_volume(connection_->Context(), pa_stream_get_index(stream_),
                                          &channels, nullptr, nullptr));
}

void TPulseOutput::SetOnVolumeChanged(std::function<void()> onChanged) {
  TPulseLock lock(*connection_);
  onVolumeChanged_ = std::move(onChanged);
}

pa_cvolume TPulseOutput::StreamVolume(double volume) const {
  pa_cvolume channels;
  pa_cvolume_set(&channels, spec_.channels,
                 static_cast<pa_volume_t>(std::lround(volume * PA_VOLUME_NORM)));
  return channels;
}

// With the lock held: the server is asked for the stream's volume; the answer comes later.
void TPulseOutput::AskVolume() {
  if (volumeQuery_ || !stream_ || State() != PA_STREAM_READY) return;
  volumeQuery_ = pa_context_get_sink_input_info(connection_->Context(),
                                                pa_stream_get_index(stream_), OnStreamVolume, this);
}

void TPulseOutput::OnStreamVolume(pa_context*, const pa_sink_input_info* info, int eol,
                                  void* self) {
  auto* output = static_cast<TPulseOutput*>(self);
  if (eol != 0) {
    pa_operation_unref(std::exchange(output->volumeQuery_, nullptr));
    return;
  }
  if (!info) return;
  const double volume = static_cast<double>(pa_cvolume_avg(&info->volume)) / PA_VOLUME_NORM;
  if (volume == output->volume_) return;
  output->volume_ = volume;
  // A volume chosen in the desktop's mixer stays for the plays that follow.
  if (output->chosenVolume_) output->chosenVolume_ = volume;
  if (output->onVolumeChanged_) output->onVolumeChanged_();
}

void TPulseOutput::WaitWhileCreating() {
  connection_->WaitWhile([this] { return State() == PA_STREAM_CREATING; });
}

void TPulseOutput::Disconnect() {
  onEnd_ = nullptr;
  decoder_ = nullptr;
  if (!stream_) return;
  Cancel(drain_);
  Cancel(timing_);
  Cancel(volumeQuery_);
  if (watchedStream_) connection_->UnwatchStream(*std::exchange(watchedStream_, std::nullopt));
  CancelFeedLater();
  if (leaveTimer_) LoopApi()->time_free(std::exchange(leaveTimer_, nullptr));
  Detach();
  // A stream still being created cannot be disconnected yet; left alone it would stay on.
  WaitWhileCreating();
  if (State() == PA_STREAM_READY && !disconnecting_) {
    // Flush drops what the server holds, so the old sound stops at once.
    Forget(pa_stream_flush(stream_, nullptr, nullptr));
    pa_stream_disconnect(stream_);
    disconnecting_ = true;
  }
  // Waits only when the stream was still on: then Close returns in silence.
  connection_->WaitWhile([this] { return State() == PA_STREAM_READY; });
  pa_stream_unref(stream_);
  stream_ = nullptr;
  disconnecting_ = false;
}

// From here on only waiters hear of the stream.
void TPulseOutput::Detach() {
  pa_stream_set_write_callback(stream_, nullptr, nullptr);
  pa_stream_set_state_callback(stream_, SignalLoop, connection_->Loop());
}

void TPulseOutput::OnStreamState(pa_stream* stream, void* self) {
  auto* output = static_cast<TPulseOutput*>(self);
  if (pa_stream_get_state(stream) == PA_STREAM_FAILED)
    output->Finish(TAudioEnd::Failed, output->LastError());
  if (pa_stream_get_state(stream) == PA_STREAM_READY) {
    // What the desktop reads first, the volume and the position, is known from the start,
    // and a volume changed in the desktop's mixer is known as soon as the server says so.
    output->AskVolume();
    Forget(pa_stream_update_timing_info(stream, nullptr, nullptr));
    output->watchedStream_ = pa_stream_get_index(stream);
    output->connection_->WatchStream(*output->watchedStream_, [output] {
      Cancel(output->volumeQuery_);  // an answer on its way may be from before the change
      output->AskVolume();
    });
  }
  TPulseConnection::Signal(output->connection_->Loop());
}

void TPulseOutput::OnWritable(pa_stream*, size_t bytes, void* self) {
  static_cast<TPulseOutput*>(self)->Feed(bytes);
}

void TPulseOutput::Feed(size_t bytes) {
  if (!decoder_) return;  // the play has ended
  const std::size_t frameBytes = FrameBytes();
  while (!sourceEnded_ && bytes >= frameBytes) {
    void* data = nullptr;
    size_t size = bytes;
    if (pa_stream_begin_write(stream_, &data, &size) < 0 || !data) {
      Finish(TAudioEnd::Failed, LastError());
      return;
    }
    const std::int64_t got =
        decoder_->Take(static_cast<float*>(data), static_cast<std::int64_t>(size / frameBytes));
    if (got == 0) {
      // Nothing ready: at the end, the drain follows; otherwise the decoder's OnReady brings
      // the rest, and until then the server plays what it has.
      pa_stream_cancel_write(stream_);
      sourceEnded_ = decoder_->Finished();
      break;
    }
    const std::size_t written = static_cast<std::size_t>(got) * frameBytes;
    pa_stream_write(stream_, data, written, nullptr, 0, PA_SEEK_RELATIVE);
    bytes -= std::min(bytes, written);
  }
  DrainAtTheEnd();
}

// The drain also starts a stream still waiting for its prebuffer (a short file). It never
// completes while corked, so a paused stream drains once resumed.
void TPulseOutput::DrainAtTheEnd() {
  if (sourceEnded_ && !corked_ && !drain_ && decoder_) {
    drain_ = pa_stream_drain(stream_, OnDrained, this);
  }
}

void TPulseOutput::FeedLater() {
  if (feedLater_) {
    LoopApi()->defer_enable(feedLater_, 1);
  } else {
    feedLater_ = LoopApi()->defer_new(LoopApi(), OnFeedMore, this);
  }
}

void TPulseOutput::CancelFeedLater() {
  if (!feedLater_) return;
  LoopApi()->defer_free(feedLater_);
  feedLater_ = nullptr;
}

void TPulseOutput::OnFeedMore(pa_mainloop_api* api, pa_defer_event* event, void* self) {
  api->defer_enable(event, 0);
  auto* output = static_cast<TPulseOutput*>(self);
  if (output->stream_ && output->State() == PA_STREAM_READY) {
    output->Feed(pa_stream_writable_size(output->stream_));
  }
}

void TPulseOutput::OnDrained(pa_stream*, int, void* self) {
  auto* output = static_cast<TPulseOutput*>(self);
  pa_operation_unref(std::exchange(output->drain_, nullptr));
  // The server has handed the last frame to the device, which plays it after its own delay.
  // The next file's first frame meets the same delay, so from here the silence heard is the
  // gap itself.
  output->Finish(TAudioEnd::Heard, QString());
}

void TPulseOutput::Finish(TAudioEnd end, const QString& message) {
  TEndHandler onEnd = std::exchange(onEnd_, nullptr);
  decoder_ = nullptr;
  if (end == TAudioEnd::Heard) {
    Detach();
    LeaveAfterDeviceDelay();
  }
  if (onEnd) onEnd(end, message);
}

// Played out, the stream leaves the server by itself, so the next play or Close need not wait;
// but not before the device has played its last frames, which leaving would take back out.
void TPulseOutput::LeaveAfterDeviceDelay() {
  timing_ = pa_stream_update_timing_info(stream_, OnDeviceDelayKnown, this);
  if (!timing_) Leave();
}

void TPulseOutput::OnDeviceDelayKnown(pa_stream* stream, int success, void* self) {
  auto* output = static_cast<TPulseOutput*>(self);
  pa_operation_unref(std::exchange(output->timing_, nullptr));
  const pa_timing_info* timing = success ? pa_stream_get_timing_info(stream) : nullptr;
  const pa_usec_t delay = timing ? timing->sink_usec : 0;
  output->leaveTimer_ = pa_context_rttime_new(output->connection_->Context(),
                                              pa_rtclock_now() + delay, OnLeave, output);
}

void TPulseOutput::OnLeave(pa_mainloop_api* api, pa_time_event* timer, const struct timeval*,
                           void* self) {
  auto* output = static_cast<TPulseOutput*>(self);
  api->time_free(timer);
  output->leaveTimer_ = nullptr;
  output->Leave();
}

void TPulseOutput::Leave() {
  pa_stream_disconnect(stream_);
  disconnecting_ = true;
}

TAudioOutputFactory PulseOutputs(TSoundIdentity identity) {
  // Outputs are made on the GUI thread only, so the connection needs no lock to be made.
  auto connection = std::make_shared<std::shared_ptr<TPulseConnection>>();
  return [identity = std::move(identity), connection]() -> std::unique_ptr<TAudioOutput> {
    if (!*connection) *connection = std::make_shared<TPulseConnection>(identity);
    return std::make_unique<TPulseOutput>(*connection);
  };
}
