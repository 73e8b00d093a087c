#pragma once

#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/media/player/audio_output.h"
#include "platform/media/player/media_backend.h"

class TTestAudioSink;

// An output whose clock the test drives: frames are heard only when the test advances the
// clock, so a ten-minute file "plays" in milliseconds and every heard frame can be checked.
// Like a real output it keeps a small buffer ahead of what was heard (dropped by Stop), holds
// still while paused and reports the end only once the last frame has been heard.
// Everything runs on the caller's thread: the clock pulls the frames itself, and waits for the
// decoder to have them, so a test never sees an underrun. With the sink's reports on a thread
// of their own, the ends (heard, failed) are reported from the output's report thread instead,
// as a real output's come from the sound thread: at once in the order they came, without
// waiting, except an end that must come before the command making it returns (Start of a
// finished play, a Pause that meets the end), which is reported from there while the command
// waits.
class TTestAudioOutput : public TAudioOutput {
 public:
  static constexpr int kBufferMs = 40;
  static constexpr std::uint64_t kChecksumStart = 14695981039346656037ull;
  // Order-sensitive checksum over the samples' bits, continued from `checksum`.
  static std::uint64_t ChecksumOf(const float* samples, std::size_t count,
                                  std::uint64_t checksum = kChecksumStart);

  explicit TTestAudioOutput(TTestAudioSink& sink);
  ~TTestAudioOutput() override;

  void Open(const TMediaSource::TFormat& format) override;
  bool Start(TDecoder& decoder, TEndHandler onEnd) override;
  void FramesReady() override {}  // the clock waits for the frames itself
  void Pause() override;
  void Resume() override;
  void Stop() override;
  bool Reachable() override;
  std::int64_t PlayedMs() override;
  double Volume() override { return volume_; }
  void SetVolume(double volume) override { volume_ = volume; }
  void SetOnVolumeChanged(std::function<void()> onChanged) override {
    onVolumeChanged_ = std::move(onChanged);
  }
  // The volume changes as a desktop's mixer changes it.
  void ChangeVolume(double volume);

  // The clock: `milliseconds` of frames are heard (nothing while paused or stopped).
  void Advance(std::int64_t milliseconds);
  // Advances until the play has ended (nothing while paused or stopped).
  void RunToEnd();
  // The sound out breaks: the play ends with `message`, and later plays cannot start.
  void Fail(const QString& message);
  // The next Pause comes as the last frame is heard: the play ends while it is pausing.
  void EndAtNextPause() { endAtNextPause_ = true; }

  const TMediaSource::TFormat& Format() const { return format_; }
  bool Playing() const { return onEnd_ && !paused_; }
  bool Paused() const { return onEnd_ && paused_; }
  // How many plays this output was given.
  int StartCount() const { return startCount_; }
  // What was heard over all plays of this output, interleaved.
  std::int64_t HeardFrames() const { return heardFrames_; }
  std::uint64_t HeardChecksum() const { return heardChecksum_; }
  // Every heard sample, kept only when the sink keeps frames.
  const std::vector<float>& HeardSamples() const { return heardSamples_; }
  // Given by the source but not heard yet.
  std::int64_t BufferedFrames() const;

 private:
  class TReportThread;
  // Whether the end is reported before the call that makes it returns.
  enum class TReport { Posted, Awaited };

  void Fill();
  void Hear(std::int64_t frames);
  void EndIfDone(TReport report = TReport::Posted);
  void End(TAudioEnd end, const QString& message, TReport report = TReport::Posted);

  TTestAudioSink& sink_;
  TMediaSource::TFormat format_;
  TDecoder* decoder_ = nullptr;
  TEndHandler onEnd_;
  bool paused_ = false;
  bool sourceEnded_ = false;
  bool broken_ = false;
  bool endAtNextPause_ = false;
  int startCount_ = 0;
  std::int64_t clockRemainder_ = 0;   // in frames × 1000, below one frame
  std::int64_t heardBeforePlay_ = 0;  // heard by the plays before this one
  double volume_ = 1.0;
  std::function<void()> onVolumeChanged_;

  std::vector<float> buffer_;  // interleaved, not heard yet
  std::int64_t heardFrames_ = 0;
  std::uint64_t heardChecksum_ = kChecksumStart;
  std::vector<float> heardSamples_;
  std::unique_ptr<TReportThread> reports_;  // only with the sink's reports on their own thread
};

// The handle tests use: a player given its backend opens every medium on a new
// TTestAudioOutput of this sink. Declare it before the players, so it outlives their outputs.
//
//   TTestAudioSink sink;
//   TMediaPlayer player(sink.Backend(opener));
//   sink.SetKeepFrames(true);            // to compare every sample, not just count and checksum
//   player.Open(); player.Play();
//   sink.Advance(500);                   // half a second is heard
//   sink.RunToEnd();                     // the rest; the output reports the end
//   Application->ProcessMessages();      // the player's completion notice arrives
class TTestAudioSink {
 public:
  TTestAudioSink() = default;
  TTestAudioSink(const TTestAudioSink&) = delete;
  TTestAudioSink& operator=(const TTestAudioSink&) = delete;

  // New outputs on this sink.
  TAudioOutputFactory Outputs();
  // A backend whose files open with `openSource` and play on this sink.
  TMediaBackend Backend(TSourceOpener openSource);

  void SetKeepFrames(bool keep) { keepFrames_ = keep; }
  bool KeepFrames() const { return keepFrames_; }
  // Outputs opened from now on report their ends from a thread of their own.
  void SetReportsOnOwnThread(bool own) { reportsOnOwnThread_ = own; }
  bool ReportsOnOwnThread() const { return reportsOnOwnThread_; }
  // Later Opens fail with "No sound output is reachable: <reason>"; empty makes it reachable.
  void SetUnreachable(const QString& reason) { unreachable_ = reason; }
  const QString& Unreachable() const { return unreachable_; }

  // The newest output that still exists (the open medium's), or nullptr.
  TTestAudioOutput* Output() const;
  // How many outputs of this sink still exist: an open given up on lets go of its own later.
  int LiveOutputs() const;
  // Outputs opened so far: one per medium opened.
  int OpenedCount() const { return openedCount_; }

  // The clock of the newest output (nothing when there is none).
  void Advance(std::int64_t milliseconds);
  void RunToEnd();

 private:
  friend class TTestAudioOutput;
  void Register(TTestAudioOutput* output);
  void Unregister(TTestAudioOutput* output);

  bool keepFrames_ = false;
  bool reportsOnOwnThread_ = false;
  QString unreachable_;
  // Outputs are opened aside and an open that was superseded lets go of its output there.
  mutable std::mutex outputsMutex_;
  std::vector<TTestAudioOutput*> outputs_;
  std::atomic<int> openedCount_ = 0;
};
