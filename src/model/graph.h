// Graph and Tree: one spanning tree of a flow component, with its vertices,
// its tree arcs in the order they were added, and the arc map that tells for
// two tree-adjacent vertices which arc joins them and in which direction.
#pragma once

#include <map>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

namespace choice {

class Graph {
 public:
  // nnum: the flow's vertex count; nnode_ starts there.
  explicit Graph(int nnum);
  virtual ~Graph();

  std::set<int> vertices_;
  int nnode_;
  // Per vertex (absent: no tree arc there): heads of the tree arcs leaving
  // it, tails of the tree arcs entering it, tree neighbours either way.
  // Keyed by vertex rather than sized by the vertex count, so that a forest
  // of many small trees stays linear in memory.
  std::unordered_map<int, std::vector<int>> out_;
  std::unordered_map<int, std::vector<int>> in_;
  std::unordered_map<int, std::vector<int>> nb_;
  std::map<int, int> edgehead_;
  std::map<int, int> edgetail_;
  std::vector<int> edges_;  // tree arcs in the order they were added
};

class Tree : public Graph {
 public:
  // Creates an empty tree; the root joins through addRoot().
  Tree(int nnum, int root);
  ~Tree() override;

  // Puts root_ into the tree at depth 0.
  void addRoot();
  // Puts v into the tree below the tree vertex from (its parent).
  void addVertex(int v, int from);
  // Records arc e (tail -> head) as a tree arc; both ends must be in the tree.
  void addArc(int e, int head, int tail);

  // One step of growing the tree: vertex joins below the tree vertex from
  // through the arc (tail -> head).
  struct Step {
    int vertex;
    int from;
    int arc;
    int head;
    int tail;
  };
  // The whole tree at once: the same contents as addRoot() followed by
  // addVertex(vertex, from) and addArc(arc, head, tail) for every step in
  // order, but the ordered maps are built from sorted ranges, which is much
  // cheaper for large trees than inserting in joining order.
  void assign(const std::vector<Step>& steps);

  // The vertices of the tree path from a to b, both included (a alone when
  // a == b). Walks parent links up to the common ancestor, so it costs the
  // length of the path. Empty when a or b is not in the tree.
  std::vector<int> path(int a, int b) const;

  // Integrates the flow F along the tree from v: X[w] = X[v] + F[e] when the
  // tree arc e runs v -> w, X[v] - F[e] when it runs w -> v. Visits the
  // neighbours depth first in nb_ order, without recursion. Returns false.
  bool makeX(int v, const std::vector<double>& F, std::map<int, double>& X,
             std::map<int, bool>& visited);

  int root_;
  // (head, tail) -> (arc, true) and (tail, head) -> (arc, false).
  std::map<std::pair<int, int>, std::pair<int, bool>> edgemap_;
  // For every vertex but the root: the tree neighbour it was reached from,
  // and its depth below the root (root: depth 0). Used to walk tree paths.
  std::unordered_map<int, int> parent_;
  std::unordered_map<int, int> depth_;
};

}  // namespace choice
