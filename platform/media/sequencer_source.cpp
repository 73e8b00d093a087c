#include "platform/media/sequencer_source.h"

#include <algorithm>
#include <cmath>

#include "platform/media/device_errors.h"
#include "platform/media/media_file.h"

namespace {

// Rendering goes in small blocks so the end is found within a few milliseconds.
constexpr std::int64_t kBlockFrames = 256;
// Far beyond any real song, and a bound on what is read into memory.
constexpr qint64 kMaxMidiFileBytes = 64 * 1024 * 1024;
constexpr int kSustainPedal = 64;
constexpr int kSostenutoPedal = 66;

}  // namespace

TSequencerSource::TSequencerSource(TSynthLease engine, QByteArrayView smf,
                                   const TMidiTiming& timing)
    : engine_(std::move(engine)),
      smf_(smf.toByteArray()),
      lengthMs_(std::llround(timing.LengthMs)),
      lastEventFrame_(std::llround(timing.LengthMs * TSynthEngine::kSampleRate / 1000.0)),
      lastTick_(timing.LastTick) {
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
}

bool TSequencerSource::Ended() const {
  if (fluid_player_get_status(player_) == FLUID_PLAYER_DONE) return true;
  return renderedFrames_ >= lastEventFrame_ &&
         fluid_synth_get_active_voice_count(engine_->Synth()) == 0;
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

std::int64_t TSequencerSource::Read(float* interleaved, std::int64_t frames) {
  std::int64_t done = 0;
  while (done < frames && !Ended()) {
    const int block = static_cast<int>(std::min(kBlockFrames, frames - done));
    engine_->Render(interleaved + 2 * done, block);
    done += block;
    renderedFrames_ += block;
    ReleaseHeldSoundAtTheEnd();
  }
  return done;
}

void TSequencerSource::Rewind() {
  delete_fluid_player(player_);
  engine_->Reset();
  StartPlayer();
}

std::unique_ptr<TMediaSource> OpenSequencer(const QString& path) {
  const TFileHandle file = OpenRegularFile(path);
  const QByteArray bytes = ReadAtMost(file, kMaxMidiFileBytes, path);
  const auto invalid = [&] { return NotValidFile(path); };
  if (bytes.size() > kMaxMidiFileBytes) throw invalid();
  const auto smf = bytes.startsWith("RIFF") ? UnwrapRmid(bytes) : QByteArrayView(bytes);
  if (!smf) throw invalid();
  const auto timing = ReadMidiTiming(*smf);
  if (!timing) throw invalid();
  TSynthLease engine = TakeSynth();
  if (timing->SmpteFps == 0)
    return std::make_unique<TSequencerSource>(std::move(engine), *smf, *timing);
  return std::make_unique<TSequencerSource>(std::move(engine), WithMetricalTiming(*smf, *timing),
                                            *timing);
}
