#include "lib/midi_writer/midi_writer.h"

#include <QFile>
#include <algorithm>
#include <stdexcept>

namespace {

QByteArray BigEndian(std::uint32_t value, int size) {
  QByteArray bytes;
  for (int i = size - 1; i >= 0; --i) bytes.append(static_cast<char>(value >> (8 * i)));
  return bytes;
}

QByteArray LittleEndian32(std::uint32_t value) {
  QByteArray bytes = BigEndian(value, 4);
  std::reverse(bytes.begin(), bytes.end());
  return bytes;
}

QByteArray ChannelEvent(int status, int channel, int first, int second) {
  QByteArray bytes;
  bytes.append(static_cast<char>(status | channel));
  bytes.append(static_cast<char>(first));
  if (second >= 0) bytes.append(static_cast<char>(second));
  return bytes;
}

}  // namespace

TMidiTrackWriter& TMidiTrackWriter::Tempo(std::uint32_t tick,
                                          std::uint32_t microsecondsPerQuarter) {
  return Raw(tick, QByteArray("\xFF\x51\x03", 3) + BigEndian(microsecondsPerQuarter, 3));
}

TMidiTrackWriter& TMidiTrackWriter::Program(std::uint32_t tick, int program, int channel) {
  return Raw(tick, ChannelEvent(0xC0, channel, program, -1));
}

TMidiTrackWriter& TMidiTrackWriter::Note(std::uint32_t tick, std::uint32_t duration, int key,
                                         int velocity, int channel) {
  Raw(tick, ChannelEvent(0x90, channel, key, velocity));
  return Raw(tick + duration, ChannelEvent(0x90, channel, key, 0));
}

TMidiTrackWriter& TMidiTrackWriter::Raw(std::uint32_t tick, const QByteArray& event) {
  events_.push_back({tick, event});
  endTick_ = std::max(endTick_, tick);
  return *this;
}

TMidiTrackWriter& TMidiTrackWriter::EndAt(std::uint32_t tick) {
  endTick_ = tick;
  return *this;
}

QByteArray TMidiTrackWriter::Chunk() const {
  std::vector<TEvent> events = events_;
  std::stable_sort(events.begin(), events.end(),
                   [](const TEvent& a, const TEvent& b) { return a.Tick < b.Tick; });
  events.push_back(
      {std::max(endTick_, events.empty() ? 0 : events.back().Tick), QByteArray("\xFF\x2F\x00", 3)});
  QByteArray body;
  std::uint32_t tick = 0;
  char runningStatus = 0;
  for (const TEvent& event : events) {
    body += MidiVariableLength(event.Tick - tick);
    tick = event.Tick;
    const auto status = static_cast<unsigned char>(event.Bytes[0]);
    const bool repeats = status < 0xF0 && event.Bytes[0] == runningStatus;
    body += repeats ? event.Bytes.mid(1) : event.Bytes;
    runningStatus = status < 0xF0 ? event.Bytes[0] : 0;
  }
  return "MTrk" + BigEndian(body.size(), 4) + body;
}

QByteArray MidiVariableLength(std::uint32_t value) {
  QByteArray bytes(1, static_cast<char>(value & 0x7F));
  while (value >>= 7) bytes.prepend(static_cast<char>(0x80 | (value & 0x7F)));
  return bytes;
}

QByteArray MidiHeader(int format, int tracks, std::uint16_t division) {
  return "MThd" + BigEndian(6, 4) + BigEndian(format, 2) + BigEndian(tracks, 2) +
         BigEndian(division, 2);
}

QByteArray MidiFile(const std::vector<TMidiTrackWriter>& tracks, std::uint16_t division) {
  QByteArray file =
      MidiHeader(tracks.size() == 1 ? 0 : 1, static_cast<int>(tracks.size()), division);
  for (const TMidiTrackWriter& track : tracks) file += track.Chunk();
  return file;
}

QByteArray RmidFile(const QByteArray& smf) {
  QByteArray data = "data" + LittleEndian32(smf.size()) + smf;
  if (smf.size() % 2 != 0) data.append('\0');
  const QByteArray form = "RMID" + data;
  return "RIFF" + LittleEndian32(form.size()) + form;
}

QString WriteFixtureFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
    throw std::runtime_error("cannot write " + path.toStdString());
  }
  return path;
}
