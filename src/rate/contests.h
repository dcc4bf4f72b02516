// Contests: the outcomes that ratings are fitted to, as values.
//
// A contest row is one contest (or, from aggregated data, several contests
// between the same two sides) between side a and side b. Its outcome is a's
// share: 1 when a won, 0 when b won, 0.5 for a draw, or a number between. A
// row of several contests keeps the sum of a's shares and the sum of their
// squares, which is all the log-likelihood and the Brier score need:
//
//   contests 3, a won 2 and drew 1:  count 3, share 2.5, share_sq 4.25.
#pragma once

#include <string>
#include <vector>

namespace choice {

struct Contest {
  int a = 0;  // the players' numbers, indexes into ContestSet::names
  int b = 0;
  double count = 1.0;     // contests in the row
  double weight = 1.0;    // the weight of each of them (weights, decay)
  double share = 0.0;     // sum of a's shares, 0..count
  double share_sq = 0.0;  // sum of their squares
  double won_a = 0.0;     // contests a won (share above 0.5), drew, lost
  double drawn = 0.0;
  double won_b = 0.0;
  bool home = false;  // the home term applies, a at home
  // Sums of the sides' scores, where the input had scores.
  bool scored = false;
  double score_a = 0.0;
  double score_b = 0.0;

  // The row's total weight, count * weight: its w_c.
  double totalWeight() const { return count * weight; }
  // a's mean share: its y_c.
  double outcome() const { return count > 0 ? share / count : 0.5; }
};

struct ContestSet {
  std::vector<std::string> names;  // player i is names[i], in the order met
  std::vector<Contest> contests;

  int playerCount() const { return static_cast<int>(names.size()); }
};

// A contest of one outcome y (a's share) between a and b.
Contest singleContest(int a, int b, double y, double weight = 1.0, bool home = false);

// The players in the same connected component of the contests of positive
// weight: component[i] from 0, the largest component first (equal sizes in
// the order of their first players); count is their number.
struct PlayerComponents {
  std::vector<int> component;
  int count = 0;
  // members[c]: the players of component c, ascending.
  std::vector<std::vector<int>> members;
};
PlayerComponents playerComponents(const ContestSet& set);

}  // namespace choice
