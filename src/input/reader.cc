// Project file reader: the file becomes the ordered list of its statements,
// each checked for form before any of them is interpreted.
#include "input/txt_choice.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "base/stop.h"
#include "base/text_pieces.h"
#include "base/whole_file.h"
#include "base/word_count.h"
#include "input/keywords.h"
#include "input/text.h"
#include "model/memory_budget.h"

namespace choice {

namespace {

constexpr char kMarker[] = "#!";

}  // namespace

std::vector<std::string> txtChoice::preloadText() { return splitProjectText(readProjectFile()); }

std::string txtChoice::readProjectFile() {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(projectfile_, ec);
  return readProjectFile(projectTextBudget(ec ? UINT64_MAX : size));
}

std::string txtChoice::readProjectFile(std::uint64_t maxBytes) {
  FileText file = readWholeFile(projectfile_, maxBytes);
  // A text past the budget ends the run as memory running out does; the
  // reading stopped before it could take that memory.
  if (file.outcome == ReadOutcome::kTooLarge) throw TextOverBudget();
  if (file.outcome != ReadOutcome::kRead) {
    libraryOut() << "Problem opening file: " << projectfile_ << "\n\n";
    choice::stopRun();
  }
  return std::move(file.text);
}

std::vector<std::string> txtChoice::splitProjectText(const std::string& text) {
  std::vector<std::string> statements;
  scanStatements(text, [&statements](const std::string& s) { statements.push_back(s); });
  // The checks of testLines, without copying the statements first: nothing
  // here changes them.
  for (std::size_t i = 0; i < statements.size(); ++i) testLine(statements[i], i + 1);
  return statements;
}

void txtChoice::scanStatements(const std::string& text,
                               const std::function<void(const std::string&)>& emit) {
  scanText(text, true, emit);
}

void txtChoice::scanText(std::string_view text, bool fileStart,
                         const std::function<void(const std::string&)>& emit) {
  // Lines end at '\n' and a final '\n' opens no further line, so "" has no
  // lines at all (an empty file is no error here) while "\n" has one empty
  // line (which lacks the marker).
  //
  // The lines join without any separator into one project text, which is
  // then cut at every ';' (as quorvelS::split cuts it: a ';' at the very end
  // yields no empty statement, any text after the last ';' is one more).
  // The cutting happens while the lines are joined, so the joined text is
  // never held whole: "ver" + "tices: {A};" becomes the statement
  // "vertices: {A}" just the same.
  std::string statement;       // the one being joined; it may run over lines
  std::string cleaned;         // a line that needs CR or tabs removed
  bool firstLine = fileStart;  // the first line carries the marker
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + pos, end - pos);
    pos = end + 1;

    if (firstLine || line.find('\r') != std::string_view::npos ||
        line.find('\t') != std::string_view::npos) {
      cleaned.assign(line);
      removeAll(cleaned, '\r');  // CR LF files read like LF files
      if (firstLine) {
        firstLine = false;
        const std::size_t marker = cleaned.find(kMarker);
        if (marker == std::string::npos) {
          libraryOut() << "interface is not specified."
                       << "\n";
          choice::stopRun();
        }
        if (marker != 0) {
          libraryOut() << " The marker '#!' should begin the first line:\n   -" << cleaned << "\n";
          choice::stopRun();
        }
        cleaned.erase(0, 2);
      }
      removeAll(cleaned, '\t');
      line = cleaned;
    }

    if (line.empty() || line[0] == '#') continue;
    // A '#' starts a comment up to the end of the line.
    const std::size_t stop = std::min(line.find('#'), line.size());
    std::size_t from = 0;
    for (std::size_t semi = line.find(';'); semi < stop; semi = line.find(';', from)) {
      statement.append(line, from, semi - from);
      emit(statement);
      statement.clear();
      from = semi + 1;
    }
    statement.append(line, from, stop - from);
  }
  if (!statement.empty()) emit(statement);
}

void txtChoice::testLines(std::vector<std::string> statements) {
  for (std::size_t i = 0; i < statements.size(); ++i) testLine(statements[i], i + 1);
}

txtChoice::LineFault txtChoice::lineFault(const std::string& statement) const {
  const std::size_t open = countChar(statement, '{');
  const std::size_t close = countChar(statement, '}');
  if (open != close || open == 0) return LineFault::kBraces;

  // Keywords are counted anywhere in the statement, values included, so a
  // vertex named "database" counts as the keyword "base". Occurrences do not
  // overlap: the search resumes after each match.
  static const WordCount keywordCount{keywordWords()};
  if (keywordCount.count(statement, 2) > 1) return LineFault::kKeywords;

  const std::size_t brace = statement.find('{');
  if (statement.rfind(':', brace) == std::string::npos) return LineFault::kColon;
  return LineFault::kNone;
}

void txtChoice::testLine(const std::string& statement, std::size_t number) {
  // The usual statement passes all three checks; they are made on the text
  // itself, and the messages come only on a failure.
  switch (lineFault(statement)) {
    case LineFault::kNone:
      return;
    case LineFault::kBraces:
      try {
        quorvelS(statement).checkParentheses();
      } catch (const char* message) {
        choice::flushBeforeError();
        libraryErr() << "\n"
                     << message << " in"
                     << "\n   line " << number << " -->  " << statement << "\n\n";
      }
      break;
    case LineFault::kKeywords:
      libraryOut() << " line:\n   " << statement << "\n"
                   << "   - missing ';' at the end of line.\n";
      break;
    case LineFault::kColon: {
      const std::size_t brace = statement.find('{');
      libraryOut() << " Missing  ':' after '" << statement.substr(0, brace) << "' in line:\n   -"
                   << statement << "\n";
      break;
    }
  }
  choice::stopRun();
}

}  // namespace choice
