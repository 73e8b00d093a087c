#pragma once

#include <QString>
#include <vector>

#include "tools/make_demo/synth.h"

// The demo's pieces, in the order their names list them.
struct TPiece {
  const char* FileName;
  // The libsndfile format the piece is written in; 0 for a Standard MIDI File.
  int Format;
  TTune Tune;
  // For the MIDI file: the General MIDI programs of the tune's melody and bass.
  int MelodyProgram = 0;
  int BassProgram = 0;
};

std::vector<TPiece> DemoPieces();
// The file mask that lists exactly the pieces' types: "*.wav;*.flac;...".
QString DemoMask();
