#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/errors.h"
#include "platform/forms/application.h"
#include "platform/forms/glyph.h"
#include "tests/support/real_error_boxes.h"
#include "tests/support/recorded_errors.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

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

// Reports shown during the test, each with whether the creation had ended by then.
class HeldReportTest : public testing::Test {
 protected:
  HeldReportTest() {
    Application->SetErrorReport([this](const QString&, const QString& text) {
      shown_ << text + (created_ ? QStringLiteral(" after") : QStringLiteral(" during"));
    });
  }
  ~HeldReportTest() override { RecordedErrors::Install(*Application); }

  void Create(const TNotifyEvent& onCreate) {
    Application->Create(onCreate);
    created_ = true;
  }

  QStringList shown_;
  bool created_ = false;
};

// The report of a creation's error waits for the message loop, which runs once the window is
// shown and on the bus; a second one is not stacked on it.
TEST_F(HeldReportTest, AnErrorOfACreationOrOfItsFirstEventsIsShownFromTheMessageLoop) {
  const struct {
    const char* Name;
    std::function<void()> OnCreate;
  } cases[] = {
      {"OnCreate",
       [] {
         Application->ShowException(EMCIDeviceError(QStringLiteral("first")));
         Application->ShowException(EMCIDeviceError(QStringLiteral("second")));
       }},
      {"FirstEvent",
       [] {
         Application->DispatchAfterCreation([] { throw EMCIDeviceError(QStringLiteral("first")); });
       }},
  };
  for (const auto& c : cases) {
    shown_.clear();
    created_ = false;
    Create(c.OnCreate);
    EXPECT_TRUE(shown_.isEmpty()) << c.Name;
    QCoreApplication::processEvents();
    EXPECT_EQ(shown_, QStringList{QStringLiteral("first. after")}) << c.Name;
    Application->Dispatch([] { throw EMCIDeviceError(QStringLiteral("later")); });
    EXPECT_EQ(shown_.size(), 2) << c.Name << ": the held report was not let go";
  }
}

TEST_F(HeldReportTest, AHeldReportWithdrawnIsNeverShown) {
  const EMCIDeviceError gone(QStringLiteral("gone"));
  Create([&] { Application->ShowException(gone); });
  Application->WithdrawReport(gone);
  QCoreApplication::processEvents();
  EXPECT_TRUE(shown_.isEmpty());
}

// The message box itself: withdrawn, it closes; another error's withdrawal leaves it open.
TEST(ApplicationTest, AWithdrawnReportClosesItsBox) {
  const EMCIDeviceError gone(QStringLiteral("gone"));
  bool openAfterOtherWithdrawn = false;
  QTimer::singleShot(50, [] { Application->WithdrawReport(EMCIDeviceError(QStringLiteral("x"))); });
  QTimer::singleShot(100, [&] {
    openAfterOtherWithdrawn = QApplication::activeModalWidget() != nullptr;
    Application->WithdrawReport(gone);
  });
  const TRealErrorBoxes boxes(5000);
  Application->Dispatch([&] { throw gone; });
  EXPECT_TRUE(openAfterOtherWithdrawn);
  EXPECT_FALSE(boxes.ClosedByTheLimit());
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
