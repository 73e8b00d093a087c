#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string_view>
#include <vector>

// The indices of the standard 16-colour palette, in its usual order.
enum Colour16 : std::uint8_t {
  kBlack,
  kMaroon,
  kGreen,
  kOlive,
  kNavy,
  kPurple,
  kTeal,
  kGrey,
  kSilver,
  kRed,
  kLime,
  kYellow,
  kBlue,
  kFuchsia,
  kAqua,
  kWhite,
};

struct Rgb {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
};

// The colours of the standard 16-colour palette, indexed by Colour16.
extern const Rgb kStandardPalette[16];

// A picture of palette indices, row 0 at the top.
class Canvas16 {
 public:
  Canvas16(int width, int height, Colour16 background);

  int Width() const { return width_; }
  int Height() const { return height_; }
  Colour16 At(int x, int y) const { return pixels_[Offset(x, y)]; }
  void Set(int x, int y, Colour16 colour) { pixels_[Offset(x, y)] = colour; }

  void FillRect(int left, int top, int right, int bottom, Colour16 colour);
  void FrameRect(int left, int top, int right, int bottom, Colour16 colour);
  // Draws rows of characters from (left, top); characters missing from the legend stay as
  // they are, so a drawing can be laid over another.
  void Draw(int left, int top, std::initializer_list<std::string_view> rows,
            const std::map<char, Colour16>& legend);
  // Every pixel of ink casts shade one pixel down and to the right onto the background.
  void CastShadow(Colour16 ink, Colour16 shade, Colour16 background);

 private:
  int Offset(int x, int y) const { return y * width_ + x; }

  int width_;
  int height_;
  std::vector<Colour16> pixels_;
};
