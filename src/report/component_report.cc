// The weight and potential reports as functions of values.
#include "report/component_report.h"

#include <algorithm>
#include <cstdint>
#include <iomanip>
#include <string>

#include "base/stream_format.h"
#include "base/text_pieces.h"
#include "report/map_print.h"
#include "solve/component_solve.h"

namespace choice {

// Both paths must write the same characters: the first builds the text by hand, the second uses
// the stream and so follows whatever format the caller set. A change to the wording or the widths
// has to be made in both.
void writeInconsistency(std::ostream& out, double index, int vertices, int w,
                        const std::string& unit) {
  // In one piece where the stream has its default format (one block per
  // component, and there may be many).
  if (defaultFormat(out)) {
    std::string text;
    // The width is clamped at 0 first, as a negative one would turn into an enormous size when
    // cast.
    text.reserve(static_cast<std::size_t>(std::max(w, 0)) + 3 * unit.size() + 128);  // grown once
    appendPadded(text, "inc = ", w);
    appendGeneral(text, index);
    text += unit;
    text += '\n';
    // With three vertices or fewer the quantile lines are left out, and with them the blank line
    // that ends the block.
    if (vertices > 3) {
      appendPadded(text, "max inc (5% quantile) = ", w + 9);
      appendGeneral(text, indexQuantile05(vertices));
      text += unit;
      text += " (Quorvel)\n";
      // The label is one character longer than the 5% one, so the width is one larger. The labels
      // have 24 and 25 characters, and both start w - 15 columns in when w is at least 15.
      appendPadded(text, "max inc (10% quantile) = ", w + 10);
      appendGeneral(text, indexQuantile10(vertices));
      text += unit;
      text += " (Quorvel)\n\n";
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return;
  }
  // setw holds for the next item only, so it pads the label and not the number after it.
  out << std::setw(w) << "inc = " << index << unit << '\n';
  if (vertices <= 3) return;
  out << std::setw(w + 9) << "max inc (5% quantile) = " << indexQuantile05(vertices) << unit
      << " (Quorvel)" << '\n';
  out << std::setw(w + 10) << "max inc (10% quantile) = " << indexQuantile10(vertices) << unit
      << " (Quorvel)" << '\n'
      << '\n';
}

// Appends the second number less one when the first two dot-separated pieces parse as integers:
// "0.5" becomes "0.5(4)" and "2.3.x" becomes "2.3.x(2)". A name without a dot, one whose pieces do
// not parse, and one with two zeros come back unchanged.
std::string weightLabel(const std::string& name) {
  const std::size_t dot = name.find('.');
  if (dot == std::string::npos) return name;
  const std::size_t next = name.find('.', dot + 1);
  const std::string first = name.substr(0, dot);
  const std::string second =
      name.substr(dot + 1, next == std::string::npos ? std::string::npos : next - dot - 1);
  int p = 0;
  int q = 0;
  if (!parseInt(first, p) || !parseInt(second, q)) return name;
  if (p == 0 && q == 0) return name;
  // Widened before subtracting, so that the smallest int does not overflow.
  return name + "(" + std::to_string(static_cast<std::int64_t>(q) - 1) + ")";
}

namespace {

// Shared by the two public overloads, one for a map and one for a vector of views, so both give
// the same heading and closing lines. The entries are passed on in the container's own order;
// layout.sort picks the printer.
template <typename Entries>
void writeBlock(std::ostream& out, int component, const std::string& what, const Entries& labelled,
                double index, int vertices, const BlockLayout& layout, const std::string& unit) {
  const std::string heading = "Comp_" + std::to_string(component) + " (node -> " + what + ")";
  if (layout.sort)
    showSortedMap(out, labelled, heading, layout.title_width, layout.label_width);
  else
    showMap(out, labelled, heading, layout.title_width, layout.label_width);
  writeInconsistency(out, index, vertices, layout.index_width, unit);
}

}  // namespace

void writeComponentBlock(std::ostream& out, int component, const std::string& what,
                         const std::map<std::string, double>& labelled, double index, int vertices,
                         const BlockLayout& layout, const std::string& unit) {
  writeBlock(out, component, what, labelled, index, vertices, layout, unit);
}

void writeComponentBlock(std::ostream& out, int component, const std::string& what,
                         const std::vector<std::pair<std::string_view, double>>& labelled,
                         double index, int vertices, const BlockLayout& layout,
                         const std::string& unit) {
  writeBlock(out, component, what, labelled, index, vertices, layout, unit);
}

namespace {

// One result's block. Names without a '.' are their own labels: the
// weights are then written as they are; otherwise the labels are made for
// this block alone, and of two names with one label the first in name order
// stays.
void writeWeightBlock(std::ostream& out, const ComponentResult& r, const BlockLayout& layout,
                      std::vector<std::pair<std::string_view, double>>& weights,
                      std::map<std::string, double>& labels) {
  // The vector and the map belong to the caller and are cleared for each block, so the vector's
  // storage is reused from one result to the next.
  weights.clear();
  // The views point into r.names and hold no copies, so the result must stay unchanged until the
  // block is written. by_name sets the order of the entries.
  for (int k : r.by_name) weights.emplace_back(r.names[k], r.weights[k]);
  // An empty result counts as having no dots and takes the direct route.
  const bool named = std::none_of(weights.begin(), weights.end(), [](const auto& entry) {
    return entry.first.find('.') != std::string_view::npos;
  });
  if (named) {
    writeComponentBlock(out, r.component, "W", weights, r.index, r.vertexCount(), layout,
                        kDegreeSign);
    return;
  }
  labels.clear();
  // emplace leaves an existing key alone, which is what keeps the first of two equal labels. The
  // map also reorders the entries by label.
  for (const auto& [name, weight] : weights) labels.emplace(weightLabel(std::string(name)), weight);
  writeComponentBlock(out, r.component, "W", labels, r.index, r.vertexCount(), layout, kDegreeSign);
}

}  // namespace

// Writes the title if there is one, a block per result in the given order, and a final newline
// even when there are no results. The pointers are dereferenced unchecked and must not be null.
void writeWeightReport(std::ostream& out, const std::vector<const ComponentResult*>& results,
                       const std::string& title, bool sort, int a, int b) {
  if (!title.empty()) out << title << '\n';
  // The widths depend on the mode: with a = 20 and b = 10 the last three values are 20, 10, 8 when
  // sorting and 10, 8, 8 otherwise, where a has no effect.
  const BlockLayout layout{sort, sort ? a : b, sort ? b : 8, b - 2};
  std::vector<std::pair<std::string_view, double>> weights;
  std::map<std::string, double> labels;
  for (const ComponentResult* r : results) writeWeightBlock(out, *r, layout, weights, labels);
  out << "\n";
}

// Passes on addresses, not copies, of the results; they are used only during the call, so the
// vector has to outlive nothing more than that.
void writeWeightReport(std::ostream& out, const std::vector<ComponentResult>& results,
                       const std::string& title, bool sort, int a, int b) {
  std::vector<const ComponentResult*> pointers;
  pointers.reserve(results.size());
  for (const ComponentResult& r : results) pointers.push_back(&r);
  writeWeightReport(out, pointers, title, sort, a, b);
}

}  // namespace choice
