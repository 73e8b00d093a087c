#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

class QEventLoop;
class QObject;

// Work that can wait on a disk, a share or the sound server runs aside, on a thread of its own,
// while the window's thread waits for its answer in a message loop of its own: the window
// repaints, animates and answers every command meanwhile, and the handler that asked goes on
// with its next step once the answer is there. Off the window's thread a job simply runs in
// the caller.

namespace aside {

// What one job's thread and its waiter share.
class TJob {
 public:
  // On the job's thread, once: the answer is there (or the job's failure).
  void Finish(std::exception_ptr failure);
  // On the window's thread: waits for the answer, first quietly for a moment, then in a
  // message loop of its own (kept in `waits` meanwhile), until the answer is there or the loop
  // is ended otherwise. Whether the answer is there.
  bool Wait(std::vector<QEventLoop*>& waits);
  // After Wait: the job's failure, thrown again on the waiter's thread.
  void RethrowFailure();

 private:
  std::mutex mutex_;
  std::condition_variable finished_;
  bool done_ = false;
  std::exception_ptr failure_;
  QEventLoop* loop_ = nullptr;  // while a message loop waits for this job
};

// A job's answer, kept until its waiter takes it. The job, and all it holds, goes before the
// waiter hears of the answer: nothing of it outlives the wait on the job's thread.
template <class T>
class TAnswer : public TJob {
 public:
  template <class Job>
  void Run(std::optional<Job>& job) {
    std::exception_ptr failure;
    try {
      if constexpr (std::is_void_v<T>) {
        (*job)();
      } else {
        value_.emplace((*job)());
      }
    } catch (...) {
      failure = std::current_exception();
    }
    job.reset();
    Finish(failure);
  }
  T Take() {
    if constexpr (!std::is_void_v<T>) return std::move(*value_);
  }

 private:
  struct TNothing {};
  std::optional<std::conditional_t<std::is_void_v<T>, TNothing, T>> value_;
};

bool OnWindowThread();
// Runs `run` on a thread of its own that nobody joins: a job stuck in a read never holds up
// the program's end.
void StartThread(std::function<void()> run);

}  // namespace aside

// Answers of jobs run aside, each handed to its `done` on the thread that made this, later,
// from the message loop; the caller does not wait. Answers that come after this has gone are
// dropped, so `done` may use what owns this.
class TAnswers {
 public:
  TAnswers();
  ~TAnswers();
  TAnswers(const TAnswers&) = delete;
  TAnswers& operator=(const TAnswers&) = delete;

  template <class Job, class Done>
  void Run(Job job, Done done) {
    aside::StartThread([post = post_, job = std::move(job), done = std::move(done)]() mutable {
      post->Send([done = std::move(done), answer = job()]() mutable { done(answer); });
    });
  }

 private:
  struct TPost {
    std::mutex mutex;
    QObject* receiver;  // null once the answers have gone
    void Send(std::function<void()> call);
  };
  std::shared_ptr<TPost> post_;
};

// One line of waits where the newest wins: a wait begun later on the same line, or Supersede,
// makes a wait still under way give up as soon as control is back in it, by throwing EAbort
// (the handler is abandoned without a report); its job runs on aside and its answer is
// dropped. So is a wait still under way when the program ends. On the window's thread only.
class TNewestWins {
 public:
  template <class Job>
  std::invoke_result_t<Job&> Await(Job job) {
    using TResult = std::invoke_result_t<Job&>;
    if (!aside::OnWindowThread()) return job();
    auto answer = std::make_shared<aside::TAnswer<TResult>>();
    aside::StartThread(
        [answer, job = std::optional<Job>(std::move(job))]() mutable { answer->Run(job); });
    const std::uint64_t ticket = Begin();
    WaitFor(*answer, ticket);
    return answer->Take();
  }

  // Every wait under way on this line gives up.
  void Supersede();

 private:
  std::uint64_t Begin();
  // Throws EAbort unless the job answered and is still the newest.
  void WaitFor(aside::TJob& job, std::uint64_t ticket);

  std::uint64_t newest_ = 0;
  std::vector<QEventLoop*> waits_;  // the message loops of the waits under way, innermost last
};
