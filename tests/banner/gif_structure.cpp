/*
 * Walks the blocks of a GIF and records sizes, frames and extensions without decoding pixels.
 * ParseGifStructure pulls each field through Reader, which keeps the position and remembers any
 * read past the end; the loop goes from block to block until the trailer, a failure or an unknown
 * introducer.
 */
#include "tests/banner/gif_structure.h"

namespace {

constexpr char kExtension = 0x21;
constexpr char kImage = 0x2C;
constexpr char kTrailer = 0x3B;
constexpr unsigned char kGraphicControl = 0xF9;
constexpr unsigned char kApplication = 0xFF;

// A failed read returns zero or nothing and clears ok_ for good, so callers can read several
// fields and check once. It holds a reference: the bytes must outlive it.
class Reader {
 public:
  explicit Reader(const QByteArray& bytes) : bytes_(bytes) {}

  bool Has(qsizetype count) const { return at_ + count <= bytes_.size(); }
  unsigned char Byte() { return Has(1) ? static_cast<unsigned char>(bytes_[at_++]) : Fail(); }
  int Word() {
    // Read in a statement of its own, because the operands of | have no fixed order of evaluation.
    const int low = Byte();
    return low | (Byte() << 8);
  }
  QByteArray Take(qsizetype count) {
    if (!Has(count)) {
      Fail();
      return {};
    }
    at_ += count;
    return bytes_.mid(at_ - count, count);
  }
  // The data sub-blocks that follow a block, up to the empty one.
  QByteArray SubBlocks() {
    QByteArray data;
    // A failed read also gives size 0, so truncated data cannot loop on.
    for (int size = Byte(); size != 0 && ok_; size = Byte()) data += Take(size);
    return data;
  }
  bool Ok() const { return ok_; }

 private:
  unsigned char Fail() {
    ok_ = false;
    return 0;
  }

  const QByteArray& bytes_;
  qsizetype at_ = 0;
  bool ok_ = true;
};

int TableEntries(unsigned char packed) {
  // The low three bits are an exponent: 0x91 gives 2 << 1 = 4 entries, 0xF7 gives 256.
  return (packed & 0x80) != 0 ? 2 << (packed & 0x07) : 0;
}

}  // namespace

std::optional<GifStructure> ParseGifStructure(const QByteArray& bytes) {
  Reader in(bytes);
  GifStructure gif;
  gif.signature = in.Take(6);
  gif.width = in.Word();
  gif.height = in.Word();
  const unsigned char packed = in.Byte();
  in.Take(2);  // background, aspect
  gif.globalTableEntries = TableEntries(packed);
  in.Take(3 * gif.globalTableEntries);

  // A graphic control comes before its image, so its values wait here until the image block
  // completes the frame, then are cleared for the next.
  GifStructure::Frame pending;
  while (in.Ok() && !gif.trailer) {
    const char introducer = static_cast<char>(in.Byte());
    if (introducer == kTrailer) {
      gif.trailer = true;
    } else if (introducer == kExtension) {
      const unsigned char label = in.Byte();
      const QByteArray data = in.SubBlocks();
      if (label == kGraphicControl && data.size() >= 4) {
        pending.hasControl = true;
        pending.transparent = (data[0] & 0x01) != 0;
        pending.delayCentiseconds =
            static_cast<unsigned char>(data[1]) | static_cast<unsigned char>(data[2]) << 8;
      } else if (label == kApplication) {
        // The identifier is 8 bytes of name and 3 of code; the application's data follows in the
        // same joined buffer.
        gif.applications.push_back(data.left(11));
      }
    } else if (introducer == kImage) {
      pending.left = in.Word();
      pending.top = in.Word();
      pending.width = in.Word();
      pending.height = in.Word();
      const unsigned char imagePacked = in.Byte();
      pending.localTable = TableEntries(imagePacked) != 0;
      in.Take(3 * TableEntries(imagePacked));
      in.Byte();  // LZW minimum code size
      in.SubBlocks();
      gif.frames.push_back(pending);
      pending = {};
    } else {
      return std::nullopt;
    }
  }
  // Catches input that ran out inside a block, where the loop simply stops.
  if (!in.Ok()) return std::nullopt;
  return gif;
}
