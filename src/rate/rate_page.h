// choice-rate's HTML page (explain/page.h writes the shell, in the look of
// choice-explain's): per component the players ranked with rating,
// interval, range of ranks and record; the home term; the win
// probabilities of the top 20 against each other, coloured by probability;
// the calibration chart; the graph of contests among the top players (at
// most kRatePageGraphPlayers). Its code (web/rate_page.js) answers "what is
// the probability that one beats the other": two selects of the top
// kRatePagePlayers players of the largest component and the probability
// with its interval, as `choice-rate --predict` gives it (with the home
// term when it was fitted: a switch puts A at home).
//
// What a test can drive: select[data-predict="a"], select[data-predict="b"],
// input[data-predict="home"] (only with a home term), and the element
// [data-probability] (the unrounded probability that a beats b) with
// data-probability-ci="LO,HI".
#pragma once

#include <string>
#include <vector>

#include "rate/rating_output.h"
#include "rate/ratings.h"

namespace choice {

constexpr int kRatePagePlayers = 40;
constexpr int kRatePageGraphPlayers = 60;
constexpr int kRatePageRows = 100;

// files: the input files' names, as given; date as pageDate gives it.
std::string ratePage(RatingModel& model, const RatingResult& result, const RatingScale& scale,
                     const std::vector<std::string>& files, const std::string& date);

}  // namespace choice
