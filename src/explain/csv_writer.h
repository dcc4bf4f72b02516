// The explanations as four CSV tables, each with a header row and every row
// (not only the first few):
//
//   ranking.csv    component,rank,name,weight,potential,ci_low,ci_high,
//                  rank_best,rank_worst,weight_ci_low,weight_ci_high
//                  (then the alternatives in no comparison, with only a name)
//   judgments.csv  component,a,b,stated,fitted,implied,residual_log2,leverage,
//                  deleted_residual_log2,index_if_fixed_deg,unchecked,exact
//   order.csv      component,upper,lower,ratio,z,ci_low,ci_high,tied,swap_a,
//                  swap_b,swap_from,swap_to,min_total_change_log2,exact
//   ask.csv        a,b,reason
//
// Quoting as RFC 4180: a field holding a comma, a double quote, a carriage
// return or a line feed is enclosed in double quotes, and a double quote
// inside it is doubled; every other byte is written as it is (names keep
// their bytes, valid UTF-8 or not). A name or a reason that a spreadsheet
// would run as a formula (it begins with =, +, -, @, a tab or a carriage
// return and is not a plain number) gets a leading apostrophe inside the
// quotes: "'=1+1". Lines end with "\n". A value that does
// not exist, or a number that is not finite, is an empty field; numbers are
// written in the shortest form that reads back to the same double, booleans
// as true and false.
#pragma once

#include <ostream>
#include <string>

#include "explain/explanation.h"

namespace choice {

void writeRankingCsv(std::ostream& out, const Explanation& explanation);
void writeJudgmentsCsv(std::ostream& out, const Explanation& explanation);
void writeOrderCsv(std::ostream& out, const Explanation& explanation);
void writeAskCsv(std::ostream& out, const Explanation& explanation);

}  // namespace choice
