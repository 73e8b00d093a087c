/*
 * Checks the banner GIF from two sides: ParseGifStructure reads its raw blocks for sizes, delays
 * and extensions, while QImageReader decodes the frames whose pixels are then compared. Two more
 * tests feed the parser altered bytes, one with an added loop extension and one cut in half, so
 * that its verdict on the real file carries weight. Each test loads the file afresh.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <cmath>
#include <vector>

#include "tests/banner/gif_structure.h"

namespace {

constexpr int kWidth = 600;
constexpr int kFrames = 11;
constexpr int kHues = 54;
constexpr int kShiftPerFrame = 50;
const QString kBannerPath = QStringLiteral(VELMORA_ASSETS_DIR "/banner.gif");

QByteArray BannerBytes() {
  QFile file(kBannerPath);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::vector<QImage> BannerFrames() {
  QImageReader reader(kBannerPath);
  std::vector<QImage> frames;
  // Reading ends when the decoder has no further frame or fails, so a missing file gives an empty
  // vector, which the callers' check for 11 frames catches.
  QImage frame;
  while (reader.read(&frame)) frames.push_back(frame.convertToFormat(QImage::Format_RGB32));
  return frames;
}

// The colours of a row from left to right, each run of equal pixels once.
std::vector<QRgb> Runs(const QImage& row) {
  std::vector<QRgb> runs;
  for (int x = 0; x < row.width(); ++x) {
    // Only neighbours are merged: red, red, blue, red gives three entries.
    if (runs.empty() || runs.back() != row.pixel(x, 0)) runs.push_back(row.pixel(x, 0));
  }
  return runs;
}

TEST(BannerGifTest, FileHasTheStatedBlocks) {
  const auto gif = ParseGifStructure(BannerBytes());
  ASSERT_TRUE(gif.has_value());
  EXPECT_EQ(gif->signature, QByteArray("GIF89a"));
  EXPECT_EQ(gif->width, kWidth);
  EXPECT_EQ(gif->height, 1);
  EXPECT_EQ(gif->globalTableEntries, 256);
  ASSERT_EQ(gif->frames.size(), static_cast<std::size_t>(kFrames));
  for (std::size_t i = 0; i < gif->frames.size(); ++i) {
    const GifStructure::Frame& frame = gif->frames[i];
    EXPECT_EQ(frame.left, 0) << i;
    EXPECT_EQ(frame.top, 0) << i;
    EXPECT_EQ(frame.width, kWidth) << i;
    EXPECT_EQ(frame.height, 1) << i;
    EXPECT_FALSE(frame.localTable) << i;
    EXPECT_TRUE(frame.hasControl) << i;
    EXPECT_EQ(frame.delayCentiseconds, 6) << i;
    EXPECT_FALSE(frame.transparent) << i;
  }
  EXPECT_TRUE(gif->applications.empty()) << "the banner must carry no loop extension";
  EXPECT_TRUE(gif->trailer);
}

// The absence of the loop extension above means something only if it would be seen.
TEST(BannerGifTest, ParserSeesALoopExtension) {
  QByteArray bytes = BannerBytes();
  // Signature and screen descriptor take 6 + 7 bytes and the table 3 for each of 256 entries, so
  // the extension goes in at byte 781, on a block boundary.
  const qsizetype afterGlobalTable = 13 + 3 * 256;
  ASSERT_GT(bytes.size(), afterGlobalTable);
  // The length is given because the literal holds zero bytes: 3 for introducer, label and size, 11
  // for the name, 5 for the data and its end.
  bytes.insert(afterGlobalTable, QByteArray("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19));
  const auto gif = ParseGifStructure(bytes);
  ASSERT_TRUE(gif.has_value());
  ASSERT_EQ(gif->applications.size(), 1u);
  EXPECT_EQ(gif->applications.front(), QByteArray("NETSCAPE2.0"));
  EXPECT_EQ(gif->frames.size(), static_cast<std::size_t>(kFrames));
}

TEST(BannerGifTest, ParserRejectsACutFile) {
  const QByteArray bytes = BannerBytes();
  // Without this a missing file would pass, as empty input is rejected too.
  ASSERT_FALSE(bytes.isEmpty());
  EXPECT_FALSE(ParseGifStructure(bytes.left(bytes.size() / 2)).has_value());
}

TEST(BannerGifTest, FirstFrameIsARainbowFromRedBackwardsRoundTheHues) {
  const std::vector<QImage> frames = BannerFrames();
  ASSERT_EQ(frames.size(), static_cast<std::size_t>(kFrames));
  const std::vector<QRgb> runs = Runs(frames.front());
  ASSERT_EQ(runs.size(), static_cast<std::size_t>(kHues));
  EXPECT_EQ(QColor(runs.front()), QColor(Qt::red));
  // Equal steps down the hue circle: red, magenta, blue, cyan, green, yellow, orange, red.
  for (int i = 0; i < kHues; ++i) {
    const QColor colour(runs[static_cast<std::size_t>(i)]);
    EXPECT_EQ(colour.hsvSaturation(), 255) << i;
    EXPECT_EQ(colour.value(), 255) << i;
    // Hue falls by 360 / 54, about 6.67 degrees, a run: run 1 is near 353.3, run 27 is 180. The
    // fmod turns the 360 of run 0 into red's 0.
    const double expectedHue = std::fmod(360.0 - i * 360.0 / kHues, 360.0);
    EXPECT_NEAR(colour.hsvHueF() * 360.0, expectedHue, 1.5) << i;
  }
}

TEST(BannerGifTest, EachFrameIsThePreviousShiftedRight) {
  const std::vector<QImage> frames = BannerFrames();
  ASSERT_EQ(frames.size(), static_cast<std::size_t>(kFrames));
  for (int k = 1; k < kFrames; ++k) {
    const QImage& previous = frames[static_cast<std::size_t>(k - 1)];
    const QImage& frame = frames[static_cast<std::size_t>(k)];
    ASSERT_EQ(frame.size(), QSize(kWidth, 1));
    for (int x = 0; x < kWidth; ++x) {
      // Adding the width keeps the left operand of % from going negative: x = 0 comes from 550, x
      // = 50 from 0.
      const int from = (x - kShiftPerFrame + kWidth) % kWidth;
      ASSERT_EQ(frame.pixel(x, 0), previous.pixel(from, 0)) << "frame " << k << " x " << x;
    }
  }
}

}  // namespace
