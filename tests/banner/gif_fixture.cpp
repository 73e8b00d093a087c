/*
 * Writes a tiny GIF89a file by hand, so that tests control each frame's pixels and delay.
 * WriteFixtureGif assembles header, colour table and frames in memory and writes them in one go;
 * ImageData turns a frame's indices into LZW codes through BitWriter and cuts the result into
 * sub-blocks.
 */
#include "tests/banner/gif_fixture.h"

#include <QByteArray>
#include <QFile>

namespace {

constexpr int kTableEntries = 4;
constexpr int kMinimumCodeSize = 2;
// With 2-bit pixels the indices are 0 to 3, clear is 4 and end is 5, all of which fit in 3-bit
// codes.
constexpr int kClearCode = 1 << kMinimumCodeSize;
constexpr int kEndCode = kClearCode + 1;
constexpr int kCodeBits = kMinimumCodeSize + 1;
constexpr int kMaxSubBlock = 255;

// Low byte first, as GIF stores its numbers: 300 becomes 0x2C, 0x01.
void Put16(QByteArray& out, int value) {
  out.append(static_cast<char>(value & 0xFF));
  out.append(static_cast<char>((value >> 8) & 0xFF));
}

// Least significant bit first, as LZW codes are packed in GIF.
class BitWriter {
 public:
  void Put(int code) {
    for (int bit = 0; bit < kCodeBits; ++bit) {
      // Starts a new byte when the last is full. Clear (4) and then pixel 1 set bits 2 and 3,
      // giving 0x0C; unused bits stay zero.
      if (used_ == 0) bytes_.append('\0');
      if ((code >> bit) & 1) bytes_.back() = static_cast<char>(bytes_.back() | (1 << used_));
      used_ = (used_ + 1) % 8;
    }
  }
  const QByteArray& Bytes() const { return bytes_; }

 private:
  QByteArray bytes_;
  int used_ = 0;
};

// A clear code before every pixel keeps the code width fixed: valid LZW without compression.
QByteArray ImageData(const std::vector<int>& pixels) {
  BitWriter codes;
  for (const int pixel : pixels) {
    codes.Put(kClearCode);
    codes.Put(pixel);
  }
  codes.Put(kEndCode);
  QByteArray out;
  out.append(static_cast<char>(kMinimumCodeSize));
  for (qsizetype at = 0; at < codes.Bytes().size(); at += kMaxSubBlock) {
    const QByteArray block = codes.Bytes().mid(at, kMaxSubBlock);
    out.append(static_cast<char>(block.size()));
    out.append(block);
  }
  // The empty sub-block marks the end of the image data.
  out.append('\0');
  return out;
}

}  // namespace

// Needs at least one frame, each as long as the first, whose length is the width for all, and
// indices below 4.
bool WriteFixtureGif(const QString& path, const std::vector<QColor>& colours,
                     const std::vector<FixtureFrame>& frames) {
  const int width = static_cast<int>(frames.front().pixels.size());
  QByteArray out("GIF89a");
  Put16(out, width);
  Put16(out, 1);
  out.append(static_cast<char>(0x80 | 0x10 | (kMinimumCodeSize - 1)));  // global table of 4
  out.append(2, '\0');                                                  // background, aspect
  for (int i = 0; i < kTableEntries; ++i) {
    // The header promises four entries, so missing colours are filled with black.
    const QColor colour = i < static_cast<int>(colours.size()) ? colours[i] : QColor(Qt::black);
    out.append(static_cast<char>(colour.red()));
    out.append(static_cast<char>(colour.green()));
    out.append(static_cast<char>(colour.blue()));
  }
  for (const FixtureFrame& frame : frames) {
    out.append("\x21\xF9\x04\x00", 4);  // graphic control: no disposal, no transparency
    Put16(out, frame.delayCentiseconds);
    // Transparent index, unused here, and the block's end.
    out.append(2, '\0');
    out.append('\x2C');
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, width);
    Put16(out, 1);
    out.append('\0');  // no local table, not interlaced
    out.append(ImageData(frame.pixels));
  }
  out.append('\x3B');
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(out) == out.size();
}
