// Files of the import: an input file read whole, with a cap on its size so
// that a device or a pipe that never ends (/dev/zero) is refused instead of
// filling memory, and the project written to a file.
#pragma once

#include <cstddef>
#include <string>

namespace choice {

// 256 MiB: a comparison matrix of 2000 alternatives takes about 20 MB.
inline constexpr std::size_t kMaxInputBytes = std::size_t{256} << 20;

// The bytes of the file at path. Throws ImportError for a path that does not
// open, a directory, a read error and more than maxBytes bytes.
std::string readInputFile(const std::string& path, std::size_t maxBytes = kMaxInputBytes);

// Writes text to the file at path, replacing it. Throws ImportError when the
// file cannot be opened or written.
void writeOutputFile(const std::string& path, const std::string& text);

}  // namespace choice
