// Project writer: a project file of the format `choice -f` reads, with one
// ratio statement per compared pair, each on its own line.
//
//   #!
//   # Imported by choice-import from m.csv (matrix).
//   # Judge: m.csv.
//   interface: {choice};
//   name: {m};
//   vertices: {A, B, C};
//   ratio: {A:B = 2:1};
//   ratio: {B:C = 1:3};
//
// With several judges each ratio line ends in a comment with the number of
// judges who compared the pair.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "import/combine.h"
#include "import/names.h"
#include "report/number_text.h"  // shortestNumber, with which the ratios are written

namespace choice {

struct ProjectText {
  std::string name;                  // checked with checkProjectName
  std::vector<std::string> sources;  // "m.csv (matrix)", one per input file
  std::vector<std::string> judges;
  std::vector<Renaming> renamings;
  std::vector<std::string> notes;         // further comment lines
  std::vector<std::string> alternatives;  // names the project reader reads back as they are
  std::vector<PairRatio> pairs;
};

// The project name as written: white space runs become '_' like in names.
// Throws ImportError when the project reader would not read it back;
// origin says where the name came from ("--name", "the file name ...").
std::string checkProjectName(const std::string& name, const std::string& origin);

// A name the project reader carries, made from name (a default, such as a
// file's base name): white space and the format's syntax characters become
// '_', and each keyword inside it is written with a capital first letter,
// which the reader, matching keywords in lower case, does not take for one:
// "ratios" -> "Ratios", "database" -> "dataBase". "project" when nothing is
// left.
std::string carriedProjectName(const std::string& name);

// Writes the project. Comment lines carry no control characters (they
// become '?'), so that a file name cannot end a comment early.
void writeProject(const ProjectText& project, std::ostream& out);

}  // namespace choice
