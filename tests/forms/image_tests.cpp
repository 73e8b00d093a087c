// The picture as screen readers see it: a button while it has a click handler, pressed
// through its accessible action exactly as by a click.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QTest>

#include "platform/errors.h"
#include "platform/forms/image.h"
#include "tests/support/qt_printers.h"
#include "tests/support/recorded_errors.h"

namespace {

const QString kPress = QAccessibleActionInterface::pressAction();

class ImageTest : public testing::Test {
 protected:
  ImageTest() {
    RecordedErrors::Take();
    window_.resize(40, 40);
    image_->setGeometry(0, 0, 34, 34);
  }

  QAccessibleInterface* Accessible() { return QAccessible::queryAccessibleInterface(image_); }
  QStringList Actions() { return Accessible()->actionInterface()->actionNames(); }

  QWidget window_;
  TImage* image_ = new TImage(&window_);
};

TEST_F(ImageTest, WithAClickHandlerItIsAButtonNamedByItsHint) {
  int clicks = 0;
  image_->OnClick = [&] { ++clicks; };
  image_->SetHint(QStringLiteral("PAUSE"));
  EXPECT_EQ(Accessible()->role(), QAccessible::Button);
  EXPECT_EQ(Accessible()->text(QAccessible::Name), QStringLiteral("PAUSE"));
  ASSERT_TRUE(Actions().contains(kPress));
  Accessible()->actionInterface()->doAction(kPress);
  EXPECT_EQ(clicks, 1);
  QTest::mouseClick(image_, Qt::LeftButton);
  EXPECT_EQ(clicks, 2);
}

TEST_F(ImageTest, WithoutAClickHandlerItIsAGraphicThatCannotBePressed) {
  EXPECT_EQ(Accessible()->role(), QAccessible::Graphic);
  EXPECT_FALSE(Actions().contains(kPress));
}

TEST_F(ImageTest, APressThatFailsGoesToTheErrorReportAsAClickWould) {
  image_->OnClick = [] { throw EMCIDeviceError::NoDeviceOpen(); };
  Accessible()->actionInterface()->doAction(kPress);
  QTest::mouseClick(image_, Qt::LeftButton);
  EXPECT_EQ(RecordedErrors::Take(), QStringList(2, QStringLiteral("No MCI device open.")));
}

}  // namespace
