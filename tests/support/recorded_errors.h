#pragma once

#include <QString>
#include <QStringList>

class TApplication;

// The error reports shown during a test, in order ("caption|text" is not needed: the caption
// is checked once; tests look at the texts).
class RecordedErrors {
 public:
  static void Install(TApplication& application);
  static QStringList Take();  // the texts so far, emptying the record
  static QString LastCaption();
};
