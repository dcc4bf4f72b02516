// Text, JSON and CSV output of the ratings.
#include "rate/rating_output.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include <nlohmann/json.hpp>

#include "base/csv_cell.h"
#include "rate/rate_error.h"
#include "report/number_text.h"

namespace choice {

namespace {

using Json = nlohmann::ordered_json;

// One logit is about 173.72 points, so with the default offset a score of 0.5 prints as 1086.9 and
// a score of 0 as 1000.0.
constexpr double kBoardFactor = 400.0 / 2.302585092994045684;  // 400 / ln 10
constexpr double kBoardOffset = 1000.0;

// JSON has no literal for NaN or infinity, so both become null; finite values pass unrounded.
Json jsonNumber(double x) { return std::isfinite(x) ? Json(x) : Json(nullptr); }

// Only NaN turns into "n/a"; an infinity prints as the C library writes it. snprintf stops at the
// buffer's end, so a text longer than 63 characters would be cut, not overrun.
std::string fixed(double x, int decimals) {
  if (std::isnan(x)) return "n/a";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, x);
  return buffer;
}

// Whole counts as they are, weighted ones with six significant digits.
std::string count(double x) {
  char buffer[64];
  // 12 prints as "12", 2.5 as "2.5" and 0.1234567 as "0.123457". The bound keeps "%.0f" to doubles
  // that hold whole numbers exactly; from 1e15 on, and for NaN, which fails the comparison, "%.6g"
  // takes over.
  if (x == std::floor(x) && std::abs(x) < 1e15)
    std::snprintf(buffer, sizeof buffer, "%.0f", x);
  else
    std::snprintf(buffer, sizeof buffer, "%.6g", x);
  return buffer;
}

// component is the position in RatingResult::components, by which scale.offset is indexed, not the
// label ComponentRatings::component that the outputs print.
double rated(const RatingScale& scale, std::size_t component, double score) {
  return scale.offset[component] + scale.factor * score;
}

// Finds the component's number in the graph through its first player, so the player list must not
// be empty. Testing c.a alone adds each contest once and relies on both of its players lying in
// the same component. The total is a sum of weights and need not be whole.
double componentContests(const RatingModel& model, const ComponentRatings& component) {
  double total = 0;
  const int k = model.graph.components.component[component.players.front().player];
  for (const Contest& c : model.set.contests)
    if (model.graph.components.component[c.a] == k) total += c.count;
  return total;
}

// Columns of text on a terminal: one per UTF-8 character, counted as the
// bytes that do not continue a character ("M\xC3\xB4n" is 3).
std::size_t columns(const std::string& text) {
  // Continuation bytes have the form 10xxxxxx, and the comparison adds 1 for each other byte. Wide
  // characters and combining marks also count as one column each, so names with them can shift the
  // table.
  std::size_t n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

// Needs at least one row, no row longer than the first, and an entry in left for each column.
// Widths are taken over all rows before anything is written, since the last row may hold the
// widest cell.
void printTable(std::ostream& out, const std::vector<std::vector<std::string>>& rows,
                const std::vector<bool>& left) {
  std::vector<std::size_t> width(rows.front().size(), 0);
  for (const auto& row : rows)
    for (std::size_t j = 0; j < row.size(); ++j) width[j] = std::max(width[j], columns(row[j]));
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t j = 0; j < row.size(); ++j) {
      if (j > 0) line += "  ";
      // width[j] is the maximum over this column, so the unsigned subtraction cannot wrap.
      const std::string pad(width[j] - columns(row[j]), ' ');
      // A left-aligned cell in the last column gets no padding, which keeps trailing spaces off
      // the line.
      line += left[j] ? row[j] + (j + 1 < row.size() ? pad : "") : pad + row[j];
    }
    out << line << "\n";
  }
}

}  // namespace

// Starts with the same offset for every component and for the lone players, then moves offsets
// only if an anchor is given. The factor is never touched by the anchor, so differences in rating
// within a component stay as they were.
RatingScale ratingScale(const RatingModel& model, const RatingResult& result,
                        const ScaleOptions& options) {
  RatingScale scale;
  scale.factor = options.logit ? 1.0 : kBoardFactor;
  const double base = options.logit ? 0.0 : kBoardOffset;
  scale.offset.assign(result.components.size(), base);
  scale.lone_offset = base;
  if (!options.anchor) return scale;
  const auto& [name, wanted] = *options.anchor;
  // Names are matched exactly, and the first match wins.
  const auto it = std::find(model.set.names.begin(), model.set.names.end(), name);
  if (it == model.set.names.end()) throw RateError("--anchor: no player is named '" + name + "'");
  const int player = static_cast<int>(it - model.set.names.begin());
  // Solves wanted = offset + factor * score for the offset. Anchoring a score of 0.5 at 1500 on
  // the board scale gives 1500 - 86.9 = 1413.1, and every other rating on that offset moves along
  // by 413.1.
  const double offset = wanted - scale.factor * model.fit.score(player);
  // The lone players' offset has to move too, or their ratings would stay on the old scale while
  // all the others shifted.
  if (model.options.fit.prior > 0) {
    std::fill(scale.offset.begin(), scale.offset.end(), offset);
    scale.lone_offset = offset;
    return scale;
  }
  for (std::size_t k = 0; k < result.components.size(); ++k)
    for (const PlayerRating& row : result.components[k].players)
      if (row.player == player) scale.offset[k] = offset;
  // Without this check an anchor on a player listed only as lone would match no row above and
  // leave the scale unchanged without a word.
  if (std::find(result.lone.begin(), result.lone.end(), player) != result.lone.end())
    throw RateError("--anchor: " + name + " is in no contest, so without a prior it has no rating");
  return scale;
}

void printRatingReport(std::ostream& out, const RatingModel& model, const RatingResult& result,
                       const RatingScale& scale, const ReportOptions& options) {
  const ContestSet& set = model.set;
  const BradleyTerryFit& fit = result.fit;
  // The logit scale has a factor of exactly 1, which is how it is told apart here: points get one
  // decimal, logits four.
  const int decimals = scale.factor > 1.0 ? 1 : 4;
  double contests = 0;
  for (const Contest& c : set.contests) contests += c.count;
  out << "Ratings of " << set.playerCount() << " players from " << count(contests)
      << " contests (Bradley-Terry, prior " << count(model.options.fit.prior)
      << (fit.has_eta ? ", home advantage" : "") << ")\n";

  for (std::size_t k = 0; k < result.components.size(); ++k) {
    const ComponentRatings& component = result.components[k];
    out << "\nComponent " << component.component << ": " << component.players.size() << " players, "
        << count(componentContests(model, component))
        << (componentContests(model, component) == 1 ? " contest" : " contests")
        << (component.sketched ? " (intervals from a sketch)" : "") << "\n";
    std::vector<std::vector<std::string>> rows = {
        {"rank", "name", "rating", "95% interval", "ranks", "contests", "wins", "draws", "losses"}};
    // A top of zero or less shows the whole component, and a top above its size is cut to the
    // size.
    const std::size_t shown = options.top > 0
                                  ? std::min<std::size_t>(options.top, component.players.size())
                                  : component.players.size();
    for (std::size_t r = 0; r < shown; ++r) {
      const PlayerRating& p = component.players[r];
      // A NaN standard error marks a fit without intervals; the interval and rank range cells then
      // stay empty while the rest of the row prints.
      const bool intervals = !std::isnan(p.se);
      rows.push_back(
          {std::to_string(p.rank), p.name, fixed(rated(scale, k, p.score), decimals),
           intervals ? fixed(rated(scale, k, p.ci_low), decimals) + " to " +
                           fixed(rated(scale, k, p.ci_high), decimals)
                     : "",
           intervals ? std::to_string(p.rank_best) + "-" + std::to_string(p.rank_worst) : "",
           count(p.contests), count(p.wins), count(p.draws), count(p.losses)});
    }
    printTable(out, rows, {false, true, false, true, true, false, false, false, false});
    if (shown < component.players.size())
      out << "(and "
          << countText(static_cast<long long>(component.players.size() - shown), "more player",
                       "more players")
          << ")\n";
    std::size_t groups = 0;
    std::string tied;
    // The groups among the rows shown, cut where the rows end.
    std::vector<std::size_t> rank(set.names.size(), 0);
    // Indexed by player, not by row, because tied_groups holds player indices.
    for (const PlayerRating& p : component.players) rank[p.player] = p.rank;
    for (const std::vector<int>& group : component.tied_groups) {
      // Counts the leading members whose rank is within the rows shown and stops at the first
      // beyond them, so it relies on groups being in rank order. With 3 rows shown, a group ranked
      // 2, 3, 4 gives within = 2 and prints as "B = C = ...".
      std::size_t within = 0;
      while (within < group.size() && rank[group[within]] <= shown) ++within;
      // A single visible member has no visible neighbour to be tied with, so the group is left
      // out.
      if (within < 2) continue;
      // The post-increment makes the first printed group go without a separator; skipped groups do
      // not count.
      tied += groups++ == 0 ? "" : "; ";
      for (std::size_t j = 0; j < within; ++j) tied += (j > 0 ? " = " : "") + set.names[group[j]];
      if (within < group.size()) tied += " = ...";
    }
    if (!tied.empty()) out << "Tied neighbours: " << tied << "\n";
  }
  if (!result.lone.empty()) {
    out << "\nIn no contest:";
    for (int i : result.lone) out << " " << set.names[i];
    out << "\n";
  }

  out << "\nFit: Bradley-Terry, " << fit.steps << " Newton steps, log-likelihood "
      << fixed(fit.log_likelihood, 6) << "\n";
  if (fit.has_eta) {
    // The points are always on the board factor, even when the ratings print as logits: an eta of
    // 0.2 reads as 34.7 rating points.
    out << "Home advantage: eta = " << fixed(fit.eta, 4) << " logits ("
        << fixed(fit.eta * kBoardFactor, 1) << " rating points)";
    if (!std::isnan(result.eta_se))
      out << ", 95% interval " << fixed(fit.eta - 1.96 * result.eta_se, 4) << " to "
          << fixed(fit.eta + 1.96 * result.eta_se, 4);
    out << "\n";
  }
  out << "Fitted probabilities: log loss " << fixed(result.log_loss, 4) << ", Brier score "
      << fixed(result.brier, 4) << " per contest\n";
  // The calibration line: the ten-point range of favourites' probabilities
  // that holds the most contests.
  int best = -1;
  double most = 0;
  // Joins neighbouring bins 2k and 2k + 1 into one range, so calibration must hold at least ten
  // bins; k = 1 is reported as 60 to 70%. The strict comparison keeps the lower range on a tie,
  // and with no contests best stays -1 and the line is dropped.
  for (int k = 0; k < 5; ++k) {
    const double w = result.calibration[2 * k].contests + result.calibration[2 * k + 1].contests;
    if (w > most) {
      most = w;
      best = k;
    }
  }
  if (best >= 0) {
    const CalibrationBin& x = result.calibration[2 * best];
    const CalibrationBin& y = result.calibration[2 * best + 1];
    // Turns each bin's share back into wins before dividing, so the larger bin weighs more: 30
    // contests at 0.6 and 10 at 0.8 give (18 + 8) / 40 = 65%. An empty bin's NaN must count as 0,
    // or it would spoil the sum.
    const double won = ((std::isnan(x.observed) ? 0 : x.observed * x.contests) +
                        (std::isnan(y.observed) ? 0 : y.observed * y.contests)) /
                       most;
    out << "Calibration: favourites by " << 50 + 10 * best << "\u2013" << 60 + 10 * best << "% won "
        << fixed(100 * won, 0) << "% (" << count(most) << (most == 1 ? " contest" : " contests")
        << " by weight)\n";
  }
  if (!result.ask.empty()) {
    out << "Next contests:";
    // Without a positive top this list stops at ten, unlike the player tables: of 14 pairs ten are
    // printed, then "; and 4 more".
    const std::size_t shown = options.top > 0
                                  ? std::min<std::size_t>(options.top, result.ask.size())
                                  : std::min<std::size_t>(10, result.ask.size());
    for (std::size_t j = 0; j < shown; ++j)
      out << (j > 0 ? ";" : "") << " " << result.ask[j].a << " vs " << result.ask[j].b << " ("
          << result.ask[j].reason << ")";
    if (shown < result.ask.size()) out << "; and " << result.ask.size() - shown << " more";
    out << "\n";
  }
}

// Json is the ordered variant, so keys appear in the order they are set here. Every player is
// written whatever the report's top, with rating and ci95 on the chosen scale and score and se in
// logits.
std::string ratingJson(const RatingModel& model, const RatingResult& result,
                       const RatingScale& scale) {
  const ContestSet& set = model.set;
  Json doc;
  doc["model"] = "bt";
  doc["prior"] = model.options.fit.prior;
  if (result.fit.has_eta)
    doc["home_advantage"] = {{"eta", result.fit.eta}, {"se", jsonNumber(result.eta_se)}};
  else
    doc["home_advantage"] = nullptr;
  doc["log_likelihood"] = result.fit.log_likelihood;
  doc["steps"] = result.fit.steps;
  doc["log_loss"] = jsonNumber(result.log_loss);
  doc["brier"] = jsonNumber(result.brier);
  Json components = Json::array();
  for (std::size_t k = 0; k < result.components.size(); ++k) {
    const ComponentRatings& component = result.components[k];
    Json players = Json::array();
    for (const PlayerRating& p : component.players) {
      const bool intervals = !std::isnan(p.se);
      players.push_back(
          {{"name", p.name},
           {"rank", p.rank},
           {"rating", rated(scale, k, p.score)},
           {"score", p.score},
           {"se", jsonNumber(p.se)},
           {"ci95", intervals ? Json::array({rated(scale, k, p.ci_low), rated(scale, k, p.ci_high)})
                              : Json(nullptr)},
           {"rank_best", intervals ? Json(p.rank_best) : Json(nullptr)},
           {"rank_worst", intervals ? Json(p.rank_worst) : Json(nullptr)},
           {"contests", p.contests},
           {"wins", p.wins},
           {"draws", p.draws},
           {"losses", p.losses}});
    }
    Json pairs = Json::array();
    // upper and lower are player indices, resolved to names here. A NaN z means there was no test,
    // so tied becomes null rather than a misleading false.
    for (const NeighbourPair& pair : component.pairs)
      pairs.push_back({{"upper", set.names[pair.upper]},
                       {"lower", set.names[pair.lower]},
                       {"p_upper_wins", pair.p_upper_wins},
                       {"z", jsonNumber(pair.z)},
                       {"tied", std::isnan(pair.z) ? Json(nullptr) : Json(pair.tied)}});
    components.push_back(
        {{"component", component.component}, {"players", players}, {"pairs", pairs}});
  }
  doc["components"] = components;
  Json calibration = Json::array();
  for (const CalibrationBin& bin : result.calibration)
    calibration.push_back({{"bin_low", bin.low},
                           {"bin_high", bin.high},
                           {"contests", bin.contests},
                           {"predicted", jsonNumber(bin.predicted)},
                           {"observed", jsonNumber(bin.observed)}});
  doc["calibration"] = calibration;
  Json ask = Json::array();
  for (const AskRow& row : result.ask)
    ask.push_back({{"a", row.a}, {"b", row.b}, {"reason", row.reason}});
  doc["ask"] = ask;
  // The replace handler writes invalid UTF-8 in a name as the replacement character; the default
  // handler would throw and lose the whole document.
  return doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

std::string ratingsCsv(const RatingResult& result, const RatingScale& scale) {
  std::ostringstream out;
  out << "component,rank,name,rating,score,se,ci_low,ci_high,rank_best,rank_worst,contests,wins,"
         "draws,losses\n";
  for (std::size_t k = 0; k < result.components.size(); ++k) {
    const ComponentRatings& component = result.components[k];
    for (const PlayerRating& p : component.players) {
      // The rank range has no missing value checked of its own, so se decides for it as for the
      // interval; the commas are written either way to keep the columns in place.
      const bool intervals = !std::isnan(p.se);
      out << component.component << "," << p.rank << "," << csvTextCell(p.name) << ","
          << shortestFiniteNumber(rated(scale, k, p.score)) << "," << shortestFiniteNumber(p.score)
          << "," << shortestFiniteNumber(p.se) << ","
          << (intervals ? shortestFiniteNumber(rated(scale, k, p.ci_low)) : "") << ","
          << (intervals ? shortestFiniteNumber(rated(scale, k, p.ci_high)) : "") << ","
          << (intervals ? std::to_string(p.rank_best) : "") << ","
          << (intervals ? std::to_string(p.rank_worst) : "") << ","
          << shortestFiniteNumber(p.contests) << "," << shortestFiniteNumber(p.wins) << ","
          << shortestFiniteNumber(p.draws) << "," << shortestFiniteNumber(p.losses) << "\n";
    }
  }
  return out.str();
}

// An empty tied field means that z does not exist, which a reader must keep apart from "false".
std::string pairsCsv(const RatingModel& model, const RatingResult& result) {
  std::ostringstream out;
  out << "component,upper,lower,p_upper_wins,z,tied\n";
  for (const ComponentRatings& component : result.components)
    for (const NeighbourPair& pair : component.pairs)
      out << component.component << "," << csvTextCell(model.set.names[pair.upper]) << ","
          << csvTextCell(model.set.names[pair.lower]) << ","
          << shortestFiniteNumber(pair.p_upper_wins) << "," << shortestFiniteNumber(pair.z) << ","
          << (std::isnan(pair.z) ? ""
              : pair.tied        ? "true"
                                 : "false")
          << "\n";
  return out.str();
}

std::string calibrationCsv(const RatingResult& result) {
  std::ostringstream out;
  out << "bin_low,bin_high,contests,predicted,observed\n";
  for (const CalibrationBin& bin : result.calibration)
    out << shortestFiniteNumber(bin.low) << "," << shortestFiniteNumber(bin.high) << ","
        << shortestFiniteNumber(bin.contests) << "," << shortestFiniteNumber(bin.predicted) << ","
        << shortestFiniteNumber(bin.observed) << "\n";
  return out.str();
}

// Names pass through csvTextCell but reason is written as it is, so reason texts must stay free of
// commas, quotes and line breaks.
std::string askCsv(const RatingResult& result) {
  std::ostringstream out;
  out << "a,b,reason\n";
  for (const AskRow& row : result.ask)
    out << csvTextCell(row.a) << "," << csvTextCell(row.b) << "," << row.reason << "\n";
  return out.str();
}

std::string predictionLine(const std::string& a, const std::string& b, const WinProbability& p) {
  char buffer[160];
  if (std::isnan(p.low))  // without intervals
    std::snprintf(buffer, sizeof buffer, "%.6g", p.p);
  else
    std::snprintf(buffer, sizeof buffer, "%.6g [%.6g, %.6g]", p.p, p.low, p.high);
  return "P(" + a + " beats " + b + ") = " + buffer;
}

}  // namespace choice
