// Ending a run on bad input. Every detected input error prints its message
// and calls stopRun(), which hands over to one replaceable handler:
//   - by default (the `choice` program) the handler flushes the streams and
//     ends the process with exit status 0;
//   - a program that wants to go on after a bad input opens an
//     InputErrorScope: while it lives, what the library prints goes to a
//     buffer, and stopRun() throws an InputError carrying that text, which
//     is the message exactly as `choice` would have printed it.
#pragma once

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>

namespace choice {

// The streams the library prints on: standard output and standard error,
// or, while an InputErrorScope lives, its buffer. Library code writes to
// these where it would write to std::cout and std::cerr, so that a scope
// takes the library's printing and leaves the caller's own alone.
std::ostream& libraryOut();
std::ostream& libraryErr();

// A stop handler must not return: it ends the process or throws.
using StopHandler = void (*)();

// Calls the installed handler; should it return, ends the process as the
// default handler does.
[[noreturn]] void stopRun();

// Installs handler (nullptr: the default) and returns the one it replaces.
StopHandler setStopHandler(StopHandler handler);

// The default handler: flushes standard output and standard error, then
// exits with status 0.
[[noreturn]] void exitOnInputError();

// Flushes standard output so that a message written next to standard error
// appears after everything printed so far.
void flushBeforeError();

// A bad input, with the message the library printed for it.
class InputError : public std::runtime_error {
 public:
  explicit InputError(const std::string& message) : std::runtime_error(message) {}
};

// While an InputErrorScope lives, what the library prints (libraryOut() and
// libraryErr()) goes into one buffer and stopRun() throws InputError with
// the buffer's text; what the caller writes to std::cout and std::cerr
// itself still reaches standard output and standard error. Leaving the scope (normally or by the
// exception) restores the streams and the previous handler. Scopes do not nest.
class InputErrorScope {
 public:
  InputErrorScope();
  ~InputErrorScope();
  InputErrorScope(const InputErrorScope&) = delete;
  InputErrorScope& operator=(const InputErrorScope&) = delete;

  // What the library printed inside the scope so far.
  std::string captured() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace choice
