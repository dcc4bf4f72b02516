// Graph layout through libgvc: build the graph in memory, run the layout
// engine, read the node positions back.
#include "explain/graph_layout.h"

#include <graphviz/gvc.h>
#include <graphviz/gvplugin.h>

#include <cmath>
#include <memory>
#include <string>

// The neato and sfdp engines, linked in (libgvplugin_neato_layout).
extern "C" gvplugin_library_t gvplugin_neato_layout_LTX_library;

namespace choice {

namespace {

// Graphviz's attribute functions take char* for names they do not change.
char* text(const char* s) { return const_cast<char*>(s); }

int silent(char*) { return 0; }

constexpr double kEdgeLength = 110.0;

// One context for the whole run, holding only the layout engines: a context
// made by gvContext() reads the plugin configuration and loads every plugin
// (fonts, renderers), which Graphviz never gives back, one more block with
// every context; and a second context after the first was freed reads freed
// memory. Freed when the program ends.
GVC_t* layoutContext() {
  static const lt_symlist_t kEngines[] = {
      {"gvplugin_neato_layout_LTX_library", &gvplugin_neato_layout_LTX_library},
      {nullptr, nullptr}};
  struct Free {
    void operator()(GVC_t* gvc) const { gvFreeContext(gvc); }
  };
  static const std::unique_ptr<GVC_t, Free> context(gvContextPlugins(kEngines, 0));
  return context.get();
}

}  // namespace

GraphLayout layoutGraph(int n, const std::vector<std::pair<int, int>>& edges) {
  return layoutGraph(n, edges, {});
}

GraphLayout layoutGraph(int n, const std::vector<std::pair<int, int>>& edges,
                        const std::vector<std::pair<double, double>>& boxes) {
  GraphLayout layout;
  if (n <= 0) return layout;
  const bool sized = boxes.size() == static_cast<std::size_t>(n);
  agseterr(AGMAX);
  agseterrf(silent);
  GVC_t* gvc = layoutContext();
  if (gvc == nullptr) return layout;
  Agraph_t* g = agopen(text("g"), Agundirected, nullptr);
  // Nodes of a fixed size (inches), edges of one length, a fixed seed, and
  // overlaps removed (prism: nodes moved apart, the picture's shape kept).
  agattr(g, AGRAPH, text("start"), text("1"));
  agattr(g, AGRAPH, text("overlap"), text(sized || n > 100 ? "prism" : "false"));
  agattr(g, AGRAPH, text("sep"), text("+4"));
  agattr(g, AGRAPH, text("splines"), text("false"));
  agattr(g, AGNODE, text("shape"), text(sized ? "box" : "circle"));
  agattr(g, AGNODE, text("fixedsize"), text("true"));
  agattr(g, AGNODE, text("width"), text("0.3"));
  agattr(g, AGNODE, text("height"), text("0.3"));
  agattr(g, AGNODE, text("label"), text(""));
  agattr(g, AGEDGE, text("len"), text("1.2"));
  std::vector<Agnode_t*> nodes(n);
  for (int i = 0; i < n; ++i) {
    nodes[i] = agnode(g, text(("n" + std::to_string(i)).c_str()), 1);
    if (sized) {
      agset(nodes[i], text("width"), text(std::to_string(boxes[i].first / 72.0).c_str()));
      agset(nodes[i], text("height"), text(std::to_string(boxes[i].second / 72.0).c_str()));
    }
  }
  for (const auto& [u, v] : edges) {
    if (u < 0 || v < 0 || u >= n || v >= n) continue;
    agedge(g, nodes[u], nodes[v], nullptr, 1);
  }
  if (gvLayout(gvc, g, n <= 100 ? "neato" : "sfdp") == 0) {
    layout.x.resize(n);
    layout.y.resize(n);
    for (int i = 0; i < n; ++i) {
      const pointf p = ND_coord(nodes[i]);
      layout.x[i] = p.x;
      layout.y[i] = -p.y;  // Graphviz's y grows upwards
    }
    if (!sized) {
      // Engines differ in their edge lengths (sfdp's follow the graph's
      // size); scaled as a whole so that an edge is about kEdgeLength on
      // average. (Boxed nodes keep Graphviz's scale, which keeps them apart.)
      double sum = 0.0;
      int counted = 0;
      for (const auto& [u, v] : edges) {
        if (u < 0 || v < 0 || u >= n || v >= n || u == v) continue;
        sum += std::hypot(layout.x[u] - layout.x[v], layout.y[u] - layout.y[v]);
        ++counted;
      }
      if (counted > 0 && sum > 0.0) {
        const double scale = kEdgeLength * counted / sum;
        for (int i = 0; i < n; ++i) {
          layout.x[i] *= scale;
          layout.y[i] *= scale;
        }
      }
    }
    // The box that holds every node (and its box), from 0.
    double left = 0.0, right = 0.0, top = 0.0, bottom = 0.0;
    for (int i = 0; i < n; ++i) {
      const double w = sized ? boxes[i].first / 2 : 0.0;
      const double h = sized ? boxes[i].second / 2 : 0.0;
      if (i == 0 || layout.x[i] - w < left) left = layout.x[i] - w;
      if (i == 0 || layout.x[i] + w > right) right = layout.x[i] + w;
      if (i == 0 || layout.y[i] - h < top) top = layout.y[i] - h;
      if (i == 0 || layout.y[i] + h > bottom) bottom = layout.y[i] + h;
    }
    for (int i = 0; i < n; ++i) {
      layout.x[i] -= left;
      layout.y[i] -= top;
    }
    layout.width = right - left;
    layout.height = bottom - top;
    layout.ok = true;
    gvFreeLayout(gvc, g);
  }
  agclose(g);
  return layout;
}

}  // namespace choice
