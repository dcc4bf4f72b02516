// Comparisons read from the input files: the alternatives (a NameTable),
// the judges, and every judgment, before anything is combined.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "import/csv.h"
#include "import/names.h"

namespace choice {

// The judge says: alternative first is worth numerator / denominator times
// alternative second (first != second; both parts positive normal doubles).
struct Judgment {
  int judge = 0;
  int first = 0;
  int second = 0;
  double numerator = 1.0;
  double denominator = 1.0;
};

struct Comparisons {
  explicit Comparisons(const std::map<std::string, std::string>& renames = {}) : names(renames) {}

  // The number of the judge of this label; a new number for a new label.
  int judge(const std::string& label);

  NameTable names;
  std::vector<std::string> judges;
  std::vector<Judgment> judgments;
  // One line per input file: its name and the form it was read in.
  std::vector<std::string> sources;
  // What was read but looks wrong, one sentence each (with its place).
  std::vector<std::string> warnings;

 private:
  std::map<std::string, int> judgeNumbers_;
};

// The records of csv that hold something other than blanks: spreadsheets
// write empty rows as ",,,", and trailing blank lines are common.
std::vector<const CsvRecord*> filledRecords(const CsvTable& csv);

}  // namespace choice
