// Standard output written with write(2), its failures kept.
#include "app/standard_output.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>

namespace choice {

// Gives std::cout a 64 KiB buffer whose bytes leave through write(2). Text collects there until
// overflow() or sync() calls drain(), which keeps the error of a failed write in error_number.
// finish() turns that number into an outcome, and the two finishStandardOutput functions turn the
// outcome into an exit status. endQuietlyOnClosedPipe() works apart from all this, through a
// SIGPIPE handler.
CheckedStandardOutput::Buffer::Buffer() : room_(std::size_t{1} << 16) {
  setp(room_.data(), room_.data() + room_.size());
}

bool CheckedStandardOutput::Buffer::drain() {
  const char* at = pbase();
  std::size_t left = static_cast<std::size_t>(pptr() - pbase());
  // After a failure the rest is dropped: nothing more reaches the output.
  while (error_number == 0 && left > 0) {
    // write may accept fewer bytes than asked: with 65536 pending and 4096 taken, the next turn
    // sends the remaining 61440.
    const ssize_t n = ::write(STDOUT_FILENO, at, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A return of 0 sets no errno, so EIO stands in; left at 0, error_number would read as
      // success.
      error_number = n < 0 ? errno : EIO;
      break;
    }
    at += n;
    left -= static_cast<std::size_t>(n);
  }
  setp(room_.data(), room_.data() + room_.size());
  return error_number == 0;
}

CheckedStandardOutput::Buffer::int_type CheckedStandardOutput::Buffer::overflow(int_type c) {
  if (!drain()) return traits_type::eof();
  // An eof argument asks only for the flush; not_eof answers with a value that does not read as
  // failure.
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

int CheckedStandardOutput::Buffer::sync() { return drain() ? 0 : -1; }

CheckedStandardOutput::CheckedStandardOutput() : previous_(std::cout.rdbuf(&buffer_)) {
  std::signal(SIGPIPE, SIG_IGN);
}

CheckedStandardOutput::~CheckedStandardOutput() {
  std::cout.flush();
  std::cout.rdbuf(previous_);
}

CheckedStandardOutput::Outcome CheckedStandardOutput::finish(std::string* error) {
  std::cout.flush();
  // The stream's own state counts too: it can be bad with error_number still 0, which is then
  // reported as EIO.
  if (buffer_.error_number == 0 && std::cout) return Outcome::kWritten;
  if (buffer_.error_number == EPIPE) return Outcome::kClosedPipe;
  *error = std::string("cannot write standard output: ") +
           std::strerror(buffer_.error_number != 0 ? buffer_.error_number : EIO);
  return Outcome::kFailed;
}

int finishStandardOutput(CheckedStandardOutput& output, const char* program, int status,
                         std::ostream& err) {
  std::string error;
  if (output.finish(&error) != CheckedStandardOutput::Outcome::kFailed) return status;
  err << program << ": " << error << "\n";
  return 2;
}

CheckedStandardOutput& runStandardOutput() {
  static CheckedStandardOutput output;
  return output;
}

int finishStandardOutput(const char* program, int status, std::ostream& err) {
  return finishStandardOutput(runStandardOutput(), program, status, err);
}

namespace {

// Only async-signal-safe calls here: _exit skips the flush of buffers whose
// reader is gone anyway.
extern "C" void exitOnClosedPipe(int) { _exit(0); }

}  // namespace

void endQuietlyOnClosedPipe() {
  struct sigaction action {};
  action.sa_handler = exitOnClosedPipe;
  sigemptyset(&action.sa_mask);
  sigaction(SIGPIPE, &action, nullptr);
}

}  // namespace choice
