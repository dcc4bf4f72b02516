// Reading an input file whole.
#include "import/files.h"

#include <cstring>

#include "base/whole_file.h"
#include "import/import_error.h"

namespace choice {

// Reads a file into memory and turns each way readWholeFile can fail into an ImportError with its
// own wording. Row and column stay 0, so the message names the file alone.
std::string readInputFile(const std::string& path, std::size_t maxBytes) {
  const CellPlace place{path, 0, 0};
  FileText file = readWholeFile(path, maxBytes);
  switch (file.outcome) {
    case ReadOutcome::kRead:
      break;
    case ReadOutcome::kDirectory:
      throw ImportError(place, "this is a directory, not a CSV file");
    case ReadOutcome::kCannotOpen:
      throw ImportError(place, std::string("the file cannot be opened (") +
                                   std::strerror(file.error_number) + ")");
    case ReadOutcome::kReadError:
      throw ImportError(
          place, std::string("the file cannot be read (") + std::strerror(file.error_number) + ")");
    // The shift turns bytes into MiB: 268435456 >> 20 is 256.
    case ReadOutcome::kTooLarge:
      throw ImportError(place, "the file is larger than " + std::to_string(maxBytes >> 20) +
                                   " MiB, more than any comparison matrix needs");
  }
  // A member of a local object is not moved implicitly, so std::move avoids copying the whole
  // text.
  return std::move(file.text);
}

}  // namespace choice
