#pragma once

#include <vector>

// A note of a tune: when it starts and how long it is held, in beats, and its MIDI key.
struct TNote {
  double Beat;
  double Beats;
  int Key;
  double Level = 1;  // 0..1
  double Pan = 0;    // -1 left .. 1 right
  bool Bass = false;
};

// How a note sounds.
enum class TVoice {
  Pluck,  // a plucked string: Karplus-Strong
  Bell,   // inharmonic partials that ring out
  Organ,  // harmonic partials held while the note is
};

struct TTune {
  TVoice Voice;
  double BeatsPerMinute;
  std::vector<TNote> Notes;
};

// The tune as interleaved stereo samples at `rate`, every note left to ring out, the loudest
// sample at `peak`. The same tune always gives the same samples.
std::vector<float> Render(const TTune& tune, int rate, float peak);
