// Test entry for what reaches a real X server: a private Xvfb, then Qt on its X11 platform
// there (the other banner tests run offscreen, where nothing is sent to a server). Its screen
// has VELMORA_SCREEN_DEPTH bits a pixel, 24 unless the binary is built for another.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>

#include "platform/forms/application.h"
#include "tests/e2e/x_display.h"
#include "tests/support/recorded_errors.h"

#ifndef VELMORA_SCREEN_DEPTH
#define VELMORA_SCREEN_DEPTH 24
#endif

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  TXDisplay display(VELMORA_SCREEN_DEPTH);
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
