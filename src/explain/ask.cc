// The suggested next comparisons.
#include "explain/ask.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "explain/pair_key.h"

namespace choice {

namespace {

int findRoot(std::vector<int>& parent, int v) {
  while (parent[v] != v) v = parent[v] = parent[parent[v]];
  return v;
}

// The "check" suggestions of one component, as in the header.
void checkSuggestions(const ComponentExplanation& c, std::vector<AskRow>& ask) {
  const int n = static_cast<int>(c.ranking.size());
  std::unordered_map<std::string, int> position;  // name -> report position
  for (int i = 0; i < n; ++i) position.emplace(c.ranking[i].name, i);
  struct Edge {
    int u, v;
  };
  std::vector<Edge> bridges;
  std::unordered_set<std::uint64_t> compared;
  std::vector<int> parent(n);
  std::iota(parent.begin(), parent.end(), 0);
  for (const JudgmentRow& row : c.judgments) {
    const auto a = position.find(row.a);
    const auto b = position.find(row.b);
    if (a == position.end() || b == position.end() || a->second == b->second) continue;
    compared.insert(pairKey(a->second, b->second));
    if (row.unchecked) {
      bridges.push_back({a->second, b->second});
    } else {
      parent[findRoot(parent, a->second)] = findRoot(parent, b->second);
    }
  }
  if (bridges.empty()) return;

  // Parts (blocks) numbered in report order of their first alternative,
  // which names them; members in report order.
  std::vector<int> block(n, -1);
  std::vector<std::vector<int>> members;
  std::unordered_map<int, int> blockOfRoot;
  for (int i = 0; i < n; ++i) {
    const auto [at, fresh] =
        blockOfRoot.emplace(findRoot(parent, i), static_cast<int>(members.size()));
    if (fresh) members.emplace_back();
    block[i] = at->second;
    members[at->second].push_back(i);
  }
  const int parts = static_cast<int>(members.size());
  std::vector<std::vector<std::pair<int, int>>> tree(parts);  // (neighbour, bridge)
  for (int e = 0; e < static_cast<int>(bridges.size()); ++e) {
    const int x = block[bridges[e].u];
    const int y = block[bridges[e].v];
    tree[x].push_back({y, e});
    tree[y].push_back({x, e});
  }

  std::vector<bool> covered(bridges.size(), false);
  std::size_t left = bridges.size();
  std::vector<int> distance(parts);
  std::vector<int> via(parts);  // the bridge a search reached the part by
  std::vector<int> from(parts);
  // The farthest part from start, covered bridges counting 0; the first
  // found among equals (neighbours in the order their bridges were listed).
  auto farthest = [&](int start) {
    std::fill(distance.begin(), distance.end(), -1);
    std::vector<int> stack = {start};
    distance[start] = 0;
    via[start] = -1;
    from[start] = -1;
    int best = start;
    while (!stack.empty()) {
      const int x = stack.back();
      stack.pop_back();
      if (distance[x] > distance[best] || (distance[x] == distance[best] && x < best)) best = x;
      for (auto it = tree[x].rbegin(); it != tree[x].rend(); ++it) {
        const auto [y, e] = *it;
        if (distance[y] >= 0) continue;
        distance[y] = distance[x] + (covered[e] ? 0 : 1);
        via[y] = e;
        from[y] = x;
        stack.push_back(y);
      }
    }
    return best;
  };
  // The alternatives that name a pair of parts x and y: their best-ranked
  // ones, unless those are the ends of the very judgment between them (two
  // neighbouring parts), then another alternative of one of them or of a
  // part next to one of them; extra is then the bridge to that part (or
  // -1). False when there is none (two alternatives, one judgment).
  auto pairFor = [&](int x, int y, int& u, int& v, int& extra) {
    u = members[x].front();
    v = members[y].front();
    extra = -1;
    if (compared.count(pairKey(u, v)) == 0) return true;
    if (members[x].size() > 1) {
      u = members[x][1];
      return true;
    }
    if (members[y].size() > 1) {
      v = members[y][1];
      return true;
    }
    for (const auto& [z, e] : tree[y]) {
      if (z != x) {
        v = members[z].front();
        extra = e;
        return true;
      }
    }
    for (const auto& [z, e] : tree[x]) {
      if (z != y) {
        u = members[z].front();
        extra = e;
        return true;
      }
    }
    return false;
  };
  auto suggest = [&](int u, int v) {
    if (u > v) std::swap(u, v);
    ask.push_back({c.ranking[u].name, c.ranking[v].name, "check"});
  };
  auto cover = [&](int e) {
    if (e >= 0 && !covered[e]) {
      covered[e] = true;
      --left;
    }
  };

  // Each search walks the whole tree, so the exact greedy costs about the
  // number of parts times the number of pairs it suggests: quadratic in a
  // tree-like component (a random tree of 10,000 alternatives needs 2,500
  // pairs). Past a budget of part visits the bridges still open are covered
  // by the pass below, which is linear.
  constexpr long long kExactVisits = 30000000;
  long long visits = 0;
  while (left > 0 && visits < kExactVisits) {
    // Start from a part at an uncovered bridge, so that the search stays in
    // the tree of this component (it is connected, so any part would do).
    int firstOpen = 0;
    while (covered[firstOpen]) ++firstOpen;
    const int x = farthest(block[bridges[firstOpen].u]);
    const int y = farthest(x);
    visits += 2LL * parts;
    if (distance[y] == 0) break;
    // The bridges on the path, from y back to x.
    std::vector<int> path;
    for (int p = y; p != x; p = from[p]) path.push_back(via[p]);
    int u = 0, v = 0, extra = -1;
    const bool found = pairFor(x, y, u, v, extra);
    for (int e : path) cover(e);
    cover(extra);
    if (found) suggest(u, v);
  }
  if (left == 0) return;

  // The rest, linear: with the tree hung from the part of the best-ranked
  // alternative, the deepest part whose bridge upwards is open is compared
  // with that alternative, which covers every bridge on its way up; the
  // way stops at a bridge such a comparison covered before, as all above
  // it are covered too.
  const int root = 0;
  std::vector<int> up(parts, -1);  // the bridge to the parent part
  std::vector<int> parentOf(parts, -1);
  std::vector<int> depth(parts, 0);
  std::vector<int> byDepth = {root};
  std::vector<bool> seen(parts, false);
  seen[root] = true;
  for (std::size_t k = 0; k < byDepth.size(); ++k) {
    const int x = byDepth[k];
    for (const auto& [y, e] : tree[x]) {
      if (seen[y]) continue;
      seen[y] = true;
      up[y] = e;
      parentOf[y] = x;
      depth[y] = depth[x] + 1;
      byDepth.push_back(y);
    }
  }
  std::vector<bool> toRoot(bridges.size(), false);
  for (auto it = byDepth.rbegin(); it != byDepth.rend(); ++it) {
    const int x = *it;
    if (x == root || covered[up[x]]) continue;
    int u = 0, v = 0, extra = -1;
    if (!pairFor(x, root, u, v, extra)) {
      cover(up[x]);
      continue;
    }
    cover(extra);
    for (int p = x; p != root && !toRoot[up[p]]; p = parentOf[p]) {
      toRoot[up[p]] = true;
      cover(up[p]);
    }
    suggest(u, v);
  }
}

}  // namespace

std::vector<AskRow> suggestComparisons(const std::vector<ComponentExplanation>& components,
                                       const std::vector<std::string>& lone) {
  std::vector<AskRow> ask;
  if (!components.empty() && !components.front().ranking.empty()) {
    const std::string& anchor = components.front().ranking.front().name;
    for (std::size_t c = 1; c < components.size(); ++c) {
      if (components[c].ranking.empty()) continue;
      ask.push_back({components[c].ranking.front().name, anchor, "join"});
    }
    for (const std::string& name : lone) ask.push_back({name, anchor, "join"});
  }

  for (const ComponentExplanation& component : components) checkSuggestions(component, ask);
  std::unordered_set<std::string> listed;
  for (const AskRow& row : ask)
    listed.insert(row.a < row.b ? row.a + '\0' + row.b : row.b + '\0' + row.a);

  std::vector<const OrderRow*> with_z;
  std::vector<const OrderRow*> without;
  for (const ComponentExplanation& component : components) {
    for (const OrderRow& row : component.order) {
      if (row.compared) continue;
      if (component.cycles <= 0) {
        without.push_back(&row);
      } else if (row.tied.value_or(false)) {
        with_z.push_back(&row);
      }
    }
  }
  std::stable_sort(with_z.begin(), with_z.end(), [](const OrderRow* x, const OrderRow* y) {
    const bool x_nan = std::isnan(x->z);
    const bool y_nan = std::isnan(y->z);
    if (x_nan != y_nan) return x_nan;
    return !x_nan && x->z < y->z;
  });
  std::stable_sort(without.begin(), without.end(), [](const OrderRow* x, const OrderRow* y) {
    return x->resistance > y->resistance;
  });
  auto order = [&](const OrderRow* row) {
    const std::string key =
        row->upper < row->lower ? row->upper + '\0' + row->lower : row->lower + '\0' + row->upper;
    if (listed.count(key) == 0) ask.push_back({row->upper, row->lower, "order"});
  };
  for (const OrderRow* row : with_z) order(row);
  for (const OrderRow* row : without) order(row);
  return ask;
}

}  // namespace choice
