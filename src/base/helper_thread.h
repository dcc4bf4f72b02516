// Starting a second thread for work that can also be done on this one.
#pragma once

#include <atomic>
#include <exception>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

namespace choice {

// Starts f on a new thread when the machine has a second core. The thread
// returned is not joinable, f not started, when it has none or when no
// thread can be started (a limit on threads or on address space, or no room
// for the thread's state): the caller then does the work itself.
template <typename F>
std::thread startHelper(F f) {
  if (std::thread::hardware_concurrency() < 2) return {};
  try {
    return std::thread(std::move(f));
  } catch (const std::system_error&) {  // no thread
  } catch (const std::bad_alloc&) {     // no room for its state
  }
  return {};
}

// Runs there on a second thread and here on this one, and returns once both
// are done; returns false, having run neither, when no second thread can be
// started (startHelper). An exception from here passes on once the helper
// is done (one from there is then dropped); one from there alone is thrown
// here after both are done, as if there had run on this thread.
template <typename There, typename Here>
bool onTwoCores(There there, Here here) {
  std::exception_ptr thrown;
  std::thread helper = startHelper([&thrown, there = std::move(there)]() mutable {
    try {
      there();
    } catch (...) {
      thrown = std::current_exception();
    }
  });
  if (!helper.joinable()) return false;
  try {
    here();
  } catch (...) {
    helper.join();
    throw;
  }
  helper.join();
  if (thrown) std::rethrow_exception(thrown);
  return true;
}

// A helper thread that is told to give up and is joined when the scope
// holding it is left before join() (an exception passing through), so that
// it never outlives what it works on. The helper reads giveUp now and then
// and returns soon after it is set.
class JoinedHelper {
 public:
  JoinedHelper(std::thread thread, std::atomic<bool>& giveUp)
      : thread_(std::move(thread)), giveUp_(giveUp) {}
  ~JoinedHelper() {
    if (!thread_.joinable()) return;
    giveUp_.store(true, std::memory_order_relaxed);
    thread_.join();
  }
  JoinedHelper(const JoinedHelper&) = delete;
  JoinedHelper& operator=(const JoinedHelper&) = delete;

  // False when startHelper started none.
  bool running() const { return thread_.joinable(); }
  void join() { thread_.join(); }

 private:
  std::thread thread_;
  std::atomic<bool>& giveUp_;
};

}  // namespace choice
