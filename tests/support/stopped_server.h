#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <mutex>
#include <thread>

class TPulseDaemon;

// The test's sound server stopped dead (SIGSTOP), as a hung sound service is, until Continue
// or until this goes, however the test ended. It goes on (SIGCONT) by itself after `longestMs`
// at the latest, from a thread of its own, so that a call that waits on the server for ever
// fails its test instead of holding it.
//
//   TStoppedServer stopped(daemon);
//   ASSERT_TRUE(stopped.Ok());
//   ... the player meets a server that answers nothing ...
//   stopped.Continue();
class TStoppedServer {
 public:
  static constexpr int kLongestMs = 30000;

  explicit TStoppedServer(const TPulseDaemon& daemon, int longestMs = kLongestMs);
  ~TStoppedServer();
  TStoppedServer(const TStoppedServer&) = delete;
  TStoppedServer& operator=(const TStoppedServer&) = delete;

  // False when the server's process was not found or did not stop.
  bool Ok() const { return stopped_; }
  void Continue();

 private:
  pid_t pid_ = -1;
  bool stopped_ = false;
  std::mutex mutex_;
  std::condition_variable continued_;
  bool continue_ = false;  // guarded by mutex_
  std::thread continuer_;
};
