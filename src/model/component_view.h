// ComponentView: one connected component of a flow as a small value, the
// form in which the solvers, the index, the weights and the analyses take it.
//
//   vertices  the component's vertex indices, ascending; vertex k of the
//             component ("local index" k) is vertices[k]
//   names     names[k] is the name of vertices[k]
//   arcs      the arcs with both ends in the component, in ascending edge
//             order, with local tail and head, the flow and the edge index
//
// Example: the flow 3 -> 7 (1.0), 7 -> 9 (2.0) has one component with
// vertices {3, 7, 9} and arcs {0 -> 1, 1.0, edge 0}, {1 -> 2, 2.0, edge 1}.
#pragma once

#include <string>
#include <vector>

namespace choice {

struct ComponentArc {
  int tail = 0;       // local index of the arc's tail
  int head = 0;       // local index of the arc's head
  double flow = 0.0;  // the arc's flow value (X(head) - X(tail) should fit it)
  int edge = 0;       // the arc's index in the flow's arc arrays
};

struct ComponentView {
  int component = 0;  // the component's number, from 1
  std::vector<int> vertices;
  std::vector<std::string> names;
  std::vector<ComponentArc> arcs;

  int vertexCount() const { return static_cast<int>(vertices.size()); }
  int arcCount() const { return static_cast<int>(arcs.size()); }
};

}  // namespace choice
