#pragma once

#include <QString>
#include <QStringList>

class TApplication;

// The error reports shown during a test, in order ("caption|text" is not needed: the caption
// is checked once; tests look at the texts).
class RecordedErrors {
 public:
  static void Install(TApplication& application);
  // The texts so far, emptying the record; a report still held is shown first.
  static QStringList Take();
  static QString LastCaption();
};
