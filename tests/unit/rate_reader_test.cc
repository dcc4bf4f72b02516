// Contests read from CSV text: the forms, the options, every bad row and a
// missing column, with the whole message.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "rate/contest_reader.h"
#include "rate/rate_error.h"

namespace {

using choice::ContestReadOptions;

// One contest as the test writes it: a vs b, a's share, count, weight, home.
struct Row {
  std::string a, b;
  // The sum over the row's contests, not a fraction: counts 3, 1 and 2 draws give 3 + 2 * 0.5 = 4
  // out of a count of 6.
  double share;
  double count = 1;
  double weight = 1;
  bool home = false;
};

// Replaces player indices by names, so that the expected rows don't depend on the order in which
// the reader numbers the players.
std::vector<Row> rowsOf(const choice::ContestData& data) {
  std::vector<Row> rows;
  for (const choice::Contest& c : data.set.contests)
    rows.push_back({data.set.names[c.a], data.set.names[c.b], c.share, c.count, c.weight, c.home});
  return rows;
}

// Reads one text under the file name m.csv, which the expected messages below begin with.
choice::ContestData read(const std::string& text, const ContestReadOptions& options = {}) {
  return choice::readContests({{"m.csv", text}}, options);
}

// Builds options inside an initialiser list: a lambda without captures converts to the function
// pointer and changes just the fields that a case is about.
ContestReadOptions named(void (*set)(ContestReadOptions&)) {
  ContestReadOptions options;
  set(options);
  return options;
}

// A text that must be read without complaint, and the contests it must give in the order of its
// rows.
struct GoodCase {
  const char* name;
  std::string text;
  ContestReadOptions options;
  std::vector<Row> expected;
};

// The forms differ in how they state the outcome. Scores count only by which is larger, so 2 to 1
// is a share of 1, 0,5 to 1 is 0 and 3 to 3 is 0.5. A row whose counts are all zero gives no
// contest, which is why A against C is missing from the expected rows.
TEST(RateReader, ReadsEveryForm) {
  const GoodCase cases[] = {
      {"winner and loser, BOM and CRLF",
       "\xEF\xBB\xBFwinner,loser\r\nA,B\r\n B , C \r\n",
       {},
       {{"A", "B", 1}, {"B", "C", 1}}},
      {"winner_name and loser_name, other columns ignored",
       "tourney,winner_name,loser_name\nX,A,B\n",
       {},
       {{"A", "B", 1}}},
      {"result words and shares",
       "a,b,result\nA,B,a\nA,B,B\nA,B,Draw\nA,B,0.25\n",
       {},
       {{"A", "B", 1}, {"A", "B", 0}, {"A", "B", 0.5}, {"A", "B", 0.25}}},
      {"arena export",
       "model_a,model_b,winner\nm1,m2,model_a\nm1,m2,model_b\nm1,m2,tie\nm1,m2,tie (bothbad)\n",
       {},
       {{"m1", "m2", 1}, {"m1", "m2", 0}, {"m1", "m2", 0.5}, {"m1", "m2", 0.5}}},
      {"home and away scores, ';' and decimal comma",
       "home;away;home_score;away_score\nA;B;2;1\nA;B;0,5;1\nB;A;3;3\n",
       {},
       {{"A", "B", 1}, {"A", "B", 0}, {"B", "A", 0.5}}},
      {"the football file's header: home_team, away_team and their scores",
       "date,home_team,away_team,home_score,away_score,neutral\n2020-01-01,A,B,2,1,FALSE\n",
       {},
       {{"A", "B", 1}}},
      {"team_a, team_b and goals",
       "team_a,team_b,home_goals,away_goals\nA,B,0,0\n",
       {},
       {{"A", "B", 0.5}}},
      {"player_a, player_b and a result", "player_a,player_b,result\nA,B,b\n", {}, {{"A", "B", 0}}},
      {"counts with draws",
       "a,b,count_a,count_b,count_draw\nA,B,3,1,2\nA,C,0,0,0\n",
       {},
       {{"A", "B", 4, 6}}},
      {"named columns",
       "date,t1,t2,s1,s2,w\n2020-01-01,A,B,1,0,2\n",
       named([](ContestReadOptions& o) {
         // The header says t1, so this also checks that a named column is found regardless of
         // case.
         o.columns.a = "T1";
         o.columns.b = "t2";
         o.columns.score_a = "s1";
         o.columns.score_b = "s2";
         o.columns.weight = "w";
       }),
       {{"A", "B", 1, 1, 2}}},
      {"where and the home term with a neutral column",
       "a,b,result,kind,neutral\nA,B,a,x,FALSE\nA,B,b,y,TRUE\nB,A,a,x,true\n",
       named([](ContestReadOptions& o) {
         // Drops the second row, whose kind is y, before it can become a contest.
         o.where = {{"kind", "x"}};
         // The home flag is set only with this option on: the football case above has a neutral
         // column as well, yet expects no home side.
         o.home_advantage = true;
         // TRUE in this column means that nobody plays at home. The first row is FALSE and keeps
         // its home side, the last is true in lower case and loses it.
         o.columns.neutral = "neutral";
       }),
       {{"A", "B", 1, 1, 1, true}, {"B", "A", 1, 1, 1, false}}},
  };
  for (const GoodCase& c : cases) {
    const std::vector<Row> rows = rowsOf(read(c.text, c.options));
    // Fatal, because the loop below indexes both lists by the same k; a mismatch ends the whole
    // test, including the cases after it.
    ASSERT_EQ(rows.size(), c.expected.size()) << c.name;
    for (std::size_t k = 0; k < rows.size(); ++k) {
      EXPECT_EQ(rows[k].a, c.expected[k].a) << c.name << ", row " << k;
      EXPECT_EQ(rows[k].b, c.expected[k].b) << c.name << ", row " << k;
      // Exact comparison works because the shares used, such as 0.25 and 0.5, have exact binary
      // forms.
      EXPECT_EQ(rows[k].share, c.expected[k].share) << c.name << ", row " << k;
      EXPECT_EQ(rows[k].count, c.expected[k].count) << c.name << ", row " << k;
      EXPECT_EQ(rows[k].weight, c.expected[k].weight) << c.name << ", row " << k;
      EXPECT_EQ(rows[k].home, c.expected[k].home) << c.name << ", row " << k;
    }
  }
}

TEST(RateReader, HalfLifeFromTheLatestDateOfTheRowsUsed) {
  // The 2021 row is left out by --where, so D is 2020-01-11.
  ContestReadOptions options;
  options.columns.date = "date";
  // The weight halves with every 10 days before the latest date D. The first row is 10 days old
  // and weighs 0.5, the second is D itself and weighs 1, and the last is 20 days old and weighs
  // 0.25.
  options.half_life = 10;
  options.where = {{"kind", "x"}};
  const choice::ContestData data = read(
      "a,b,result,date,kind\nA,B,a,2020-01-01,x\nA,B,b,20200111,x\nA,B,a,2021-06-01,y\n"
      "B,A,a,2019-12-22,x\n",
      options);
  // The row gives this date as 20200111, so the reader reports it in the dashed form whichever way
  // it was written. Had the 2021 row counted, the weights below would be close to 0.
  EXPECT_EQ(data.latest_date, "2020-01-11");
  ASSERT_EQ(data.set.contests.size(), 3u);
  EXPECT_DOUBLE_EQ(data.set.contests[0].weight, 0.5);
  EXPECT_DOUBLE_EQ(data.set.contests[1].weight, 1.0);
  EXPECT_DOUBLE_EQ(data.set.contests[2].weight, 0.25);
}

TEST(RateReader, SeveralFilesAreOneListOfPlayers) {
  const choice::ContestData data =
      choice::readContests({{"2019.csv", "winner,loser\nA,B\n"},
                            {"2020.csv", "home,away,home_score,away_score\nB,C,1,0\n"}},
                           {});
  // Names are numbered by first appearance across the files. B occurs in both and must keep index
  // 1, or its contests would be split between two players.
  ASSERT_EQ(data.set.names, (std::vector<std::string>{"A", "B", "C"}));
  ASSERT_EQ(data.set.contests.size(), 2u);
  EXPECT_EQ(data.set.contests[1].a, 1);
}

// Shared by the two tests of refusals. The message leaves out the ending that the cases of one
// test have in common, which that test appends.
struct BadCase {
  const char* name;
  std::string text;
  ContestReadOptions options;
  std::string message;
};

// The ending for a bad row, where skipping is a way out. A missing column concerns the whole file
// and ends with the names of the column options instead.
const char kFix[] = "; fix the row, or pass --skip-bad to skip bad rows";

TEST(RateReader, RefusesEveryBadRow) {
  // Builds options that read the date column, with a half-life of 30 days on request. The flag
  // separates a malformed date, refused even without a half-life, from an empty one, refused here
  // because the half-life needs it.
  const auto with_dates = [](bool half_life) {
    ContestReadOptions o;
    o.columns.date = "date";
    if (half_life) o.half_life = 30;
    return o;
  };
  ContestReadOptions weights;
  weights.columns.weight = "w";
  ContestReadOptions neutral;
  // The neutral column is read for the home term, so the case turns that term on as well.
  neutral.home_advantage = true;
  neutral.columns.neutral = "n";
  const BadCase cases[] = {
      {"empty name",
       "winner,loser\nA,B\n ,B\n",
       {},
       "m.csv, line 3, column winner: ' ' is an empty name"},
      {"same name",
       "winner,loser\nA, A\n",
       {},
       "m.csv, line 2, column loser: ' A' is the same name as the other side; a contest needs two "
       "players"},
      {"result",
       "a,b,result\nA,B,1.5\n",
       {},
       "m.csv, line 2, column result: '1.5' is not a result (a, b, draw, model_a, model_b, tie, "
       "or a's share from 0 to 1)"},
      {"score",
       "a,b,score_a,score_b\nA,B,2,x\n",
       {},
       "m.csv, line 2, column score_b: 'x' is not a score (a number of at least 0)"},
      {"negative score",
       "a,b,score_a,score_b\nA,B,-1,0\n",
       {},
       "m.csv, line 2, column score_a: '-1' is not a score (a number of at least 0)"},
      {"count",
       "a,b,count_a,count_b\nA,B,1,-2\n",
       {},
       "m.csv, line 2, column count_b: '-2' is not a count (a number of at least 0)"},
      {"weight", "winner,loser,w\nA,B,-0.5\n", weights,
       "m.csv, line 2, column w: '-0.5' is not a weight (a number of at least 0)"},
      {"date", "winner,loser,date\nA,B,2020-02-30\n", with_dates(false),
       "m.csv, line 2, column date: '2020-02-30' is not a date (YYYY-MM-DD or YYYYMMDD)"},
      {"missing date under a half-life", "winner,loser,date\nA,B,2020-01-01\nB,A,\n",
       with_dates(true), "m.csv, line 3, column date: '' is no date, which --half-life needs"},
      {"neutral flag", "a,b,result,n\nA,B,a,maybe\n", neutral,
       "m.csv, line 2, column n: 'maybe' is not TRUE or FALSE"},
  };
  for (const BadCase& c : cases) {
    try {
      read(c.text, c.options);
      // Reached when the reader accepts the text; the other cases still run.
      ADD_FAILURE() << c.name << ": no refusal";
    } catch (const choice::RateError& e) {
      // The right side is a std::string, so this compares the characters and not two pointers, and
      // it covers the whole message.
      EXPECT_EQ(e.what(), c.message + kFix) << c.name;
    }
  }
}

TEST(RateReader, NamesTheColumnsWhenOneIsMissing) {
  // The ending lists the options for naming columns, so that the message tells the user how to go
  // on with an unknown header.
  const std::string options_text =
      "; name them with --winner COL --loser COL, --a COL --b COL with --result COL, --score-a "
      "COL --score-b COL or --count-a COL --count-b COL";
  // Asks for a column that the header lacks. The sides are found by default, but the reader must
  // still refuse and name the option that asked.
  ContestReadOptions date;
  date.columns.date = "day";
  ContestReadOptions where;
  where.where = {{"kind", "x"}};
  // Two kinds of refusal: nothing fits, or more than one form fits. In the second the reader takes
  // neither form, since a silent choice could rate the wrong columns. Halves of two different
  // forms, such as a with away, don't make a pair.
  const BadCase cases[] = {
      {"no sides",
       "x,y\nA,B\n",
       {},
       "m.csv: no columns of the two sides (winner,loser; a,b; home,away; home_team,away_team; "
       "model_a,model_b; team_a,team_b; player_a,player_b) (the header's columns: x, y)"},
      {"one side of one pair and the other of another",
       "a,away,result\nA,B,a\n",
       {},
       "m.csv: no columns of the two sides (winner,loser; a,b; home,away; home_team,away_team; "
       "model_a,model_b; team_a,team_b; player_a,player_b) (the header's columns: a, away, "
       "result)"},
      {"two pairs of sides",
       "a,b,home_team,away_team,result\nA,B,C,D,a\n",
       {},
       "m.csv: columns of the two sides in more than one form (a,b; home_team,away_team), so none "
       "is taken (the header's columns: a, b, home_team, away_team, result)"},
      {"two pairs of scores",
       "home,away,home_score,away_score,home_goals,away_goals\nA,B,1,0,1,0\n",
       {},
       "m.csv: columns of the scores in more than one form (home_score,away_score; "
       "home_goals,away_goals), so none is taken (the header's columns: home, away, home_score, "
       "away_score, home_goals, away_goals)"},
      {"no outcome",
       "a,b,c\nA,B,1\n",
       {},
       "m.csv: no outcome columns (result; score_a,score_b; home_score,away_score; "
       "home_goals,away_goals; count_a,count_b) (the header's columns: a, b, c)"},
      {"named column absent", "winner,loser\nA,B\n", date,
       "m.csv: no column 'day' (--date) (the header's columns: winner, loser)"},
      {"where column absent", "winner,loser\nA,B\n", where,
       "m.csv: no column 'kind' (--where) (the header's columns: winner, loser)"},
  };
  for (const BadCase& c : cases) {
    try {
      read(c.text, c.options);
      ADD_FAILURE() << c.name << ": no refusal";
    } catch (const choice::RateError& e) {
      // The header's columns are part of the expected text, so their order and spelling are
      // checked too.
      EXPECT_EQ(e.what(), c.message + options_text) << c.name;
    }
  }
}

TEST(RateReader, SkipsBadRowsWhenAsked) {
  ContestReadOptions options;
  options.skip_bad = true;
  std::string text = "winner,loser\n";
  for (int k = 0; k < 7; ++k) text += "A,A\nA,B\n";
  const choice::ContestData data = read(text, options);
  EXPECT_EQ(data.set.contests.size(), 7u);
  // The count covers all seven bad rows, while only the first five messages are kept.
  EXPECT_EQ(data.skipped, 7u);
  ASSERT_EQ(data.first_skipped.size(), 5u);
  EXPECT_EQ(data.first_skipped[4],
            "m.csv, line 10, column loser: 'A' is the same name as the other side; a contest needs "
            "two players");
}

TEST(RateReader, Dates) {
  long days = 0;
  // Days are counted from 1970-01-01 as day 0, so the next day is 1.
  ASSERT_TRUE(choice::parseContestDate("1970-01-02", &days));
  EXPECT_EQ(days, 1);
  ASSERT_TRUE(choice::parseContestDate("20000301", &days));
  long before = 0;
  ASSERT_TRUE(choice::parseContestDate("2000-02-29", &before));
  // 2000 is divisible by 400 and so a leap year: 29 February exists and 1 March follows it by one
  // day. The two calls also cover both written forms.
  EXPECT_EQ(days - before, 1);
  // 2001 is no leap year, and neither is 1900, which is divisible by 100 but not by 400. The
  // others fail on a month 13, a month of one digit, slashes and an empty text.
  for (const char* bad : {"2001-02-29", "2020-13-01", "2020-1-01", "2020/01/01", "", "1900-02-29"})
    EXPECT_FALSE(choice::parseContestDate(bad, &days)) << bad;
}

}  // namespace
