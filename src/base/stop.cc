// Process stop for input errors, and the handler that throws instead.
#include "base/stop.h"

#include <cstdlib>
#include <iostream>
#include <sstream>

namespace choice {

namespace {

StopHandler current_handler = nullptr;
std::ostringstream* capture = nullptr;  // the buffer of the live InputErrorScope

// Copies the text out of the buffer before throwing, since unwinding destroys the scope that owns
// it.
[[noreturn]] void throwCaptured() {
  std::string message = capture != nullptr ? capture->str() : std::string();
  throw InputError(message);
}

}  // namespace

std::ostream& libraryOut() { return capture != nullptr ? *capture : std::cout; }

std::ostream& libraryErr() { return capture != nullptr ? *capture : std::cerr; }

void exitOnInputError() {
  std::cout.flush();
  std::cerr.flush();
  // std::exit does not unwind the stack, so the destructors of the callers' local objects are
  // skipped; the status is 0 even after an input error.
  std::exit(0);
}

// A handler that returns does not keep the run alive: control falls through to the exit, so it has
// to throw to prevent that.
void stopRun() {
  if (current_handler != nullptr) current_handler();
  exitOnInputError();
}

StopHandler setStopHandler(StopHandler handler) {
  const StopHandler previous = current_handler;
  current_handler = handler;
  return previous;
}

void flushBeforeError() { std::cout.flush(); }

struct InputErrorScope::State {
  std::ostringstream buffer;
  StopHandler previous = nullptr;
};

InputErrorScope::InputErrorScope() : state_(std::make_unique<State>()) {
  state_->previous = setStopHandler(&throwCaptured);
  capture = &state_->buffer;
}

// Both globals are reset while state_ still exists, so capture never points to a destroyed buffer.
InputErrorScope::~InputErrorScope() {
  setStopHandler(state_->previous);
  capture = nullptr;
}

std::string InputErrorScope::captured() const { return state_->buffer.str(); }

}  // namespace choice
