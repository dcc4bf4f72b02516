// Positions of a comparison graph's nodes, laid out by Graphviz in process.
#pragma once

#include <utility>
#include <vector>

namespace choice {

struct GraphLayout {
  bool ok = false;        // false: Graphviz failed; draw no picture
  std::vector<double> x;  // node positions, 0..width, edges about 110 long
  std::vector<double> y;  // 0..height, downwards (as SVG)
  double width = 0.0;
  double height = 0.0;
};

// Lays out nodes 0..n-1 joined by the undirected edges (parallel edges
// allowed) with neato, or sfdp above 100 nodes. Nodes are passed to Graphviz
// by number only, so no name reaches its parser. The layout is seeded, so
// the same graph gives the same picture; Graphviz's warnings are silenced.
GraphLayout layoutGraph(int n, const std::vector<std::pair<int, int>>& edges);

// The same with the size of every node's box (width, height in the units of
// the positions): Graphviz then moves nodes apart until no two boxes
// overlap, and width and height bound the boxes, not only their centres.
GraphLayout layoutGraph(int n, const std::vector<std::pair<int, int>>& edges,
                        const std::vector<std::pair<double, double>>& boxes);

}  // namespace choice
