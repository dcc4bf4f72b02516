// Spanning tree storage, tree paths and the integration of a flow along the
// tree.
#include "model/graph.h"

#include <algorithm>

#include "base/ordered_lookup.h"

namespace choice {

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

namespace {

// Replaces m by the sorted (key, value) pairs; for equal keys the last pair
// wins, as with assignments one after the other.
template <typename Map, typename Pairs>
void assignSorted(Map& m, Pairs& pairs) {
  keepLastAssignments(pairs);
  Map out;
  for (const auto& [key, value] : pairs) out.emplace_hint(out.end(), key, value);
  m = std::move(out);
}

}  // namespace

void Tree::assign(const std::vector<Step>& steps) {
  const std::size_t n = steps.size() + 1;
  out_.reserve(n);
  in_.reserve(n);
  nb_.reserve(n);
  parent_.reserve(n);
  depth_.reserve(n);

  std::vector<int> vertices(vertices_.begin(), vertices_.end());
  vertices.push_back(root_);
  depth_[root_] = 0;
  for (const Step& s : steps) {
    vertices.push_back(s.vertex);
    parent_[s.vertex] = s.from;
    depth_[s.vertex] = depth_[s.from] + 1;
    out_[s.tail].push_back(s.head);
    edges_.push_back(s.arc);
    in_[s.head].push_back(s.tail);
    nb_[s.head].push_back(s.tail);
    nb_[s.tail].push_back(s.head);
  }
  nnode_ += static_cast<int>(n);
  std::sort(vertices.begin(), vertices.end());
  vertices.erase(std::unique(vertices.begin(), vertices.end()), vertices.end());
  vertices_ = std::set<int>(vertices.begin(), vertices.end());

  std::vector<std::pair<int, int>> heads(edgehead_.begin(), edgehead_.end());
  std::vector<std::pair<int, int>> tails(edgetail_.begin(), edgetail_.end());
  using ArcKey = std::pair<std::pair<int, int>, std::pair<int, bool>>;
  std::vector<ArcKey> arcs(edgemap_.begin(), edgemap_.end());
  for (const Step& s : steps) {
    heads.emplace_back(s.arc, s.head);
    tails.emplace_back(s.arc, s.tail);
    arcs.push_back({{s.head, s.tail}, {s.arc, true}});
    arcs.push_back({{s.tail, s.head}, {s.arc, false}});
  }
  assignSorted(edgehead_, heads);
  assignSorted(edgetail_, tails);
  assignSorted(edgemap_, arcs);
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

}  // namespace choice
