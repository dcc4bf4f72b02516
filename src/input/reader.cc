// Project file reader: the file becomes the ordered list of its statements,
// each checked for form before any of them is interpreted.
#include "input/txt_choice.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "input/text.h"
#include "model/stop.h"

namespace {

constexpr char kMarker[] = "#!";

void removeAll(std::string& s, char ch) {
  s.erase(std::remove(s.begin(), s.end(), ch), s.end());
}

}  // namespace

std::vector<std::string> txtChoice::preloadText() {
  // A directory opens like a file on Linux and then reads as empty; it is
  // reported like a path that does not open.
  std::error_code ec;
  const bool directory = std::filesystem::is_directory(projectfile_, ec);
  std::ifstream in;
  if (!directory) in.open(projectfile_, std::ios::in | std::ios::binary);
  std::string text;
  if (in.is_open()) {
    // Read in blocks rather than by size, so pipes and other streams that
    // cannot seek read whole too.
    const std::uintmax_t size = std::filesystem::file_size(projectfile_, ec);
    if (!ec) text.reserve(static_cast<std::size_t>(size));
    std::vector<char> block(1 << 16);
    while (in.read(block.data(), static_cast<std::streamsize>(block.size())) ||
           in.gcount() > 0)
      text.append(block.data(), static_cast<std::size_t>(in.gcount()));
  }
  if (directory || !in.is_open() || in.bad()) {
    std::cout << "Problem opening file: " << projectfile_ << "\n\n";
    choice::stopRun();
  }
  return splitProjectText(text);
}

std::vector<std::string> txtChoice::splitProjectText(const std::string& text) {
  // Lines end at '\n' and a final '\n' opens no further line, so "" has no
  // lines at all (an empty file is no error here) while "\n" has one empty
  // line (which lacks the marker).
  std::string project;
  project.reserve(text.size());
  bool firstLine = true;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    removeAll(line, '\r');  // CR LF files read like LF files

    if (firstLine) {
      firstLine = false;
      const std::size_t marker = line.find(kMarker);
      if (marker == std::string::npos) {
        std::cout << "interface is not specified." << "\n";
        choice::stopRun();
      }
      if (marker != 0) {
        std::cout << " The marker '#!' should begin the first line:\n   -" << line
                  << "\n";
        choice::stopRun();
      }
      line.erase(0, 2);
    }

    removeAll(line, '\t');
    if (line.empty() || line[0] == '#') continue;
    const std::size_t comment = line.find('#');
    if (comment != std::string::npos) line.erase(comment);
    // Lines join without any separator: a statement may run over lines.
    project += line;
  }

  std::vector<std::string> statements = quorvelS(std::move(project)).split(';');
  testLines(statements);  // on a copy: the checks consume their statements
  return statements;
}

void txtChoice::testLines(std::vector<std::string> statements) {
  for (std::size_t i = 0; i < statements.size(); ++i) {
    // Whether a ':' stands before the first '{' is noted now, because the
    // statement then moves into the checker (this function works on its own
    // copy of the statements, so nothing is copied once more).
    const std::size_t brace = statements[i].find('{');
    const bool colonBeforeBrace = statements[i].rfind(':', brace) != std::string::npos;
    const quorvelS line(std::move(statements[i]));

    try {
      line.checkParentheses();
    } catch (const char* message) {
      choice::flushBeforeError();
      std::cerr << "\n" << message << " in" << "\n   line " << i + 1 << " -->  "
                << line.tostring() << "\n\n";
      choice::stopRun();
    }

    // Keywords are counted anywhere in the statement, values included, so a
    // vertex named "database" counts as the keyword "base".
    int keywords = 0;
    for (const std::string& word : keywords_) keywords += line.countSubstring(word);
    if (keywords > 1) {
      std::cout << " line:\n   " << line.tostring() << "\n"
                << "   - missing ';' at the end of line.\n";
      choice::stopRun();
    }

    if (!colonBeforeBrace) {
      const std::string statement = line.tostring();
      std::cout << " Missing  ':' after '" << statement.substr(0, brace)
                << "' in line:\n   -" << statement << "\n";
      choice::stopRun();
    }
  }
}
