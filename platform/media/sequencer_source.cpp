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

}  // namespace

TSequencerSource::TSequencerSource(TSynthLease engine, QByteArrayView smf,
                                   const TMidiTiming& timing)
    : engine_(std::move(engine)),
      synth_(engine_->Synth()),
      player_(new_fluid_player(synth_)),
      lengthMs_(std::llround(timing.LengthMs)),
      lastEventFrame_(std::llround(timing.LengthMs * TSynthEngine::kSampleRate / 1000.0)) {
  fluid_player_add_mem(player_, smf.data(), smf.size());
  fluid_player_play(player_);
}

TSequencerSource::~TSequencerSource() {
  delete_fluid_player(player_);
}

bool TSequencerSource::Ended() const {
  if (fluid_player_get_status(player_) == FLUID_PLAYER_DONE) return true;
  return renderedFrames_ >= lastEventFrame_ && fluid_synth_get_active_voice_count(synth_) == 0;
}

std::int64_t TSequencerSource::Read(float* interleaved, std::int64_t frames) {
  std::int64_t done = 0;
  while (done < frames && !Ended()) {
    const int block = static_cast<int>(std::min(kBlockFrames, frames - done));
    float* out = interleaved + 2 * done;
    fluid_synth_write_float(synth_, block, out, 0, 2, out, 1, 2);
    done += block;
    renderedFrames_ += block;
  }
  return done;
}

void TSequencerSource::Rewind() {
  fluid_player_seek(player_, 0);
  fluid_synth_all_sounds_off(synth_, -1);
  if (fluid_player_get_status(player_) == FLUID_PLAYER_DONE) fluid_player_play(player_);
  renderedFrames_ = 0;
}

std::unique_ptr<TMediaSource> OpenSequencer(const QString& path) {
  const TFileHandle file = OpenRegularFile(path);
  const QByteArray bytes = ReadAtMost(file, kMaxMidiFileBytes, path);
  const auto invalid = [&] { return NotValidFile(path, QStringLiteral("MIDI")); };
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
