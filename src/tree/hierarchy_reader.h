// Reading a hierarchy file: YAML (or JSON, which the YAML reader takes as
// well), written and commented by hand.
//
//   goal: Choose a city
//   alternatives: [Bethesda, Boston, Pittsburgh]
//   compare:                       # the criteria under the goal
//     - Family:Jobs = 1:1          # a ratio statement: names, then numbers
//     - [Jobs, Housing, 4]         # a pair: Jobs is worth 4 times Housing
//     - Family:Housing = 5:1
//   criteria:
//     - name: Family
//       compare: ["Boston:Bethesda = 2:1", "Pittsburgh:Boston = 1:3"]
//     - name: Housing
//       values: {Bethesda: 34, Boston: 27, Pittsburgh: 24}
//       better: lower              # weights proportional to 1 / value
//     - name: Jobs
//       judges: {Anna: [...], Ben: [...]}   # combined by the geometric mean
//
// A node is the goal or a map with `name`; `criteria` lists its children,
// and without it its children are the alternatives. Its children are
// compared by exactly one of `compare`, `judges`, `values` (with `better`),
// `weights` or `matrix: FILE` (a comparison matrix in CSV, the path
// relative to the hierarchy file's folder); a node of one child needs none.
//
// Every refusal is a TreeError with the file, line and column: text that is
// not UTF-8, YAML syntax, an unknown key or name, a name given twice, a node
// without comparisons, a ratio or value that is not a positive number, and
// comparisons that leave some children unconnected to the others.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "tree/hierarchy.h"

namespace choice {

// 64 MiB: a hierarchy of a thousand alternatives and fifty criteria with a
// few comparisons per alternative takes a few megabytes.
inline constexpr std::size_t kMaxHierarchyBytes = std::size_t{64} << 20;

// The hierarchy in text; file names the input in messages and is the
// folder that matrix paths are relative to.
Hierarchy parseHierarchy(std::string_view text, const std::string& file);

// The hierarchy in the file at path.
Hierarchy readHierarchyFile(const std::string& path);

// The place of the first byte of text that is not part of valid UTF-8, as
// line and column (in characters) from 1; line 0 when all of it is valid.
TreePlace firstInvalidUtf8(std::string_view text, const std::string& file);

}  // namespace choice
