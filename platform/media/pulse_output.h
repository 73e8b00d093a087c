#pragma once

#include <pulse/pulseaudio.h>

#include <memory>

#include "platform/media/audio_output.h"
#include "platform/media/pulse_connection.h"

// Sound out through the PulseAudio client API (PipeWire desktops serve it too). The server's
// write requests are answered by copying what the play's decoder has ready; when it has too
// little, the rest follows as soon as the decoder has more. The server asks for sound in large
// steps, so a play costs about ten wake-ups a second, while the device itself keeps only about
// 10 ms (what is left of the buffer after two refill steps, halved): start, pause (cork) and
// stop (flush) stay prompt even on devices that cannot take back what they were given.
class TPulseOutput : public TAudioOutput {
 public:
  static constexpr int kBufferMs = 220;
  static constexpr int kRefillMs = 100;
  static constexpr int kStartMs = 10;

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

 private:
  // On the main loop's thread.
  static void OnStreamState(pa_stream* stream, void* self);
  static void OnWritable(pa_stream* stream, size_t bytes, void* self);
  static void OnDrained(pa_stream* stream, int success, void* self);
  static void OnFeedMore(pa_mainloop_api* api, pa_defer_event* event, void* self);
  static void OnDeviceDelayKnown(pa_stream* stream, int success, void* self);
  static void OnLeave(pa_mainloop_api* api, pa_time_event* timer, const struct timeval*,
                      void* self);
  void Feed(size_t bytes);
  void FeedLater();
  void DrainAtTheEnd();
  void CancelFeedLater();
  void Finish(TAudioEnd end, const QString& message);
  void LeaveAfterDeviceDelay();
  void Leave();
  void Detach();

  QString LastError() const;
  pa_mainloop_api* LoopApi() const;

  // With the lock held, off the main loop's thread.
  // Waits until the server has carried out `operation` (or the connection broke), then drops it.
  void WaitFor(pa_operation* operation);
  bool Connect();
  void WaitWhileCreating();
  void Disconnect();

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
  pa_defer_event* feedLater_ = nullptr;
  pa_operation* timing_ = nullptr;
  pa_time_event* leaveTimer_ = nullptr;
};

// Outputs through PulseAudio that share one connection to the server, made the first time one
// is asked for; the server sees the player as `identity`.
TAudioOutputFactory PulseOutputs(TSoundIdentity identity);
