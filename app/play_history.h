#pragma once

#include <QString>
#include <QStringList>

// The files played in this run, oldest first, for the way back: a file played again at once
// (Repeat, a play after Stop) is one entry, and the oldest go once there are kMax.
class TPlayHistory {
 public:
  static constexpr qsizetype kMax = 1000;

  void Played(const QString& path);
  // Whether a file played before the newest.
  bool CanGoBack() const { return paths_.size() > 1; }
  // Forgets the newest and gives the file played before it; empty when there is none.
  QString Back();

 private:
  QStringList paths_;
};
