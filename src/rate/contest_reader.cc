// Reading contests: columns, rows, checks and decay.
#include "rate/contest_reader.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <sstream>
#include <unordered_map>

#include "import/cell_number.h"
#include "import/csv.h"
#include "import/import_error.h"
#include "rate/rate_error.h"

namespace choice {

namespace {

// Turns delimited text files into one numbered set of weighted contests. For each file layoutOf
// settles from the header, and from the names the caller gave, which columns hold the sides and
// the outcome; readContests then converts row after row by that layout. A row's first problem is
// remembered while its other cells are read, and decides afterwards whether the run stops or the
// row is skipped. Player numbers are shared by all the files, and the decay by age comes last
// because it needs the latest date of them all.
constexpr const char* kColumnOptions =
    "name them with --winner COL --loser COL, --a COL --b COL with --result COL, "
    "--score-a COL --score-b COL or --count-a COL --count-b COL";

std::string lower(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char is required: tolower is undefined for negative char values, which
  // bytes outside ASCII can be.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// How a row states its outcome. One form is chosen per file from its header, so all rows of a file
// are read the same way.
enum class Form { kWinnerLoser, kResult, kScores, kCounts };

// The columns of one file, as field indexes (-1: absent).
struct Layout {
  // The form decides which of the indexes below are used; side_a is also tested while the layout
  // is being built, a negative value meaning that no form has been settled yet.
  Form form = Form::kResult;
  int side_a = -1, side_b = -1;
  int result = -1, score_a = -1, score_b = -1;
  int count_a = -1, count_b = -1, count_draw = -1;
  int date = -1, weight = -1, neutral = -1;
  // Pairs of field index and wanted value; a row must match every one of them to be read.
  std::vector<std::pair<int, std::string>> where;
  std::vector<std::string> header;  // as written, trimmed
};

// Looks up columns without regard to case or surrounding blanks, so " Winner" is found as
// "winner".
class Header {
 public:
  explicit Header(const std::vector<std::string>& fields) {
    for (const std::string& field : fields) names_.push_back(lower(trimBlanks(field)));
  }
  int find(const std::string& name) const {
    const std::string wanted = lower(trimBlanks(name));
    // With a repeated column name the leftmost one is taken.
    for (std::size_t i = 0; i < names_.size(); ++i)
      if (names_[i] == wanted) return static_cast<int>(i);
    return -1;
  }
  // The first of the names present.
  int findAny(std::initializer_list<const char*> names) const {
    // The order of the given names decides, not the order of the columns in the file.
    for (const char* name : names) {
      const int i = find(name);
      if (i >= 0) return i;
    }
    return -1;
  }

 private:
  std::vector<std::string> names_;
};

std::string listColumns(const std::vector<std::string>& header) {
  std::string text;
  for (std::size_t i = 0; i < header.size(); ++i) {
    if (i > 0) text += ", ";
    // A blank heading is shown as a word, so that the list in an error message does not hold an
    // empty gap.
    text += header[i].empty() ? "(blank)" : header[i];
  }
  return text;
}

[[noreturn]] void missingColumn(const std::string& file, const std::vector<std::string>& header,
                                const std::string& what) {
  // Does not return, so callers may use an index after their check without another test. The
  // message lists the header as the file writes it.
  throw RateError(file + ": " + what + " (the header's columns: " + listColumns(header) + "); " +
                  kColumnOptions);
}

// The usual names of a pair of columns, as one form: the two sides, or their
// scores. A pair counts only when both of its columns are there, so "a" is
// never matched with "away".
struct ColumnPair {
  const char* a;
  const char* b;
};

constexpr ColumnPair kSidePairs[] = {{"a", "b"},
                                     {"home", "away"},
                                     {"home_team", "away_team"},
                                     {"model_a", "model_b"},
                                     {"team_a", "team_b"},
                                     {"player_a", "player_b"}};
constexpr ColumnPair kScorePairs[] = {
    {"score_a", "score_b"}, {"home_score", "away_score"}, {"home_goals", "away_goals"}};

std::string listPairs(const std::vector<ColumnPair>& pairs) {
  std::string text;
  for (const ColumnPair& pair : pairs) {
    if (!text.empty()) text += "; ";
    text += std::string(pair.a) + "," + pair.b;
  }
  return text;
}

// The one pair of usual names the header holds, as field indexes ({-1, -1}:
// none). A header holding two such pairs is refused rather than guessed at.
template <std::size_t N>
std::pair<int, int> usualPair(const Header& header, const ColumnPair (&usual)[N], const char* what,
                              const std::string& file, const std::vector<std::string>& fields) {
  std::vector<ColumnPair> present;
  std::pair<int, int> found{-1, -1};
  for (const ColumnPair& pair : usual) {
    // Both halves must be present: a header with "home" but no "away" does not count as a pair.
    const int a = header.find(pair.a), b = header.find(pair.b);
    if (a < 0 || b < 0) continue;
    if (present.empty()) found = {a, b};
    present.push_back(pair);
  }
  // A header with both home,away and home_team,away_team ends here, and the message lists the two
  // pairs so the caller can name the columns wanted.
  if (present.size() > 1)
    missingColumn(file, fields,
                  std::string("columns of ") + what + " in more than one form (" +
                      listPairs(present) + "), so none is taken");
  return found;
}

// A column the caller named, or found by one of its usual names.
int column(const Header& header, const std::string& named,
           std::initializer_list<const char*> usual) {
  // A name the caller gave is not replaced by a usual one when it is missing: the result is -1,
  // and the callers use namedColumn to report it.
  return named.empty() ? header.findAny(usual) : header.find(named);
}

// A column the caller named must be there.
int namedColumn(const Header& header, const std::string& named, const char* option,
                const std::string& file, const std::vector<std::string>& fields) {
  const int i = header.find(named);
  if (i < 0) missingColumn(file, fields, std::string("no column '") + named + "' (" + option + ")");
  return i;
}

Layout layoutOf(const std::vector<std::string>& fields, const ContestReadOptions& options,
                const std::string& file) {
  const ContestColumns& named = options.columns;
  const Header header(fields);
  Layout layout;
  // The trimmed spelling is kept in its original case for the messages about bad cells.
  for (const std::string& field : fields) layout.header.emplace_back(trimBlanks(field));
  const bool sides_named = !named.a.empty() || !named.b.empty();
  const bool winner_named = !named.winner.empty() || !named.loser.empty();

  // Naming either side with --a or --b turns off the search for winner and loser columns, unless
  // one of those was named as well.
  if (winner_named || !sides_named) {
    int winner = column(header, named.winner, {"winner", "winner_name"});
    int loser = column(header, named.loser, {"loser", "loser_name"});
    if (winner_named) {
      // Repeats the lookup only to get an error that quotes the missing name and its option.
      if (!named.winner.empty())
        winner = namedColumn(header, named.winner, "--winner", file, fields);
      if (!named.loser.empty()) loser = namedColumn(header, named.loser, "--loser", file, fields);
      if (winner < 0) missingColumn(file, fields, "no winner column");
      if (loser < 0) missingColumn(file, fields, "no loser column");
    }
    // Both columns are needed. A "winner" column alone falls through to the next block, where it
    // may serve as the result column instead.
    if (winner >= 0 && loser >= 0 && named.result.empty()) {
      layout.form = Form::kWinnerLoser;
      layout.side_a = winner;
      layout.side_b = loser;
    }
  }
  if (layout.side_a < 0) {
    // With model_a and model_b in the header, the "winner" column holds which side won rather than
    // a player's name, so it is read as a result.
    const bool arena = header.find("model_a") >= 0 && header.find("model_b") >= 0;
    std::pair<int, int> sides{-1, -1};
    // If only one side was named, the other may still come from a usual pair; with both named the
    // usual pairs are not looked at, so an ambiguous header does no harm.
    if (named.a.empty() || named.b.empty())
      sides = usualPair(header, kSidePairs, "the two sides", file, fields);
    layout.side_a =
        !named.a.empty() ? namedColumn(header, named.a, "--a", file, fields) : sides.first;
    layout.side_b =
        !named.b.empty() ? namedColumn(header, named.b, "--b", file, fields) : sides.second;
    if (layout.side_a < 0 || layout.side_b < 0)
      missingColumn(file, fields,
                    "no columns of the two sides (winner,loser; " +
                        listPairs({std::begin(kSidePairs), std::end(kSidePairs)}) + ")");
    if (!named.result.empty()) {
      layout.result = namedColumn(header, named.result, "--result", file, fields);
    } else if (named.score_a.empty() && named.count_a.empty()) {
      // The usual result column is tried only when no score or count column was named for side a,
      // so those choices are not overruled by a column that happens to be called "result".
      layout.result = arena ? header.find("winner") : header.find("result");
    }
    if (layout.result >= 0) {
      layout.form = Form::kResult;
    } else {
      std::pair<int, int> scores{-1, -1};
      // Naming --count-a suppresses the usual score columns, which would otherwise win over the
      // counts because scores are tried first.
      if (named.count_a.empty() && (named.score_a.empty() || named.score_b.empty()))
        scores = usualPair(header, kScorePairs, "the scores", file, fields);
      layout.score_a = !named.score_a.empty()
                           ? namedColumn(header, named.score_a, "--score-a", file, fields)
                           : scores.first;
      layout.score_b = !named.score_b.empty()
                           ? namedColumn(header, named.score_b, "--score-b", file, fields)
                           : scores.second;
      if (layout.score_a >= 0 && layout.score_b >= 0) {
        layout.form = Form::kScores;
      } else if (!named.score_a.empty() || !named.score_b.empty()) {
        missingColumn(file, fields, "--score-a and --score-b go together");
      } else {
        layout.count_a = column(header, named.count_a, {"count_a"});
        layout.count_b = column(header, named.count_b, {"count_b"});
        if (!named.count_a.empty())
          layout.count_a = namedColumn(header, named.count_a, "--count-a", file, fields);
        if (!named.count_b.empty())
          layout.count_b = namedColumn(header, named.count_b, "--count-b", file, fields);
        if (layout.count_a < 0 || layout.count_b < 0)
          missingColumn(file, fields,
                        "no outcome columns (result; " +
                            listPairs({std::begin(kScorePairs), std::end(kScorePairs)}) +
                            "; count_a,count_b)");
        layout.form = Form::kCounts;
        // The draws column is optional: without it the index stays -1 and each row has no draws.
        layout.count_draw = column(header, named.count_draw, {"count_draw"});
        if (!named.count_draw.empty())
          layout.count_draw = namedColumn(header, named.count_draw, "--count-draw", file, fields);
      }
    }
  }
  // Date, weight and neutral columns are used only when named, even if the header has columns with
  // such headings.
  if (!named.date.empty()) layout.date = namedColumn(header, named.date, "--date", file, fields);
  if (!named.weight.empty())
    layout.weight = namedColumn(header, named.weight, "--weight", file, fields);
  if (!named.neutral.empty())
    layout.neutral = namedColumn(header, named.neutral, "--neutral", file, fields);
  // A missing filter column is an error in each file, not a filter that matches nothing.
  for (const auto& [name, value] : options.where)
    layout.where.push_back({namedColumn(header, name, "--where", file, fields), value});
  return layout;
}

// A bad row: what the cell holds and what it should.
struct BadCell {
  // A column of -1 can occur, and the message then shows "?" for the heading.
  int column = -1;
  std::string value;
  std::string problem;
};

std::optional<double> parseNumber(std::string_view cell, bool decimal_comma) {
  std::string text(trimBlanks(cell));
  if (text.empty()) return std::nullopt;
  // With decimal commas "1,5" becomes 1.5, while "1.234,5" becomes "1.234.5" and is refused below,
  // since thousands separators are not supported.
  if (decimal_comma) std::replace(text.begin(), text.end(), ',', '.');
  // Digits, one point, an exponent: strtod alone would also take "inf",
  // "nan" and hexadecimal.
  for (char c : text)
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' ||
          c == 'e' || c == 'E'))
      return std::nullopt;
  // strtod sets errno on a range error but does not clear it, so an old value must be removed
  // first.
  errno = 0;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // The conversion must use up the whole text, which refuses forms such as "1-2" or "1e" that pass
  // the character test.
  if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(value))
    return std::nullopt;
  return value;
}

std::optional<double> parseResult(std::string_view cell, bool decimal_comma) {
  const std::string_view trimmed = trimBlanks(cell);
  if (trimmed == "a") return 1.0;
  if (trimmed == "b") return 0.0;
  const std::string text = lower(trimmed);
  if (text == "a" || text == "model_a") return 1.0;
  if (text == "b" || text == "model_b") return 0.0;
  // The words are tried before the number, as a draw has several spellings; all of them give half
  // a share.
  if (text == "draw" || text == "tie" || text == "tie (bothbad)") return 0.5;
  const std::optional<double> share = parseNumber(cell, decimal_comma);
  // A number here is a's share, so 0.75 is accepted while 2 is refused rather than cut to 1.
  if (share && *share >= 0.0 && *share <= 1.0) return share;
  return std::nullopt;
}

std::optional<bool> parseFlag(std::string_view cell) {
  const std::string text = lower(trimBlanks(cell));
  if (text == "true" || text == "1" || text == "yes") return true;
  if (text == "false" || text == "0" || text == "no") return false;
  return std::nullopt;
}

std::string formatDate(long days) {
  // civil_from_days (H. Hinnant's algorithm).
  days += 719468;
  // Division in C++ rounds towards zero; subtracting 146096 first makes it round down for days
  // before the era's start.
  const long era = (days >= 0 ? days : days - 146096) / 146097;
  const long doe = days - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long y = yoe + era * 400;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  const long d = doy - (153 * mp + 2) / 5 + 1;
  // The calculation counts months from March, so mp 0 is March and mp 10 is January. Day 0 gives
  // mp 10 in year 1969, which becomes 1970-01-01.
  const long m = mp < 10 ? mp + 3 : mp - 9;
  if (m <= 2) ++y;
  char text[80];
  std::snprintf(text, sizeof text, "%04ld-%02ld-%02ld", y, m, d);
  return text;
}

struct RowResult {
  Contest contest;
  // Empty when the file has no date column in use or the cell is blank.
  std::optional<long> day;
  bool used = true;  // false: the row holds no contest (zero counts)
};

}  // namespace

bool parseContestDate(const std::string& raw, long* days) {
  const std::string text(trimBlanks(raw));
  std::string digits;
  // The separators are checked by position and then dropped, so both accepted spellings go through
  // the same checks below.
  if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
    digits = text.substr(0, 4) + text.substr(5, 2) + text.substr(8, 2);
  } else if (text.size() == 8) {
    digits = text;
  } else {
    return false;
  }
  // Also refuses eight characters that are no plain date, such as "2024-1-5", and ensures that
  // stol has only digits to convert.
  if (!std::all_of(digits.begin(), digits.end(),
                   [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
    return false;
  const long y = std::stol(digits.substr(0, 4));
  const long m = std::stol(digits.substr(4, 2));
  const long d = std::stol(digits.substr(6, 2));
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be checked before it is used as an index into kDays.
  if (m < 1 || m > 12 || d < 1) return false;
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  // February gets its extra day in leap years only: 2024-02-29 passes and 2023-02-29 is refused.
  if (d > kDays[m - 1] + (m == 2 && leap ? 1 : 0)) return false;
  // days_from_civil (H. Hinnant's algorithm).
  const long yy = m <= 2 ? y - 1 : y;
  const long era = (yy >= 0 ? yy : yy - 399) / 400;
  const long yoe = yy - era * 400;
  const long doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  *days = era * 146097 + doe - 719468;
  return true;
}

ContestData readContests(const std::vector<InputText>& inputs, const ContestReadOptions& options) {
  ContestData data;
  std::unordered_map<std::string, int> numbers;
  // Runs parallel to data.set.contests: one entry per kept row, pushed together with its contest.
  std::vector<std::optional<long>> days;
  std::string key;  // reused, so that a name met again costs no allocation
  const auto player = [&](std::string_view name) {
    key.assign(name);
    const auto found = numbers.find(key);
    if (found != numbers.end()) return found->second;
    // The number is taken before the name is appended, so it is the name's index in
    // data.set.names.
    const int number = data.set.playerCount();
    numbers.emplace(key, number);
    data.set.names.push_back(key);
    return number;
  };

  for (const InputText& input : inputs) {
    const CsvTable table = parseCsv(input.text, input.file);
    if (table.records.empty())
      throw RateError(input.file +
                      ": the file is empty; a header row naming the columns is needed");
    const Layout layout = layoutOf(table.records.front().fields, options, input.file);
    // A file separated by semicolons is taken to write decimals with a comma, which applies to its
    // results, scores, counts and weights alike.
    const bool comma = table.separator == ';';
    for (std::size_t r = 1; r < table.records.size(); ++r) {
      const CsvRecord& record = table.records[r];
      const std::vector<std::string>& fields = record.fields;
      if (std::all_of(fields.begin(), fields.end(),
                      [](const std::string& f) { return trimBlanks(f).empty(); }))
        continue;
      // A row shorter than the header yields an empty cell instead of a read past its end; the
      // checks below then treat it like a blank one.
      const auto cell = [&](int i) -> std::string_view {
        return i >= 0 && static_cast<std::size_t>(i) < fields.size() ? std::string_view(fields[i])
                                                                     : std::string_view();
      };
      bool selected = true;
      // Values are compared exactly apart from outer blanks, so case matters here, unlike in
      // column names. Filtered rows are neither checked nor counted as skipped.
      for (const auto& [i, value] : layout.where)
        if (trimBlanks(cell(i)) != trimBlanks(value)) selected = false;
      if (!selected) continue;

      std::optional<BadCell> bad;
      const auto fail = [&](int i, std::string problem) {
        if (!bad) bad = BadCell{i, std::string(cell(i)), std::move(problem)};
      };
      RowResult row;
      const std::string_view name_a = trimBlanks(cell(layout.side_a));
      const std::string_view name_b = trimBlanks(cell(layout.side_b));
      if (name_a.empty()) fail(layout.side_a, "an empty name");
      if (name_b.empty()) fail(layout.side_b, "an empty name");
      // Tested only when both names are filled in, so two blank names are reported as empty and
      // not as equal.
      if (!bad && name_a == name_b)
        fail(layout.side_b, "the same name as the other side; a contest needs two players");
      Contest& c = row.contest;
      switch (layout.form) {
        case Form::kWinnerLoser:
          // The two zeros hold the place of the player numbers, which are assigned once the row
          // has passed. This assignment replaces the whole contest, so weight and home must be set
          // after the switch.
          c = singleContest(0, 0, 1.0);
          break;
        case Form::kResult: {
          const std::optional<double> y = parseResult(cell(layout.result), comma);
          if (!y)
            fail(layout.result,
                 "not a result (a, b, draw, model_a, model_b, tie, or a's share from 0 to 1)");
          // The fallback of 0.5 only lets the code go on: a row without a readable result is
          // already marked bad and is not kept.
          c = singleContest(0, 0, y.value_or(0.5));
          break;
        }
        case Form::kScores: {
          const std::optional<double> x = parseNumber(cell(layout.score_a), comma);
          const std::optional<double> y = parseNumber(cell(layout.score_b), comma);
          if (!x || *x < 0) fail(layout.score_a, "not a score (a number of at least 0)");
          if (!y || *y < 0) fail(layout.score_b, "not a score (a number of at least 0)");
          const double sa = x.value_or(0), sb = y.value_or(0);
          // Only the order of the scores decides the share: 3-1 and 9-0 both count as one full
          // win, and equal scores as a draw. The scores themselves are stored beside it.
          c = singleContest(0, 0, sa > sb ? 1.0 : sa < sb ? 0.0 : 0.5);
          c.scored = true;
          c.score_a = sa;
          c.score_b = sb;
          break;
        }
        case Form::kCounts: {
          const std::optional<double> x = parseNumber(cell(layout.count_a), comma);
          const std::optional<double> y = parseNumber(cell(layout.count_b), comma);
          std::optional<double> z = 0.0;
          if (layout.count_draw >= 0) {
            // A blank draws cell means no draws, whereas a blank in either of the win columns is
            // an error.
            z = trimBlanks(cell(layout.count_draw)).empty()
                    ? std::optional<double>(0.0)
                    : parseNumber(cell(layout.count_draw), comma);
          }
          if (!x || *x < 0) fail(layout.count_a, "not a count (a number of at least 0)");
          if (!y || *y < 0) fail(layout.count_b, "not a count (a number of at least 0)");
          if (!z || *z < 0) fail(layout.count_draw, "not a count (a number of at least 0)");
          const double ca = x.value_or(0), cb = y.value_or(0), cd = z.value_or(0);
          // Three wins of a, one of b and two draws give count 6, share 3 + 1 = 4 and share_sq 3 +
          // 0.5 = 3.5, the sum of the squared shares of the six games.
          c.count = ca + cb + cd;
          c.share = ca + 0.5 * cd;
          c.share_sq = ca + 0.25 * cd;
          c.won_a = ca;
          c.drawn = cd;
          c.won_b = cb;
          // A row of zeros is well formed but holds no game. It is dropped later without counting
          // as bad.
          row.used = c.count > 0;
          break;
        }
      }
      if (layout.weight >= 0) {
        const std::optional<double> w = parseNumber(cell(layout.weight), comma);
        // A weight of 0 is accepted and the row is kept, so its players get numbers even though
        // the contest does not count in the fit.
        if (!w || *w < 0) fail(layout.weight, "not a weight (a number of at least 0)");
        c.weight = w.value_or(1.0);
      }
      if (layout.date >= 0) {
        const std::string text(trimBlanks(cell(layout.date)));
        long day = 0;
        if (text.empty()) {
          // Age cannot be worked out without a date, so a blank is an error only when a half-life
          // was asked for.
          if (options.half_life > 0) fail(layout.date, "no date, which --half-life needs");
        } else if (!parseContestDate(text, &day)) {
          fail(layout.date, "not a date (YYYY-MM-DD or YYYYMMDD)");
        } else {
          row.day = day;
        }
      }
      if (options.home_advantage) {
        // Side a is taken to be at home in every row unless a neutral column says otherwise.
        c.home = true;
        if (layout.neutral >= 0) {
          const std::optional<bool> neutral = parseFlag(cell(layout.neutral));
          if (!neutral) fail(layout.neutral, "not TRUE or FALSE");
          c.home = !neutral.value_or(false);
        }
      }
      if (bad) {
        std::ostringstream message;
        message << input.file << ", line " << record.row << ", column "
                << (bad->column >= 0 && static_cast<std::size_t>(bad->column) < layout.header.size()
                        ? layout.header[bad->column]
                        : std::string("?"))
                << ": " << quoteText(bad->value) << " is " << bad->problem;
        // Without skip_bad the first bad row ends the whole read, across all files.
        if (!options.skip_bad)
          throw RateError(message.str() + "; fix the row, or pass --skip-bad to skip bad rows");
        // Only the first five messages are kept, while the counter covers every skipped row.
        if (data.first_skipped.size() < 5) data.first_skipped.push_back(message.str());
        ++data.skipped;
        continue;
      }
      // Comes after the check for bad cells, so a row of zero counts with a wrong date is still
      // reported.
      if (!row.used) continue;
      // Names are numbered only now, so rows that were filtered out, skipped or empty leave no
      // players without contests behind. Player a is numbered before b, which fixes the numbering
      // as the order of first appearance.
      c.a = player(name_a);
      c.b = player(name_b);
      data.set.contests.push_back(c);
      days.push_back(row.day);
      ++data.rows;
    }
  }

  if (options.half_life > 0) {
    long latest = 0;
    bool any = false;
    for (const std::optional<long>& day : days) {
      if (!day) continue;
      // The flag is needed because days before 1970 are negative: against a starting value of 0
      // they would never become the latest.
      latest = any ? std::max(latest, *day) : *day;
      any = true;
    }
    if (any) {
      data.latest_date = formatDate(latest);
      // Each contest has a day here: a named date column must be in every file, and blank dates
      // were refused under a half-life. With a half-life of 30 days, a contest 60 days older than
      // the latest keeps a quarter of its weight, and the latest keeps all of it.
      for (std::size_t i = 0; i < days.size(); ++i)
        data.set.contests[i].weight *=
            std::pow(0.5, static_cast<double>(latest - *days[i]) / options.half_life);
    }
  }
  return data;
}

}  // namespace choice
