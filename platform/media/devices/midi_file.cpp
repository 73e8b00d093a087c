#include "platform/media/devices/midi_file.h"

#include <algorithm>
#include <limits>

namespace {

// The synthesizer's own limits: at most 128 tracks, ticks counted in a signed 32-bit int.
constexpr int kMaxTracks = 128;
constexpr std::int64_t kMaxTick = std::numeric_limits<std::int32_t>::max();
constexpr std::uint32_t kDefaultTempo = 500000;  // microseconds per quarter note (120 bpm)

struct TTempoChange {
  std::int64_t Tick;
  std::uint32_t MicrosecondsPerQuarter;
};

// A bounded reader over one region of the file; every read checks what is left.
class TCursor {
 public:
  TCursor(QByteArrayView bytes, qsizetype begin, qsizetype end)
      : bytes_(bytes), at_(begin), end_(end) {}
  qsizetype At() const { return at_; }
  bool AtEnd() const { return at_ >= end_; }
  qsizetype Left() const { return end_ - at_; }

  std::optional<std::uint8_t> Byte() {
    if (AtEnd()) return std::nullopt;
    return static_cast<std::uint8_t>(bytes_[at_++]);
  }
  std::optional<std::uint32_t> BigEndian(int size) {
    if (Left() < size) return std::nullopt;
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i) value = (value << 8) | static_cast<std::uint8_t>(bytes_[at_++]);
    return value;
  }
  std::optional<std::uint32_t> LittleEndian32() {
    if (Left() < 4) return std::nullopt;
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<std::uint8_t>(bytes_[at_ + i]);
    at_ += 4;
    return value;
  }
  // A variable-length quantity of at most four bytes, as the format allows.
  std::optional<std::uint32_t> VariableLength() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      const auto byte = Byte();
      if (!byte) return std::nullopt;
      value = (value << 7) | (*byte & 0x7F);
      if ((*byte & 0x80) == 0) return value;
    }
    return std::nullopt;
  }
  bool Tag(const char (&tag)[5]) {
    if (Left() < 4 || bytes_.sliced(at_, 4) != QByteArrayView(tag, 4)) return false;
    at_ += 4;
    return true;
  }
  bool Skip(std::uint64_t count) {
    if (count > static_cast<std::uint64_t>(Left())) return false;
    at_ += static_cast<qsizetype>(count);
    return true;
  }

 private:
  QByteArrayView bytes_;
  qsizetype at_;
  qsizetype end_;
};

// The data length a meta event must have where the synthesizer insists on one.
std::optional<std::uint32_t> RequiredMetaLength(std::uint8_t type) {
  switch (type) {
    case 0x2F:
      return 0;  // end of track
    case 0x51:
      return 3;  // set tempo
    case 0x54:
      return 5;  // SMPTE offset
    case 0x58:
      return 4;  // time signature
    case 0x59:
      return 2;  // key signature
    default:
      return std::nullopt;
  }
}

int ChannelDataBytes(std::uint8_t status) {
  const std::uint8_t kind = status & 0xF0;
  return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

// What the tracks tell about time, gathered as they are read.
struct TTrackScan {
  std::vector<TTempoChange>& Tempos;
  std::vector<qsizetype>& TempoDataAt;
  std::int64_t& LastTick;
};

enum class TMetaResult { Broken, Read, EndOfTrack };

// The rest of a meta event after its 0xFF status byte.
TMetaResult ReadMeta(TCursor& track, QByteArrayView bytes, std::int64_t tick, TTrackScan& scan) {
  const auto type = track.Byte();
  const auto length = type ? track.VariableLength() : std::nullopt;
  if (!length) return TMetaResult::Broken;
  const auto required = RequiredMetaLength(*type);
  if (required && *required != *length) return TMetaResult::Broken;
  const qsizetype dataAt = track.At();
  if (!track.Skip(*length)) return TMetaResult::Broken;
  if (*type == 0x2F) return TMetaResult::EndOfTrack;
  if (*type == 0x51) {
    const std::uint32_t tempo = *TCursor(bytes, dataAt, dataAt + 3).BigEndian(3);
    if (tempo == 0) return TMetaResult::Broken;
    scan.Tempos.push_back({tick, tempo});
    scan.TempoDataAt.push_back(dataAt);
  }
  return TMetaResult::Read;
}

// Walks the events of one MTrk body up to its end-of-track event or the end of the chunk.
bool ScanTrack(TCursor track, QByteArrayView bytes, TTrackScan scan) {
  std::int64_t tick = 0;
  std::uint8_t runningStatus = 0;  // 0 after a system event: running status is cancelled
  while (!track.AtEnd()) {
    const auto delta = track.VariableLength();
    const auto first = track.Byte();
    if (!delta || !first) return false;
    tick += *delta;
    if (tick > kMaxTick) return false;
    scan.LastTick = std::max(scan.LastTick, tick);

    if (*first < 0xF0) {
      const bool running = *first < 0x80;  // then this byte is already the first data byte
      if (running && runningStatus == 0) return false;
      if (!running) runningStatus = *first;
      if (!track.Skip(ChannelDataBytes(runningStatus) - (running ? 1 : 0))) return false;
      continue;
    }
    runningStatus = 0;
    if (*first == 0xF0) {
      const auto length = track.VariableLength();
      if (!length || !track.Skip(*length)) return false;
      continue;
    }
    if (*first != 0xFF) return false;  // no other system message belongs in a file
    const TMetaResult meta = ReadMeta(track, bytes, tick, scan);
    if (meta == TMetaResult::Broken) return false;
    if (meta == TMetaResult::EndOfTrack) break;
  }
  return true;
}

double MetricalLengthMs(std::vector<TTempoChange> tempos, std::int64_t lastTick, int division) {
  std::stable_sort(tempos.begin(), tempos.end(),
                   [](const TTempoChange& a, const TTempoChange& b) { return a.Tick < b.Tick; });
  double microseconds = 0;
  std::int64_t tick = 0;
  std::uint32_t tempo = kDefaultTempo;
  for (const TTempoChange& change : tempos) {
    microseconds += static_cast<double>(change.Tick - tick) * tempo;
    tick = change.Tick;
    tempo = change.MicrosecondsPerQuarter;
  }
  microseconds += static_cast<double>(lastTick - tick) * tempo;
  return microseconds / division / 1000.0;
}

double SmpteFramesPerSecond(int fps) {
  return fps == 29 ? 30000.0 / 1001.0 : fps;
}

}  // namespace

std::optional<TMidiTiming> ReadMidiTiming(QByteArrayView smf) {
  TCursor file(smf, 0, smf.size());
  if (!file.Tag("MThd") || file.BigEndian(4) != 6u) return std::nullopt;
  const auto format = file.BigEndian(2);
  const auto tracks = file.BigEndian(2);
  const auto division = file.BigEndian(2);
  if (!format || !tracks || !division) return std::nullopt;
  if (*format > 2 || *tracks == 0 || *tracks > kMaxTracks) return std::nullopt;

  TMidiTiming timing;
  if (*division & 0x8000) {
    timing.SmpteFps = -static_cast<std::int8_t>(*division >> 8);
    timing.SmpteTicksPerFrame = *division & 0xFF;
    const int fps = timing.SmpteFps;
    if ((fps != 24 && fps != 25 && fps != 29 && fps != 30) || timing.SmpteTicksPerFrame == 0) {
      return std::nullopt;
    }
  } else if (*division == 0) {
    return std::nullopt;
  }

  std::vector<TTempoChange> tempos;
  TTrackScan scan{tempos, timing.TempoDataAt, timing.LastTick};
  for (std::uint32_t found = 0; found < *tracks;) {
    const qsizetype chunkAt = file.At();
    const bool isTrack = file.Tag("MTrk");
    if (!isTrack && !file.Skip(4)) return std::nullopt;
    const auto length = file.BigEndian(4);
    if (!length || *length > static_cast<std::uint64_t>(file.Left())) return std::nullopt;
    const qsizetype bodyAt = file.At();
    file.Skip(*length);
    if (!isTrack) continue;  // chunks of other kinds are skipped, as the format asks
    if (found++ == 0) timing.FirstTrackAt = chunkAt;
    if (!ScanTrack(TCursor(smf, bodyAt, bodyAt + *length), smf, scan)) return std::nullopt;
  }

  timing.LengthMs =
      timing.SmpteFps != 0
          ? timing.LastTick * 1000.0 /
                (SmpteFramesPerSecond(timing.SmpteFps) * timing.SmpteTicksPerFrame)
          : MetricalLengthMs(std::move(tempos), timing.LastTick, static_cast<int>(*division));
  return timing;
}

std::optional<QByteArrayView> UnwrapRmid(QByteArrayView riff) {
  TCursor form(riff, 0, riff.size());
  const bool isRmid = form.Tag("RIFF") && form.LittleEndian32() && form.Tag("RMID");
  if (!isRmid) return std::nullopt;
  while (form.Left() >= 8) {
    const bool isData = form.Tag("data");
    if (!isData) form.Skip(4);
    const std::uint32_t length = *form.LittleEndian32();
    const qsizetype bodyAt = form.At();
    if (!form.Skip(length)) return std::nullopt;
    if (isData) return riff.sliced(bodyAt, length);
    form.Skip(length & 1);  // chunks are padded to an even length
  }
  return std::nullopt;
}

QByteArray WithMetricalTiming(QByteArrayView smf, const TMidiTiming& timing) {
  // One quarter note stands for a whole number of frames' ticks at the nominal frame rate; the
  // tempo then stretches it to the real rate (29.97 frames per second for drop-frame).
  const int nominalFps = timing.SmpteFps == 29 ? 30 : timing.SmpteFps;
  const int division = nominalFps * timing.SmpteTicksPerFrame;
  const auto tempo =
      static_cast<std::uint32_t>(1e6 * nominalFps / SmpteFramesPerSecond(timing.SmpteFps) + 0.5);
  const char tempoBytes[3] = {static_cast<char>(tempo >> 16), static_cast<char>(tempo >> 8),
                              static_cast<char>(tempo)};

  QByteArray metrical = smf.toByteArray();
  metrical[12] = static_cast<char>(division >> 8);
  metrical[13] = static_cast<char>(division);
  for (const qsizetype at : timing.TempoDataAt) metrical.replace(at, 3, tempoBytes, 3);

  // The fixed tempo goes first in the first track, which grows by that one event.
  const QByteArray tempoEvent = QByteArray("\x00\xFF\x51\x03", 4) + QByteArray(tempoBytes, 3);
  const qsizetype lengthAt = timing.FirstTrackAt + 4;
  TCursor lengthField(metrical, lengthAt, lengthAt + 4);
  const std::uint32_t length = *lengthField.BigEndian(4) + tempoEvent.size();
  for (int i = 0; i < 4; ++i) metrical[lengthAt + i] = static_cast<char>(length >> (24 - 8 * i));
  metrical.insert(lengthAt + 4, tempoEvent);
  return metrical;
}
