#pragma once

#include <fluidsynth.h>

#include <QString>
#include <cstddef>
#include <memory>

// A synthesizer rendering stereo float at 44100 Hz without an audio driver, with a General MIDI
// soundfont loaded. Loading the soundfont is the slow part of opening a MIDI file, so engines
// are kept in a pool and lent out one source at a time.
class TSynthEngine {
 public:
  static constexpr int kSampleRate = 44100;

  // Loads the first soundfont of `folder` that loads (see SoundfontCandidates); throws
  // EMCIDeviceError when none does.
  explicit TSynthEngine(const QString& soundfontFolder);
  TSynthEngine(const TSynthEngine&) = delete;
  TSynthEngine& operator=(const TSynthEngine&) = delete;
  ~TSynthEngine();

  fluid_synth_t* Synth() const { return synth_; }
  // Renders interleaved stereo; all rendering goes through here so Reset can finish the block.
  void Render(float* interleaved, int frames);
  // Silences every voice and effect and resets the channels, so the next user starts clean;
  // nothing to do when nothing was rendered since the last reset.
  void Reset();

 private:
  // The synthesizer renders in blocks of 64 frames and hands out what is left of a block first.
  static constexpr int kBlockFrames = 64;
  // A system reset clears the reverb's delay lines but not what its filters still hold, which
  // flows back in: after a loud chord one reset leaves up to -34 dBFS of it. A reset at every
  // block for longer than the longest delay line (32 blocks, 46 ms of effects only, about 2 ms
  // of work) leaves nothing above -140 dBFS.
  static constexpr int kResetRounds = 32;
  std::int64_t renderedFrames_ = 0;
  bool clean_ = true;
  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;
};

class TIdleSynths;

// Gives a lent engine back, silenced and reset, to the pool it came from; the lease keeps that
// pool alive, so it may outlive every other handle of the pool.
struct TSynthReturn {
  std::shared_ptr<TIdleSynths> idle;
  void operator()(TSynthEngine* engine) const;
};
using TSynthLease = std::unique_ptr<TSynthEngine, TSynthReturn>;

// Engines with the system's soundfont, shared by every copy of the pool: copies are handles to
// the same engines.
class TSynthPool {
 public:
  TSynthPool();

  // An idle engine, the one being loaded ahead once it is ready, or a new one when all are
  // lent out. Throws EMCIDeviceError when no General MIDI soundfont is installed.
  TSynthLease Take() const;
  // Loads an engine ahead, once for the pool, on a thread of its own (joined when the pool
  // goes), so the first MIDI file's open does not wait for the soundfont. Returns at once; a
  // soundfont that fails to load is reported by the open that needs it.
  void Prepare() const;
  std::size_t IdleEngines() const;

 private:
  std::shared_ptr<TIdleSynths> idle_;
};
