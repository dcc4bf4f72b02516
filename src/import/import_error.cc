// ImportError and the way it names places and quotes text.
#include "import/import_error.h"

#include <cstdio>
#include <utility>

namespace choice {

namespace {

// Builds the text of import errors: a place and a detail are joined into what(), while ImportError
// also keeps the two apart for callers. A place that describes itself as empty adds no prefix.
std::string withPlace(const CellPlace& place, const std::string& detail) {
  const std::string where = describePlace(place);
  return where.empty() ? detail : where + ": " + detail;
}

}  // namespace

std::string cellName(std::size_t row, std::size_t column) {
  if (row == 0 || column == 0) return "";
  // Columns are numbered in bijective base 26: A..Z, AA..AZ, BA, ...
  std::string letters;
  // Taking 1 off before dividing makes 26 a single Z. Column 28 gives B (27 % 26 = 1), then c = 27
  // / 26 = 1 gives A, hence AB.
  for (std::size_t c = column; c > 0; c = (c - 1) / 26)
    letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
  return letters + std::to_string(row);
}

std::string describePlace(const CellPlace& place) {
  std::string text = place.file;
  if (place.row == 0) return text;
  if (!text.empty()) text += ", ";
  text += "row " + std::to_string(place.row);
  if (place.column > 0)
    text +=
        ", column " + std::to_string(place.column) + " (" + cellName(place.row, place.column) + ")";
  return text;
}

std::string quoteText(std::string_view text, bool asShellWord) {
  constexpr std::size_t kShown = 60;
  std::string out = "'";
  for (std::size_t i = 0; i < text.size() && i < kShown; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Closes the quoted word, adds an escaped quote and opens the word again.
    if (asShellWord && c == '\'') {
      out += "'\\''";
    } else if (c < 0x20 || c == 0x7F) {
      // Four characters such as \x1F and the terminator.
      char code[5];
      std::snprintf(code, sizeof code, "\\x%02X", c);
      out += code;
    } else {
      out += static_cast<char>(c);
    }
  }
  if (text.size() > kShown) out += "...";
  return out + "'";
}

// The base is initialised before the members, so withPlace reads place before it is moved from.
ImportError::ImportError(CellPlace place, const std::string& detail)
    : std::runtime_error(withPlace(place, detail)), place_(std::move(place)), detail_(detail) {}

ImportError::ImportError(const std::string& detail) : std::runtime_error(detail), detail_(detail) {}

}  // namespace choice
