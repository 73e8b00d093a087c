#include "tests/support/recorded_errors.h"

#include "platform/forms/application.h"

namespace {

QStringList& Texts() {
  static QStringList texts;
  return texts;
}

QString& Caption() {
  static QString caption;
  return caption;
}

}  // namespace

void RecordedErrors::Install(TApplication& application) {
  application.SetErrorReport([](const QString& caption, const QString& text) {
    Caption() = caption;
    Texts().append(text);
  });
}

QStringList RecordedErrors::Take() {
  // A report held since a window's creation is out once the message loop runs; tests that
  // do not run it take it as it would be shown.
  if (Application != nullptr) Application->ShowHeldReport();
  QStringList texts;
  texts.swap(Texts());
  return texts;
}

QString RecordedErrors::LastCaption() {
  return Caption();
}
