#include "tools/make_pictures/banner_gif.h"

#include <fcntl.h>
#include <gif_lib.h>

#include <array>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 1;
constexpr int kHues = 54;
constexpr int kFrames = 11;
constexpr int kShiftPerFrame = 50;
constexpr int kDelayCentiseconds = 6;
constexpr int kTableSize = 256;
constexpr int kColourResolution = 8;

// Fully saturated, full value; hue in degrees.
GifColorType HueColour(double hue) {
  const double sector = hue / 60.0;
  const double fraction = sector - std::floor(sector);
  const auto rising = static_cast<GifByteType>(std::lround(255 * fraction));
  const auto falling = static_cast<GifByteType>(255 - rising);
  switch (static_cast<int>(sector) % 6) {
    case 0:
      return {255, rising, 0};
    case 1:
      return {falling, 255, 0};
    case 2:
      return {0, 255, rising};
    case 3:
      return {0, falling, 255};
    case 4:
      return {rising, 0, 255};
    default:
      return {255, 0, falling};
  }
}

// Hue i runs backwards round the circle from red: magenta, blue, cyan, green, yellow, orange.
std::array<GifColorType, kTableSize> RainbowTable() {
  std::array<GifColorType, kTableSize> table{};
  for (int i = 0; i < kHues; ++i) {
    table[static_cast<std::size_t>(i)] = HueColour(std::fmod(360.0 - i * 360.0 / kHues, 360.0));
  }
  return table;
}

std::vector<GifPixelType> Frame(int index) {
  std::vector<GifPixelType> line(kWidth);
  const int shift = index * kShiftPerFrame;
  for (int x = 0; x < kWidth; ++x) {
    const int source = ((x - shift) % kWidth + kWidth) % kWidth;
    line[static_cast<std::size_t>(x)] = static_cast<GifPixelType>(source * kHues / kWidth);
  }
  return line;
}

struct GifCloser {
  void operator()(GifFileType* gif) const { EGifCloseFile(gif, nullptr); }
};

void Check(int result, const GifFileType* gif) {
  if (result != GIF_OK) throw std::runtime_error(GifErrorString(gif->Error));
}

void PutFrame(GifFileType* gif, int index) {
  const GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, kDelayCentiseconds,
                                     NO_TRANSPARENT_COLOR};
  GifByteType extension[4];
  const auto length = EGifGCBToExtension(&control, extension);
  Check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension), gif);
  Check(EGifPutImageDesc(gif, 0, 0, kWidth, kHeight, false, nullptr), gif);
  std::vector<GifPixelType> line = Frame(index);
  Check(EGifPutLine(gif, line.data(), kWidth), gif);
}

}  // namespace

void WriteBannerGif(const std::string& path) {
  // Opened here rather than by giflib, which would make the file readable by its owner only.
  const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (file < 0) throw std::runtime_error("cannot write " + path);
  int error = 0;
  std::unique_ptr<GifFileType, GifCloser> gif(EGifOpenFileHandle(file, &error));
  if (!gif) throw std::runtime_error(GifErrorString(error));
  EGifSetGifVersion(gif.get(), true);

  std::array<GifColorType, kTableSize> colours = RainbowTable();
  std::unique_ptr<ColorMapObject, decltype(&GifFreeMapObject)> table(
      GifMakeMapObject(kTableSize, colours.data()), GifFreeMapObject);
  Check(EGifPutScreenDesc(gif.get(), kWidth, kHeight, kColourResolution, 0, table.get()),
        gif.get());
  for (int i = 0; i < kFrames; ++i) PutFrame(gif.get(), i);

  // Closing writes the trailer; a failure there is a failure to write the file.
  if (EGifCloseFile(gif.release(), &error) != GIF_OK) {
    throw std::runtime_error(GifErrorString(error));
  }
}
