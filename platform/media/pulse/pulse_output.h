#pragma once

#include <pulse/pulseaudio.h>

#include <memory>
#include <optional>

#include "platform/media/player/audio_output.h"
#include "platform/media/pulse/pulse_connection.h"

// Sound out through the PulseAudio client API (PipeWire desktops serve it too). The server's
// write requests are answered by copying what the play's decoder has ready; when it has too
// little, the rest follows as soon as the decoder has more. The server asks for sound in large
// steps, so a play costs the output about ten wake-ups a second. The device keeps 50 ms, as
// desktop players leave it: the server (and PipeWire's graph, whose quantum follows it) then
// wakes some twenty times a second for the device, where 10 ms cost it a hundred; start,
// pause (cork) and stop (flush) stay within one device block even on devices that cannot take
// back what they were given.
// The volume is the stream's own on the server (a desktop mixer shows it as the player's),
// known again whenever the server changes it; once set here, every later stream of the
// output starts with it.
//
// Threads: every public function may be called on any thread but the loop's, and takes the
// loop's lock, so calls from the player's thread, the decoder's (FramesReady) and an open's
// never overlap. The end handler and the volume notice run on the loop's thread with the lock
// held; an end that Start finds at once (a finished decoder) is told inside Start.
// Waits on the server: Open waits for a connection at most
// TPulseConnection::kConnectTimeoutMs, and only when there is none. Pause waits for the cork
// and Start and Stop for the old stream to leave, each at most kAnswerMs: a healthy server
// answers in a few milliseconds. When it does not, the caller goes on and the loop finishes
// the command once the server answers (the cork takes effect; a stream that is leaving
// leaves by itself, one still being created leaves once it is ready). A server that leaves
// the cork or a new stream unanswered for kGiveUpMs is taken for lost: the play ends Failed
// ("The sound server does not answer") and the connection is dropped, so that Reachable
// finds the server again when it is back. Nothing else waits.
class TPulseOutput : public TAudioOutput {
 public:
  static constexpr int kDeviceMs = 50;
  static constexpr int kRefillMs = 100;
  // With the latency adjusted, the server halves what is left of the buffer after two refill
  // steps for the device.
  static constexpr int kBufferMs = 2 * kRefillMs + 2 * kDeviceMs;
  static constexpr int kStartMs = 10;
  // The longest a caller waits for an answer of the server.
  static constexpr int kAnswerMs = 50;
  // How long the server may leave the output's commands unanswered before it is taken for
  // lost.
  static constexpr int kGiveUpMs = 3000;

  explicit TPulseOutput(std::shared_ptr<TPulseConnection> connection);
  ~TPulseOutput() override;
  TPulseOutput(const TPulseOutput&) = delete;
  TPulseOutput& operator=(const TPulseOutput&) = delete;

  void Open(const TMediaSource::TFormat& format) override;
  bool Start(TDecoder& decoder, TEndHandler onEnd) override;
  void FramesReady() override;
  void Pause() override;
  void Resume() override;
  void Stop() override;
  bool Reachable() override;
  std::int64_t PlayedMs() override;
  double Volume() override;
  void SetVolume(double volume) override;
  void SetOnVolumeChanged(std::function<void()> onChanged) override;

 private:
  // Callbacks: on the main loop's thread with the lock held. OnStreamState also runs inside a
  // call that changes the stream's state, on that call's thread (connecting the stream,
  // dropping the connection).
  static void OnStreamState(pa_stream* stream, void* self);
  static void OnWritable(pa_stream* stream, size_t bytes, void* self);
  static void OnDrained(pa_stream* stream, int success, void* self);
  static void OnCorked(pa_stream* stream, int success, void* self);
  static void OnFeedMore(pa_mainloop_api* api, pa_defer_event* event, void* self);
  static void OnDeviceDelayKnown(pa_stream* stream, int success, void* self);
  static void OnStreamVolume(pa_context* context, const pa_sink_input_info* info, int eol,
                             void* self);
  static void OnLeave(pa_mainloop_api* api, pa_time_event* timer, const struct timeval*,
                      void* self);
  static void OnNoAnswer(pa_mainloop_api* api, pa_time_event* timer, const struct timeval*,
                         void* self);

  // With the lock held, on any thread.
  void StreamReady();
  void Feed(size_t bytes);
  void FeedLater();
  void DrainAtTheEnd();
  void CancelFeedLater();
  void Finish(TAudioEnd end, const QString& message);
  void LeaveAfterDeviceDelay();
  void Leave();
  void Cork();
  // From here on only waiters hear of the stream, and one still being created leaves once
  // it is ready.
  void Detach();
  // The server owes an answer to a command (the cork, the new stream): from now, or from its
  // last answer, it has kGiveUpMs to give it before GiveUp.
  void AwaitAnswer();
  void Answered();
  bool AwaitingAnswer() const;
  void GiveUp();
  // The server is asked for the stream's volume; the answer comes later.
  void AskVolume();
  bool Connect();
  pa_cvolume StreamVolume(double volume) const;
  QString LastError() const;
  pa_mainloop_api* LoopApi() const;

  // With the lock held, off the main loop's thread: the stream leaves the server, waited for
  // until `deadline` at most; a stream still there then leaves by itself.
  void Disconnect(pa_usec_t deadline);
  // On the loop's clock.
  static pa_usec_t FromNow(int milliseconds);

  std::size_t FrameBytes() const { return pa_frame_size(&spec_); }
  std::uint32_t Bytes(int milliseconds) const;
  pa_stream_state_t State() const { return pa_stream_get_state(stream_); }

  const std::shared_ptr<TPulseConnection> connection_;  // outlives the output's stream
  pa_sample_spec spec_{};
  pa_stream* stream_ = nullptr;
  TDecoder* decoder_ = nullptr;  // the play's, until it ends
  TEndHandler onEnd_;
  bool sourceEnded_ = false;
  bool corked_ = false;
  bool disconnecting_ = false;
  pa_operation* drain_ = nullptr;
  pa_operation* cork_ = nullptr;  // until the server has corked the stream
  pa_defer_event* feedLater_ = nullptr;
  pa_operation* timing_ = nullptr;
  pa_time_event* leaveTimer_ = nullptr;
  pa_time_event* giveUpTimer_ = nullptr;  // while the server owes an answer
  pa_operation* volumeQuery_ = nullptr;
  std::optional<std::uint32_t> watchedStream_;  // the server tells of its changes
  double volume_ = 1.0;                         // as the server last said, or as last set
  std::optional<double> chosenVolume_;          // set here: later streams start with it
  std::function<void()> onVolumeChanged_;
};

// Outputs through PulseAudio that share one connection to the server, made the first time one
// is asked for; the server sees the player as `identity`.
TAudioOutputFactory PulseOutputs(TSoundIdentity identity);
