#pragma once

#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QString>

// A file mask such as "*.wav;*.mid". Each piece between ";" is a pattern for the whole name,
// taken as written (a blank is part of it): "*" stands for any run of characters, "?" for
// any one character, and letters match ignoring case. Pieces that name one extension
// ("*.flac") are looked up by the name's extension, so a mask of every type that plays costs
// a name no more than one piece does.
class TFileMask {
 public:
  explicit TFileMask(const QString& mask = QStringLiteral("*"));

  const QString& Text() const { return text_; }
  bool Matches(const QString& name) const;

 private:
  QString text_;
  QSet<QString> extensions_;  // of "*.ext" pieces, case-folded
  QList<QRegularExpression> pieces_;
};
