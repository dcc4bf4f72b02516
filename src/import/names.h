// Alternatives' names and what the project reader does to them. The reader
// removes white space inside values, cuts statements at ';', names at ':',
// ',' and '=', drops a line from '#' on and every brace, and refuses a
// statement that holds two keywords anywhere, so a name that holds a
// keyword ("Database" holds "base") breaks the statement it stands in. A
// name is written only when the reader reads it back as it is: blanks
// become '_', anything else that would change is refused with a message
// that names the cell and suggests --rename.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "import/import_error.h"

namespace choice {

// The keywords of the project format, as its reader lists them.
inline constexpr std::string_view kProjectKeywords[] = {"interface", "name",  "base",    "vertices",
                                                        "aggmethod", "ratio", "flownorm"};

// The characters of the format's syntax, which no name may hold.
inline constexpr std::string_view kSyntaxCharacters = ":=;,#{}";

// White space of the project reader: blank, \t, \n, \v, \f, \r.
bool isNameSpace(char c);

// The name with white space at its ends removed and each run of white space
// inside it turned into one '_': " Option  1 " -> "Option_1".
std::string cleanName(std::string_view raw);

// Why the project reader would not read name back as it is, as the end of a
// sentence about the name ("holds ':', which ..."); empty when it would.
std::string nameProblem(std::string_view name);

// text as one single-quoted shell word ("it's" -> 'it'\''s'), bytes below
// 0x20 as \xNN, cut after 60 bytes with "...".
std::string shellWord(std::string_view text);

// A name written other than it was read.
struct Renaming {
  std::string read;     // as read, without white space at its ends
  std::string written;  // as written in the project
  bool requested;       // by --rename (else white space became '_')
};

// The notes for the names written other than read without being asked to
// (white space became '_'), one per such renaming, in order.
std::vector<std::string> renamingNotes(const std::vector<Renaming>& renamings);

// The alternatives met while reading, numbered in the order met. The same
// name read again (white space at its ends aside) is the same alternative.
class NameTable {
 public:
  // renames: name as read -> name wanted (--rename OLD=NEW); white space at
  // the ends of OLD does not count, as it does not in names read.
  explicit NameTable(const std::map<std::string, std::string>& renames = {});

  // The number of the alternative read as raw at place. Throws ImportError
  // for an empty name, a name the project reader would misread and a name
  // that becomes equal to another one.
  int add(std::string_view raw, const CellPlace& place);

  const std::vector<std::string>& names() const { return names_; }
  // The names as read (white space at their ends removed), by number.
  const std::vector<std::string>& readNames() const { return read_; }
  const std::vector<Renaming>& renamings() const { return renamings_; }
  // The --rename entries (OLD, NEW) whose OLD matched no name.
  std::vector<std::pair<std::string, std::string>> unusedRenames() const;

 private:
  std::map<std::string, std::string> renames_;
  std::map<std::string, bool> used_;
  std::map<std::string, int> byRead_;
  std::map<std::string, int> byWritten_;
  std::vector<std::string> names_;
  std::vector<std::string> read_;
  std::vector<CellPlace> places_;
  std::vector<Renaming> renamings_;
};

}  // namespace choice
