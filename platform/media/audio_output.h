#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "platform/errors.h"
#include "platform/media/media_source.h"

// How a play left the output: its last frame has gone to the device (all that is left is the
// device's own delay, which the next play's first frame meets too), or the sound out failed.
enum class TAudioEnd { Heard, Failed };

// The one small interface between the player and the sound out. The output pulls frames from
// the source itself, in small blocks, off the caller's thread.
class TAudioOutput {
 public:
  // Runs on the output's thread, at most once per Start; `message` says why it failed.
  using TEndHandler = std::function<void(TAudioEnd end, const QString& message)>;

  virtual ~TAudioOutput() = default;

  // Makes the sound out ready for sound of this format, waiting until done.
  // Throws EMCIDeviceError "No sound output is reachable: ..." when there is none.
  virtual void Open(const TMediaSource::TFormat& format) = 0;
  // Starts pulling `source` from its current frame and returns at once; `onEnd` reports the end.
  // A source with no frame left ends at once: `onEnd` is called before Start returns.
  // False when the output cannot play now (nothing starts, `onEnd` is never called).
  // The source must outlive the play (until Stop or `onEnd`).
  virtual bool Start(TMediaSource& source, TEndHandler onEnd) = 0;
  // Stops the sound, waiting until it is silent; the position is kept.
  virtual void Pause() = 0;
  // Goes on with the very next frame after the pause.
  virtual void Resume() = 0;
  // Silences the sound at once and forgets the play; `onEnd` is not called after this returns.
  virtual void Stop() = 0;
  // Without waiting: whether an Open would find the sound out now. Where there is none it goes
  // on looking in the background, so a later call can say yes.
  virtual bool Reachable() = 0;
};

using TAudioOutputFactory = std::function<std::unique_ptr<TAudioOutput>()>;

// The process's choice of sound out: PulseAudio unless a factory was installed (tests install
// their own output); an empty factory restores PulseAudio.
void SetAudioOutputFactory(TAudioOutputFactory factory);
std::unique_ptr<TAudioOutput> CreateAudioOutput();

// The error of an Open that finds no sound out: "No sound output is reachable: <reason>".
ENoSoundOutput NoSoundOutput(const QString& reason);
