// Bridges of a component by an iterative low-link search.
#include "explain/bridges.h"

#include <algorithm>
#include <utility>

namespace choice {

std::vector<bool> bridgeArcs(const ComponentView& view) {
  const int n = view.vertexCount();
  const int m = view.arcCount();
  std::vector<bool> bridge(m, false);
  if (n == 0) return bridge;

  // Adjacency in compressed form: the (neighbour, arc) pairs of vertex v are
  // entries start[v] .. start[v + 1] - 1.
  std::vector<int> start(n + 1, 0);
  for (const ComponentArc& arc : view.arcs) {
    ++start[arc.tail + 1];
    ++start[arc.head + 1];
  }
  for (int v = 0; v < n; ++v) start[v + 1] += start[v];
  std::vector<std::pair<int, int>> adjacent(start[n]);
  std::vector<int> fill(start.begin(), start.end() - 1);
  for (int k = 0; k < m; ++k) {
    const ComponentArc& arc = view.arcs[k];
    adjacent[fill[arc.tail]++] = {arc.head, k};
    adjacent[fill[arc.head]++] = {arc.tail, k};
  }

  // One frame per vertex on the search path: the vertex, the arc it was
  // entered by (-1 at a root) and the next adjacency entry to look at.
  struct Frame {
    int vertex;
    int via;
    int next;
  };
  std::vector<int> disc(n, -1);
  std::vector<int> low(n, 0);
  std::vector<Frame> stack;
  int clock = 0;
  for (int root = 0; root < n; ++root) {
    if (disc[root] >= 0) continue;
    disc[root] = low[root] = clock++;
    stack.push_back({root, -1, start[root]});
    while (!stack.empty()) {
      Frame& top = stack.back();
      const int v = top.vertex;
      if (top.next < start[v + 1]) {
        const auto [w, arc] = adjacent[top.next++];
        if (arc == top.via) continue;
        if (disc[w] < 0) {
          disc[w] = low[w] = clock++;
          stack.push_back({w, arc, start[w]});  // invalidates top
        } else {
          low[v] = std::min(low[v], disc[w]);
        }
        continue;
      }
      // v is finished: hand its low link to its parent.
      const int via = top.via;
      stack.pop_back();
      if (stack.empty()) break;
      const int parent = stack.back().vertex;
      low[parent] = std::min(low[parent], low[v]);
      if (low[v] > disc[parent]) bridge[via] = true;
    }
  }
  return bridge;
}

}  // namespace choice
