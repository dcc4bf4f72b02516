// Alternatives that several judges probably meant as one: one judge writes
// "Costs", the others "Cost", and the project would silently hold both.
// Two names resemble each other when they are equal once case, blanks and
// punctuation are ignored ("Cost" and "cost_"), or one edit apart on that
// form ("cost", "costs"), for names of at least four such characters and
// an edit that changes no digit and no word of one letter ("Site 14" and
// "Site 24", "Option A" and "Option B" are told apart). They are reported
// only when no judge uses both: a judge who lists both means two.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "import/comparisons.h"

namespace choice {

// Whether a and b (names as read) resemble each other as described above.
bool namesResemble(const std::string& a, const std::string& b);

// One sentence per pair of resembling names that no judge uses both of,
// naming both, their judges and files, and the --rename that would make
// them one. judgeFiles[j] lists the files judge j was read from.
std::vector<std::string> resemblingNames(const Comparisons& comparisons,
                                         const std::vector<std::set<std::string>>& judgeFiles);

}  // namespace choice
