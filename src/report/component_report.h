// The weight and potential reports as functions of values: one block per
// component with its value lines and its inconsistency lines.
#pragma once

#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/component_result.h"

namespace choice {

// The degree sign in UTF-8, the unit of the inconsistency index.
inline constexpr char kDegreeSign[] = "\xC2\xB0";

// The index line ("inc = " right-aligned in w columns, the index and the
// unit) and, for more than three vertices, the two quantile lines and an
// empty line.
void writeInconsistency(std::ostream& out, double index, int vertices, int w,
                        const std::string& unit);

// The weight report's label: a name written as a position p.q (two integers
// joined by a point, the first two pieces of the name split at '.') gets
// "(q-1)" appended, so 3.2 reads 3.2(1) and 2.5 reads 2.5(4). A name without
// a point, the position 0.0, and a name whose pieces are not two integers
// (A.x, 5., .5) keep the name itself.
std::string weightLabel(const std::string& name);

// One component's block: the heading "Comp_<c> (node -> <what>)", the lines
// "label -> value" (largest first when sort, in label order otherwise; the
// label right-aligned in `label_width` columns, the heading in
// `title_width`), then the inconsistency lines with the width
// `index_width`.
struct BlockLayout {
  bool sort = true;
  int title_width = 8;
  int label_width = 12;
  int index_width = 10;
};
void writeComponentBlock(std::ostream& out, int component, const std::string& what,
                         const std::map<std::string, double>& labelled, double index, int vertices,
                         const BlockLayout& layout, const std::string& unit);
// The same from (label, value) pairs in label order, the labels all
// different.
void writeComponentBlock(std::ostream& out, int component, const std::string& what,
                         const std::vector<std::pair<std::string_view, double>>& labelled,
                         double index, int vertices, const BlockLayout& layout,
                         const std::string& unit);

// The weight report of solved components: the title (when not empty) and a
// line end, one block per result in the order given (heading
// "Comp_<c> (node -> W)", a line per distinct name, the inconsistency lines),
// then an empty line. With sort the vertex lines come largest first, the
// heading in `a` columns and the labels in `b`; otherwise in label order,
// the heading in `b` columns and the labels in 8. The index lines take
// b - 2. choice writes writeWeightReport(out, results, "  Weight\n  ------",
// sort, 8, 12).
void writeWeightReport(std::ostream& out, const std::vector<ComponentResult>& results,
                       const std::string& title, bool sort = true, int a = 8, int b = 12);
// The same for results held elsewhere: writes *results[i] in turn.
void writeWeightReport(std::ostream& out, const std::vector<const ComponentResult*>& results,
                       const std::string& title, bool sort = true, int a = 8, int b = 12);

}  // namespace choice
