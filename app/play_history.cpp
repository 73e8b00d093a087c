#include "app/play_history.h"

void TPlayHistory::Played(const QString& path) {
  if (!paths_.isEmpty() && paths_.last() == path) return;
  if (paths_.size() == kMax) paths_.removeFirst();
  paths_.append(path);
}

QString TPlayHistory::Back() {
  if (!CanGoBack()) return QString();
  paths_.removeLast();
  return paths_.last();
}
