// Project writer: statements and comments in the order the reader wants
// them (interface, name, vertices, ratios).
#include "import/project_writer.h"

#include "import/import_error.h"

namespace choice {

namespace {

// Text for a comment line: control characters (a line feed above all)
// would end or break the comment.
std::string commentText(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return out;
}

std::string listed(const std::vector<std::string>& items) {
  std::string out;
  for (std::size_t k = 0; k < items.size(); ++k) out += (k == 0 ? "" : ", ") + items[k];
  return out;
}

}  // namespace

std::string checkProjectName(const std::string& name, const std::string& origin) {
  const std::string written = cleanName(name);
  const std::string problem = nameProblem(written);
  if (!problem.empty())
    throw ImportError("the project name " + quoteText(name) + " (" + origin + ") " + problem +
                      "; choose another one with --name NAME");
  return written;
}

std::string carriedProjectName(const std::string& name) {
  std::string out = cleanName(name);
  for (char& c : out)
    if (kSyntaxCharacters.find(c) != std::string_view::npos) c = '_';
  bool changed = true;
  while (changed) {
    changed = false;
    for (std::string_view keyword : kProjectKeywords) {
      const std::size_t at = out.find(keyword);
      if (at == std::string::npos) continue;
      out[at] = static_cast<char>(out[at] - 'a' + 'A');
      changed = true;
    }
  }
  if (out.empty() || !nameProblem(out).empty()) return "project";
  return out;
}

void writeProject(const ProjectText& project, std::ostream& out) {
  out << "#!\n";
  out << "# Imported by choice-import from " << commentText(listed(project.sources)) << ".\n";
  if (project.judges.size() == 1) out << "# Judge: " << commentText(project.judges[0]) << ".\n";
  if (project.judges.size() > 1) {
    out << "# Judges: " << commentText(listed(project.judges)) << ".\n"
        << "# Each ratio is the geometric mean of the ratios of the judges who compared "
           "the pair.\n";
  }
  for (const Renaming& r : project.renamings)
    out << "# Renamed: " << commentText(r.read) << " -> " << commentText(r.written)
        << (r.requested ? " (--rename)" : "") << "\n";
  for (const std::string& note : project.notes) out << "# " << commentText(note) << "\n";

  out << "interface: {choice};\n";
  out << "name: {" << project.name << "};\n";
  out << "vertices: {" << listed(project.alternatives) << "};\n";
  const bool several = project.judges.size() > 1;
  for (const PairRatio& pair : project.pairs) {
    out << "ratio: {" << project.alternatives[pair.first] << ":"
        << project.alternatives[pair.second] << " = " << shortestNumber(pair.numerator) << ":"
        << shortestNumber(pair.denominator) << "};";
    // A tab, not blanks, before the comment: the reader drops tabs, while
    // blanks after the last ';' of the file would make a statement of
    // their own, which it refuses.
    if (several) out << "\t# " << pair.judges << (pair.judges == 1 ? " judge" : " judges");
    out << "\n";
  }
}

}  // namespace choice
