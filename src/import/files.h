// Input files of the import: read whole, with a cap on their size so that a
// device or a pipe that never ends (/dev/zero) is refused instead of filling
// memory. (The project is written through base/output_file.h.)
#pragma once

#include <cstddef>
#include <string>

namespace choice {

// 256 MiB: a comparison matrix of 2000 alternatives takes about 20 MB.
inline constexpr std::size_t kMaxInputBytes = std::size_t{256} << 20;

// The bytes of the file at path. Throws ImportError for a path that does not
// open, a directory, a read error and more than maxBytes bytes.
std::string readInputFile(const std::string& path, std::size_t maxBytes = kMaxInputBytes);

}  // namespace choice
