#include "platform/banner/frame_thread.h"

#include <pthread.h>

#include <algorithm>

TFrameThread::TFrameThread(TX11Pictures& pictures, QPoint at, std::vector<int> delays, int shown)
    : pictures_(pictures),
      at_(at),
      delays_(std::move(delays)),
      shown_(shown),
      next_(std::chrono::steady_clock::now() +
            std::chrono::milliseconds(delays_[static_cast<std::size_t>(shown)])),
      thread_([this] { Run(); }) {
  pthread_setname_np(thread_.native_handle(), "banner");
}

TFrameThread::~TFrameThread() {
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

TFrameThread::TStep TFrameThread::Now() const {
  const std::lock_guard lock(mutex_);
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(next_ - std::chrono::steady_clock::now());
  return {shown_, std::max(left, std::chrono::milliseconds(0))};
}

// The copies go out with the lock held, so none is sent after the destructor has taken it.
void TFrameThread::Run() {
  std::unique_lock lock(mutex_);
  while (!wake_.wait_until(lock, next_, [this] { return stop_; })) {
    shown_ = (shown_ + 1) % static_cast<int>(delays_.size());
    const std::chrono::milliseconds delay(delays_[static_cast<std::size_t>(shown_)]);
    next_ += delay;
    // Steps missed while the machine was busy are not made up for in a burst.
    if (const auto now = std::chrono::steady_clock::now(); next_ < now) next_ = now + delay;
    pictures_.Show(shown_, at_);
  }
}
