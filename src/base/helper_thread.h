// Starting a second thread for work that can also be done on this one.
#pragma once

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

}  // namespace choice
