#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <optional>
#include <vector>

// What the sequencer needs to know of a Standard MIDI File before it plays it.
struct TMidiTiming {
  std::int64_t LastTick = 0;  // the tick of the file's last event, over all tracks
  double LengthMs = 0;        // the time of that tick, by the division and the tempo map
  // Frames per second (24, 25, 29 for 29.97 drop-frame, 30) and ticks per frame of a file timed
  // in SMPTE frames; 0 for a file timed in ticks per quarter note.
  int SmpteFps = 0;
  int SmpteTicksPerFrame = 0;
  qsizetype FirstTrackAt = 0;          // offset of the first MTrk chunk's header
  std::vector<qsizetype> TempoDataAt;  // offsets of the 3 data bytes of every set-tempo event
};

// Reads the header and the tracks the header announces; nullopt when the bytes are not a MIDI
// file the synthesizer accepts. Safe on any input: every length is checked against the bytes.
std::optional<TMidiTiming> ReadMidiTiming(QByteArrayView smf);

// The SMF inside a RIFF "RMID" form (its "data" chunk); nullopt when there is none.
std::optional<QByteArrayView> UnwrapRmid(QByteArrayView riff);

// The synthesizer plays only files timed in ticks per quarter note: the same music with its
// SMPTE timing expressed as a division and one fixed tempo (file tempo events are ignored).
QByteArray WithMetricalTiming(QByteArrayView smf, const TMidiTiming& timing);
