// The frame, tables and pictures of choice-rate's page, and the
// probabilities its code looks up.
#include "rate/rate_page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "explain/graph_layout.h"
#include "explain/html_escape.h"
#include "explain/page.h"
#include "explain/page_scripts.h"
#include "explain/utf8.h"
#include "report/number_text.h"

namespace choice {

namespace {

using Json = nlohmann::json;

// JSON has no infinities or NaN, so such values become null.
Json number(double x) { return std::isfinite(x) ? Json(x) : Json(); }

// Infinite values too are "n/a" on the page.
std::string num(double x, int digits = 4) {
  return std::isfinite(x) ? significantText(x, digits) : std::string("n/a");
}

// SVG coordinates and lengths, to one decimal. A value that is not finite becomes 0.0, so that the
// attribute still holds a number.
std::string px(double x) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.1f", std::isfinite(x) ? x : 0.0);
  return buffer;
}

// A probability's cell colour: white at 1/2, towards blue above and red
// below (told apart without telling red from green).
std::string probabilityFill(double p) {
  // t runs from -1 at p = 0 to 1 at p = 1 and sets how far the colour moves from white. p = 0.75
  // gives t = 0.5 and rgb(179,212,231); p = 0 gives the full red, rgb(239,138,98). A p that is not
  // finite is left white.
  const double t = std::isfinite(p) ? std::clamp(2.0 * (p - 0.5), -1.0, 1.0) : 0.0;
  const int r = t >= 0 ? static_cast<int>(std::lround(255 - t * (255 - 0x67)))
                       : static_cast<int>(std::lround(255 - -t * (255 - 0xef)));
  const int g = t >= 0 ? static_cast<int>(std::lround(255 - t * (255 - 0xa9)))
                       : static_cast<int>(std::lround(255 - -t * (255 - 0x8a)));
  const int b = t >= 0 ? static_cast<int>(std::lround(255 - t * (255 - 0xcf)))
                       : static_cast<int>(std::lround(255 - -t * (255 - 0x62)));
  return "rgb(" + std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b) + ")";
}

// Writes one table per component, for the first ten at most, with the scores turned into ratings
// by the component's own offset and the common factor. Components and players beyond the limits
// are only counted in a note.
void ratingsTables(std::ostream& out, const RatingResult& result, const RatingScale& scale) {
  for (std::size_t k = 0; k < result.components.size() && k < 10; ++k) {
    const ComponentRatings& c = result.components[k];
    // A component without an offset of its own uses 0, so its ratings are just factor times score.
    const double offset = k < scale.offset.size() ? scale.offset[k] : 0.0;
    out << "<h3>Component " << c.component << ": " << c.players.size() << " players</h3>\n"
        << "<div class=\"scroll\"><table class=\"alternatives sort\"><thead><tr><th>rank</th>"
           "<th>player</th><th>rating</th><th>95% interval</th><th>rank range</th>"
           "<th>contests</th><th>wins</th><th>draws</th><th>losses</th></tr></thead><tbody>\n";
    // The same limit decides below whether the note on further players is written and how many it
    // names.
    const std::size_t rows = std::min<std::size_t>(c.players.size(), kRatePageRows);
    for (std::size_t i = 0; i < rows; ++i) {
      const PlayerRating& p = c.players[i];
      const double rating = offset + scale.factor * p.score;
      // The data-sort attributes carry the rank and the ratings at 17 digits while the cells show
      // 5, so players whose ratings look equal once rounded can still be told apart by a sort. The
      // interval's key is its lower end, and the rank range's key is its best rank.
      out << "<tr data-player=\"" << escapeHtml(p.name) << "\"><td data-sort=\"" << p.rank << "\">"
          << p.rank << "</td><td>" << escapeHtml(p.name) << "</td><td data-sort=\""
          << num(rating, 17) << "\">" << num(rating, 5) << "</td><td data-sort=\""
          << num(offset + scale.factor * p.ci_low, 17) << "\">"
          << num(offset + scale.factor * p.ci_low, 5) << " &#8211; "
          << num(offset + scale.factor * p.ci_high, 5) << "</td><td data-sort=\"" << p.rank_best
          << "\">";
      // A rank_best of 0 leaves the cell empty; equal best and worst ranks are written as one
      // number instead of a range.
      if (p.rank_best > 0)
        out << (p.rank_best == p.rank_worst
                    ? std::to_string(p.rank_best)
                    : std::to_string(p.rank_best) + "&#8211;" + std::to_string(p.rank_worst));
      out << "</td><td>" << num(p.contests, 6) << "</td><td>" << num(p.wins, 6) << "</td><td>"
          << num(p.draws, 6) << "</td><td>" << num(p.losses, 6) << "</td></tr>\n";
    }
    out << "</tbody></table></div>\n";
    if (c.players.size() > rows)
      out << "<p class=\"note\">&#8230; and " << c.players.size() - rows
          << " more players: every one is in the JSON and CSV output.</p>\n";
  }
  if (result.components.size() > 10)
    out << "<p class=\"note\">&#8230; and " << result.components.size() - 10
        << " more components in the JSON and CSV output.</p>\n";
}

// The favourites' predicted probability per bin against how often they won.
void calibrationChart(std::ostream& out, const RatingResult& result) {
  constexpr double kW = 420, kH = 320, kL = 50, kB = 40, kT = 12, kR = 12;
  // Both axes cover 0.5 to 1, since a favourite's predicted probability is at least one half. xOf
  // maps 0.5 to 50 and 1 to 408; yOf maps 0.5 to 280 and 1 to 12, because y grows downwards in
  // SVG.
  auto xOf = [&](double p) { return kL + (kW - kL - kR) * (p - 0.5) / 0.5; };
  auto yOf = [&](double p) { return kT + (kH - kT - kB) * (1.0 - (p - 0.5) / 0.5); };
  double most = 0.0;
  for (const CalibrationBin& bin : result.calibration) most = std::max(most, bin.contests);
  out << "<div class=\"figure\"><svg class=\"calibration\" viewBox=\"0 0 " << kW << ' ' << kH
      << "\" style=\"max-width:" << kW
      << "px\" role=\"img\" aria-label=\"Calibration\" "
         "xmlns=\"http://www.w3.org/2000/svg\"><g class=\"axis\">";
  // Six grid lines per axis, at 0.5, 0.6 and so on to 1.0.
  for (int k = 0; k <= 5; ++k) {
    const double p = 0.5 + 0.1 * k;
    out << "<line class=\"grid\" x1=\"" << px(xOf(p)) << "\" y1=\"" << kT << "\" x2=\""
        << px(xOf(p)) << "\" y2=\"" << kH - kB << "\"/><text x=\"" << px(xOf(p)) << "\" y=\""
        << kH - kB + 14 << "\" text-anchor=\"middle\">" << num(p, 2) << "</text>"
        << "<line class=\"grid\" x1=\"" << kL << "\" y1=\"" << px(yOf(p)) << "\" x2=\"" << kW - kR
        << "\" y2=\"" << px(yOf(p)) << "\"/><text x=\"" << kL - 6 << "\" y=\"" << px(yOf(p) + 4)
        << "\" text-anchor=\"end\">" << num(p, 2) << "</text>";
  }
  out << "<text x=\"" << px(xOf(0.75)) << "\" y=\"" << kH - 6
      << "\" text-anchor=\"middle\">predicted for the favourite</text></g>"
      << "<line x1=\"" << px(xOf(0.5)) << "\" y1=\"" << px(yOf(0.5)) << "\" x2=\"" << px(xOf(1.0))
      << "\" y2=\"" << px(yOf(1.0)) << "\" stroke=\"#a3a3a3\" stroke-dasharray=\"4 3\"/>";
  for (const CalibrationBin& bin : result.calibration) {
    // Bins without contests or without a finite observed share get no dot. The test also protects
    // the next line: once a bin with contests gets here, most is above zero.
    if (!(bin.contests > 0.0) || !std::isfinite(bin.observed)) continue;
    // The square root makes the dot's area, rather than its radius, follow the contests. The
    // radius runs from just above 3 to 12: a bin with a quarter of the fullest bin's contests gets
    // 3 + 9 * 0.5 = 7.5.
    const double r = 3.0 + 9.0 * std::sqrt(bin.contests / most);
    out << "<circle cx=\"" << px(xOf(bin.predicted)) << "\" cy=\""
        << px(yOf(std::max(0.5, bin.observed))) << "\" r=\"" << px(r)
        << "\" fill=\"#52677f\" fill-opacity=\"0.75\"><title>" << num(bin.low, 2) << "&#8211;"
        << num(bin.high, 2) << ": predicted " << num(bin.predicted, 3) << ", won "
        << num(bin.observed, 3) << " of " << num(bin.contests, 6) << " contests</title></circle>";
  }
  out << "</svg></div>\n<p class=\"note\">Each dot is a bin of favourites by their predicted "
         "probability; on the dashed line they won as often as predicted. Larger dots hold more "
         "contests.</p>\n";
}

// The contests among the top players of the largest component.
void contestGraph(std::ostream& out, const RatingModel& model, const RatingResult& result,
                  const RatingScale& scale) {
  if (result.components.empty()) return;
  const ComponentRatings& c = result.components[0];
  const std::size_t n = std::min<std::size_t>(c.players.size(), kRatePageGraphPlayers);
  // Maps a player's number to its place in the drawn list. From here on edges, boxes and layout
  // coordinates use places from 0 to n - 1, not player numbers.
  std::map<int, int> position;
  for (std::size_t i = 0; i < n; ++i) position[c.players[i].player] = static_cast<int>(i);
  std::map<std::pair<int, int>, double> counts;
  for (const Contest& contest : model.set.contests) {
    const auto a = position.find(contest.a);
    const auto b = position.find(contest.b);
    // Drops contests with a side that is not drawn, and contests of a player against itself, which
    // would be an edge from a node to itself.
    if (a == position.end() || b == position.end() || a->second == b->second) continue;
    // The lower place comes first in the key, so contests of a pair add up to one edge whichever
    // side was a. The sum takes the contests in the row, without their weight.
    counts[{std::min(a->second, b->second), std::max(a->second, b->second)}] += contest.count;
  }
  std::vector<std::pair<int, int>> edges;
  double most = 0.0;
  for (const auto& [ends, count] : counts) {
    edges.push_back(ends);
    // The count of the busiest pair sets the scale of the line widths below.
    most = std::max(most, count);
  }
  std::vector<std::pair<double, double>> boxes;
  for (std::size_t i = 0; i < n; ++i) {
    std::size_t chars = 0;
    // Counts characters, not bytes: in UTF-8 the continuation bytes have the form 10xxxxxx and are
    // passed over. An accented letter of two bytes thus widens the box by one character.
    for (const char ch : repairUtf8(c.players[i].name))
      if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++chars;
    // The cap of 19 is the longest label drawn below, 18 characters and an ellipsis, which makes
    // the widest box 14 + 7.2 * 19 = 150.8. The two limits must change together, or long names no
    // longer fit their boxes.
    boxes.push_back({14 + 7.2 * static_cast<double>(std::min<std::size_t>(chars, 19)), 22});
  }
  const GraphLayout layout = layoutGraph(static_cast<int>(n), edges, boxes);
  // Nothing of the figure has been written yet, so a failed layout leaves just the note and no
  // open tags.
  if (!layout.ok) {
    out << "<p class=\"note\">The graph could not be laid out.</p>\n";
    return;
  }
  const double top = c.players.front().score;
  // The shading spans the drawn players alone: the last one drawn is the pale end, even when the
  // component goes on below it.
  const double bottom = c.players[n - 1].score;
  constexpr double kMargin = 8;
  out << "<div class=\"figure\"><svg class=\"graph\" viewBox=\"0 0 "
      << px(layout.width + 2 * kMargin) << ' ' << px(layout.height + 2 * kMargin)
      << "\" style=\"max-width:" << px(layout.width + 2 * kMargin)
      << "px\" role=\"img\" aria-label=\"Contests among the top players\" "
         "xmlns=\"http://www.w3.org/2000/svg\">\n";
  // Edges are written before the nodes because SVG paints in document order, so the boxes cover
  // the line ends.
  for (const auto& [ends, count] : counts) {
    const auto [a, b] = ends;
    // The width grows with the count from just above 1 to 5 for the busiest pair. most cannot be
    // zero for a pair with a positive count.
    out << "<line class=\"edge r0\" x1=\"" << px(kMargin + layout.x[a]) << "\" y1=\""
        << px(kMargin + layout.y[a]) << "\" x2=\"" << px(kMargin + layout.x[b]) << "\" y2=\""
        << px(kMargin + layout.y[b]) << "\" stroke-width=\"" << px(1.0 + 4.0 * count / most)
        << "\"><title>" << escapeHtml(c.players[a].name) << " &#8211; "
        << escapeHtml(c.players[b].name) << ": " << num(count, 6) << " contests</title></line>\n";
  }
  for (std::size_t i = 0; i < n; ++i) {
    const PlayerRating& p = c.players[i];
    // When the top and bottom scores are equal the division would be 0 / 0, so the nodes all take
    // the full colour instead.
    const double share = top > bottom ? (p.score - bottom) / (top - bottom) : 1.0;
    // Blends from white at share 0 to the given channel value at share 1: mix(0x9f) at share 0.5
    // is 255 - 96 * 0.5 = 207.
    auto mix = [&](int end) { return static_cast<int>(std::lround(255 + (end - 255) * share)); };
    const double x = kMargin + layout.x[i];
    const double y = kMargin + layout.y[i];
    // The rectangle is drawn 4 smaller than the box given to the layout in both directions, which
    // keeps a small gap around the node.
    const double w = boxes[i].first - 4;
    const double h = boxes[i].second - 4;
    std::string label = repairUtf8(p.name);
    std::size_t chars = 0;
    // Looks for the byte where the 19th character starts and cuts there. Because continuation
    // bytes are skipped, the cut never splits a character; a name of 18 characters or fewer stays
    // whole.
    for (std::size_t at = 0; at < label.size(); ++at) {
      if ((static_cast<unsigned char>(label[at]) & 0xC0) == 0x80) continue;
      if (++chars > 18) {
        label = label.substr(0, at) + "\u2026";
        break;
      }
    }
    out << "<g class=\"node\"><title>" << p.rank << ". " << escapeHtml(p.name) << ", rating "
        << num(scale.offset.empty() ? p.score : scale.offset[0] + scale.factor * p.score, 5)
        << "</title><rect x=\"" << px(x - w / 2) << "\" y=\"" << px(y - h / 2) << "\" width=\""
        << px(w) << "\" height=\"" << px(h) << "\" rx=\"9\" style=\"fill:rgb(" << mix(0x9f) << ","
        << mix(0xb3) << "," << mix(0xc8) << ")\"/><text x=\"" << px(x) << "\" y=\"" << px(y + 4)
        << "\" text-anchor=\"middle\">" << escapeHtml(label) << "</text></g>\n";
  }
  out << "</svg></div>\n";
  if (c.players.size() > n)
    out << "<p class=\"note\">Drawn: the top " << n << " of the " << c.players.size()
        << " players of the largest component and the contests among them; nodes are darker for "
           "higher ratings.</p>\n";
}

}  // namespace

// Builds the page in two halves that share the same probabilities: a JSON block for the page's
// script and the HTML body with its tables and pictures. The probabilities are worked out first,
// since both the JSON and the table of the top 20 read them.
std::string ratePage(RatingModel& model, const RatingResult& result, const RatingScale& scale,
                     const std::vector<std::string>& files, const std::string& date) {
  // The players of the selects: the top of the largest component, with the
  // probability of every ordered pair (neutral, and with the first at home).
  std::vector<int> chosen;
  // Keeps the component's own order of players, so an index into chosen is also the position in
  // the selects' data and in the table.
  if (!result.components.empty())
    for (const PlayerRating& p : result.components[0].players)
      if (static_cast<int>(chosen.size()) < kRatePagePlayers) chosen.push_back(p.player);
  // A fitted home term decides everything about venues on the page: the second set of
  // probabilities, the line on the home term and the checkbox.
  const bool home = model.fit.has_eta;
  const std::size_t k = chosen.size();
  // Square tables stored row by row: the chance that chosen[i] beats chosen[j] is at i * k + j.
  // atHome stays empty without a home term. The work grows with the square of k, and doubles with
  // the home term.
  std::vector<WinProbability> neutral(k * k), atHome(home ? k * k : 0);
  Json players = Json::array(), pNeutral = Json::array(), pHome = Json::array();
  for (std::size_t i = 0; i < k; ++i) {
    players.push_back(repairUtf8(model.set.names[chosen[i]]));
    for (std::size_t j = 0; j < k; ++j) {
      if (i == j) {
        // The null on the diagonal keeps the flat JSON array in step with i * k + j; leaving it
        // out would shift the entries after it.
        pNeutral.push_back(Json());
        if (home) pHome.push_back(Json());
        continue;
      }
      neutral[i * k + j] = winProbability(model, chosen[i], chosen[j], false);
      const WinProbability& w = neutral[i * k + j];
      pNeutral.push_back(Json::array({number(w.p), number(w.low), number(w.high)}));
      if (home) {
        atHome[i * k + j] = winProbability(model, chosen[i], chosen[j], true);
        const WinProbability& h = atHome[i * k + j];
        pHome.push_back(Json::array({number(h.p), number(h.low), number(h.high)}));
      }
    }
  }
  // "home" is null without a home term, while its key stays in place.
  const Json data = {{"players", std::move(players)},
                     {"neutral", std::move(pNeutral)},
                     {"home", home ? std::move(pHome) : Json()}};

  std::string sources;
  for (std::size_t i = 0; i < files.size(); ++i)
    sources += (i == 0 ? "" : ", ") + escapeHtml(files[i]);
  std::ostringstream body;
  std::size_t players_count = 0;
  // Counts the players of all the components, including those that the tables below leave out.
  for (const ComponentRatings& c : result.components) players_count += c.players.size();
  body << "<main>\n<header>\n<h1>Ratings</h1>\n<p class=\"facts\">" << players_count
       << " players &#183; " << model.set.contests.size() << " contests &#183; "
       << countText(static_cast<long long>(result.components.size()), "component", "components")
       << " &#183; Bradley&#8211;Terry, " << model.fit.steps << " Newton steps</p>\n";
  if (home)
    body << "<p class=\"sub\">Home term &#951; = " << num(model.fit.eta, 4) << " logits (95% "
         << num(model.fit.eta - 1.96 * result.eta_se, 4) << " to "
         << num(model.fit.eta + 1.96 * result.eta_se, 4) << "): at home a side's odds are "
         << num(std::exp(model.fit.eta), 3) << " times its odds at a neutral venue.</p>\n";
  body << "<p class=\"source\">From <strong>" << sources << "</strong>, written "
       << escapeHtml(date) << " by choice-rate.</p>\n"
       << "<details class=\"read\"><summary>How to read this</summary><ul>"
          "<li>A rating difference of 400 points means odds of 10 to 1 (on the logit scale, a "
          "difference of 1 means odds of e to 1). The interval is the rating's 95% interval "
          "against its component's mean; the rank range says which ranks the data allows.</li>"
          "<li>Pick two players to read the probability that the first beats the second, with "
          "its 95% interval.</li>"
          "<li>The table of the top 20 is coloured blue where the row's player is the favourite, "
          "red where the column's is.</li>"
          "<li>Click a table's header to sort by that column. Nothing is sent anywhere.</li>"
          "</ul></details>\n</header>\n";
  body << "<section><h2>Who beats whom</h2>\n";
  // With fewer than two players there is no pair to compare, so the controls and the table give
  // way to a note.
  if (k >= 2) {
    body << "<div class=\"controls\"><label>A <select data-predict=\"a\"></select></label>"
            "<label>beats B <select data-predict=\"b\"></select></label>";
    if (home)
      body << "<label><input type=\"checkbox\" data-predict=\"home\" checked> A at home</label>";
    body << "<output class=\"prediction\" data-probability></output></div>\n"
         << "<p class=\"note\">The top " << k
         << " players of the largest component; the probability as `choice-rate --predict` gives "
            "it.</p>\n";
    // The top 20 against each other, at a neutral venue.
    const std::size_t t = std::min<std::size_t>(k, 20);
    body << "<div class=\"scroll\"><table class=\"probabilities\"><thead><tr><th>row beats "
            "column</th>";
    for (std::size_t j = 0; j < t; ++j)
      body << "<th title=\"" << escapeHtml(model.set.names[chosen[j]]) << "\">" << j + 1 << "</th>";
    body << "</tr></thead><tbody>\n";
    for (std::size_t i = 0; i < t; ++i) {
      body << "<tr><td>" << i + 1 << ". " << escapeHtml(model.set.names[chosen[i]]) << "</td>";
      for (std::size_t j = 0; j < t; ++j) {
        if (i == j) {
          body << "<td></td>";
          continue;
        }
        // The row stride is still k, not t, as neutral was filled for all the chosen players. With
        // k = 50, row 1 starts at entry 50 and not at 20.
        const WinProbability& w = neutral[i * k + j];
        body << "<td style=\"background:" << probabilityFill(w.p) << "\" title=\"[" << num(w.low, 3)
             << ", " << num(w.high, 3) << "]\">" << num(w.p, 2) << "</td>";
      }
      body << "</tr>\n";
    }
    body << "</tbody></table></div>\n";
  } else {
    body << "<p class=\"note\">Fewer than two players in the largest component.</p>\n";
  }
  body << "</section>\n<section><h2>Ratings</h2>\n";
  ratingsTables(body, result, scale);
  body << "</section>\n<section><h2>Calibration</h2>\n<p class=\"sub\">Log loss "
       << num(result.log_loss, 4) << ", Brier score " << num(result.brier, 4) << ".</p>\n";
  calibrationChart(body, result);
  body << "</section>\n<section><h2>Contests among the top players</h2>\n";
  // Gets the same scale as the ratings tables, so a node's title and its table row show the same
  // rating as long as the scale has offsets.
  contestGraph(body, model, result, scale);
  body << "</section>\n<footer>Written by choice-rate. Every number is in its JSON and CSV "
          "output.</footer>\n</main>\n";

  PageParts parts;
  parts.title = "Ratings \u2014 choice-rate";
  parts.style = pageStyle();
  parts.body = body.str();
  // The indent of -1 writes the data on one line. The replace handler puts a replacement character
  // where a string is not valid UTF-8; the library's default would throw and lose the page.
  parts.data = data.dump(-1, ' ', false, Json::error_handler_t::replace);
  parts.script = kRatePageScript;
  return livePage(parts);
}

}  // namespace choice
