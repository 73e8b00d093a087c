#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/errors.h"
#include "platform/forms/application.h"
#include "platform/forms/glyph.h"
#include "tests/support/recorded_errors.h"

#include <QImage>
#include <QTemporaryDir>

namespace {

TEST(ApplicationTest, TitleIsTheExecutableNameWithoutExtensionFirstLetterKept) {
  const struct {
    const char* path;
    const char* title;
  } cases[] = {
      {"/usr/bin/velmora", "velmora"},
      {"/opt/VELMORA.EXE", "Velmora"},
      {"/opt/Velmora.bin", "Velmora"},
      {"/x/player.tar.gz", "player.tar"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TApplication::TitleFromExecutable(QString::fromUtf8(c.path)),
              QString::fromUtf8(c.title))
        << c.path;
  }
  const QString longName = QStringLiteral("/bin/") + QString(80, u'a');
  EXPECT_EQ(TApplication::TitleFromExecutable(longName).size(), 63);
}

TEST(ApplicationTest, DispatchShowsTheMessageWithAFullStopAndGoesOn) {
  RecordedErrors::Take();
  bool after = false;
  Application->Dispatch([&] {
    throw EConvertError(QStringLiteral("-"));
    after = true;
  });
  Application->Dispatch([] { throw std::runtime_error("disk on fire"); });
  Application->Dispatch([] { throw EOutOfResources(); });
  EXPECT_FALSE(after);
  EXPECT_EQ(RecordedErrors::Take(),
            QStringList({QStringLiteral("'-' is not a valid integer value."),
                         QStringLiteral("disk on fire."),
                         QStringLiteral("Not enough timers available.")}));
  EXPECT_EQ(RecordedErrors::LastCaption(), Application->Title());
}

TEST(ApplicationTest, ErrorTextsAreTheSystemOnes) {
  EXPECT_EQ(EInvalidPath::FileName(QStringLiteral("/a/b.wav")).Message(),
            QStringLiteral("Invalid file name - /a/b.wav"));
  EXPECT_EQ(EInvalidPath::Folder().Message(), QStringLiteral("Invalid filename"));
  EXPECT_EQ(EInvalidPath::Drive().Message(), QStringLiteral("Invalid drive"));
  EXPECT_EQ(EMCIDeviceError::NoDeviceOpen().Message(), QStringLiteral("No MCI device open"));
}

TEST(GlyphTest, BottomLeftColourBecomesTransparentEverywhere) {
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(QColor(Qt::gray));
  image.setPixelColor(1, 1, Qt::red);
  image.setPixelColor(2, 2, Qt::cyan);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("glyph.bmp"));
  ASSERT_TRUE(image.save(path));
  const QImage glyph = LoadGlyph(path).toImage();
  ASSERT_EQ(glyph.size(), QSize(4, 4));
  EXPECT_EQ(qAlpha(glyph.pixel(0, 3)), 0);
  EXPECT_EQ(qAlpha(glyph.pixel(3, 0)), 0);
  EXPECT_EQ(glyph.pixelColor(1, 1), QColor(Qt::red));
  EXPECT_EQ(glyph.pixelColor(2, 2), QColor(Qt::cyan));
}

}  // namespace
