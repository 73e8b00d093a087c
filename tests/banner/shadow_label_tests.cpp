#include <gtest/gtest.h>

#include <QPainter>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "platform/banner/gif_animator.h"
#include "platform/banner/shadow_label.h"
#include "tests/banner/coloured_window.h"

namespace {

const QColor kBackground(0, 128, 0);

class ShadowLabelTest : public testing::Test {
 protected:
  void SetUp() override {
    FillWithColour(window_, kBackground);
    window_.resize(200, 60);
    label_ = new TRxLabel(&window_);
    label_->move(7, 3);
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  }

  QImage Grab() { return window_.grab(label_->geometry()).toImage(); }

  QWidget window_;
  TRxLabel* label_ = nullptr;
};

// The smallest rectangle holding every pixel that passes the test.
template <typename Test>
QRect Bounds(const QImage& image, Test test) {
  QRect bounds;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (test(image.pixelColor(x, y))) bounds |= QRect(x, y, 1, 1);
    }
  }
  return bounds;
}

bool Light(const QColor& c) {
  return c.red() > 200 && c.green() > 200 && c.blue() > 200;
}

TEST_F(ShadowLabelTest, StartsBoldArialTwelvePixelsBlack) {
  EXPECT_EQ(label_->Font(),
            (TFont{QStringLiteral("Arial"), -12, true, false, false, false, Qt::black}));
  EXPECT_TRUE(label_->font().bold());
  EXPECT_EQ(label_->font().pixelSize(), 12);
}

TEST_F(ShadowLabelTest, SizesItselfToItsTextGrowingAndShrinkingToTheRight) {
  const QString captions[] = {QStringLiteral(" 0 / 0 "), QStringLiteral(" 12 / 345 "),
                              QStringLiteral(" 1 / 2 "), QStringLiteral(" 0 / 0 ")};
  std::vector<int> widths;
  for (const QString& caption : captions) {
    label_->SetCaption(caption);
    EXPECT_EQ(label_->Caption(), caption);
    EXPECT_EQ(label_->pos(), QPoint(7, 3)) << caption.toStdString();
    EXPECT_GT(label_->height(), 12) << caption.toStdString();
    widths.push_back(label_->width());
  }
  EXPECT_GT(widths[1], widths[0]);
  EXPECT_LT(widths[2], widths[1]);
  EXPECT_EQ(widths[3], widths[0]);
}

bool Dark(const QColor& c) {
  return c.lightness() < 60;
}

bool Ink(const QColor& c) {
  return c != kBackground;
}

// The text's strokes as they come out with room to spare all round.
QSize UncutInk(const QString& text, const QFont& font) {
  QImage room(400, 100, QImage::Format_RGB32);
  room.fill(kBackground);
  QPainter painter(&room);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(QRect(50, 30, 300, 60), Qt::AlignLeft | Qt::AlignTop, text);
  painter.end();
  return Bounds(room, Ink).size();
}

TEST_F(ShadowLabelTest, TextFitsItsBoxWithoutBeingCut) {
  const QString captions[] = {QStringLiteral("W/W"), QStringLiteral(" 0 / 0 "),
                              QStringLiteral("Mg|jq")};
  for (const QString& caption : captions) {
    label_->SetCaption(caption);
    // The highlight adds a pixel on the left and at the top.
    EXPECT_EQ(Bounds(Grab(), Ink).size(), UncutInk(caption, label_->font()) + QSize(1, 1))
        << caption.toStdString();
  }
}

TEST_F(ShadowLabelTest, DrawsTheHighlightOnePixelUpAndLeftAndNoBackground) {
  label_->SetCaption(QStringLiteral(" 8 / 8 "));
  const QImage image = Grab();
  const QRect text = Bounds(image, Dark);
  const QRect highlight = Bounds(image, Light);
  ASSERT_FALSE(text.isEmpty());
  ASSERT_FALSE(highlight.isEmpty());
  EXPECT_EQ(highlight.topLeft(), text.topLeft() - QPoint(1, 1));
  // Only the strokes cover what lies beneath; the corners and the gaps show it.
  for (const QPoint corner : {QPoint(0, 0), QPoint(image.width() - 1, image.height() - 1)}) {
    EXPECT_EQ(image.pixelColor(corner), kBackground);
  }
  const int uncovered = static_cast<int>(
      std::count_if(reinterpret_cast<const QRgb*>(image.constBits()),
                    reinterpret_cast<const QRgb*>(image.constBits()) + image.sizeInBytes() / 4,
                    [](QRgb pixel) { return QColor(pixel) == kBackground; }));
  EXPECT_GT(uncovered, image.width() * image.height() / 2);
}

TEST_F(ShadowLabelTest, TextTakesTheFontsColour) {
  label_->SetFont({QStringLiteral("Arial"), -12, true, false, false, false, Qt::blue});
  label_->SetCaption(QStringLiteral(" 8 / 8 "));
  const QImage image = Grab();
  const QRect blue = Bounds(
      image, [](const QColor& c) { return c.blue() > 200 && c.red() < 60 && c.green() < 60; });
  EXPECT_FALSE(blue.isEmpty());
  EXPECT_TRUE(Bounds(image, [](const QColor& c) { return c.lightness() < 30; }).isEmpty());
  EXPECT_FALSE(Bounds(image, Light).isEmpty());
}

TEST_F(ShadowLabelTest, ALargerFontMakesALargerBox) {
  label_->SetCaption(QStringLiteral(" 3 / 9 "));
  const QSize small = label_->size();
  label_->SetFont({QStringLiteral("Arial"), -20, true, false, false, false, Qt::black});
  EXPECT_GT(label_->width(), small.width());
  EXPECT_GT(label_->height(), small.height());
  EXPECT_EQ(label_->pos(), QPoint(7, 3));
}

TEST_F(ShadowLabelTest, MouseMovesGoThroughToTheBannerBeneath) {
  auto* banner = new TRxGIFAnimator(&window_);
  banner->setGeometry(0, 0, 200, 30);
  banner->show();
  label_->raise();
  label_->SetCaption(QStringLiteral(" 10 / 20 "));
  int moves = 0;
  banner->OnMouseMove = [&] { ++moves; };
  QTest::mouseMove(window_.windowHandle(), label_->geometry().center());
  EXPECT_EQ(moves, 1);
}

}  // namespace
