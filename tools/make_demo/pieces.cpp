#include "tools/make_demo/pieces.h"

#include <sndfile.h>

#include <QStringList>
#include <initializer_list>

namespace {

constexpr double kMelodyPan = 0.3;
constexpr double kBassPan = -0.4;
constexpr double kBassLevel = 0.55;

// One note after another, each `beats` long, from `beat` on.
void AddLine(std::vector<TNote>& notes, double beat, double beats, std::initializer_list<int> keys,
             bool bass = false) {
  for (const int key : keys) {
    notes.push_back({beat, beats, key, bass ? kBassLevel : 1, bass ? kBassPan : kMelodyPan, bass});
    beat += beats;
  }
}

void AddBass(std::vector<TNote>& notes, double beat, double beats,
             std::initializer_list<int> keys) {
  AddLine(notes, beat, beats, keys, true);
}

// Plucked arpeggios in C major, four bars of eighths.
TTune Morning() {
  TTune tune{TVoice::Pluck, 120, {}};
  AddLine(tune.Notes, 0, 0.5, {72, 76, 79, 84, 83, 79, 76, 79});
  AddLine(tune.Notes, 4, 0.5, {69, 72, 76, 81, 79, 76, 72, 76});
  AddLine(tune.Notes, 8, 0.5, {65, 69, 72, 77, 67, 71, 74, 79});
  for (const int key : {72, 76, 79, 84}) tune.Notes.push_back({12, 3, key, 0.7, kMelodyPan});
  AddBass(tune.Notes, 0, 2, {48, 55, 45, 52, 41, 43});
  AddBass(tune.Notes, 12, 3, {36});
  return tune;
}

// Bells in three-four time.
TTune Waltz() {
  TTune tune{TVoice::Bell, 150, {}};
  AddLine(tune.Notes, 0, 1, {76, 79, 84, 84, 83, 79, 81, 79, 77, 74, 76, 79});
  AddLine(tune.Notes, 12, 3, {72});
  AddBass(tune.Notes, 0, 3, {48, 52, 53, 55, 43, 48});
  return tune;
}

// A slow organ tune in A minor.
TTune Evening() {
  TTune tune{TVoice::Organ, 96, {}};
  AddLine(tune.Notes, 0, 1, {69, 72, 76, 76, 74, 72, 71, 71, 72, 69, 67, 64});
  AddLine(tune.Notes, 12, 3, {69});
  AddBass(tune.Notes, 0, 4, {45, 43, 41});
  AddBass(tune.Notes, 12, 3, {45});
  return tune;
}

// A little dance for piano and bass, played by the sequencer.
TTune Dance() {
  TTune tune{TVoice::Pluck, 132, {}};
  AddLine(tune.Notes, 0, 0.5, {67, 72, 76, 72, 74, 77, 81, 77, 76, 72, 79, 76, 74, 71, 67, 71});
  AddLine(tune.Notes, 8, 0.5, {72, 76, 79, 84, 81, 77, 74, 71});
  AddLine(tune.Notes, 12, 2, {72});
  AddBass(tune.Notes, 0, 1, {48, 55, 53, 57, 52, 55, 55, 50, 48, 52, 53, 55});
  AddBass(tune.Notes, 12, 2, {48});
  return tune;
}

}  // namespace

std::vector<TPiece> DemoPieces() {
  return {
      {"1 Morning.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, Morning()},
      {"2 Waltz.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, Waltz()},
      {"3 Evening.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, Evening()},
      {"4 Dance.mid", 0, Dance(), 0, 32},
  };
}

QString DemoMask() {
  QStringList masks;
  for (const TPiece& piece : DemoPieces()) {
    masks << QStringLiteral("*.") + QString::fromUtf8(piece.FileName).section(u'.', -1);
  }
  return masks.join(u';');
}
