#include "platform/media/devices/sequencer_source.h"

#include <algorithm>
#include <cmath>

#include "platform/media/devices/device_errors.h"
#include "platform/media/devices/media_devices.h"
#include "platform/media/devices/media_file.h"

namespace {

// Rendering goes in small blocks so the end is found within a few milliseconds.
constexpr std::int64_t kBlockFrames = 256;
// Far beyond any real song, and a bound on what is read into memory.
constexpr qint64 kMaxMidiFileBytes = 64 * 1024 * 1024;
// Once the last event has passed, sound below -60 dBFS counts as silence: release and reverb
// tails sink below it seconds before the synthesizer lets go of their voices, and a play that
// waited for those would make the gap after it seconds too long.
constexpr float kSilenceLevel = 1e-3f;
// The sound stays below that level this long before the play ends, so a tremolo or two layered
// samples beating, dipping under it for a moment, do not cut the tail short. The quiet frames are
// held back and dropped at the end, so the hold adds nothing to the gap.
constexpr std::int64_t kSilenceHoldFrames = TSynthEngine::kSampleRate / 10;  // 100 ms
constexpr int kSustainPedal = 64;
constexpr int kSostenutoPedal = 66;

}  // namespace

TSequencerSource::TSequencerSource(TSynthLease engine, QByteArrayView smf,
                                   const TMidiTiming& timing)
    : engine_(std::move(engine)),
      smf_(smf.toByteArray()),
      lengthMs_(std::llround(timing.LengthMs)),
      lastEventFrame_(std::llround(timing.LengthMs * TSynthEngine::kSampleRate / 1000.0)),
      lastTick_(timing.LastTick),
      audibleEnd_(2, kSilenceLevel, kSilenceHoldFrames) {
  StartPlayer();
}

TSequencerSource::~TSequencerSource() {
  delete_fluid_player(player_);
}

void TSequencerSource::StartPlayer() {
  player_ = new_fluid_player(engine_->Synth());
  fluid_player_add_mem(player_, smf_.constData(), smf_.size());
  fluid_player_play(player_);
  renderedFrames_ = 0;
  released_ = false;
  audibleEnd_.Reset();
}

bool TSequencerSource::Ended() const {
  if (fluid_player_get_status(player_) == FLUID_PLAYER_DONE) return true;
  return renderedFrames_ >= lastEventFrame_ && audibleEnd_.Ended();
}

void TSequencerSource::ReleaseHeldSoundAtTheEnd() {
  // The player's tick counts what it has sent, so a note started at the last tick is let go too.
  if (released_ || renderedFrames_ == 0 || fluid_player_get_current_tick(player_) < lastTick_)
    return;
  released_ = true;
  fluid_synth_t* synth = engine_->Synth();
  for (int channel = 0; channel < fluid_synth_count_midi_channels(synth); ++channel) {
    fluid_synth_cc(synth, channel, kSustainPedal, 0);
    fluid_synth_cc(synth, channel, kSostenutoPedal, 0);
    fluid_synth_all_notes_off(synth, channel);
  }
}

void TSequencerSource::Render(float* interleaved, int frames) {
  engine_->Render(interleaved, frames);
  renderedFrames_ += frames;
  ReleaseHeldSoundAtTheEnd();
}

std::int64_t TSequencerSource::Read(float* interleaved, std::int64_t frames) {
  std::int64_t done = 0;
  while (done < frames) {
    done += audibleEnd_.TakeCleared(interleaved + 2 * done, frames - done);
    if (done == frames || Ended()) break;
    if (renderedFrames_ < lastEventFrame_) {
      // Up to the last event everything plays, rests too.
      const auto block = static_cast<int>(
          std::min({kBlockFrames, frames - done, lastEventFrame_ - renderedFrames_}));
      Render(interleaved + 2 * done, block);
      audibleEnd_.Pass(interleaved + 2 * done, block);
      done += block;
    } else {
      float block[2 * kBlockFrames];
      Render(block, kBlockFrames);
      audibleEnd_.Hold(block, kBlockFrames);
    }
  }
  // The play is over: the engine is cleaned now, while the output drains, so closing the file
  // when the gap is over costs nothing.
  if (done < frames) engine_->Reset();
  return done;
}

void TSequencerSource::Rewind() {
  delete_fluid_player(player_);
  engine_->Reset();
  StartPlayer();
}

std::unique_ptr<TMediaSource> OpenSequencer(const QString& path, const TMediaDevices& devices) {
  const TFileHandle file = OpenRegularFile(path);
  const QByteArray bytes = ReadAtMost(file, kMaxMidiFileBytes, path);
  const auto invalid = [&] { return NotValidFile(path); };
  if (bytes.size() > kMaxMidiFileBytes) throw invalid();
  const auto smf = bytes.startsWith("RIFF") ? UnwrapRmid(bytes) : QByteArrayView(bytes);
  if (!smf) throw invalid();
  const auto timing = ReadMidiTiming(*smf);
  if (!timing) throw invalid();
  TSynthLease engine = devices.Synths().Take();
  if (timing->SmpteFps == 0)
    return std::make_unique<TSequencerSource>(std::move(engine), *smf, *timing);
  return std::make_unique<TSequencerSource>(std::move(engine), WithMetricalTiming(*smf, *timing),
                                            *timing);
}

void PrepareSequencer(const TMediaDevices& devices) {
  devices.Synths().Prepare();
}
