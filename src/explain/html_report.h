// The explanations as one self-contained live HTML page (explain/page.h):
// a header with the project's numbers, the input file and the date, and a
// reading of each component's index; per component the ranking chart (bars
// with the 95% interval of each weight, tied neighbours banded), a sortable
// table of the alternatives, the comparison graph laid out by Graphviz (edges
// coloured by what the others imply, wide where the rest of the graph checks
// them, dashed where nothing does; nodes coloured by weight) and the
// judgments, each with a slider and a switch to leave it out; then the
// suggested comparisons, which can be added with a value.
//
// The page recomputes everything in the browser (web/explain_page.js over
// web/solver.js, embedded at build time) for components of up to
// kHtmlLiveLimit alternatives; larger ones are drawn once, as computed here,
// with a note. A test (or a reader's script) drives the page through data-*
// attributes: input[type=range][data-judgment="A:B"] (log2 of the A:B ratio
// as the project states it), input[type=checkbox][data-omit="A:B"], the
// weights in data-weight and ranks in data-rank of [data-alternative=NAME],
// the index in data-index-deg of [data-component=N], and the controls
// [data-action=reset] and [data-action=download].
//
// Bounded for large projects: at most kHtmlBarLimit bars when a component has
// more than kHtmlBarThreshold alternatives, and at most kHtmlGraphNodes nodes
// per picture (above that, the top of the ranking and the ends of the
// judgments most worth a second look). Every name goes through escapeHtml
// (explain/html_escape.h) or is set as text by the page's code.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "explain/explanation.h"

namespace choice {

constexpr int kHtmlBarThreshold = 60;
constexpr int kHtmlBarLimit = 50;
constexpr int kHtmlGraphNodes = 60;
constexpr int kHtmlLiveLimit = 1000;

// What the page says about where it came from, and what it needs to write
// the project back as the reader changed it.
struct PageSource {
  std::string file;                   // the input file's name, as given
  std::string date;                   // when the page was written (explain/page.h: pageDate)
  std::vector<std::string> vertices;  // every alternative, in the project's order
  double flownorm = 0.0;              // the project's flownorm target; 0 for none
};

// rows: the rows per list of the static parts (suggestions), as --top.
void writeHtml(std::ostream& out, const Explanation& explanation, int rows,
               const PageSource& source);

// Without a source: no file name, the current date, no download.
void writeHtml(std::ostream& out, const Explanation& explanation, int rows);

}  // namespace choice
