#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <QTime>
#include <cstdint>
#include <functional>
#include <memory>

#include "app/velmora.h"
#include "platform/filectrl/drive_source.h"
#include "platform/media/test_output/test_output.h"
#include "tests/media/player/synthetic_sources.h"
#include "tests/support/qt_printers.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/stepped_clock.h"

// A player window started in a folder of its own, with the settings the test writes. The user's
// home is a folder of the fixture's too ($HOME, with XDG_CONFIG_HOME unset), so the start
// folder does not depend on the machine's user.
class VelmoraFixture : public ::testing::Test {
 protected:
  VelmoraFixture();
  ~VelmoraFixture() override;

  // Writes velmora.ini with these lines under [Options] ("" writes no file at all).
  void WriteSettings(const QString& optionLines);
  // Starts the window; the working directory is `workingDir` (the fixture's folder by default).
  TVelmora& Start(const QString& workingDir = QString());
  // Starts the window and shows it on the screen.
  TVelmora& StartShown();
  // A folder below the fixture's folder holding empty files of these names.
  QString MakeFolder(const QString& name, const QStringList& files);
  // A folder of short WAV tones of these names, each `lengthMs` long.
  QString MakeTones(const QString& name, const QStringList& files, std::int64_t lengthMs = 100);
  // Lets the message loop run until `done` holds (at most two seconds).
  static bool WaitFor(const std::function<bool()>& done);
  // Lets the message loop run until the application's main form shows (at most two seconds).
  static bool MainFormShows();
  // Plays the open file to its end on the test output and lets its notice arrive.
  void PlayToEnd();
  // The gap's tick, as the timer delivers it.
  void Tick();
  // The sound out is there again: the player's next look for it, a check interval of the
  // clock later, finds it; waits for the window to play.
  bool OutputReturns();
  // The sound out goes away mid-play, for `reason`, and stays unreachable.
  void LoseSoundOut(const QString& reason);
  // Plays the open file out and lets the gap pass; the name of the file that follows.
  QString NextAfterGap();
  // A time of day that moves on a hundredth of a second at each reading, from noon: each random
  // draw is a new one.
  static std::function<QTime()> EveryHundredth();
  // The name of the file the player was last given.
  QString PlayerFileName() const;
  QString Path(const QString& relative) const { return root_.filePath(relative); }
  // The user's home folder during the test: empty at first.
  QString Home() const { return Path(QStringLiteral("home")); }

  TTestAudioSink sink_;  // where the window plays; outlives the window's player
  // What the player looks for a lost sound out on.
  std::shared_ptr<TSteppedClock> clock_ = std::make_shared<TSteppedClock>();
  // What the window asked of its media backend, in order: "open <file name>" for each file
  // opened, "ready <names>" for each list of files it had the devices readied for.
  QStringList mediaCalls_;
  // Where the window reads the drives: the system's mount table unless the test sets its own
  // before Start.
  std::shared_ptr<TDriveSource> drives_ = std::make_shared<TDriveSource>();
  // Holds the opens of the files the test names (by path), as a share that stops answering.
  std::shared_ptr<TOpenGate> gate_ = std::make_shared<TOpenGate>();
  std::unique_ptr<TVelmora> form_;
  TScopedEnvironment environment_;

 private:
  QTemporaryDir root_;
  QString previousDir_;
};
