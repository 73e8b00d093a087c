#include "platform/media/pulse/pulse_output.h"

#include <pulse/rtclock.h>

#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/media/player/decoder.h"
#include "platform/media/pulse/pulse_connection.h"

namespace {

// The state of a stream its output has let go of. Nothing was written to one still being
// created, so once ready it leaves without a flush.
void LeaveOnceReady(pa_stream* stream, void* loop) {
  if (pa_stream_get_state(stream) == PA_STREAM_READY) pa_stream_disconnect(stream);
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
  Disconnect(FromNow(kAnswerMs));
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
  Q_ASSERT(connection_->LockHeld());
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
    AwaitAnswer();
    return true;
  }
  pa_stream_unref(stream_);
  stream_ = nullptr;
  return false;
}

// A stream still being created is corked once it is ready.
void TPulseOutput::Pause() {
  TPulseLock lock(*connection_);
  if (!decoder_ || corked_ || !PA_STREAM_IS_GOOD(State())) return;  // no play on, or paused
  corked_ = true;
  Cancel(drain_);
  if (State() == PA_STREAM_READY) Cork();
  connection_->WaitWhile([this] { return State() == PA_STREAM_CREATING || cork_; },
                         FromNow(kAnswerMs));
}

void TPulseOutput::Cork() {
  Q_ASSERT(connection_->LockHeld());
  Cancel(cork_);  // the new answer tells of the older cork too
  cork_ = pa_stream_cork(stream_, 1, OnCorked, this);
  if (cork_) AwaitAnswer();
}

void TPulseOutput::OnCorked(pa_stream*, int, void* self) {
  auto* output = static_cast<TPulseOutput*>(self);
  Q_ASSERT(output->connection_->OnLoopThread());
  pa_operation_unref(std::exchange(output->cork_, nullptr));
  output->Answered();
  TPulseConnection::Signal(output->connection_->Loop());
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
  Disconnect(FromNow(kAnswerMs));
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

pa_usec_t TPulseOutput::FromNow(int milliseconds) {
  return pa_rtclock_now() + static_cast<pa_usec_t>(milliseconds) * PA_USEC_PER_MSEC;
}

void TPulseOutput::AwaitAnswer() {
  Q_ASSERT(connection_->LockHeld());
  if (giveUpTimer_) return;
  giveUpTimer_ =
      pa_context_rttime_new(connection_->Context(), FromNow(kGiveUpMs), OnNoAnswer, this);
}

void TPulseOutput::Answered() {
  Q_ASSERT(connection_->LockHeld());
  if (!giveUpTimer_) return;
  if (AwaitingAnswer()) {
    pa_context_rttime_restart(connection_->Context(), giveUpTimer_, FromNow(kGiveUpMs));
  } else {
    LoopApi()->time_free(std::exchange(giveUpTimer_, nullptr));
  }
}

bool TPulseOutput::AwaitingAnswer() const {
  return cork_ || (stream_ && State() == PA_STREAM_CREATING);
}

void TPulseOutput::OnNoAnswer(pa_mainloop_api* api, pa_time_event* timer, const struct timeval*,
                              void* self) {
  auto* output = static_cast<TPulseOutput*>(self);
  Q_ASSERT(output->connection_->OnLoopThread() && output->AwaitingAnswer());
  api->time_free(timer);
  output->giveUpTimer_ = nullptr;
  output->GiveUp();
}

// The play ends as when the server is gone; dropping the connection ends the stream, and lets
// the next probe find the server once it answers again.
void TPulseOutput::GiveUp() {
  Cancel(cork_);
  Finish(TAudioEnd::Failed, QStringLiteral("The sound server does not answer"));
  connection_->Drop();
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

void TPulseOutput::AskVolume() {
  Q_ASSERT(connection_->LockHeld());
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

// After it, no callback of the stream points at the output: the stream, given up here, may
// still be on the server, and leaves by itself.
void TPulseOutput::Disconnect(pa_usec_t deadline) {
  Q_ASSERT(connection_->LockHeld() && !connection_->OnLoopThread());
  onEnd_ = nullptr;
  decoder_ = nullptr;
  if (!stream_) return;
  Cancel(drain_);
  Cancel(cork_);
  Cancel(timing_);
  Cancel(volumeQuery_);
  if (watchedStream_) connection_->UnwatchStream(*std::exchange(watchedStream_, std::nullopt));
  CancelFeedLater();
  if (leaveTimer_) LoopApi()->time_free(std::exchange(leaveTimer_, nullptr));
  if (giveUpTimer_) LoopApi()->time_free(std::exchange(giveUpTimer_, nullptr));
  if (State() == PA_STREAM_READY && !disconnecting_) {
    // Flush drops what the server holds, so the old sound stops at once.
    Forget(pa_stream_flush(stream_, nullptr, nullptr));
    pa_stream_disconnect(stream_);
  }
  // A stream still being created cannot be disconnected yet; it leaves once ready.
  Detach();
  // Waits only while the stream is still on: then Close returns in silence.
  connection_->WaitWhile([this] { return PA_STREAM_IS_GOOD(State()); }, deadline);
  pa_stream_unref(stream_);
  stream_ = nullptr;
  disconnecting_ = false;
}

void TPulseOutput::Detach() {
  Q_ASSERT(connection_->LockHeld());
  pa_stream_set_write_callback(stream_, nullptr, nullptr);
  pa_stream_set_state_callback(stream_, LeaveOnceReady, connection_->Loop());
}

void TPulseOutput::OnStreamState(pa_stream* stream, void* self) {
  auto* output = static_cast<TPulseOutput*>(self);
  Q_ASSERT(output->connection_->LockHeld());
  const pa_stream_state_t state = pa_stream_get_state(stream);
  if (!PA_STREAM_IS_GOOD(state)) Cancel(output->cork_);  // ended with the stream
  if (state == PA_STREAM_FAILED) output->Finish(TAudioEnd::Failed, output->LastError());
  if (state == PA_STREAM_READY) output->StreamReady();
  output->Answered();
  TPulseConnection::Signal(output->connection_->Loop());
}

void TPulseOutput::StreamReady() {
  // What the desktop reads first, the volume and the position, is known from the start,
  // and a volume changed in the desktop's mixer is known as soon as the server says so.
  AskVolume();
  Forget(pa_stream_update_timing_info(stream_, nullptr, nullptr));
  watchedStream_ = pa_stream_get_index(stream_);
  connection_->WatchStream(*watchedStream_, [this] {
    Cancel(volumeQuery_);  // an answer on its way may be from before the change
    AskVolume();
  });
  if (corked_) Cork();  // paused while the stream was being created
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
  Q_ASSERT(connection_->LockHeld());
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
