#include "tests/support/real_error_boxes.h"

#include <QApplication>
#include <QWidget>

#include "platform/forms/application.h"
#include "tests/support/recorded_errors.h"

TRealErrorBoxes::TRealErrorBoxes(int limitMs) {
  Application->SetErrorReport({});
  limit_.setSingleShot(true);
  QObject::connect(&limit_, &QTimer::timeout, [this] {
    closedByTheLimit_ = true;
    if (QWidget* box = QApplication::activeModalWidget()) box->close();
  });
  limit_.start(limitMs);
}

TRealErrorBoxes::~TRealErrorBoxes() {
  RecordedErrors::Install(*Application);
}
