// Names: the rules of the project reader, checked before writing.
#include "import/names.h"

#include <utility>

namespace choice {

// The range '\t' to '\r' covers the five control characters and does not depend on the locale.
// Bytes of multi-byte UTF-8 characters fall outside it whether char is signed or not, so such
// characters are never split.
bool isNameSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string cleanName(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  bool space = false;
  for (char c : raw) {
    if (isNameSpace(c)) {
      space = true;
      continue;
    }
    // The '_' waits until another character follows, so white space at the end leaves none, and
    // the empty check drops it at the start. A name of white space only comes out empty.
    if (space && !out.empty()) out += '_';
    space = false;
    out += c;
  }
  return out;
}

// Reports the first problem found, characters before keywords. The text starts with a verb because
// the callers put the quoted name in front of it.
std::string nameProblem(std::string_view name) {
  if (name.empty()) return "is empty";
  for (char c : name) {
    if (isNameSpace(c)) return "holds white space, which the project reader removes";
    switch (c) {
      case ':':
        return "holds ':', which separates the names of a ratio statement";
      case '=':
        return "holds '=', which separates names from numbers in a ratio statement";
      case ';':
        return "holds ';', which ends a statement";
      case ',':
        return "holds ',', which separates the names of a vertices statement";
      case '#':
        return "holds '#', which starts a comment";
      case '{':
      case '}':
        return std::string("holds '") + c + "', which the project reader removes";
      default:
        break;
    }
  }
  // A keyword counts anywhere inside the name, and case matters: "Database" is refused for "base",
  // "Base" is not.
  for (std::string_view keyword : kProjectKeywords) {
    if (name.find(keyword) != std::string_view::npos)
      return "holds '" + std::string(keyword) +
             "', a keyword of the project format (choice would answer \"missing ';' at the "
             "end of line\")";
  }
  return "";
}

std::string shellWord(std::string_view text) { return quoteText(text, true); }

namespace {

std::string trimmed(std::string_view raw) {
  std::size_t first = 0;
  std::size_t last = raw.size();
  while (first < last && isNameSpace(raw[first])) ++first;
  while (last > first && isNameSpace(raw[last - 1])) --last;
  return std::string(raw.substr(first, last - first));
}

}  // namespace

// emplace keeps the first entry when two OLD names differ only in white space at their ends. Map
// order decides which: " A" sorts before "A", so its new name wins.
NameTable::NameTable(const std::map<std::string, std::string>& renames) {
  for (const auto& [old, wanted] : renames) renames_.emplace(trimmed(old), wanted);
}

// Every check comes before the first change to the table, so a throw leaves it as it was.
int NameTable::add(std::string_view raw, const CellPlace& place) {
  const std::string read = trimmed(raw);
  // A name read before returns its number at once; the recorded place stays that of its first
  // appearance.
  const auto known = byRead_.find(read);
  if (known != byRead_.end()) return known->second;

  if (read.empty()) throw ImportError(place, "an alternative's name is empty");
  const auto rename = renames_.find(read);
  const bool requested = rename != renames_.end();
  // A name given by --rename goes through the same cleaning and checks as one read from a file, so
  // "Option 1" is written Option_1.
  const std::string written = cleanName(requested ? rename->second : read);
  const std::string problem = nameProblem(written);
  if (!problem.empty()) {
    if (requested)
      throw ImportError(place, "the new name " + quoteText(rename->second) +
                                   " that --rename gives " + quoteText(read) + " " + problem);
    throw ImportError(place, "the name " + quoteText(read) + " " + problem +
                                 "; choose another name with --rename " + shellWord(read + "=NEW"));
  }
  // Names that were read as different must not merge silently: "A B" and "A_B" would both be
  // written A_B. A rename onto a name already taken is caught here too.
  const auto taken = byWritten_.find(written);
  if (taken != byWritten_.end()) {
    const int other = taken->second;
    throw ImportError(place, "the names " + quoteText(read_[other]) + " (" +
                                 describePlace(places_[other]) + ") and " + quoteText(read) +
                                 " would both be written " + quoteText(written) +
                                 "; tell them apart with --rename " + shellWord(read + "=NEW"));
  }
  if (requested) used_[read] = true;
  // The number is the index into names_, read_ and places_, which must grow together to stay
  // aligned.
  const int index = static_cast<int>(names_.size());
  byRead_.emplace(read, index);
  byWritten_.emplace(written, index);
  names_.push_back(written);
  read_.push_back(read);
  places_.push_back(place);
  // A rename to the same name counts as used but is not recorded here, since nothing changed.
  if (written != read) renamings_.push_back({read, written, requested});
  return index;
}

// Meaningful only once all inputs are read, as a later name may still match. The OLD names come
// back trimmed and in sorted order.
std::vector<std::pair<std::string, std::string>> NameTable::unusedRenames() const {
  std::vector<std::pair<std::string, std::string>> unused;
  for (const auto& entry : renames_)
    if (used_.count(entry.first) == 0) unused.push_back(entry);
  return unused;
}

std::vector<std::string> renamingNotes(const std::vector<Renaming>& renamings) {
  std::vector<std::string> notes;
  // Without a request, cleanName is the only source of a difference, so the one fixed explanation
  // about white space fits each note.
  for (const Renaming& r : renamings)
    if (!r.requested)
      notes.push_back("the name " + quoteText(r.read) + " is written " + r.written +
                      " (white space in names becomes '_')");
  return notes;
}

}  // namespace choice
