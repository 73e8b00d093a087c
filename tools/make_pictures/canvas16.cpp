#include "tools/make_pictures/canvas16.h"

#include <stdexcept>

const Rgb kStandardPalette[16] = {
    {0x00, 0x00, 0x00}, {0x80, 0x00, 0x00}, {0x00, 0x80, 0x00}, {0x80, 0x80, 0x00},
    {0x00, 0x00, 0x80}, {0x80, 0x00, 0x80}, {0x00, 0x80, 0x80}, {0x80, 0x80, 0x80},
    {0xC0, 0xC0, 0xC0}, {0xFF, 0x00, 0x00}, {0x00, 0xFF, 0x00}, {0xFF, 0xFF, 0x00},
    {0x00, 0x00, 0xFF}, {0xFF, 0x00, 0xFF}, {0x00, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF},
};

Canvas16::Canvas16(int width, int height, Colour16 background)
    : width_(width),
      height_(height),
      pixels_(static_cast<std::size_t>(width * height), background) {}

void Canvas16::FillRect(int left, int top, int right, int bottom, Colour16 colour) {
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) Set(x, y, colour);
  }
}

void Canvas16::FrameRect(int left, int top, int right, int bottom, Colour16 colour) {
  FillRect(left, top, right, top, colour);
  FillRect(left, bottom, right, bottom, colour);
  FillRect(left, top, left, bottom, colour);
  FillRect(right, top, right, bottom, colour);
}

void Canvas16::Draw(int left, int top, std::initializer_list<std::string_view> rows,
                    const std::map<char, Colour16>& legend) {
  int y = top;
  for (const std::string_view row : rows) {
    if (y >= height_ || left + static_cast<int>(row.size()) > width_) {
      throw std::out_of_range("drawing does not fit the canvas");
    }
    for (std::size_t i = 0; i < row.size(); ++i) {
      const auto ink = legend.find(row[i]);
      if (ink != legend.end()) Set(left + static_cast<int>(i), y, ink->second);
    }
    ++y;
  }
}

void Canvas16::CastShadow(Colour16 ink, Colour16 shade, Colour16 background) {
  const Canvas16 before = *this;
  for (int y = 0; y + 1 < height_; ++y) {
    for (int x = 0; x + 1 < width_; ++x) {
      if (before.At(x, y) == ink && before.At(x + 1, y + 1) == background) {
        Set(x + 1, y + 1, shade);
      }
    }
  }
}
