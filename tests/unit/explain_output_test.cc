// The writers: the JSON document read back with a JSON library (every key,
// every number to the last bit, null for what does not exist, U+FFFD for
// bytes that are not UTF-8), the CSV tables read back with an RFC 4180
// reader (names with quotes, commas, line breaks and any bytes), and the
// text report's bounded lists.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "explain/csv_writer.h"
#include "explain/explain.h"
#include "explain/json_writer.h"
#include "explain/text_report.h"
#include "model/flow.h"
#include "unit/csv_read_back.h"
#include "unit/explain_fixtures.h"

using namespace choice;
using Json = nlohmann::json;

namespace {

// Stands for an empty CSV field once it is read as a number.
const double kNan = std::numeric_limits<double>::quiet_NaN();

// Names that need quoting or escaping somewhere: a quote, an apostrophe, a
// backslash, bytes that are not UTF-8 (a lone 0xFF, a lead byte 0xC3 without
// its continuation), valid UTF-8, and a control byte.
const char* const kOddNames[] = {"q\"uote",
                                 "apo'strophe",
                                 "back\\slash",
                                 ("bad\xFF"
                                  "byte"),
                                 "cut\xC3",
                                 "caf\xC3\xA9",
                                 "bell\x07"};

// The project: the odd names in a cycle with a tail, and one alternative in
// no comparison.
std::string oddProject() {
  // The blanks inside the project name do not survive reading, but its quotes do:
  // OddNamesReadBackAsWritten expects Odd"quoted"project.
  std::string text = "#!\ninterface: {choice};\nname: {Odd \"quoted\" project};\nvertices: {";
  for (const char* name : kOddNames) text += std::string(name) + ",";
  text += "alone};\n";
  const int n = sizeof kOddNames / sizeof kOddNames[0];
  // Links the seven names in a chain of six ratios, 2, 3, 4, 2, 3 and 4 to 1, so that they form
  // one component.
  for (int i = 0; i + 1 < n; ++i) {
    text += "ratio: {" + std::string(kOddNames[i]) + ":" + kOddNames[i + 1] + " = " +
            std::to_string(2 + i % 3) + ":1};\n";
  }
  // These two ratios close two independent cycles and contradict the chain: from name 0 to name 3
  // the chain gives 2 * 3 * 4 = 24 against the 9 stated here, and from name 2 to name 4 it gives 4
  // * 2 = 8 against 3. Names 5 and 6 stay outside the cycles as the tail. The CSV test relies on
  // this disagreement, because it reads rank ranges and tied flags without checking that they
  // exist.
  text += "ratio: {" + std::string(kOddNames[0]) + ":" + kOddNames[3] + " = 9:1};\n";
  text += "ratio: {" + std::string(kOddNames[2]) + ":" + kOddNames[4] + " = 3:1};\n";
  return text;
}

// The project goes through a file because the loader takes a path, and the file object has to live
// until loading is done. The flow is released on return, so the tests work on the Explanation
// alone.
Explanation explainText(const std::string& text) {
  explain_testing::ProjectFile file(text);
  const std::shared_ptr<Flow> flow = loadSolvedFlow(file.path());
  return explainFlow(*flow, ExplainOptions{});
}

// What the JSON writer makes of a name: each byte that is not part of valid
// UTF-8 becomes U+FFFD.
std::string utf8(const std::string& name) {
  // Written separately from the writer, so that the tests do not compare the writer with itself.
  std::string out;
  for (std::size_t i = 0; i < name.size();) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    // The leading bits of the first byte give the length of the sequence: 110 means two bytes,
    // 1110 three and 11110 four. A length of 0 marks a byte that cannot start a character, such as
    // 0xFF or a stray continuation byte.
    const std::size_t length = c < 0x80         ? 1
                               : (c >> 5) == 6  ? 2
                               : (c >> 4) == 14 ? 3
                               : (c >> 3) == 30 ? 4
                                                : 0;
    // The length is held against the end of the name before any later byte is read. In "cut\xC3"
    // the last byte asks for two bytes at index 3 of a name of size 4, so it is invalid and the
    // loop below does not run. In "caf\xC3\xA9" the second byte fits, and 0xA9 >> 6 is 2, so both
    // are kept.
    bool valid = length > 0 && i + length <= name.size();
    for (std::size_t k = 1; valid && k < length; ++k)
      valid = (static_cast<unsigned char>(name[i + k]) >> 6) == 2;
    if (valid) {
      out += name.substr(i, length);
      i += length;
    } else {
      // Only one byte is skipped after a replacement, so the next byte is judged afresh:
      // "bad\xFFbyte" loses the 0xFF and keeps every letter after it.
      out += "\xEF\xBF\xBD";
      ++i;
    }
  }
  return out;
}

// JSON has no NaN or infinity, so both must arrive as null. Finite values are compared without a
// tolerance, which the writer can meet only by printing enough digits to give back the same
// double. The ASSERT leaves this helper alone; the calling test goes on.
void expectNumber(const Json& value, double expected, const std::string& what) {
  if (!std::isfinite(expected)) {
    EXPECT_TRUE(value.is_null()) << what;
  } else {
    ASSERT_TRUE(value.is_number()) << what;
    EXPECT_EQ(value.get<double>(), expected) << what;  // to the last bit
  }
}

// Comparing sets makes the order of the keys irrelevant, while a missing key and a surplus one
// both fail.
std::set<std::string> keys(const Json& object) {
  std::set<std::string> out;
  for (auto it = object.begin(); it != object.end(); ++it) out.insert(it.key());
  return out;
}

TEST(ExplainJson, ReadsBackWithEveryKeyAndEveryBit) {
  // Random projects with flownorm and several components, and the odd names.
  std::vector<std::string> texts = {oddProject()};
  // The fixed seed starts the generator from the same state in each run, so a failure can be
  // repeated.
  std::mt19937 rng(17);
  using explain_testing::Shape;
  texts.push_back(
      explain_testing::randomProject({{6, Shape::kDense}, {3, Shape::kTree}, {4, Shape::kComplete}},
                                     1, 1.0, 0.4, rng)
          .text);
  for (const std::string& text : texts) {
    const Explanation e = explainText(text);
    std::ostringstream out;
    writeJson(out, e);
    const Json doc = Json::parse(out.str());  // throws on invalid JSON or UTF-8
    EXPECT_EQ(keys(doc), (std::set<std::string>{"project", "flownorm_scale", "components",
                                                "uncompared", "ask"}));
    // The document is const, and the library does not check the index in a const operator[]. The
    // sizes are therefore asserted before rows are read, here and for each list below.
    ASSERT_EQ(doc["uncompared"].size(), e.uncompared.size());
    for (std::size_t k = 0; k < e.uncompared.size(); ++k)
      EXPECT_EQ(doc["uncompared"][k], utf8(e.uncompared[k]));
    EXPECT_EQ(doc["project"], utf8(e.project));
    expectNumber(doc["flownorm_scale"], e.flownorm_scale, "scale");
    ASSERT_EQ(doc["components"].size(), e.components.size());
    for (std::size_t c = 0; c < e.components.size(); ++c) {
      const Json& jc = doc["components"][c];
      const ComponentExplanation& ec = e.components[c];
      EXPECT_EQ(keys(jc),
                (std::set<std::string>{"component", "alternative_count", "judgment_count", "cycles",
                                       "index_deg", "quantile05_deg", "quantile10_deg",
                                       "sigma_log2", "lambda_max", "saaty_cr", "gci",
                                       "gci_threshold", "ranking", "judgments", "order"}));
      EXPECT_EQ(jc["component"], ec.component);
      EXPECT_EQ(jc["alternative_count"], ec.alternative_count);
      EXPECT_EQ(jc["judgment_count"], ec.judgment_count);
      EXPECT_EQ(jc["cycles"], ec.cycles);
      expectNumber(jc["index_deg"], ec.index_deg, "index");
      expectNumber(jc["quantile05_deg"], ec.quantile05_deg, "q05");
      expectNumber(jc["quantile10_deg"], ec.quantile10_deg, "q10");
      expectNumber(jc["sigma_log2"], ec.sigma_log2, "sigma");
      expectNumber(jc["lambda_max"], ec.lambda_max, "lambda_max");
      expectNumber(jc["saaty_cr"], ec.saaty_cr, "saaty_cr");
      expectNumber(jc["gci"], ec.gci, "gci");
      expectNumber(jc["gci_threshold"], ec.gci_threshold, "gci_threshold");
      ASSERT_EQ(jc["ranking"].size(), ec.ranking.size());
      for (std::size_t i = 0; i < ec.ranking.size(); ++i) {
        const Json& j = jc["ranking"][i];
        const RankRow& r = ec.ranking[i];
        EXPECT_EQ(keys(j), (std::set<std::string>{"name", "weight", "potential", "potential_ci95",
                                                  "weight_ci95", "rank_best", "rank_worst"}));
        // Ranks count from 1, so a rank_best of 0 says that there is no range, and both ends must
        // then be null together.
        if (r.rank_best > 0) {
          EXPECT_EQ(j["rank_best"], r.rank_best);
          EXPECT_EQ(j["rank_worst"], r.rank_worst);
        } else {
          EXPECT_TRUE(j["rank_best"].is_null() && j["rank_worst"].is_null());
        }
        // A NaN lower end stands for the whole interval: the key then holds null in place of a
        // pair, not a pair of nulls. The potential's interval follows the same rule.
        if (std::isnan(r.weight_ci_low)) {
          EXPECT_TRUE(j["weight_ci95"].is_null());
        } else {
          expectNumber(j["weight_ci95"][0], r.weight_ci_low, "weight ci");
          expectNumber(j["weight_ci95"][1], r.weight_ci_high, "weight ci");
        }
        EXPECT_EQ(j["name"], utf8(r.name));
        expectNumber(j["weight"], r.weight, "weight");
        expectNumber(j["potential"], r.potential, "potential");
        if (std::isnan(r.ci_low)) {
          EXPECT_TRUE(j["potential_ci95"].is_null());
        } else {
          expectNumber(j["potential_ci95"][0], r.ci_low, "ci");
          expectNumber(j["potential_ci95"][1], r.ci_high, "ci");
        }
      }
      ASSERT_EQ(jc["judgments"].size(), ec.judgments.size());
      for (std::size_t i = 0; i < ec.judgments.size(); ++i) {
        const Json& j = jc["judgments"][i];
        const JudgmentRow& r = ec.judgments[i];
        EXPECT_EQ(keys(j),
                  (std::set<std::string>{"a", "b", "stated", "fitted", "implied", "residual_log2",
                                         "leverage", "deleted_residual_log2", "index_if_fixed_deg",
                                         "unchecked", "exact"}));
        EXPECT_EQ(j["a"], utf8(r.a));
        EXPECT_EQ(j["b"], utf8(r.b));
        expectNumber(j["stated"], r.stated, "stated");
        expectNumber(j["fitted"], r.fitted, "fitted");
        expectNumber(j["implied"], r.implied, "implied");
        expectNumber(j["residual_log2"], r.residual_log2, "residual");
        expectNumber(j["leverage"], r.leverage, "leverage");
        expectNumber(j["deleted_residual_log2"], r.deleted_residual_log2, "deleted");
        expectNumber(j["index_if_fixed_deg"], r.index_if_fixed_deg, "theta");
        EXPECT_EQ(j["unchecked"], r.unchecked);
        EXPECT_EQ(j["exact"], r.exact);
      }
      ASSERT_EQ(jc["order"].size(), ec.order.size());
      for (std::size_t i = 0; i < ec.order.size(); ++i) {
        const Json& j = jc["order"][i];
        const OrderRow& r = ec.order[i];
        EXPECT_EQ(keys(j),
                  (std::set<std::string>{"upper", "lower", "ratio", "z", "ratio_ci95", "tied",
                                         "swap", "min_total_change_log2", "exact"}));
        EXPECT_EQ(j["upper"], utf8(r.upper));
        EXPECT_EQ(j["lower"], utf8(r.lower));
        expectNumber(j["ratio"], r.ratio, "ratio");
        expectNumber(j["z"], r.z, "z");
        // The flag is optional, not merely false: without a value nothing can be said about a tie,
        // and the interval of the ratio must be null along with it. The flag is dereferenced only
        // in this branch.
        if (r.tied) {
          EXPECT_EQ(j["tied"], *r.tied);
          expectNumber(j["ratio_ci95"][0], r.ci_low, "ci");
          expectNumber(j["ratio_ci95"][1], r.ci_high, "ci");
        } else {
          EXPECT_TRUE(j["tied"].is_null() && j["ratio_ci95"].is_null());
        }
        // Each neighbouring pair in these projects has a swap. The assertion stops the test before
        // an empty optional is dereferenced below.
        ASSERT_TRUE(r.swap.has_value());
        EXPECT_EQ(keys(j["swap"]), (std::set<std::string>{"a", "b", "from", "to"}));
        EXPECT_EQ(j["swap"]["a"], utf8(r.swap->a));
        expectNumber(j["swap"]["to"], r.swap->to, "to");
        expectNumber(j["min_total_change_log2"], r.min_total_change_log2, "total");
      }
    }
    ASSERT_EQ(doc["ask"].size(), e.ask.size());
    for (std::size_t k = 0; k < e.ask.size(); ++k) {
      EXPECT_EQ(doc["ask"][k]["a"], utf8(e.ask[k].a));
      EXPECT_EQ(doc["ask"][k]["b"], utf8(e.ask[k].b));
      // The reason is compared as it stands, without utf8(), because it is not a name from the
      // project.
      EXPECT_EQ(doc["ask"][k]["reason"], e.ask[k].reason);
    }
  }
}

// The expected names are spelled out here, so this test holds even if utf8() and the writer shared
// a mistake.
TEST(ExplainJson, OddNamesReadBackAsWritten) {
  const Explanation e = explainText(oddProject());
  std::ostringstream out;
  writeJson(out, e);
  const Json doc = Json::parse(out.str());
  std::set<std::string> names;
  // The first component holds all seven odd names, since the chain connects them. The alternative
  // in no comparison is not ranked and appears under ask instead.
  for (const Json& row : doc["components"][0]["ranking"]) names.insert(row["name"]);
  // The literals are split after a hex escape because the b of "byte" is itself a hex digit and
  // would be read as part of the escape.
  EXPECT_EQ(names, (std::set<std::string>{"q\"uote", "apo'strophe", "back\\slash",
                                          "bad\xEF\xBF\xBD"
                                          "byte",
                                          "cut\xEF\xBF\xBD", "caf\xC3\xA9", "bell\x07"}));
  EXPECT_EQ(doc["project"], "Odd\"quoted\"project");
  EXPECT_EQ(doc["ask"][0]["a"], "alone");
}

// Parses with strtod, so a number printed with enough digits gives back the very double that was
// written.
double readNumber(const std::string& field) {
  return field.empty() ? kNan : std::strtod(field.c_str(), nullptr);
}

// A value that is not finite must leave its field empty. It is checked as text because NaN does
// not equal itself, so a comparison of numbers would fail even for a correct file.
void expectField(const std::string& field, double value, const std::string& what) {
  if (std::isfinite(value)) {
    EXPECT_EQ(readNumber(field), value) << what;
  } else {
    EXPECT_EQ(field, "") << what;
  }
}

TEST(ExplainCsv, TablesReadBackWithTheirBytes) {
  // Not const, because a row is added to ask. Its first name is built with an explicit length of
  // 8, as the string would otherwise end at the null byte after "nul".
  Explanation e = explainText(oddProject());
  // Names that no project file can hold but the library's callers may use.
  e.ask.push_back({std::string("nul\0byte", 8), "comma, \"quote\"\r\nbreak", "order"});
  std::ostringstream ranking, judgments, order, ask;
  writeRankingCsv(ranking, e);
  writeJudgmentsCsv(judgments, e);
  writeOrderCsv(order, e);
  writeAskCsv(ask, e);

  // The odd names form the only component, so its rows are all the rows of the judgments and order
  // tables.
  const ComponentExplanation& c = e.components.front();
  const auto r = readCsv(ranking.str());
  ASSERT_EQ(e.uncompared, (std::vector<std::string>{"alone"}));
  // The two extra rows are the header and the row for the alternative in no comparison. With seven
  // ranked names that makes nine.
  ASSERT_EQ(r.size(), c.ranking.size() + 2);
  EXPECT_EQ(r[0], (std::vector<std::string>{"component", "rank", "name", "weight", "potential",
                                            "ci_low", "ci_high", "rank_best", "rank_worst",
                                            "weight_ci_low", "weight_ci_high"}));
  // The alternative in no comparison: its name and nothing else.
  EXPECT_EQ(r.back(), (std::vector<std::string>{"", "", "alone", "", "", "", "", "", "", "", ""}));
  // Row 0 is the header, so entry i is found in row i + 1, and its rank is also i + 1.
  for (std::size_t i = 0; i < c.ranking.size(); ++i) {
    ASSERT_EQ(r[i + 1].size(), 11u);
    EXPECT_EQ(r[i + 1][7], std::to_string(c.ranking[i].rank_best));
    EXPECT_EQ(r[i + 1][8], std::to_string(c.ranking[i].rank_worst));
    expectField(r[i + 1][9], c.ranking[i].weight_ci_low, "weight_ci_low");
    expectField(r[i + 1][10], c.ranking[i].weight_ci_high, "weight_ci_high");
    EXPECT_EQ(r[i + 1][0], "1");
    EXPECT_EQ(r[i + 1][1], std::to_string(i + 1));
    // Names are compared without utf8(): unlike JSON, the CSV tables keep bytes that are not UTF-8
    // as they are.
    EXPECT_EQ(r[i + 1][2], c.ranking[i].name);
    expectField(r[i + 1][3], c.ranking[i].weight, "weight");
    expectField(r[i + 1][4], c.ranking[i].potential, "potential");
    expectField(r[i + 1][5], c.ranking[i].ci_low, "ci_low");
    expectField(r[i + 1][6], c.ranking[i].ci_high, "ci_high");
  }

  // Only the header is added here, as an alternative without comparisons has no judgment to list.
  const auto j = readCsv(judgments.str());
  ASSERT_EQ(j.size(), c.judgments.size() + 1);
  EXPECT_EQ(j[0].size(), 12u);
  EXPECT_EQ(j[0][9], "index_if_fixed_deg");
  for (std::size_t i = 0; i < c.judgments.size(); ++i) {
    const JudgmentRow& row = c.judgments[i];
    const auto& f = j[i + 1];
    ASSERT_EQ(f.size(), 12u);
    EXPECT_EQ(f[1], row.a);
    EXPECT_EQ(f[2], row.b);
    expectField(f[3], row.stated, "stated");
    expectField(f[5], row.implied, "implied");
    expectField(f[7], row.leverage, "leverage");
    expectField(f[9], row.index_if_fixed_deg, "theta");
    EXPECT_EQ(f[10], row.unchecked ? "true" : "false");
    EXPECT_EQ(f[11], "true");
  }

  const auto o = readCsv(order.str());
  ASSERT_EQ(o.size(), c.order.size() + 1);
  EXPECT_EQ(o[0].size(), 14u);
  for (std::size_t i = 0; i < c.order.size(); ++i) {
    const OrderRow& row = c.order[i];
    const auto& f = o[i + 1];
    ASSERT_EQ(f.size(), 14u);
    EXPECT_EQ(f[1], row.upper);
    EXPECT_EQ(f[2], row.lower);
    expectField(f[4], row.z, "z");
    // Dereferenced without a check: the two cycles of this project leave a spread to estimate, so
    // each neighbouring pair is either tied or not.
    EXPECT_EQ(f[7], *row.tied ? "true" : "false");
    EXPECT_EQ(f[8], row.swap->a);
    expectField(f[11], row.swap->to, "to");
  }

  // The row added above comes last in this table, and its null byte, comma, quotes and line break
  // must all come back inside their own fields.
  const auto a = readCsv(ask.str());
  ASSERT_EQ(a.size(), e.ask.size() + 1);
  EXPECT_EQ(a[0], (std::vector<std::string>{"a", "b", "reason"}));
  for (std::size_t k = 0; k < e.ask.size(); ++k) {
    EXPECT_EQ(a[k + 1], (std::vector<std::string>{e.ask[k].a, e.ask[k].b, e.ask[k].reason}));
  }
}

// Names a spreadsheet would run as formulas come back with an apostrophe in
// front; the numbers beside them are untouched.
TEST(ExplainCsv, FormulaLikeNamesReadBackGuarded) {
  // The names are replaced in the finished explanation, not in the project text, so the numbers
  // beside them are those of the fit and can still be compared.
  Explanation e = explainText(oddProject());
  ComponentExplanation& c = e.components.front();
  ASSERT_GE(c.ranking.size(), 3u);
  c.ranking[0].name = "=1+1";
  c.ranking[1].name = "+HYPERLINK(\"x\")";
  // A plain negative number is not a formula and stays as it is, whereas "-1+2" in the ask table
  // starts with the same sign and is guarded.
  c.ranking[2].name = "-3";
  ASSERT_FALSE(c.judgments.empty());
  c.judgments[0].a = "@SUM(1)";
  c.judgments[0].b = "\tcmd";
  // Replaces all suggestions with a single row, which is then row 1 of the table. The reason
  // column is guarded just like the names.
  e.ask = {{"-1+2", "\rcr", "=reason"}};
  std::ostringstream ranking, judgments, ask;
  writeRankingCsv(ranking, e);
  writeJudgmentsCsv(judgments, e);
  writeAskCsv(ask, e);

  const auto r = readCsv(ranking.str());
  ASSERT_EQ(r.size(), c.ranking.size() + 1 + e.uncompared.size());
  EXPECT_EQ(r[1][2], "'=1+1");
  EXPECT_EQ(r[2][2], "'+HYPERLINK(\"x\")");
  EXPECT_EQ(r[3][2], "-3");
  // Also shows that a minus sign in front of a number is not guarded: with an apostrophe before
  // it, strtod would read the field as 0.
  for (std::size_t i = 0; i < 3; ++i) {
    expectField(r[i + 1][3], c.ranking[i].weight, "weight");
    expectField(r[i + 1][4], c.ranking[i].potential, "potential");
  }
  const auto j = readCsv(judgments.str());
  ASSERT_EQ(j[1].size(), 12u);
  EXPECT_EQ(j[1][1], "'@SUM(1)");
  EXPECT_EQ(j[1][2], "'\tcmd");
  expectField(j[1][3], c.judgments[0].stated, "stated");
  expectField(j[1][6], c.judgments[0].residual_log2, "residual");
  EXPECT_EQ(readCsv(ask.str())[1], (std::vector<std::string>{"'-1+2", "'\rcr", "'=reason"}));
}

TEST(ExplainText, ListsStopAtTop) {
  // A chain of 30 alternatives: 29 unchecked judgments and 29 neighbours.
  std::string text = "#!\ninterface: {choice};\nname: {Chain};\nvertices: {";
  // Puts a comma before each name but the first, giving v0,v1 and so on up to v29.
  for (int i = 0; i < 30; ++i) text += (i ? ",v" : "v") + std::to_string(i);
  text += "};\n";
  for (int i = 0; i + 1 < 30; ++i)
    text += "ratio: {v" + std::to_string(i) + ":v" + std::to_string(i + 1) + " = 3:2};\n";
  // Each alternative is preferred 3:2 to the next, so the ranking follows the numbering and v2
  // must stand third.
  const Explanation e = explainText(text);
  std::ostringstream out;
  // With a limit of 3, the ranking of 30 leaves 27 entries unshown, and a list of 29 leaves 26.
  // Both remainders are looked for below.
  writeTextReport(out, e, 3);
  const std::string report = out.str();
  EXPECT_NE(report.find("Comp_1: 30 alternatives, 29 judgments, 0 independent cycles\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("    3. v2 "), std::string::npos) << report;
  EXPECT_EQ(report.find("    4. v3 "), std::string::npos) << report;
  EXPECT_NE(report.find("    ... and 27 more"), std::string::npos) << report;
  EXPECT_NE(report.find("    ... and 26 more"), std::string::npos) << report;
  // Without cycles every neighbour pair is a suggestion; three are shown.
  EXPECT_NE(report.find("  3. "), std::string::npos) << report;
  // Two blanks also match inside a deeper indent, so this rules out a fourth entry in the ranking
  // as well as among the suggestions.
  EXPECT_EQ(report.find("  4. "), std::string::npos) << report;
}

}  // namespace
