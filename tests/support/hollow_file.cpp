#include "tests/support/hollow_file.h"

#include <QFile>
#include <cstdint>
#include <stdexcept>

namespace {

std::uint32_t BigEndian(const QByteArray& bytes, qsizetype at, int count) {
  std::uint32_t value = 0;
  for (int i = 0; i < count; ++i) value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}

// FLAC: "fLaC", then metadata blocks; the last one has the top bit of its type set.
qsizetype FlacHeaders(const QByteArray& bytes) {
  qsizetype at = 4;
  for (;;) {
    const bool last = static_cast<std::uint8_t>(bytes[at]) & 0x80;
    at += 4 + BigEndian(bytes, at + 1, 3);
    if (last) return at;
  }
}

// Ogg: the header pages are those whose granule position is 0.
qsizetype OggHeaders(const QByteArray& bytes) {
  qsizetype at = 0;
  while (bytes.mid(at, 4) == "OggS") {
    bool granuleZero = true;
    for (int i = 6; i < 14; ++i) granuleZero = granuleZero && bytes[at + i] == 0;
    if (!granuleZero) return at;
    const int segments = static_cast<std::uint8_t>(bytes[at + 26]);
    qsizetype body = 0;
    for (int i = 0; i < segments; ++i) body += static_cast<std::uint8_t>(bytes[at + 27 + i]);
    at += 27 + segments + body;
  }
  return at;
}

// MP3: the ID3 tag and the first frame, which an encoder fills with its own tag (no sound).
qsizetype Mp3Headers(const QByteArray& bytes) {
  qsizetype at = 0;
  if (bytes.startsWith("ID3")) {
    const std::uint32_t size = (static_cast<std::uint32_t>(bytes[6]) << 21) |
                               (static_cast<std::uint32_t>(bytes[7]) << 14) |
                               (static_cast<std::uint32_t>(bytes[8]) << 7) |
                               static_cast<std::uint32_t>(bytes[9]);
    at = 10 + size;
  }
  const qsizetype next = bytes.indexOf("\xFF\xFB", at + 2);
  return next < 0 ? bytes.size() : next;
}

// MP4: every box stays but the sound's ("mdat"), whose contents go.
std::pair<qsizetype, qsizetype> Mp4Sound(const QByteArray& bytes) {
  qsizetype at = 0;
  while (at + 8 <= bytes.size()) {
    const qsizetype size = BigEndian(bytes, at, 4);
    if (bytes.mid(at + 4, 4) == "mdat") return {at + 8, at + size};
    if (size < 8) break;
    at += size;
  }
  throw std::runtime_error("no sound box in the MP4 file");
}

// Bytes that hold no frame sync of any codec: no 0xFF, and no "OggS".
void FillWithNoise(QByteArray& bytes, qsizetype from, qsizetype to) {
  std::uint32_t state = 12345;
  for (qsizetype i = from; i < to; ++i) {
    state = state * 1103515245u + 12345u;
    bytes[i] = static_cast<char>((state >> 16) % 0x4F);
  }
}

}  // namespace

void HollowOut(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadWrite)) throw std::runtime_error("cannot open the file");
  QByteArray bytes = file.readAll();
  if (bytes.startsWith("fLaC")) {
    FillWithNoise(bytes, FlacHeaders(bytes), bytes.size());
  } else if (bytes.startsWith("OggS")) {
    FillWithNoise(bytes, OggHeaders(bytes), bytes.size());
  } else if (bytes.mid(4, 4) == "ftyp") {
    const auto [from, to] = Mp4Sound(bytes);
    FillWithNoise(bytes, from, to);
  } else if (bytes.startsWith("ID3") || static_cast<std::uint8_t>(bytes[0]) == 0xFF) {
    FillWithNoise(bytes, Mp3Headers(bytes), bytes.size());
  } else {
    throw std::runtime_error("not a kind of file that can be hollowed out");
  }
  file.seek(0);
  file.write(bytes);
}
