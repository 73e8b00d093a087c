#include "platform/aside.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/dispatch.h"
#include "platform/errors.h"

namespace {

// A local disk answers within this; only a slower answer lets the message loop run inside
// the handler. Well below what a person notices, and what a desktop calls not responding.
constexpr std::chrono::milliseconds kQuietWait{20};

}  // namespace

namespace aside {

void TJob::Finish(std::exception_ptr failure) {
  const std::lock_guard lock(mutex_);
  done_ = true;
  failure_ = std::move(failure);
  finished_.notify_all();
  // Posted under the lock: the waiter forgets its loop under it too before the loop goes. By
  // name, so the call is made by Qt alone, on both sides of its own lock.
  if (loop_) QMetaObject::invokeMethod(loop_, "quit", Qt::QueuedConnection);
}

bool TJob::Wait(std::vector<QEventLoop*>& waits) {
  std::unique_lock lock(mutex_);
  if (finished_.wait_for(lock, kQuietWait, [this] { return done_; })) return true;
  QEventLoop loop;
  loop_ = &loop;
  waits.push_back(&loop);
  lock.unlock();
  NotifyLongWait();
  loop.exec();
  lock.lock();
  loop_ = nullptr;
  waits.erase(std::find(waits.begin(), waits.end(), &loop));
  return done_;
}

void TJob::RethrowFailure() {
  const std::lock_guard lock(mutex_);
  if (failure_) std::rethrow_exception(failure_);
}

bool OnWindowThread() {
  const QCoreApplication* application = QCoreApplication::instance();
  return application && QThread::currentThread() == application->thread();
}

void StartThread(std::function<void()> run) {
  std::thread(std::move(run)).detach();
}

}  // namespace aside

TAnswers::TAnswers() : post_(std::make_shared<TPost>()) {
  post_->receiver = new QObject;
}

TAnswers::~TAnswers() {
  QObject* receiver = nullptr;
  {
    const std::lock_guard lock(post_->mutex);
    receiver = std::exchange(post_->receiver, nullptr);
  }
  delete receiver;  // with any answer posted to it and not yet handed over
}

void TAnswers::TPost::Send(std::function<void()> call) {
  const std::lock_guard lock(mutex);
  if (receiver) QMetaObject::invokeMethod(receiver, std::move(call), Qt::QueuedConnection);
}

void TNewestWins::Supersede() {
  ++newest_;
  for (QEventLoop* loop : waits_) loop->quit();
}

std::uint64_t TNewestWins::Begin() {
  Supersede();
  return newest_;
}

void TNewestWins::WaitFor(aside::TJob& job, std::uint64_t ticket) {
  if (!job.Wait(waits_) || ticket != newest_ || ProgramEnding()) throw EAbort();
  job.RethrowFailure();
}
