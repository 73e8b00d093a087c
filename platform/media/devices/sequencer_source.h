#pragma once

#include <QByteArrayView>
#include <memory>

#include "platform/media/devices/audible_end.h"
#include "platform/media/devices/midi_file.h"
#include "platform/media/devices/synth_pool.h"
#include "platform/media/source/media_source.h"

class TMediaDevices;

// The sequencer device: a Standard MIDI File rendered by FluidSynth with the General MIDI
// soundfont. The play ends once the last event has passed and the sound has died away below
// hearing, at its last audible frame.
class TSequencerSource : public TMediaSource {
 public:
  // `smf` is timed in ticks per quarter note; `timing` is what ReadMidiTiming found in it.
  TSequencerSource(TSynthLease engine, QByteArrayView smf, const TMidiTiming& timing);
  ~TSequencerSource() override;

  TFormat Format() const override { return {TSynthEngine::kSampleRate, 2}; }
  std::int64_t LengthMs() const override { return lengthMs_; }
  std::int64_t Read(float* interleaved, std::int64_t frames) override;
  void Rewind() override;

 private:
  bool Ended() const;
  // Renders the next frames and lets go of held sound once the last event has gone out.
  void Render(float* interleaved, int frames);
  // Once the last event has gone to the synthesizer, lets go of every note still held by a
  // missing note off or a pedal left down, so a sustained instrument dies away there.
  void ReleaseHeldSoundAtTheEnd();
  // A new player each time: the synthesizer's own seek keeps the tempo it had reached.
  void StartPlayer();

  TSynthLease engine_;
  QByteArray smf_;
  fluid_player_t* player_ = nullptr;
  std::int64_t lengthMs_;
  std::int64_t lastEventFrame_;
  std::int64_t lastTick_;
  bool released_ = false;
  std::int64_t renderedFrames_ = 0;
  TAudibleEnd audibleEnd_;
};

// Opens an SMF, or an RMI that wraps one, on the sequencer with an engine of the devices'
// synthesizers. Throws EMCIDeviceError.
std::unique_ptr<TMediaSource> OpenSequencer(const QString& path, const TMediaDevices& devices);
// Loading the soundfont takes some 40 to 120 ms, on the first open of a MIDI file: this loads
// an engine into the devices' synthesizers ahead, on a thread of its own, so that open does
// not lengthen the gap before it. Returns at once.
void PrepareSequencer(const TMediaDevices& devices);
