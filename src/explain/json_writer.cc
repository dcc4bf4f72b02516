// JSON output of the explanations, row by row through nlohmann/json.
#include "explain/json_writer.h"

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

namespace choice {

namespace {

using Json = nlohmann::ordered_json;

// JSON has no literal for NaN or infinity, so a value that is not finite is written as null; a
// reader must accept null wherever this is used.
Json number(double x) { return std::isfinite(x) ? Json(x) : Json(nullptr); }

// An interval is all or nothing: with bounds 0.5 and infinity the result is null, not [0.5,null],
// so a reader that finds an array can use both ends.
Json interval(double low, double high) {
  if (!std::isfinite(low) || !std::isfinite(high)) return Json(nullptr);
  return Json::array({low, high});
}

// Indent -1 keeps each value on one line, which the row-per-line layout relies on. The replace
// handler turns invalid UTF-8 in a name into U+FFFD; the library's default would throw and leave a
// half-written document in the stream.
std::string text(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// "key":value, the key quoted by the library too.
void member(std::ostream& out, const char* key, const Json& value) {
  // Writes no comma: the caller puts one between members.
  out << text(Json(key)) << ':' << text(value);
}

// The ordered Json type keeps keys in the order they are assigned, so the order of these lines is
// the order in the output.
Json rankingRow(const RankRow& row) {
  Json j;
  j["name"] = row.name;
  j["weight"] = number(row.weight);
  j["potential"] = number(row.potential);
  j["potential_ci95"] = interval(row.ci_low, row.ci_high);
  j["weight_ci95"] = interval(row.weight_ci_low, row.weight_ci_high);
  // Ranks count from 1; zero or less means no rank and becomes null.
  j["rank_best"] = row.rank_best > 0 ? Json(row.rank_best) : Json(nullptr);
  j["rank_worst"] = row.rank_worst > 0 ? Json(row.rank_worst) : Json(nullptr);
  return j;
}

Json judgmentRow(const JudgmentRow& row) {
  Json j;
  j["a"] = row.a;
  j["b"] = row.b;
  j["stated"] = number(row.stated);
  j["fitted"] = number(row.fitted);
  j["implied"] = number(row.implied);
  j["residual_log2"] = number(row.residual_log2);
  j["leverage"] = number(row.leverage);
  j["deleted_residual_log2"] = number(row.deleted_residual_log2);
  j["index_if_fixed_deg"] = number(row.index_if_fixed_deg);
  j["unchecked"] = row.unchecked;
  j["exact"] = row.exact;
  return j;
}

Json orderRow(const OrderRow& row) {
  Json j;
  j["upper"] = row.upper;
  j["lower"] = row.lower;
  j["ratio"] = number(row.ratio);
  j["z"] = number(row.z);
  j["ratio_ci95"] = interval(row.ci_low, row.ci_high);
  // Three outcomes: true, false, or null when the row holds no verdict, so null must not be read
  // as "not tied".
  j["tied"] = row.tied ? Json(*row.tied) : Json(nullptr);
  if (row.swap) {
    Json swap;
    swap["a"] = row.swap->a;
    swap["b"] = row.swap->b;
    swap["from"] = number(row.swap->from);
    swap["to"] = number(row.swap->to);
    j["swap"] = swap;
  } else {
    // The key stays present without a swap, so every order row has the same keys.
    j["swap"] = nullptr;
  }
  j["min_total_change_log2"] = number(row.min_total_change_log2);
  j["exact"] = row.exact;
  return j;
}

// Converts and writes one row at a time, so the list is never held as a single Json value. An
// empty list gives [], two rows give "[\n{…},\n{…}]".
template <typename Row, typename ToJson>
void rows(std::ostream& out, const char* key, const std::vector<Row>& list, ToJson toJson) {
  out << text(Json(key)) << ":[";
  for (std::size_t i = 0; i < list.size(); ++i) {
    out << (i == 0 ? "\n" : ",\n") << text(toJson(list[i]));
  }
  out << "]";
}

// Braces and commas are written by hand here, so a new member needs its own separator, and none
// may precede the closing brace.
void component(std::ostream& out, const ComponentExplanation& c) {
  out << '{';
  member(out, "component", c.component);
  out << ',';
  member(out, "alternative_count", c.alternative_count);
  out << ',';
  member(out, "judgment_count", c.judgment_count);
  out << ',';
  member(out, "cycles", c.cycles);
  out << ',';
  member(out, "index_deg", number(c.index_deg));
  out << ',';
  member(out, "quantile05_deg", number(c.quantile05_deg));
  out << ',';
  member(out, "quantile10_deg", number(c.quantile10_deg));
  out << ',';
  member(out, "sigma_log2", number(c.sigma_log2));
  out << ',';
  member(out, "lambda_max", number(c.lambda_max));
  out << ',';
  member(out, "saaty_cr", number(c.saaty_cr));
  out << ',';
  member(out, "gci", number(c.gci));
  out << ',';
  member(out, "gci_threshold", number(c.gci_threshold));
  out << ",\n";
  rows(out, "ranking", c.ranking, rankingRow);
  out << ",\n";
  rows(out, "judgments", c.judgments, judgmentRow);
  out << ",\n";
  rows(out, "order", c.order, orderRow);
  out << '}';
}

}  // namespace

void writeJson(std::ostream& out, const Explanation& explanation) {
  out << '{';
  member(out, "project", explanation.project);
  out << ',';
  member(out, "flownorm_scale", number(explanation.flownorm_scale));
  out << ",\n" << text(Json("components")) << ":[";
  for (std::size_t i = 0; i < explanation.components.size(); ++i) {
    out << (i == 0 ? "\n" : ",\n");
    component(out, explanation.components[i]);
  }
  out << "],\n";
  member(out, "uncompared", Json(explanation.uncompared));
  out << ",\n";
  rows(out, "ask", explanation.ask, [](const AskRow& row) {
    Json j;
    j["a"] = row.a;
    j["b"] = row.b;
    j["reason"] = row.reason;
    return j;
  });
  out << "}\n";
}

}  // namespace choice
