// The explanations as one self-contained HTML page: inline CSS and SVG, no
// script, nothing fetched. A header with the project's numbers and a reading
// of each component's index; per component a ranking chart (bars with the 95%
// interval of each weight, tied neighbours banded), the comparison graph laid
// out by Graphviz (edges coloured by what the others imply, wide where the
// rest of the graph checks them, dashed where nothing does), the judgments
// most worth a second look; then the suggested comparisons.
//
// Bounded for large projects: at most kHtmlBarLimit bars when a component has
// more than kHtmlBarThreshold alternatives, and at most kHtmlGraphNodes nodes
// per picture (above that, the judgments most worth a second look and their
// neighbours). Every name goes through escapeHtml (explain/html_escape.h).
#pragma once

#include <ostream>

#include "explain/explanation.h"

namespace choice {

constexpr int kHtmlBarThreshold = 60;
constexpr int kHtmlBarLimit = 50;
constexpr int kHtmlGraphNodes = 300;

// rows: the rows per table (judgments, suggestions), as --top.
void writeHtml(std::ostream& out, const Explanation& explanation, int rows);

}  // namespace choice
