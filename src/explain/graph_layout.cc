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
  GraphLayout layout;
  if (n <= 0) return layout;
  agseterr(AGMAX);
  agseterrf(silent);
  GVC_t* gvc = layoutContext();
  if (gvc == nullptr) return layout;
  Agraph_t* g = agopen(text("g"), Agundirected, nullptr);
  // Small round nodes (inches), edges of one length, a fixed seed, and no
  // overlapping nodes.
  agattr(g, AGRAPH, text("start"), text("1"));
  agattr(g, AGRAPH, text("overlap"), text(n <= 100 ? "false" : "prism"));
  agattr(g, AGRAPH, text("splines"), text("false"));
  agattr(g, AGNODE, text("shape"), text("circle"));
  agattr(g, AGNODE, text("fixedsize"), text("true"));
  agattr(g, AGNODE, text("width"), text("0.3"));
  agattr(g, AGNODE, text("height"), text("0.3"));
  agattr(g, AGNODE, text("label"), text(""));
  agattr(g, AGEDGE, text("len"), text("1.2"));
  std::vector<Agnode_t*> nodes(n);
  for (int i = 0; i < n; ++i) nodes[i] = agnode(g, text(("n" + std::to_string(i)).c_str()), 1);
  for (const auto& [u, v] : edges) {
    if (u < 0 || v < 0 || u >= n || v >= n) continue;
    agedge(g, nodes[u], nodes[v], nullptr, 1);
  }
  if (gvLayout(gvc, g, n <= 100 ? "neato" : "sfdp") == 0) {
    const boxf box = GD_bb(g);
    layout.width = box.UR.x - box.LL.x;
    layout.height = box.UR.y - box.LL.y;
    layout.x.resize(n);
    layout.y.resize(n);
    for (int i = 0; i < n; ++i) {
      const pointf p = ND_coord(nodes[i]);
      layout.x[i] = p.x - box.LL.x;
      layout.y[i] = box.UR.y - p.y;  // Graphviz's y grows upwards
    }
    // Engines differ in their edge lengths (sfdp's follow the graph's size);
    // scaled as a whole so that an edge is about kEdgeLength on average.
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
      layout.width *= scale;
      layout.height *= scale;
    }
    layout.ok = true;
    gvFreeLayout(gvc, g);
  }
  agclose(g);
  return layout;
}

}  // namespace choice
