#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

// Writes Standard MIDI Files as bytes, for fixtures. Channel events that repeat a status are
// written with running status, as real sequencers do.
class TMidiTrackWriter {
 public:
  // Ticks are absolute; events may be added in any order and keep their order within a tick.
  TMidiTrackWriter& Tempo(std::uint32_t tick, std::uint32_t microsecondsPerQuarter);
  TMidiTrackWriter& Program(std::uint32_t tick, int program, int channel = 0);
  // Note on at `tick`, note off (a note on of velocity 0) `duration` ticks later.
  TMidiTrackWriter& Note(std::uint32_t tick, std::uint32_t duration, int key, int velocity = 100,
                         int channel = 0);
  // Any event bytes, status byte first (for system exclusive and unusual meta events).
  TMidiTrackWriter& Raw(std::uint32_t tick, const QByteArray& event);
  // The end-of-track event at `tick` instead of at the last event.
  TMidiTrackWriter& EndAt(std::uint32_t tick);

  // "MTrk", its length and its events ending with end of track.
  QByteArray Chunk() const;

 private:
  struct TEvent {
    std::uint32_t Tick;
    QByteArray Bytes;
  };
  std::vector<TEvent> events_;
  std::uint32_t endTick_ = 0;
};

QByteArray MidiVariableLength(std::uint32_t value);
// "MThd" with its 6 bytes: format, number of tracks and division as given.
QByteArray MidiHeader(int format, int tracks, std::uint16_t division);
// A whole file: the header (format 1, or 0 for one track) and the tracks' chunks.
QByteArray MidiFile(const std::vector<TMidiTrackWriter>& tracks, std::uint16_t division);
// The SMF wrapped in a RIFF "RMID" form, as .rmi files hold it.
QByteArray RmidFile(const QByteArray& smf);

// Writes `bytes` to `path` and returns the path; throws std::runtime_error when it cannot.
QString WriteFixtureFile(const QString& path, const QByteArray& bytes);
