// Reading a file whole, within a cap on its size, so that a device or a pipe
// that never ends (/dev/zero) stops the reading instead of filling memory.
#pragma once

#include <cstdint>
#include <string>

namespace choice {

enum class ReadOutcome {
  kRead,        // text holds the whole file
  kCannotOpen,  // the path does not open (error_number says why)
  kDirectory,   // the path is a folder
  kReadError,   // a read failed (error_number says why)
  kTooLarge,    // the file holds more than maxBytes bytes
};

struct FileText {
  ReadOutcome outcome = ReadOutcome::kRead;
  std::string text;      // the bytes read; empty unless kRead
  int error_number = 0;  // errno of the failure, for kCannotOpen and kReadError
};

// The bytes of the file at path, at most maxBytes of them. A regular file
// whose size is larger is refused before anything is read; any other file
// (a pipe, a device) is read in chunks of 64 KiB, and the reading stops once
// it passed maxBytes. A large regular file is read in one piece, on huge
// pages where the system has them.
FileText readWholeFile(const std::string& path, std::uint64_t maxBytes);

}  // namespace choice
