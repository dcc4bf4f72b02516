// Option table and checks of the command line of choice-rate.
#include "app/rate_options.h"

#include <cmath>
#include <cstdlib>

#include <cxxopts.hpp>

#include "app/command_line.h"

namespace choice {

namespace {

// Turns the command line of choice-rate into a RateCommand, or into an exit status for help,
// version and usage errors. parseRateCommand renames --a and --b for cxxopts, parses, and then
// checks the values in stages: columns and how they combine, repeatable options, row weighting,
// model, fit and intervals, output paths, files. Later stages lean on earlier ones, for instance
// on column pairs being complete, so the order matters. readNumber and readCount turn text into
// numbers and leave the target untouched on failure, which keeps the default in place. The first
// failed check ends the parse.
constexpr const char* kProgram = "choice-rate";

constexpr const char* kAbout =
    "Ratings from contest outcomes (wins, draws, scores or counts) in CSV files with a\n"
    "header row, with intervals: the Bradley-Terry model fitted by Newton's method on\n"
    "the contest graph, or the least squares of choice on the pairs' win ratios.\n";

RateCommand usageError(std::ostream& err, const std::string& message) {
  return usageErrorCommand<RateCommand>(err, kProgram, message);
}

// A number option: finite and at least `least`; false with a message.
bool readNumber(const std::string& text, const char* option, double least, double* value,
                std::string* message) {
  char* end = nullptr;
  const double x = std::strtod(text.c_str(), &end);
  // end must reach the end of the text, so "3x" is refused, and empty text is caught separately
  // because there strtod stops at that same place. isfinite refuses "inf", "nan" and overflow such
  // as "1e999".
  if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(x) || x < least) {
    *message = std::string(option) + " takes a number of at least " +
               (least == 0 ? std::string("0") : std::to_string(static_cast<long long>(least))) +
               ", not '" + text + "'";
    return false;
  }
  *value = x;
  return true;
}

bool readCount(const std::string& text, const char* option, long least, int* value,
               std::string* message) {
  char* end = nullptr;
  const long x = std::strtol(text.c_str(), &end, 10);
  // The upper limit makes the cast to int below lossless. It also catches overflow, since strtol
  // then returns the largest long, which lies above the limit.
  if (text.empty() || end != text.c_str() + text.size() || x < least || x > 100000000) {
    *message = std::string(option) + " takes a whole number of at least " + std::to_string(least) +
               ", not '" + text + "'";
    return false;
  }
  *value = static_cast<int>(x);
  return true;
}

}  // namespace

RateCommand parseRateCommand(int argc, const char* const* argv, std::ostream& out,
                             std::ostream& err) {
  cxxopts::Options options(kProgram, "");
  options.custom_help("[options] FILE...");
  // Makes a new value object per option. Numbers are declared as text too, so that the checks
  // below decide what is accepted and word the message.
  const auto text = [] { return cxxopts::value<std::string>(); };
  options.add_options("Columns")("winner", "Column of the winner", text(), "COL")(
      "loser", "Column of the loser", text(), "COL")("side-a", "Column of side a (home)", text(),
                                                     "COL")("side-b", "Column of side b", text(),
                                                            "COL")(
      "result", "Column of the result: a, b, draw, or a's share in [0, 1]", text(), "COL")(
      "score-a", "Column of side a's score", text(), "COL")("score-b", "Column of side b's score",
                                                            text(), "COL")(
      "count-a", "Column of the contests side a won (aggregated rows)", text(), "COL")(
      "count-b", "Column of the contests side b won", text(), "COL")(
      "count-draw", "Column of the drawn contests", text(), "COL")(
      "date", "Column of the date (YYYY-MM-DD or YYYYMMDD)", text(), "COL")(
      "half-life", "Older contests weigh 0.5^(age/DAYS), the age from the latest date", text(),
      "DAYS")("weight", "Column of a further non-negative weight per contest", text(), "COL")(
      "where", "Use only rows where COL holds VALUE (repeatable)", text(), "COL=VALUE")(
      "home-advantage", "Fit one common extra term for side a (at home)")(
      "neutral", "TRUE/FALSE column of contests without the home term", text(), "COL")(
      "skip-bad", "Skip bad rows (saying how many) instead of refusing the data");
  options.add_options("Model")("model", "bt (Bradley-Terry, default) or llsm (least squares)",
                               text(), "MODEL")(
      "prior", "K virtual draws of every player against a player of score 0 (default 1)", text(),
      "K")("ratio", "llsm: the ratio of the pairs' wins (default) or of their summed scores",
           text(), "wins|scores")("pseudo", "llsm: added to both sides of a ratio (default 0.5)",
                                  text(), "C")(
      "project", "llsm: write the equivalent project file for choice to PATH", text(), "PATH")(
      "r,rename", "llsm: write the player OLD as NEW in the project (repeatable)", text(),
      "OLD=NEW");
  options.add_options("Intervals")("no-intervals", "Ratings only")(
      "exact", "Neighbour pairs made exact in sketched components (default 10)", text(), "K")(
      "sketch", "Solves of the sketch in components above 2000 players (default 100)", text(), "K")(
      "seed", "Seed of the sketch and of the bootstrap (default 1)", text(), "N")(
      "bootstrap", "Percentile intervals from B refits on contests drawn with replacement", text(),
      "B");
  options.add_options("Output")("predict", "Print P(A beats B) with its interval and exit", text(),
                                "A,B")(
      "scale", "rating (1000 + 400 s / ln 10, default) or logit (s)", text(), "SCALE")(
      "anchor", "Shift the scale so that NAME is rated R", text(), "NAME=R")(
      "top", "Rows per list in the text report (default: all)", text(), "K")(
      "json", "Write the ratings as JSON to PATH ('-': standard output)", text(), "PATH")(
      "csv", "Write ratings.csv, pairs.csv, calibration.csv and ask.csv into DIR", text(), "DIR")(
      "html", "Write the HTML page to PATH", text(), "PATH")("h,help", "Print this help")(
      "version", "Print the version");

  // --a and --b: one-letter long options, which cxxopts reads as short
  // ones; they are parsed under longer names and shown under their own.
  std::vector<std::string> words(argv, argv + argc);
  // Starts after the program name and stops at "--", behind which words are file names even if
  // they look like options.
  for (std::size_t i = 1; i < words.size(); ++i) {
    if (words[i] == "--") break;
    for (const char* side : {"a", "b"}) {
      const std::string option = std::string("--") + side;
      // rfind at position 0 is a prefix test. "--a=home" loses its two dashes and becomes
      // "--side-a=home", while "--anchor" stays, being neither "--a" nor starting with "--a=". A
      // rewritten word cannot match again for the other side.
      if (words[i] == option || words[i].rfind(option + "=", 0) == 0)
        words[i] = "--side-" + words[i].substr(2);
    }
  }
  // The pointers borrow the buffers of words, so words must not change between here and the parse.
  std::vector<const char*> pointers;
  for (const std::string& word : words) pointers.push_back(word.c_str());

  cxxopts::ParseResult result;
  try {
    result = options.parse(static_cast<int>(pointers.size()), pointers.data());
  } catch (const cxxopts::exceptions::exception& e) {
    return usageError(err, e.what());
  }

  RateCommand command;
  if (result.count("help") > 0) {
    std::string help = options.help();
    // Undoes the renaming in the help text. "--side-a COL" has 12 characters and "--a COL" has 7,
    // so five blanks keep the descriptions in line. If the text is not found, the help stays as it
    // is.
    for (const char* side : {"a", "b"}) {
      const std::string shown = std::string("--side-") + side + " COL";
      const std::size_t at = help.find(shown);
      if (at != std::string::npos)
        help.replace(at, shown.size(), std::string("--") + side + " COL" + std::string(5, ' '));
    }
    out << kAbout << help << "\n";
    command.exitStatus = 0;
    return command;
  }
  if (result.count("version") > 0) return versionCommand<RateCommand>(out, kProgram);
  // Gives empty text for an absent option, where as() would throw. An option given with an empty
  // value looks the same, so checks that must tell the two apart also look at the count.
  const auto get = [&](const char* name) -> std::string {
    return result.count(name) > 0 ? result[name].as<std::string>() : std::string();
  };
  std::string message;
  // A column option names a column: an empty name is a slip.
  ContestColumns& columns = command.read.columns;
  // Ties each column option to its field in command. A new column option needs a row here as well
  // as its declaration above; without the row it would be accepted and ignored.
  const std::pair<const char*, std::string*> column_options[] = {
      {"winner", &columns.winner},   {"loser", &columns.loser},
      {"side-a", &columns.a},        {"side-b", &columns.b},
      {"result", &columns.result},   {"score-a", &columns.score_a},
      {"score-b", &columns.score_b}, {"count-a", &columns.count_a},
      {"count-b", &columns.count_b}, {"count-draw", &columns.count_draw},
      {"date", &columns.date},       {"weight", &columns.weight},
      {"neutral", &columns.neutral}};
  for (const auto& [name, field] : column_options) {
    // An absent option leaves its field empty, and the checks below read an empty field as "not
    // given". That is why an empty name cannot be let through.
    if (result.count(name) == 0) continue;
    *field = get(name);
    if (field->empty()) {
      // Skips the five characters of "side-", so the message speaks of --a, as the user typed it.
      const std::string shown = std::string(name).rfind("side-", 0) == 0 ? name + 5 : name;
      return usageError(err, "--" + shown + " needs a column name");
    }
  }
  // Uses || on both sides, so even half of one pair mixed with half of the other gets this message
  // and not the one about a missing partner.
  if ((!columns.winner.empty() || !columns.loser.empty()) &&
      (!columns.a.empty() || !columns.b.empty()))
    return usageError(err, "--winner/--loser and --a/--b exclude each other");
  // The two differ in emptiness just when one is given without the other.
  if (columns.winner.empty() != columns.loser.empty())
    return usageError(err, "--winner and --loser go together");
  if (columns.a.empty() != columns.b.empty()) return usageError(err, "--a and --b go together");
  if (columns.score_a.empty() != columns.score_b.empty())
    return usageError(err, "--score-a and --score-b go together");
  if (columns.count_a.empty() != columns.count_b.empty())
    return usageError(err, "--count-a and --count-b go together");
  if (!columns.count_draw.empty() && columns.count_a.empty())
    return usageError(err, "--count-draw needs --count-a and --count-b");
  // Counts the ways of giving an outcome, from 0 to 3. Looking at one column of each pair is
  // enough, as the checks above have refused half pairs.
  const int outcomes =
      !columns.result.empty() + !columns.score_a.empty() + !columns.count_a.empty();
  if (outcomes > 1)
    return usageError(err,
                      "--result, --score-a/--score-b and --count-a/--count-b exclude each other");
  // Needs only one outcome to clash, because the winner and loser columns already say who won.
  if (outcomes > 0 && !columns.winner.empty())
    return usageError(err,
                      "--winner/--loser give the outcome already; leave out --result, "
                      "--score-a or --count-a");
  // Walks the arguments in command-line order, since reading an option by name gives only its last
  // value and both of these may be repeated.
  for (const cxxopts::KeyValue& argument : result.arguments()) {
    if (argument.key() == "where") {
      const std::string& value = argument.value();
      // Splits at the first '=', so the value may hold more of them: "note=a=b" selects rows whose
      // column "note" holds "a=b". "note=" passes too and asks for an empty value.
      const std::size_t equals = value.find('=');
      if (equals == std::string::npos || equals == 0)
        return usageError(err, "--where takes COL=VALUE, not '" + value + "'");
      command.read.where.push_back({value.substr(0, equals), value.substr(equals + 1)});
    } else if (argument.key() == "rename") {
      const std::string& value = argument.value();
      // Splits at the last '=', unlike --where: "A=B=C" renames "A=B" to "C". Neither side may be
      // empty.
      const std::size_t equals = value.rfind('=');
      if (equals == std::string::npos || equals == 0 || equals + 1 == value.size())
        return usageError(err, "--rename takes OLD=NEW, not '" + value + "'");
      const std::string old = value.substr(0, equals);
      // False when OLD already has an entry; a repeat is refused instead of dropped.
      if (!command.renames.emplace(old, value.substr(equals + 1)).second)
        return usageError(err, "--rename names '" + old + "' twice");
    }
  }
  if (result.count("half-life") > 0) {
    if (!readNumber(get("half-life"), "--half-life", 0, &command.read.half_life, &message))
      return usageError(err, message);
    // readNumber's limit is inclusive and lets 0 through, but the age is divided by this number.
    // With 30 days, a contest 60 days older than the latest weighs 0.5^2 = 0.25.
    if (!(command.read.half_life > 0))
      return usageError(err, "--half-life takes a number of days above 0");
    if (columns.date.empty()) return usageError(err, "--half-life needs --date COL");
  }
  command.read.home_advantage = result.count("home-advantage") > 0;
  // Without the home term there is nothing for a neutral contest to leave out.
  if (!columns.neutral.empty() && !command.read.home_advantage)
    return usageError(err, "--neutral needs --home-advantage");
  command.read.skip_bad = result.count("skip-bad") > 0;

  if (result.count("model") > 0) {
    command.model = get("model");
    if (command.model != "bt" && command.model != "llsm")
      return usageError(err, "--model takes bt or llsm, not '" + command.model + "'");
  }
  const bool llsm = command.model == "llsm";
  // An option of the other model is refused, not ignored, so that nobody takes it to have had an
  // effect.
  for (const char* name : {"ratio", "pseudo", "project", "rename"})
    if (result.count(name) > 0 && !llsm)
      return usageError(err, std::string("--") + name + " belongs to --model llsm");
  if (llsm) {
    // --neutral needs no entry: it got this far only together with --home-advantage, which is
    // listed.
    for (const char* name : {"prior", "home-advantage", "bootstrap", "predict", "anchor", "scale",
                             "json", "csv", "html", "exact", "sketch", "no-intervals"})
      if (result.count(name) > 0)
        return usageError(err, std::string("--") + name + " belongs to --model bt");
    if (result.count("ratio") > 0) {
      const std::string ratio = get("ratio");
      if (ratio != "wins" && ratio != "scores")
        return usageError(err, "--ratio takes wins or scores, not '" + ratio + "'");
      command.ratio_scores = ratio == "scores";
    }
    if (result.count("pseudo") > 0) {
      if (!readNumber(get("pseudo"), "--pseudo", 0, &command.pseudo, &message))
        return usageError(err, message);
      // Zero would leave a one-sided pair without a finite ratio: 3 wins to 0 with 0.5 added gives
      // 3.5 / 0.5 = 7, with 0 it would be 3 / 0.
      if (!(command.pseudo > 0))
        return usageError(err, "--pseudo takes a number above 0 (a ratio needs both sides)");
    }
    command.project = get("project");
    if (result.count("project") > 0 && command.project.empty())
      return usageError(err, "--project needs a path");
  }

  FitOptions& fit = command.rating.fit;
  // The reader and the fit each hold this flag; copying it here keeps the two in agreement.
  fit.home_advantage = command.read.home_advantage;
  // The && chain calls readNumber only if the option was given. A prior of 0 is accepted.
  if (result.count("prior") > 0 && !readNumber(get("prior"), "--prior", 0, &fit.prior, &message))
    return usageError(err, message);
  command.rating.intervals = result.count("no-intervals") == 0;
  if (result.count("exact") > 0 &&
      !readCount(get("exact"), "--exact", 0, &command.rating.exact_pairs, &message))
    return usageError(err, message);
  if (result.count("sketch") > 0 &&
      !readCount(get("sketch"), "--sketch", 1, &command.rating.covariance.sketch_size, &message))
    return usageError(err, message);
  // Not read with readCount, whose limit and int target are too small for a seed. The sign is
  // tested because strtoull accepts "-1" and wraps it to 18446744073709551615.
  if (result.count("seed") > 0) {
    const std::string seed = get("seed");
    char* end = nullptr;
    const unsigned long long value = std::strtoull(seed.c_str(), &end, 10);
    if (seed.empty() || seed[0] == '-' || end != seed.c_str() + seed.size())
      return usageError(err, "--seed takes a whole number of at least 0, not '" + seed + "'");
    // One option seeds both the sketch and the bootstrap, so a single number repeats the whole
    // run.
    command.rating.covariance.seed = value;
    command.rating.seed = value;
  }
  // At least 2, as one refit has no spread to take percentiles from.
  if (result.count("bootstrap") > 0 &&
      !readCount(get("bootstrap"), "--bootstrap", 2, &command.rating.bootstrap, &message))
    return usageError(err, message);
  if (command.rating.bootstrap > 0 && !command.rating.intervals)
    return usageError(err, "--bootstrap and --no-intervals exclude each other");

  if (result.count("predict") > 0) {
    const std::string value = get("predict");
    // Splits at the first comma: "Ann,Bob,Jr" compares "Ann" with "Bob,Jr", so a name holding a
    // comma can only come second. Blanks around the comma stay part of the names.
    const std::size_t comma = value.find(',');
    if (comma == std::string::npos || comma == 0 || comma + 1 == value.size())
      return usageError(err, "--predict takes A,B (two names), not '" + value + "'");
    command.predict = std::make_pair(value.substr(0, comma), value.substr(comma + 1));
  }
  if (result.count("scale") > 0) {
    const std::string scale = get("scale");
    if (scale != "rating" && scale != "logit")
      return usageError(err, "--scale takes rating or logit, not '" + scale + "'");
    command.scale.logit = scale == "logit";
  }
  if (result.count("anchor") > 0) {
    const std::string value = get("anchor");
    // Splits at the last '=', since a number cannot hold one but a name may: "X=Y=1500" sets "X=Y"
    // to 1500.
    const std::size_t equals = value.rfind('=');
    double rating = 0;
    if (equals == std::string::npos || equals == 0 ||
        !readNumber(value.substr(equals + 1), "--anchor", -1e300, &rating, &message))
      return usageError(err, "--anchor takes NAME=R (R a number), not '" + value + "'");
    command.scale.anchor = std::make_pair(value.substr(0, equals), rating);
  }
  if (result.count("top") > 0 && !readCount(get("top"), "--top", 1, &command.top, &message))
    return usageError(err, message);
  // An empty path later means that this output was not asked for, so an empty one given by the
  // user is refused here; it would otherwise be dropped without a word. The folder and the page
  // below follow the same rule.
  command.json = get("json");
  if (result.count("json") > 0 && command.json.empty())
    return usageError(err, "--json needs a path ('-' for standard output)");
  command.csv = get("csv");
  if (result.count("csv") > 0 && command.csv.empty())
    return usageError(err, "--csv needs a folder");
  command.html = get("html");
  if (result.count("html") > 0 && command.html.empty())
    return usageError(err, "--html needs a path");

  command.files = result.unmatched();
  // Callers rely on a non-empty list when exitStatus is negative: the least squares run names its
  // project after the first file.
  if (command.files.empty()) return usageError(err, "no input file");
  return command;
}

}  // namespace choice
