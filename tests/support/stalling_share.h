#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <optional>

#include "tests/support/run_program.h"

// A folder served back read-only through FUSE, as a network share serves it, whose calls can be
// made to wait until released, as a share's do when its server stops answering. A daemon of its
// own (stalling_share.py beside this file, on Debian's python3-fusepy) mounts it in a temporary
// folder and takes its commands over FIFOs beside the mount, so the test never waits on the
// share itself. A stall lets go by itself after `longestStallSeconds`, so a faulty test fails
// instead of hanging; the destructor releases, unmounts and ends the daemon.
//
// A process waiting in the share's answer to a listing or a lookup is not ended by any signal,
// not even SIGKILL, until the share answers (a read of a file's data waits killably):
// release before expecting a player to be gone.
//
//   TStallingShare share(source);
//   ASSERT_TRUE(share.Ok()) << share.Error().toStdString();
//   ... the player plays share.MountPoint() ...
//   ASSERT_TRUE(share.Stall(TStallingShare::TStall::Reads));
//   ASSERT_TRUE(QTest::qWaitFor([&] { return share.Held() > 0; }));  // the player waits in it
//   ASSERT_TRUE(share.Release());
class TStallingShare {
 public:
  enum class TStall {
    Reads,       // every read of a file's data waits; what the kernel has cached still reads
    Listings,    // every folder listing waits
    Everything,  // every call waits, a file's attributes too, as on a hung NFS server
  };
  static constexpr int kLongestStallSeconds = 30;

  explicit TStallingShare(const QString& source, int longestStallSeconds = kLongestStallSeconds);
  ~TStallingShare();
  TStallingShare(const TStallingShare&) = delete;
  TStallingShare& operator=(const TStallingShare&) = delete;

  bool Ok() const { return error_.isEmpty(); }
  const QString& Error() const { return error_; }
  // Where the source folder shows, a canonical path.
  const QString& MountPoint() const { return mountPoint_; }

  // From now on the calls of that kind wait; false (Error() says why) when the daemon did not
  // take the command.
  bool Stall(TStall stall);
  // From now on only the reads of the file at `path` (relative to the mount point) wait, as
  // the reads of a file whose blocks lie on a disk that has gone to sleep.
  bool StallReadsOf(const QString& path);
  // The waiting calls go on and no call waits any more.
  bool Release();
  // How many calls wait in the stall right now; -1 when the daemon did not answer.
  int Held();

 private:
  bool Mount(const QString& source, int longestStallSeconds);
  // The daemon's answer to `command`, or nothing when none came in time.
  std::optional<QByteArray> Ask(const QByteArray& command);
  std::optional<QByteArray> NextAnswer();
  bool Expect(const QByteArray& command, const QByteArray& answer);
  void Unmount();

  QTemporaryDir dir_;
  QString mountPoint_;
  QString error_;
  int commands_ = -1;
  int answers_ = -1;
  QByteArray unread_;
  std::unique_ptr<TSpawnedProgram> daemon_;
};
