// Standard output of the companion programs, checked: every write to it goes
// through write(2), the first failure is remembered, and the end of the run
// asks how it went. Writing to a pipe whose reader went away (`| head`)
// fails like any write instead of ending the process with SIGPIPE, so that
// the program can end quietly.
#pragma once

#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

namespace choice {

class CheckedStandardOutput {
 public:
  // Installs itself as std::cout's buffer and ignores SIGPIPE from here on.
  CheckedStandardOutput();
  // Flushes and gives std::cout its own buffer back.
  ~CheckedStandardOutput();
  CheckedStandardOutput(const CheckedStandardOutput&) = delete;
  CheckedStandardOutput& operator=(const CheckedStandardOutput&) = delete;

  enum class Outcome {
    kWritten,     // every byte reached standard output
    kClosedPipe,  // the reader of the pipe went away: not worth a message
    kFailed,      // any other failure (a full disk, /dev/full, an I/O error)
  };

  // Flushes std::cout and says how all of standard output went; for
  // kFailed, *error is "cannot write standard output: <reason>".
  Outcome finish(std::string* error);

 private:
  class Buffer : public std::streambuf {
   public:
    Buffer();
    int error_number = 0;  // of the first write that failed

   protected:
    int_type overflow(int_type c) override;
    int sync() override;

   private:
    bool drain();
    std::vector<char> room_;
  };

  Buffer buffer_;
  std::streambuf* previous_;
};

// The status a companion program ends with once everything is written:
// status itself, or, when standard output failed, "<program>: <reason>" on
// err and 2, the status of a failed write. A reader that went away (`| head`)
// took what it wanted: no message, and status stands.
int finishStandardOutput(CheckedStandardOutput& output, const char* program, int status,
                         std::ostream& err);

// One checked standard output for the whole run, made at the first call (at
// the start of main, so that SIGPIPE is ignored from there on), for programs
// that end the run from several places; and the end of such a run.
CheckedStandardOutput& runStandardOutput();
int finishStandardOutput(const char* program, int status, std::ostream& err);

// For `choice`, whose report and exit status 0 are fixed: a write to a pipe
// whose reader went away (`choice -f p.txt | head`) ends the process there
// and then, quietly and with status 0, where SIGPIPE would end it with 141.
// Standard output keeps its own buffers and everything written before is
// written as before; the run stops at the point where it used to die, so it
// does not go on solving for a reader that is gone.
void endQuietlyOnClosedPipe();

}  // namespace choice
