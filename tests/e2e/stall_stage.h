#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>
#include <memory>

#include "tests/e2e/player_process.h"
#include "tests/e2e/window_watch.h"
#include "tests/e2e/x_display.h"
#include "tests/support/pulse_daemon.h"
#include "tests/support/stalling_share.h"
#include "tests/support/stopped_server.h"
#include "tests/support/tone_writer.h"

// The real player on a private X display with its music on a share that can stop answering,
// and its window watched as a desktop watches it: where the stalled-share tests and the
// benchmark of the window's answers set their scenes. The sound server, the player and the
// local folder the share serves are the caller's; the player plays that folder either through
// the share or directly.
//
//   TStallStage stage(daemon, player, media.path());
//   ASSERT_TRUE(stage.ClickAFileWhileReadsHang()) << stage.Error().toStdString();
//   ... the player waits in the share; stage.watch times the window's answers ...
//   ASSERT_TRUE(stage.share.Release());
class TStallStage {
 public:
  // The tones of the scenes: the short file heard at start-up, the file a click opens (the
  // second, "b.wav"), the files of the folder opened from the folder list, in list order, and
  // the local file that plays when the server stops.
  static constexpr TTone kFirstTone{440, 300};
  static constexpr TTone kClickedTone{660, 1500};
  static constexpr TTone kFolderTones[] = {{660, 400}, {880, 400}};
  static constexpr TTone kPlayingTone{440, 4000};
  static constexpr int kTimeoutMs = 15000;

  // A stall of the share lets go by itself after `longestStallSeconds`.
  TStallStage(const TPulseDaemon& daemon, TPlayerProcess& player, const QString& source,
              int longestStallSeconds = TStallingShare::kLongestStallSeconds);

  bool Ok() const { return error_.isEmpty(); }
  // What failed first.
  const QString& Error() const { return error_; }

  // Where `name` of the local folder shows on the share; the share itself when empty.
  QString OnShare(const QString& name = QString()) const;
  const QString& Local() const { return source_; }
  // Writes `tone` as `name` (a path in the local folder, its folders made as needed).
  bool Write(const QString& name, const TTone& tone);
  // Starts the player on the display with these settings, playing `folder` in list order
  // with `gapSeconds` between files, finds its window and watches it.
  bool Start(const QString& folder, int gapSeconds);
  // How long the window took to show after the player was started.
  qint64 WindowShownAfterMs() const { return windowShownAfterMs_; }
  // Waits until a call of the player waits in the share's stall.
  bool WaitUntilHeld();
  bool StopServer();
  void ResumeServer() { stoppedServer_.reset(); }

  // A hand on the window: a click at a point of its client area, on a row of the file list,
  // and on the folder list's last folder (the current folder's last subfolder), opened.
  bool Click(QPoint at);
  bool ClickFile(int row);
  bool OpenLastFolder();

  // The scenes: each sets the player up, makes something hang, begins a stretch of the watch
  // and takes the user's action, and returns once the player meets the hang; false (Error()
  // says why) when a step failed.
  // The share's first file (kFirstTone) is heard whole at start-up; then every read of the
  // share hangs and the second file (kClickedTone) is clicked.
  bool ClickAFileWhileReadsHang();
  // The share holds a folder ("album", kFolderTones) and nothing to play; every listing hangs
  // and the folder is opened from the folder list.
  bool OpenAFolderWhileListingsHang();
  // Everything the share is asked hangs, even a file's attributes, and the player is started
  // on it ("a.wav", kFirstTone); returns once its window shows, however long it took.
  bool StartOnAHungShare();
  // A local file (kPlayingTone) plays; the sound server is stopped and the pause picture
  // clicked.
  bool PauseWithTheServerStopped();

  TXDisplay display;
  TStallingShare share;
  std::unique_ptr<TWindowWatch> watch;

 private:
  bool Fail(const QString& why);

  const TPulseDaemon& daemon_;
  TPlayerProcess& player_;
  QString source_;
  QString window_;
  qint64 windowShownAfterMs_ = -1;
  QString error_;
  // Last, so that the server goes on before anything else of the stage goes.
  std::unique_ptr<TStoppedServer> stoppedServer_;
};
