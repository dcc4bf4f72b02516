// Spanning tree storage, tree paths and the integration of a flow along the
// tree.
#include "model/graph.h"

#include <algorithm>

Graph::Graph(int nnum) : nnode_(nnum) {}

Graph::~Graph() = default;

Tree::Tree(int nnum, int root) : Graph(nnum), root_(root) {}

Tree::~Tree() = default;

void Tree::addRoot() {
  vertices_.insert(root_);
  ++nnode_;
  depth_[root_] = 0;
}

void Tree::addVertex(int v, int from) {
  vertices_.insert(v);
  ++nnode_;
  parent_[v] = from;
  depth_[v] = depth_[from] + 1;
}

void Tree::addArc(int e, int head, int tail) {
  out_[tail].push_back(head);
  edgemap_[{head, tail}] = {e, true};
  edgemap_[{tail, head}] = {e, false};
  edgehead_[e] = head;
  edgetail_[e] = tail;
  edges_.push_back(e);
  in_[head].push_back(tail);
  nb_[head].push_back(tail);
  nb_[tail].push_back(head);
}

std::vector<int> Tree::path(int a, int b) const {
  const auto da = depth_.find(a);
  const auto db = depth_.find(b);
  if (da == depth_.end() || db == depth_.end()) return {};
  // Climb from the deeper end until both stand at the same depth, then climb
  // together until they meet at the common ancestor.
  std::vector<int> up_a{a};
  std::vector<int> up_b{b};
  int depth_a = da->second;
  int depth_b = db->second;
  while (depth_a > depth_b) {
    up_a.push_back(parent_.at(up_a.back()));
    --depth_a;
  }
  while (depth_b > depth_a) {
    up_b.push_back(parent_.at(up_b.back()));
    --depth_b;
  }
  while (up_a.back() != up_b.back()) {
    up_a.push_back(parent_.at(up_a.back()));
    up_b.push_back(parent_.at(up_b.back()));
  }
  // up_a runs a .. ancestor, up_b runs b .. ancestor: drop the ancestor from
  // up_b and append it reversed.
  up_b.pop_back();
  up_a.insert(up_a.end(), up_b.rbegin(), up_b.rend());
  return up_a;
}

bool Tree::makeX(int v, const std::vector<double>& F, std::map<int, double>& X,
                 std::map<int, bool>& visited) {
  // Depth first with an explicit stack of (vertex, next neighbour position),
  // so that a path-shaped tree of any length does not exhaust the call stack.
  // The order of visits and of the lookups is that of the recursive form:
  // mark the vertex, then take its unvisited neighbours in nb_ order, each
  // one followed by its whole subtree.
  static const std::vector<int> kNoNeighbours;
  auto neighbours = [this](int u) -> const std::vector<int>& {
    const auto it = nb_.find(u);
    return it == nb_.end() ? kNoNeighbours : it->second;
  };
  std::vector<std::pair<int, std::size_t>> stack;
  visited[v] = true;
  stack.emplace_back(v, 0);
  while (!stack.empty()) {
    const int u = stack.back().first;
    const std::vector<int>& nb = neighbours(u);
    std::size_t& next = stack.back().second;
    if (next == nb.size()) {
      stack.pop_back();
      continue;
    }
    const int w = nb[next++];
    if (visited[w]) continue;
    const std::pair<int, bool> arc = edgemap_[{u, w}];
    const int e = arc.first;
    // Key (u, w) carries true when u is the head and w the tail of e.
    if (arc.second) {
      X[w] = X[u] - F[e];
    } else {
      X[w] = F[e] + X[u];
    }
    visited[w] = true;
    stack.emplace_back(w, 0);
  }
  return false;
}
