// Contests from CSV files: the columns found by their header names or named
// by the caller, each row checked, decay and weights applied.
//
// Forms (the first that the columns allow, in this order):
//   winner/loser       winner,loser or winner_name,loser_name: the winner won
//   sides and result   a,b,result (the sides also home,away, home_team,
//                      away_team, team_a,team_b, player_a,player_b or
//                      model_a,model_b, whose winner column is the result):
//                      a, b or draw, model_a, model_b, tie or "tie (bothbad)",
//                      or a's share in [0, 1]
//   sides and scores   the sides with score_a,score_b, home_score,away_score
//                      or home_goals,away_goals: the higher score wins, equal
//                      scores draw
//   sides and counts   count_a,count_b (and count_draw): several contests
// Header names match without regard to case or blanks at their ends. The
// sides, and the scores, are found as a pair of one form; a header holding
// two such pairs is refused, so that the caller names the columns.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "import/importer.h"
#include "rate/contests.h"

namespace choice {

// Columns named by the caller; empty: found by header name.
struct ContestColumns {
  std::string winner, loser;
  std::string a, b, result;
  std::string score_a, score_b;
  std::string count_a, count_b, count_draw;
  std::string date, weight, neutral;
};

struct ContestReadOptions {
  ContestColumns columns;
  std::vector<std::pair<std::string, std::string>> where;  // column, value
  double half_life = 0.0;                                  // days; 0: no decay
  bool home_advantage = false;
  bool skip_bad = false;
};

struct ContestData {
  ContestSet set;
  std::size_t rows = 0;                    // rows that became contests
  std::size_t skipped = 0;                 // bad rows skipped (skip_bad)
  std::vector<std::string> first_skipped;  // the messages of the first 5
  std::string latest_date;                 // D under half_life, YYYY-MM-DD
};

// Reads every file as one list of contests. Throws RateError for a file
// without a needed column (listing its columns and the options) and, unless
// skip_bad, for the first bad row (file, line, column, value, what to do).
ContestData readContests(const std::vector<InputText>& inputs, const ContestReadOptions& options);

// Days since 1970-01-01 of "YYYY-MM-DD" or "YYYYMMDD"; false when the text
// is neither or names no real day.
bool parseContestDate(const std::string& text, long* days);

}  // namespace choice
