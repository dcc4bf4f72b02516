// Weight and potential reports, the map printers and the affine rescaling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iomanip>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "report/component_report.h"
#include "report/map_print.h"
#include "solve/component_solve.h"
#include "unit/solve_probe.h"

using namespace choice;

namespace {

using testing_flow::Arc;
using testing_flow::buildSolveFlow;
using testing_flow::solvedFlow;
using testing_flow::SolveProbe;

const std::string kDeg = "\xC2\xB0";

// A result with the given names and weights (in that order) and index 0.
ComponentResult weighted(int c, std::vector<std::string> names, std::vector<double> weights) {
  ComponentResult r;
  r.component = c;
  for (std::size_t k = 0; k < names.size(); ++k) r.vertices.push_back(static_cast<int>(k));
  r.names = std::move(names);
  r.potentials = Eigen::VectorXd::Zero(static_cast<Eigen::Index>(weights.size()));
  r.weights = std::move(weights);
  for (std::size_t k = 0; k < r.names.size(); ++k) r.by_name.push_back(static_cast<int>(k));
  std::sort(r.by_name.begin(), r.by_name.end(),
            [&](int a, int b) { return r.names[a] < r.names[b]; });
  r.index = 0.0;
  return r;
}

TEST(WeightReport, TwoVerticesSortedAndUnsorted) {
  // A <- B with flow 1: weights 2/3 and 1/3.
  auto flow = testing_flow::buildSolveFlow(std::vector<std::string>{"A", "B"}, {{1, 0, 1.0}});
  flow->makeFlow();
  flow->solve(true);
  EXPECT_EQ(testing_flow::weightReport(*flow, true),
            "  Weight\n  ------\n"
            "Comp_1 (node -> W) (sorted):\n"
            "           A -> 0.666667\n"
            "           B -> 0.333333\n"
            "    inc = 0" +
                kDeg + "\n\n");
  EXPECT_EQ(testing_flow::weightReport(*flow, false),
            "  Weight\n  ------\n"
            "Comp_1 (node -> W):\n"
            "       A -> 0.666667\n"
            "       B -> 0.333333\n"
            "    inc = 0" +
                kDeg + "\n\n");
}

TEST(WeightReport, Labels) {
  // Names read as positions p.q get "(q-1)"; names that are not two integers
  // joined by a point keep their name.
  struct {
    const char* name;
    const char* label;
  } cases[] = {
      {"3.2", "3.2(1)"},     {"2.5", "2.5(4)"},
      {"10.1", "10.1(0)"},   {"-1.3", "-1.3(2)"},
      {"3.2.7", "3.2.7(1)"}, {"4.2x", "4.2x(1)"},
      {"0.0", "0.0"},        {"A", "A"},
      {"A.x", "A.x"},        {"5.", "5."},
      {".5", ".5"},          {"5..", "5.."},
      {"x.5", "x.5"},        {"1.99999999999", "1.99999999999"},
  };
  for (const auto& c : cases) {
    std::ostringstream written;
    writeWeightReport(written, {weighted(1, {c.name}, {1.0})}, "");
    const std::string out = written.str();
    const std::string line =
        std::string(12 - std::min<std::size_t>(12, std::string(c.label).size()), ' ') + c.label +
        " -> 1\n";
    EXPECT_NE(out.find("(sorted):\n" + line), std::string::npos) << c.name << "\n" << out;
  }
}

TEST(WeightReport, EqualWeightsPutTheLargerLabelFirst) {
  std::ostringstream written;
  writeWeightReport(
      written,
      {weighted(1, {"c", "a", "b"}, {0.5, 0.25, 0.25}), weighted(2, {"x", "y"}, {0.5, 0.5})}, "T");
  EXPECT_EQ(written.str(),
            "T\n"
            "Comp_1 (node -> W) (sorted):\n"
            "           c -> 0.5\n"
            "           b -> 0.25\n"
            "           a -> 0.25\n"
            "    inc = 0" +
                kDeg +
                "\n"
                "Comp_2 (node -> W) (sorted):\n"
                "           y -> 0.5\n"
                "           x -> 0.5\n"
                "    inc = 0" +
                kDeg + "\n\n");
}

TEST(PotentialReport, LabelsWithIndexAndRange) {
  // 0 -> 1 flow 1 and 1 -> 2 flow 3: potentials -5/3, -2/3, 7/3.
  auto flow = buildSolveFlow(std::vector<std::string>{"a", "b.1", "c"}, {{0, 1, 1.0}, {1, 2, 3.0}});
  flow->makeFlow();
  flow->solve(true);
  EXPECT_EQ(captureStdout([&] { flow->printPotential("  Potential", false, true, 8, 12); }),
            "  Potential\n"
            "Comp_1 (node -> X):\n"
            "        a(0) -> -1.66667\n"
            "      b.1(1) -> -0.666667\n"
            "        c(2) -> 2.33333\n"
            "    inc = 0" +
                kDeg + "\n\n");
  flow->setXrange({0.0, 10.0});
  EXPECT_EQ(captureStdout([&] { flow->printPotential("", true, true, 8, 12); }),
            "Comp_1 (node -> X) (sorted):\n"
            "        c(2) -> 10\n"
            "      b.1(1) -> 2.5\n"
            "        a(0) -> 0\n"
            "    inc = 0" +
                kDeg + "\n\n");
}

TEST(MapPrinters, ShowMapAndShowSortedMap) {
  const std::map<std::string, double> m{{"a", 2.0}, {"b", 3.5}, {"c", 2.0}, {"d", -1.0}};
  EXPECT_EQ(captureStdout([&] { showMap(m, "T", 4, 3); }),
            "   T:\n  a -> 2\n  b -> 3.5\n  c -> 2\n  d -> -1\n");
  EXPECT_EQ(captureStdout([&] { showSortedMap(m, "T", 4, 3); }),
            "   T (sorted):\n  b -> 3.5\n  c -> 2\n  a -> 2\n  d -> -1\n");
  EXPECT_EQ(captureStdout([&] { showMap(m, "", 4, 1); }), "a -> 2\nb -> 3.5\nc -> 2\nd -> -1\n");
  // A value that is not a number goes last instead of breaking the order.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::map<std::string, double> with_nan{{"a", 1.0}, {"b", nan}, {"c", 2.0}};
  const std::string out = captureStdout([&] { showSortedMap(with_nan, "", 0, 1); });
  EXPECT_EQ(out.substr(0, 14), "c -> 2\na -> 1\n") << out;
}

TEST(MapPrinters, ManyEntriesSortedByValueThenKey) {
  // Enough entries to be sorted on two cores, with few distinct values
  // (ties broken by the key, descending), zeros of both signs (equal) and
  // values that are not numbers (last). The order expected is built value
  // by value.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<double> values = {3.5, -1.0, 0.0, -0.0, nan, 2.0, 1e-300};
  std::map<std::string, double> m;
  for (int k = 0; k < 70000; ++k)
    m.emplace("k" + std::to_string(k * 7919 % 70001), values[static_cast<std::size_t>(k) % 7]);
  std::map<double, std::vector<std::string>, std::greater<>> byValue;  // 0 and -0 together
  std::vector<std::string> notANumber;
  for (const auto& [key, value] : m) (value != value ? notANumber : byValue[value]).push_back(key);
  std::ostringstream want;
  want << "   T (sorted):\n";
  auto lines = [&](std::vector<std::string>& keys) {
    std::sort(keys.rbegin(), keys.rend());
    for (const std::string& key : keys) want << std::setw(3) << key << " -> " << m.at(key) << "\n";
  };
  for (auto& [value, keys] : byValue) lines(keys);
  lines(notANumber);
  EXPECT_EQ(captureStdout([&] { showSortedMap(m, "T", 4, 3); }), want.str());
}

// Stream formats the bulk writers must notice: the default and changes of
// it, each applied to a fresh stream.
struct StreamFormat {
  const char* name;
  void (*set)(std::ostream&);
};
const StreamFormat kDefault{"default", [](std::ostream&) {}};
const StreamFormat kPrecision3{"precision 3", [](std::ostream& o) { o << std::setprecision(3); }};
const StreamFormat kFixed{"fixed", [](std::ostream& o) { o << std::fixed; }};
const StreamFormat kFill{"fill '*'", [](std::ostream& o) { o << std::setfill('*'); }};
const StreamFormat kLeft{"left", [](std::ostream& o) { o << std::left; }};

TEST(MapPrinters, LinesAsTheStreamWritesThem) {
  // The lines are written in bulk while the stream has its default format:
  // the same text as the stream's own, for keys shorter and longer than the
  // width, special values and more lines than one piece of the bulk writer
  // holds; and the stream's own text once its format was changed.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  std::map<std::string, double> m{{"", 1.0},          {"a", -0.0},     {"longer than 12", nan},
                                  {"b", -nan},        {"c", inf},      {"d", -inf},
                                  {"e", 1e6},         {"f", 999999.5}, {"g", 1e-300},
                                  {"h", 0.000123456}, {"i", 2.5},      {"j", 0.63093}};
  for (int k = 0; k < 5000; ++k) m.emplace("k" + std::to_string(k), std::exp(0.01 * k - 20));
  for (const StreamFormat& f : {kDefault, kPrecision3, kFixed, kFill, kLeft}) {
    for (const int width : {12, 0, -3}) {
      std::ostringstream want;
      f.set(want);
      for (const auto& [key, value] : m) want << std::setw(width) << key << " -> " << value << '\n';
      std::ostringstream got;
      f.set(got);
      showMap(got, m, "", 4, width);
      EXPECT_EQ(got.str(), want.str()) << f.name << ", width " << width;
    }
  }
}

TEST(ComponentReport, InconsistencyLinesAsTheStreamWritesThem) {
  // Written in one piece while the stream has its default format; the same
  // text as the stream's own insertions, and those once the format changed.
  for (const StreamFormat& f : {kDefault, kPrecision3, kFill}) {
    for (const int w : {8, 30}) {  // 30: the quantile lines padded too
      for (const int vertices : {3, 4, 1000}) {
        for (const double index : {0.0, 12.3456789, std::numeric_limits<double>::quiet_NaN()}) {
          std::ostringstream want;
          f.set(want);
          want << std::setw(w) << "inc = " << index << " deg" << '\n';
          if (vertices > 3) {
            want << std::setw(w + 9) << "max inc (5% quantile) = " << indexQuantile05(vertices)
                 << " deg (Quorvel)\n";
            want << std::setw(w + 10) << "max inc (10% quantile) = " << indexQuantile10(vertices)
                 << " deg (Quorvel)\n\n";
          }
          std::ostringstream got;
          f.set(got);
          writeInconsistency(got, index, vertices, w, " deg");
          EXPECT_EQ(got.str(), want.str())
              << f.name << ", width " << w << ", " << vertices << " vertices";
        }
      }
    }
  }
}

TEST(MapPrinters, AffineMapTransform) {
  const double inf = std::numeric_limits<double>::infinity();
  struct {
    std::map<std::string, double> in;
    std::pair<double, double> range;
    std::map<std::string, double> out;
  } cases[] = {
      {{{"a", -1}, {"b", 0}, {"c", 3}}, {0, 8}, {{"a", 0}, {"b", 2}, {"c", 8}}},
      {{{"a", -1}, {"b", 0}, {"c", 3}}, {-inf, 7}, {{"a", -1}, {"b", 1}, {"c", 7}}},
      {{{"a", -1}, {"b", 0}, {"c", 3}}, {1, inf}, {{"a", 1}, {"b", 1.5}, {"c", 3}}},
      {{{"a", 2}, {"b", 2}}, {0, 10}, {{"a", 2}, {"b", 2}}},
      {{}, {0, 1}, {}},
  };
  for (const auto& c : cases) {
    std::map<std::string, double> m = c.in;
    affineMapTransform(m, c.range);
    EXPECT_EQ(m, c.out) << c.range.first << "," << c.range.second;
  }
}

TEST(WeightReport, PrintVertices) {
  auto flow = buildSolveFlow(std::vector<std::string>{"A", "B", "C"}, {{0, 1, 1.0}});
  flow->makeFlow();
  EXPECT_EQ(captureStdout([&] { flow->printVertices(); }), "0.A, 1.B, 2.C, \n");
}

}  // namespace
