// Test entry for everything that needs Qt: an offscreen application and the application object,
// with the error report recording instead of showing a box.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/forms/application.h"
#include "tests/support/recorded_errors.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qt(argc, argv);
  TApplication application(QCoreApplication::applicationFilePath());
  RecordedErrors::Install(application);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
