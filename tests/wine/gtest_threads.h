// std::mutex and std::condition_variable for GoogleTest in this MinGW's
// win32 thread model, which leaves them out: the system's slim reader/writer
// lock and condition variable stand in. Forced into GoogleTest and the
// tests of the Windows build only.
#ifndef TESTS_WINE_GTEST_THREADS_H_
#define TESTS_WINE_GTEST_THREADS_H_

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <condition_variable>
#include <mutex>

#if !defined(_GLIBCXX_HAS_GTHREADS)
namespace std {

class mutex {
 public:
  mutex() { InitializeSRWLock(&lock_); }
  mutex(const mutex&) = delete;
  mutex& operator=(const mutex&) = delete;
  void lock() { AcquireSRWLockExclusive(&lock_); }
  void unlock() { ReleaseSRWLockExclusive(&lock_); }
  bool try_lock() { return TryAcquireSRWLockExclusive(&lock_) != 0; }
  SRWLOCK* native_handle() { return &lock_; }

 private:
  SRWLOCK lock_;
};

class condition_variable {
 public:
  condition_variable() { InitializeConditionVariable(&variable_); }
  condition_variable(const condition_variable&) = delete;
  condition_variable& operator=(const condition_variable&) = delete;
  void notify_one() { WakeConditionVariable(&variable_); }
  void notify_all() { WakeAllConditionVariable(&variable_); }
  template <class Predicate>
  void wait(unique_lock<mutex>& lock, Predicate ready) {
    while (!ready()) {
      SleepConditionVariableSRW(&variable_, lock.mutex()->native_handle(),
                                INFINITE, 0);
    }
  }

 private:
  CONDITION_VARIABLE variable_;
};

}  // namespace std
#endif

#endif  // TESTS_WINE_GTEST_THREADS_H_
