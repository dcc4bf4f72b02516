// Ending a run on bad input: every detected input error prints its message
// and ends the process with exit status 0.
#pragma once

namespace choice {

// Flushes standard output and standard error, then exits with status 0.
[[noreturn]] void stopRun();

// Flushes standard output so that a message written next to standard error
// appears after everything printed so far.
void flushBeforeError();

}  // namespace choice
