/*
 * Checks from a second thread whether a mutex is really held, after early release, retaking, scope
 * exit and condition waits.
 */
#include "palvo/sync.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace palvo {
namespace {

// Whether another thread could take the mutex right now.
bool free_elsewhere(Mutex& mu) {
  // Runs on its own thread because calling try_lock on a std::mutex the caller already holds is
  // undefined; get() waits for the answer.
  return std::async(std::launch::async, [&mu] {
           if (!mu.try_lock()) return false;
           mu.unlock();
           return true;
         }).get();
}

TEST(Sync, AScopedLockCanBeLetGoAndTakenAgain) {
  Mutex mu;
  {
    MutexLock lock(mu);
    EXPECT_FALSE(free_elsewhere(mu));
    lock.unlock();
    EXPECT_TRUE(free_elsewhere(mu));
    lock.lock();
    EXPECT_FALSE(free_elsewhere(mu));
  }
  EXPECT_TRUE(free_elsewhere(mu));
  {
    MutexLock lock(mu);
    lock.unlock();
  }  // released early: the end of the scope does not release it twice
  EXPECT_TRUE(free_elsewhere(mu));
}

TEST(Sync, WaitsReturnWithTheMutexHeld) {
  Mutex mu;
  CondVar cv;
  bool ready = false;
  {
    MutexLock lock(mu);
    auto status = cv.wait_until(mu, std::chrono::steady_clock::now() + std::chrono::milliseconds(5));
    EXPECT_EQ(status, std::cv_status::timeout);
    EXPECT_FALSE(free_elsewhere(mu));
  }
  std::thread producer([&] {
    MutexLock lock(mu);
    ready = true;
    cv.notify_all();
  });
  {
    // One fixed deadline spans all wake-ups, so spurious ones cannot prolong the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    MutexLock lock(mu);
    // Testing ready first covers a producer that ran earlier, whose notification found nobody
    // waiting.
    while (!ready && cv.wait_until(mu, deadline) == std::cv_status::no_timeout) {
    }
    EXPECT_TRUE(ready);
    EXPECT_FALSE(free_elsewhere(mu));
  }
  // Joined after the lock's scope ends, since the producer needs the mutex to finish.
  producer.join();
}

}  // namespace
}  // namespace palvo
