#include "tools/make_pictures/drawings.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kIconSize = 32;
constexpr int kGlyphSize = 20;

struct Point {
  double x;
  double y;
};

double DistanceToSegment(Point p, Point a, Point b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double t =
      std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// A stroke of the given width along a segment, judged at the centre of each pixel.
void Stroke(Canvas16& canvas, Point a, Point b, double width, Colour16 colour) {
  for (int y = 0; y < canvas.Height(); ++y) {
    for (int x = 0; x < canvas.Width(); ++x) {
      if (DistanceToSegment({x + 0.5, y + 0.5}, a, b) <= width / 2) canvas.Set(x, y, colour);
    }
  }
}

}  // namespace

Canvas16 DrawIcon() {
  Canvas16 icon(kIconSize, kIconSize, kSilver);
  icon.FrameRect(1, 1, kIconSize - 2, kIconSize - 2, kWhite);
  // A "V" with serifs, its point at the bottom centre.
  const Point bottom{16.0, 25.0};
  Stroke(icon, {8.5, 8.0}, bottom, 4.0, kNavy);
  Stroke(icon, {23.5, 8.0}, bottom, 4.0, kNavy);
  icon.FillRect(5, 6, 11, 7, kNavy);
  icon.FillRect(20, 6, 26, 7, kNavy);
  icon.CastShadow(kNavy, kGrey, kSilver);
  return icon;
}

Canvas16 DrawModeGlyph() {
  Canvas16 glyph(kGlyphSize, kGlyphSize, kSilver);
  glyph.Draw(1, 2,
             {
                 ".....RRRR.........",
                 "....RRRRR....RR...",
                 "...RRR......RRRR..",
                 "...RR......RRRRRR.",
                 "...RR.....RRRRRRRR",
                 "...RR........RR...",
                 "...RR........RR...",
                 "...RR........RR...",
                 "...RR........RR...",
                 "...RR........RR...",
                 "...RR........RR...",
                 "RRRRRRRR.....RR...",
                 ".RRRRRR......RR...",
                 "..RRRR.......RR...",
                 "...RR........RR...",
             },
             {{'R', kRed}});
  glyph.CastShadow(kRed, kMaroon, kSilver);
  return glyph;
}

Canvas16 DrawExitGlyph() {
  Canvas16 glyph(kGlyphSize, kGlyphSize, kBlack);
  // The edge is the glyph's transparent colour, so the arrow and the door sit on black.
  glyph.FrameRect(0, 0, kGlyphSize - 1, kGlyphSize - 1, kGrey);
  glyph.Draw(1, 2,
             {
                 "...........CCCCCCC",
                 "...........CWWWWWC",
                 "........C..CW...WC",
                 "........CC.CW...WC",
                 "........CCCCW...WC",
                 "........CCCCC...WC",
                 "........CCCCCC..WC",
                 "CCCCCCCCCCCCCCC.WC",
                 "CCCCCCCCCCCCCCC.WC",
                 "........CCCCCC..WC",
                 "........CCCCC...WC",
                 "........CCCCW...WC",
                 "........CC.CW...WC",
                 "........C..CW...WC",
                 "...........CW...WC",
             },
             {{'C', kAqua}, {'W', kWhite}});
  return glyph;
}
