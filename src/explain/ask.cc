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

namespace choice {

namespace {

std::uint64_t pairKey(int u, int v) {
  const std::uint64_t lo = static_cast<std::uint32_t>(std::min(u, v));
  const std::uint64_t hi = static_cast<std::uint32_t>(std::max(u, v));
  return lo << 32 | hi;
}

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
  while (left > 0) {
    // Start from a part at an uncovered bridge, so that the search stays in
    // the tree of this component (it is connected, so any part would do).
    int firstOpen = 0;
    while (covered[firstOpen]) ++firstOpen;
    const int x = farthest(block[bridges[firstOpen].u]);
    const int y = farthest(x);
    if (distance[y] == 0) break;
    // The bridges on the path, from y back to x.
    std::vector<int> path;
    for (int p = y; p != x; p = from[p]) path.push_back(via[p]);
    int u = members[x].front();
    int v = members[y].front();
    if (compared.count(pairKey(u, v)) > 0) {
      // Two neighbouring parts named by the ends of their bridge: another
      // member, or a part beyond one end.
      if (members[x].size() > 1) {
        u = members[x][1];
      } else if (members[y].size() > 1) {
        v = members[y][1];
      } else {
        int beyond = -1;
        for (const auto& [z, e] : tree[y])
          if (z != x && beyond < 0) beyond = z, v = members[z].front();
        for (const auto& [z, e] : tree[x])
          if (z != y && beyond < 0) beyond = z, u = members[z].front();
        if (beyond < 0) {
          // Two alternatives and one judgment: nothing to close a cycle with.
          for (int e : path) {
            if (!covered[e]) --left;
            covered[e] = true;
          }
          continue;
        }
      }
    }
    for (int e : path) {
      if (!covered[e]) --left;
      covered[e] = true;
    }
    if (u > v) std::swap(u, v);
    ask.push_back({c.ranking[u].name, c.ranking[v].name, "check"});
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
