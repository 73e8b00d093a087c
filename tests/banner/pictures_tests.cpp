/*
 * Checks the icon, the two button glyphs and the banner that Pictures hands out by path. The first
 * test runs the kPictures table through checks of raw header fields and decoded pixels; later ones
 * look at the icon's directory and at where certain colours lie in each drawing. The last compares
 * the compiled-in bytes with the files in the assets directory. Bytes, Word and CountPixels are
 * the shared helpers.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QRect>
#include <QSet>
#include <QtEndian>
#include <functional>

#include "assets/pictures.h"

namespace {

// The standard 16-colour palette.
const QSet<QRgb> kStandardColours = {
    qRgb(0x00, 0x00, 0x00), qRgb(0x80, 0x00, 0x00), qRgb(0x00, 0x80, 0x00), qRgb(0x80, 0x80, 0x00),
    qRgb(0x00, 0x00, 0x80), qRgb(0x80, 0x00, 0x80), qRgb(0x00, 0x80, 0x80), qRgb(0x80, 0x80, 0x80),
    qRgb(0xC0, 0xC0, 0xC0), qRgb(0xFF, 0x00, 0x00), qRgb(0x00, 0xFF, 0x00), qRgb(0xFF, 0xFF, 0x00),
    qRgb(0x00, 0x00, 0xFF), qRgb(0xFF, 0x00, 0xFF), qRgb(0x00, 0xFF, 0xFF), qRgb(0xFF, 0xFF, 0xFF),
};
const QRgb kSilver = qRgb(0xC0, 0xC0, 0xC0);
const QRgb kGrey = qRgb(0x80, 0x80, 0x80);
const QRgb kWhite = qRgb(0xFF, 0xFF, 0xFF);
const QRgb kBlack = qRgb(0x00, 0x00, 0x00);
const QRgb kRed = qRgb(0xFF, 0x00, 0x00);
const QRgb kMaroon = qRgb(0x80, 0x00, 0x00);
const QRgb kAqua = qRgb(0x00, 0xFF, 0xFF);

// One row of the table: where to find a picture and what its header and pixels must show. The path
// is a function, so it is asked for only when the test runs.
struct PictureCase {
  const char* name;
  std::function<QString()> path;
  int size;
  // Where the file states its bits per pixel (the bitmap header, and for an icon also its
  // directory entry).
  std::vector<int> bitCountOffsets;
  QRgb bottomLeft;
  std::vector<QRgb> colours;  // colours the drawing needs
};

// A BMP has a 14-byte file header and its bit count 14 bytes into the next, hence 28. In the icon
// the directory takes 6 + 16 = 22 bytes with a bit count at 12, and the bitmap header after it has
// no file header before it.
const PictureCase kPictures[] = {
    {"icon", Pictures::Icon, 32, {12, 22 + 14}, kSilver, {kSilver, kWhite}},
    {"mode", Pictures::ModeGlyph, 20, {28}, kSilver, {kSilver, kRed, kMaroon}},
    {"exit", Pictures::ExitGlyph, 20, {28}, kGrey, {kBlack, kAqua, kWhite}},
};

QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Does no bounds check, so callers assert the size of the data before reading at fixed offsets.
int Word(const QByteArray& bytes, int offset) {
  return qFromLittleEndian<quint16>(bytes.constData() + offset);
}

// How many pixels of the area pass the test.
int CountPixels(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& test) {
  int count = 0;
  // The <= is right because QRect's bottom and right are inclusive: a height of 20 from 0 ends at
  // 19. The area must lie inside the image.
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) count += test(image.pixel(x, y));
  }
  return count;
}

TEST(PicturesTest, SizesAndSixteenColourForm) {
  for (const PictureCase& picture : kPictures) {
    SCOPED_TRACE(picture.name);
    const QByteArray bytes = Bytes(picture.path());
    ASSERT_GT(bytes.size(), 64);
    // Four bits per pixel is the 16-colour form.
    for (const int offset : picture.bitCountOffsets) EXPECT_EQ(Word(bytes, offset), 4) << offset;

    const QImage image(picture.path());
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(picture.size, picture.size));
    QSet<QRgb> used;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QRgb pixel = image.pixel(x, y);
        // The palette entries are opaque, so a pixel with any other alpha could not match them
        // below.
        ASSERT_EQ(qAlpha(pixel), 255) << x << "," << y;
        used.insert(pixel);
      }
    }
    // Given a set, contains asks whether all of it is present, so a picture may use fewer than the
    // 16 colours.
    EXPECT_TRUE(kStandardColours.contains(used)) << "colours outside the 16-colour palette";
    for (const QRgb colour : picture.colours) {
      EXPECT_TRUE(used.contains(colour)) << QColor(colour).name().toStdString();
    }
    EXPECT_EQ(image.pixel(0, image.height() - 1), picture.bottomLeft);
  }
}

TEST(PicturesTest, IconDirectoryAnnouncesOneSixteenColourImage) {
  const QByteArray icon = Bytes(Pictures::Icon());
  // Covers the 6-byte header and the one 16-byte entry whose fields are read below: width, height
  // and colour count at 6, 7 and 8.
  ASSERT_GT(icon.size(), 22);
  EXPECT_EQ(Word(icon, 2), 1);  // an icon
  EXPECT_EQ(Word(icon, 4), 1);  // one image
  EXPECT_EQ(static_cast<unsigned char>(icon[6]), 32);
  EXPECT_EQ(static_cast<unsigned char>(icon[7]), 32);
  EXPECT_EQ(static_cast<unsigned char>(icon[8]), 16);
}

TEST(PicturesTest, IconIsASilverSquareWithAWhiteFrameInsetByOne) {
  const QImage icon(Pictures::Icon());
  ASSERT_EQ(icon.size(), QSize(32, 32));
  // Walks all four outer edges at once; the corners are simply checked twice.
  for (int i = 0; i < 32; ++i) {
    for (const auto& [x, y] : {std::pair{i, 0}, {i, 31}, {0, i}, {31, i}}) {
      EXPECT_EQ(icon.pixel(x, y), kSilver) << x << "," << y;
    }
  }
  // The same walk one pixel further in, from 1 to 30, where the white frame runs.
  for (int i = 1; i < 31; ++i) {
    for (const auto& [x, y] : {std::pair{i, 1}, {i, 30}, {1, i}, {30, i}}) {
      EXPECT_EQ(icon.pixel(x, y), kWhite) << x << "," << y;
    }
  }
  // The monogram: ink that is neither the square nor its frame.
  const int ink = CountPixels(icon, QRect(2, 2, 28, 28),
                              [](QRgb pixel) { return pixel != kSilver && pixel != kWhite; });
  // The area inside the frame has 28 x 28 = 784 pixels. The bound only shows that something is
  // drawn, not its shape.
  EXPECT_GT(ink, 50);
}

TEST(PicturesTest, ModeGlyphHasAnArrowInEachHalf) {
  const QImage glyph(Pictures::ModeGlyph());
  ASSERT_EQ(glyph.size(), QSize(20, 20));
  const auto red = [](QRgb pixel) { return pixel == kRed; };
  // The halves are columns 0 to 9 and 10 to 19, each of 200 pixels, so an arrow missing from one
  // side fails its own check.
  EXPECT_GT(CountPixels(glyph, QRect(0, 0, 10, 20), red), 20);
  EXPECT_GT(CountPixels(glyph, QRect(10, 0, 10, 20), red), 20);
}

TEST(PicturesTest, ExitGlyphIsMostlyBlackWithTheDoorAtTheRight) {
  const QImage glyph(Pictures::ExitGlyph());
  ASSERT_EQ(glyph.size(), QSize(20, 20));
  const auto black = [](QRgb pixel) { return pixel == kBlack; };
  const auto white = [](QRgb pixel) { return pixel == kWhite; };
  // More than half of the 400 pixels.
  EXPECT_GT(CountPixels(glyph, glyph.rect(), black), 200);
  // White belongs to the door alone: none in columns 0 to 11, some in 12 to 19.
  EXPECT_EQ(CountPixels(glyph, QRect(0, 0, 12, 20), white), 0);
  EXPECT_GT(CountPixels(glyph, QRect(12, 0, 8, 20), white), 10);
  EXPECT_EQ(glyph.pixel(1, 9), kAqua) << "the arrow starts at the left";
}

TEST(PicturesTest, CompiledInCopiesAreTheCommittedFiles) {
  const struct {
    std::function<QString()> path;
    const char* file;
  } cases[] = {
      {Pictures::Icon, "velmora.ico"},
      {Pictures::ModeGlyph, "mode.bmp"},
      {Pictures::ExitGlyph, "exit.bmp"},
      {Pictures::Banner, "banner.gif"},
  };
  for (const auto& c : cases) {
    const QByteArray compiledIn = Bytes(c.path());
    // Bytes gives an empty array for a file it cannot open, so two missing files would compare
    // equal without this.
    EXPECT_FALSE(compiledIn.isEmpty()) << c.file;
    EXPECT_EQ(compiledIn, Bytes(QStringLiteral(VELMORA_ASSETS_DIR "/") + c.file)) << c.file;
  }
}

}  // namespace
