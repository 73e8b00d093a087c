// The way back through the files played in a run: each step back forgets the newest, a file
// played again at once is one step, and a long run keeps only its newest files.
#include <gtest/gtest.h>

#include "app/play_history.h"
#include "tests/support/qt_printers.h"

namespace {

TEST(PlayHistory, GoesBackOneFileAStepUntilTheFirst) {
  TPlayHistory history;
  EXPECT_FALSE(history.CanGoBack());
  EXPECT_EQ(history.Back(), QString());
  for (const char* path : {"/m/a", "/m/b", "/m/b", "/m/c", "/m/a"}) history.Played(path);
  EXPECT_TRUE(history.CanGoBack());
  EXPECT_EQ(history.Back(), QStringLiteral("/m/c"));
  // The file gone back to starts, and counts as played once.
  history.Played(QStringLiteral("/m/c"));
  EXPECT_EQ(history.Back(), QStringLiteral("/m/b"));
  EXPECT_EQ(history.Back(), QStringLiteral("/m/a"));
  EXPECT_FALSE(history.CanGoBack());
  EXPECT_EQ(history.Back(), QString());
}

TEST(PlayHistory, ALongRunKeepsItsNewestFiles) {
  TPlayHistory history;
  const qsizetype played = TPlayHistory::kMax + 5;
  for (qsizetype i = 0; i < played; ++i) history.Played(QString::number(i));
  qsizetype steps = 0;
  QString last;
  while (history.CanGoBack()) {
    last = history.Back();
    ++steps;
  }
  EXPECT_EQ(steps, TPlayHistory::kMax - 1);
  EXPECT_EQ(last, QString::number(played - TPlayHistory::kMax));
}

}  // namespace
