#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "platform/errors.h"
#include "platform/media/source/media_source.h"

class TDecoder;

// How a play left the output: its last frame has gone to the device (all that is left is the
// device's own delay, which the next play's first frame meets too), or the sound out failed.
enum class TAudioEnd { Heard, Failed };

// The one small interface between the player and the sound out. The output takes the frames
// a decoder has made ready, off the caller's thread, and never waits for them. It is made on
// the player's thread and opened aside; every other call comes from the player's thread, and
// none waits on the sound server for longer than a short bound.
class TAudioOutput {
 public:
  // At most once per Start, on the thread where the output learns of the end: its own (the
  // sound server's loop), or within Start for a play that is finished already, or a test's
  // clock; `message` says why it failed.
  using TEndHandler = std::function<void(TAudioEnd end, const QString& message)>;

  virtual ~TAudioOutput() = default;

  // Aside: makes the sound out ready for sound of this format, waiting until done.
  // Throws EMCIDeviceError "No sound output is reachable: ..." when there is none.
  virtual void Open(const TMediaSource::TFormat& format) = 0;
  // Starts playing what `decoder` makes ready and returns at once; `onEnd` reports the end.
  // A decoder that is finished already ends at once: `onEnd` is called before Start returns.
  // False when the output cannot play now (nothing starts, `onEnd` is never called).
  // The decoder must outlive the play (until Stop, or `onEnd`).
  virtual bool Start(TDecoder& decoder, TEndHandler onEnd) = 0;
  // On the decoder's thread: frames have come after a Take found too few, or the end has.
  virtual void FramesReady() = 0;
  // Stops the sound, waiting until it is silent; the position is kept. A sound server that
  // does not answer within a short bound is left to carry it out when it does, or, if it
  // never does, the play ends as a failed one.
  virtual void Pause() = 0;
  // Goes on with the very next frame after the pause.
  virtual void Resume() = 0;
  // Silences the sound at once and forgets the play; `onEnd` is not called after this returns.
  // Waits on the sound server at most a short bound, as Pause does.
  virtual void Stop() = 0;
  // Without waiting: whether an Open would find the sound out now. Where there is none it goes
  // on looking in the background, so a later call can say yes.
  virtual bool Reachable() = 0;
  // Without waiting: how long the current play has been heard, in milliseconds. It stands
  // still while paused; 0 before the play's first frame.
  virtual std::int64_t PlayedMs() = 0;
  // Without waiting: the volume of this output's sound on the sound server, 1.0 being the
  // server's normal volume, as the server last said.
  virtual double Volume() = 0;
  // Without waiting: the volume of the sound now and of every later play of this output.
  virtual void SetVolume(double volume) = 0;
  // Runs on the output's thread whenever the server has changed the volume by itself (the
  // desktop's mixer), until Stop.
  virtual void SetOnVolumeChanged(std::function<void()> onChanged) = 0;
};

// Makes a new output on the sound out; each medium opened plays on one of its own.
using TAudioOutputFactory = std::function<std::unique_ptr<TAudioOutput>()>;

// The error of an Open that finds no sound out: "No sound output is reachable: <reason>".
ENoSoundOutput NoSoundOutput(const QString& reason);
