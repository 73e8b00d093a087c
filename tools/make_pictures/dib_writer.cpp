#include "tools/make_pictures/dib_writer.h"

namespace {

constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kIconDirectorySize = 6 + 16;
constexpr std::uint16_t kBitsPerPixel = 4;
constexpr std::uint32_t kColours = 16;
constexpr std::uint32_t kPaletteSize = kColours * 4;

void Put16(Bytes& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(Bytes& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// Rows of a device-independent bitmap are padded to whole 32-bit words.
std::uint32_t RowBytes(int width, int bitsPerPixel) {
  return (static_cast<std::uint32_t>(width * bitsPerPixel) + 31) / 32 * 4;
}

std::uint32_t ColourBytes(const Canvas16& picture) {
  return RowBytes(picture.Width(), kBitsPerPixel) * static_cast<std::uint32_t>(picture.Height());
}

std::uint32_t MaskBytes(const Canvas16& picture) {
  return RowBytes(picture.Width(), 1) * static_cast<std::uint32_t>(picture.Height());
}

// An icon's header counts the colour image and its mask, hence twice the height.
void PutDib(Bytes& out, const Canvas16& picture, int headerHeight, std::uint32_t imageBytes) {
  Put32(out, kInfoHeaderSize);
  Put32(out, static_cast<std::uint32_t>(picture.Width()));
  Put32(out, static_cast<std::uint32_t>(headerHeight));
  Put16(out, 1);  // planes
  Put16(out, kBitsPerPixel);
  Put32(out, 0);  // no compression
  Put32(out, imageBytes);
  Put32(out, 0);  // no preferred resolution
  Put32(out, 0);
  Put32(out, kColours);
  Put32(out, 0);  // all colours matter
  for (const Rgb& colour : kStandardPalette) {
    out.insert(out.end(), {colour.blue, colour.green, colour.red, 0});
  }
  // Bottom row first, two pixels a byte, the left one in the high nibble.
  const std::uint32_t rowBytes = RowBytes(picture.Width(), kBitsPerPixel);
  for (int y = picture.Height() - 1; y >= 0; --y) {
    Bytes row(rowBytes, 0);
    for (int x = 0; x < picture.Width(); ++x) {
      const int shift = x % 2 == 0 ? 4 : 0;
      row[static_cast<std::size_t>(x / 2)] |= static_cast<std::uint8_t>(picture.At(x, y) << shift);
    }
    out.insert(out.end(), row.begin(), row.end());
  }
}

}  // namespace

Bytes EncodeBmp16(const Canvas16& picture) {
  const std::uint32_t pixelOffset = kFileHeaderSize + kInfoHeaderSize + kPaletteSize;
  const std::uint32_t imageBytes = ColourBytes(picture);
  Bytes out;
  out.insert(out.end(), {'B', 'M'});
  Put32(out, pixelOffset + imageBytes);
  Put32(out, 0);  // reserved
  Put32(out, pixelOffset);
  PutDib(out, picture, picture.Height(), imageBytes);
  return out;
}

Bytes EncodeIco16(const Canvas16& picture) {
  const std::uint32_t imageBytes = ColourBytes(picture) + MaskBytes(picture);
  const std::uint32_t resourceBytes = kInfoHeaderSize + kPaletteSize + imageBytes;
  Bytes out;
  Put16(out, 0);  // reserved
  Put16(out, 1);  // an icon
  Put16(out, 1);  // one image
  out.push_back(static_cast<std::uint8_t>(picture.Width()));
  out.push_back(static_cast<std::uint8_t>(picture.Height()));
  out.push_back(kColours);
  out.push_back(0);  // reserved
  Put16(out, 1);     // planes
  Put16(out, kBitsPerPixel);
  Put32(out, resourceBytes);
  Put32(out, kIconDirectorySize);
  PutDib(out, picture, picture.Height() * 2, imageBytes);
  out.insert(out.end(), MaskBytes(picture), 0);
  return out;
}
