// Test entry for what reaches a real X server: a private Xvfb, then Qt on its X11 platform
// there (the other banner tests run offscreen, where nothing is sent to a server).
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>

#include "platform/forms/application.h"
#include "tests/e2e/x_display.h"
#include "tests/support/recorded_errors.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  TXDisplay display;
  if (!display.Ok()) {
    std::fprintf(stderr, "%s\n", qPrintable(display.Error()));
    return 1;
  }
  qputenv("QT_QPA_PLATFORM", "xcb");
  qputenv("DISPLAY", display.Name().toLocal8Bit());
  QApplication qt(argc, argv);
  TApplication application(QCoreApplication::applicationFilePath());
  RecordedErrors::Install(application);
  return RUN_ALL_TESTS();
}
