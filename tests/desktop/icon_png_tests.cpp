#include <gtest/gtest.h>

#include <QImage>

#include "assets/pictures.h"

namespace {

TEST(IconPngTest, IsTheWindowIconAtItsNaturalSize) {
  const QImage png(QStringLiteral(VELMORA_ICON_PNG));
  const QImage icon(Pictures::Icon());
  ASSERT_FALSE(png.isNull()) << VELMORA_ICON_PNG;
  ASSERT_FALSE(icon.isNull());
  EXPECT_EQ(png.size(), QSize(32, 32));
  EXPECT_EQ(png.size(), icon.size());
  EXPECT_EQ(png.convertToFormat(QImage::Format_ARGB32),
            icon.convertToFormat(QImage::Format_ARGB32));
}

}  // namespace
