#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QXmlStreamReader>
#include <cstdlib>

#include "assets/pictures.h"

namespace {

const QString kIconDir = QStringLiteral(VELMORA_ICON_DIR);

QImage WindowIcon() {
  return QImage(Pictures::Icon()).convertToFormat(QImage::Format_RGB32);
}

QImage ThemePng(int size) {
  return QImage(QStringLiteral("%1/%2x%2/apps/velmora.png").arg(kIconDir).arg(size))
      .convertToFormat(QImage::Format_RGB32);
}

QList<int> Sizes() {
  QList<int> sizes;
  for (const QString& size : QStringLiteral(VELMORA_ICON_SIZES).split(u',')) sizes << size.toInt();
  return sizes;
}

// How far apart two pictures of one size are: the mean difference of their channels, 0 to 255.
double MeanDifference(const QImage& a, const QImage& b) {
  double sum = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
             std::abs(qBlue(p) - qBlue(q));
    }
  }
  return sum / (3.0 * a.width() * a.height());
}

// The drawing's squares painted, one drawing unit a pixel; a null picture when it is not one.
QImage PaintDrawing(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QXmlStreamReader svg(&file);
  QImage image;
  QPainter painter;
  while (!svg.atEnd()) {
    if (svg.readNext() != QXmlStreamReader::StartElement) continue;
    const QXmlStreamAttributes a = svg.attributes();
    if (svg.name() == u"svg") {
      const QStringList box = a.value(QLatin1String("viewBox")).toString().split(u' ');
      if (box.size() != 4) return {};
      image = QImage(box[2].toInt(), box[3].toInt(), QImage::Format_RGB32);
      image.fill(Qt::magenta);
      painter.begin(&image);
    } else if (svg.name() == u"rect" && painter.isActive()) {
      painter.fillRect(a.value(QLatin1String("x")).toInt(), a.value(QLatin1String("y")).toInt(),
                       a.value(QLatin1String("width")).toInt(),
                       a.value(QLatin1String("height")).toInt(),
                       QColor(a.value(QLatin1String("fill")).toString()));
    }
  }
  return svg.hasError() ? QImage() : image;
}

// Pixel art grows by repeating its pixels: every whole multiple is the icon exactly.
TEST(ThemeIconsTest, EachSizeIsTheWindowIcon) {
  const QImage icon = WindowIcon();
  ASSERT_FALSE(icon.isNull());
  for (const int size : Sizes()) {
    const QImage png = ThemePng(size);
    ASSERT_EQ(png.size(), QSize(size, size)) << size;
    const QImage blocks = icon.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (size % icon.width() == 0) {
      EXPECT_EQ(png, blocks) << size;
    } else {
      EXPECT_LT(MeanDifference(png, blocks), 12.0) << size;  // smoothed, the same picture
    }
  }
}

TEST(ThemeIconsTest, TheScalableDrawingIsTheWindowIconPixelForPixel) {
  const QImage drawn = PaintDrawing(kIconDir + QStringLiteral("/scalable/apps/velmora.svg"));
  ASSERT_FALSE(drawn.isNull());
  EXPECT_EQ(drawn, WindowIcon());
}

}  // namespace
