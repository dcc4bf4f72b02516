// Reading an input file whole, writing the project.
#include "import/files.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "import/import_error.h"

namespace choice {

// Moves whole files between disk and memory as raw bytes, line ends untouched, and reports
// failures to open, read or write as ImportError with the path as its place.
std::string readInputFile(const std::string& path, std::size_t maxBytes) {
  const CellPlace place{path, 0, 0};
  std::error_code ec;
  // The overload with ec does not throw; a path that cannot be examined gives false and is left to
  // the open below to report.
  if (std::filesystem::is_directory(path, ec))
    throw ImportError(place, "this is a directory, not a CSV file");
  // Cleared so that the message cannot show an error left by an earlier call.
  errno = 0;
  std::ifstream in(path, std::ios::in | std::ios::binary);
  if (!in.is_open())
    throw ImportError(place, std::string("the file cannot be opened (") +
                                 (errno != 0 ? std::strerror(errno) : "unknown reason") + ")");
  // In blocks up to the end, whatever the file says its size is: pipes and
  // devices do not say.
  std::string text;
  std::vector<char> block(std::size_t{1} << 16);
  // The last read usually comes up short and fails, yet its bytes count: 70000 bytes arrive as
  // 65536 and then 4464, the latter kept through gcount.
  while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0) {
    text.append(block.data(), static_cast<std::size_t>(in.gcount()));
    if (text.size() > maxBytes)
      throw ImportError(place, "the file is larger than " + std::to_string(maxBytes >> 20) +
                                   " MiB, more than any comparison matrix needs");
  }
  // Reaching the end sets the fail bit too, so only bad() tells a read error from a normal end.
  if (in.bad()) throw ImportError(place, "the file cannot be read");
  return text;
}

void writeOutputFile(const std::string& path, const std::string& text) {
  errno = 0;
  std::ofstream out(path, std::ios::out | std::ios::binary | std::ios::trunc);
  if (!out.is_open())
    throw ImportError(CellPlace{path, 0, 0},
                      std::string("the output file cannot be opened (") +
                          (errno != 0 ? std::strerror(errno) : "unknown reason") + ")");
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Closing flushes what is still buffered, so the test for failure has to follow it.
  out.close();
  if (!out) throw ImportError(CellPlace{path, 0, 0}, "the output file cannot be written");
}

}  // namespace choice
