// Single contests and the components of the contest graph.
#include "rate/contests.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace choice {

// Only a y of exactly 0.5 counts as a draw: 0.6 gives won_a 1, drawn 0 and share_sq 0.36. count
// keeps its default of 1, so share and share_sq hold y and its square with nothing to sum.
Contest singleContest(int a, int b, double y, double weight, bool home) {
  Contest c;
  c.a = a;
  c.b = b;
  c.weight = weight;
  c.share = y;
  c.share_sq = y * y;
  c.won_a = y > 0.5 ? 1.0 : 0.0;
  c.drawn = y == 0.5 ? 1.0 : 0.0;
  c.won_b = y < 0.5 ? 1.0 : 0.0;
  c.home = home;
  return c;
}

PlayerComponents playerComponents(const ContestSet& set) {
  const int n = set.playerCount();
  std::vector<int> parent(n);
  std::iota(parent.begin(), parent.end(), 0);
  const auto find = [&](int x) {
    while (parent[x] != x) {
      // Path halving: x's parent becomes its grandparent, which shortens later walks and leaves
      // the root unchanged.
      parent[x] = parent[parent[x]];
      x = parent[x];
    }
    return x;
  };
  for (const Contest& c : set.contests) {
    // Written as a negation so that a NaN weight is skipped too; such a row joins nobody, and a
    // player without other rows becomes a component of one.
    if (!(c.totalWeight() > 0)) continue;
    const int x = find(c.a);
    const int y = find(c.b);
    if (x != y) parent[std::max(x, y)] = std::min(x, y);
  }
  // Groups in the order of their first player, then numbered largest first
  // (equal sizes keep that order).
  std::vector<int> group(n, -1);
  std::vector<std::vector<int>> groups;
  for (int i = 0; i < n; ++i) {
    const int root = find(i);
    if (group[root] < 0) {
      group[root] = static_cast<int>(groups.size());
      groups.emplace_back();
    }
    groups[group[root]].push_back(i);
  }
  std::vector<int> order(groups.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](int x, int y) { return groups[x].size() > groups[y].size(); });
  PlayerComponents result;
  result.count = static_cast<int>(groups.size());
  result.component.assign(n, -1);
  for (int k = 0; k < result.count; ++k) {
    for (int i : groups[order[k]]) result.component[i] = k;
    // The move empties the group, so it comes after the loop that reads it and after the sort that
    // compares sizes.
    result.members.push_back(std::move(groups[order[k]]));
  }
  return result;
}

}  // namespace choice
