#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>

// A file mask such as "*.wav;*.mid". Each piece between ";" is a pattern for the whole name,
// taken as written (a blank is part of it): "*" stands for any run of characters, "?" for
// any one character, and letters match ignoring case.
class TFileMask {
 public:
  explicit TFileMask(const QString& mask = QStringLiteral("*"));

  const QString& Text() const { return text_; }
  bool Matches(const QString& name) const;

 private:
  QString text_;
  QList<QRegularExpression> pieces_;
};
