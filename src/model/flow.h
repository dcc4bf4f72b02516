// Flow: an edge list extended with its structure (adjacency, components,
// spanning forest, basic cycles) and the solver's results.
//
// The member functions are defined by stage:
//   model/flow.cc              loading, input test, makeFlow, attributes
//   model/flow_join.cc         joinEdges
//   model/topology.cc          setTopology, components, isComplete
//   model/component_views.cc   the components as ComponentView values
//   model/forest.cc            spanning forest
//   model/cycles.cc            basic cycles
//   model/cycle_diagnostics.cc transitivity, flow gains, cycle correction
//   solve/*.cc                 solve driver, solvers, inconsistency, weights
//   report/*.cc                weight and potential reports, order tests
#pragma once

#include <algorithm>
#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <Eigen/Dense>

#include "model/component_result.h"
#include "model/component_view.h"
#include "model/edgelist.h"
#include "model/graph.h"

namespace choice {

class Flow : public Edgelist {
 public:
  explicit Flow(std::string name);

  std::string getName() override;
  // Appends the names as vertices and the arcs, then checks the list.
  virtual void loadEdges(std::shared_ptr<Edgelist> other);
  virtual void loadEdges(std::vector<std::string> names, std::vector<int> heads,
                         std::vector<int> tails, std::vector<double> flows);
  // Re-synchronises the arc arrays after joinEdges.
  virtual void reloadEdges();

  // Ends the run when the flow has no name, no vertices or no arcs.
  void testInput();
  // normalize, aggregate, topology, forest, basic cycles, components, test.
  void makeFlow();
  void addAttr(std::string key, std::string value);
  std::multimap<std::string, std::string> getAttr() const { return attr_; }

  // Joining (flow_join.cc).
  void joinEdges(std::shared_ptr<Flow> other);

  // Topology and components (topology.cc).
  void setTopology();
  void setConnectedComponents();
  bool isComplete(int c);
  void showComponents();

  // Spanning forest (forest.cc).
  void setSpanningForest();
  // Builds tree n from the arcs not yet placed (L, modified); returns whether
  // arcs remain.
  bool setSpanningTree(const int& n, std::vector<int>& L);
  std::map<int, std::set<int>> getSTneighbors(const std::vector<int>& edges);
  void showSpanningForest();

  // Basic cycles (cycles.cc).
  void setBasicCycles();
  // makeFlow leaves the basic cycles to be built when something first reads
  // them: the standard run never does, and on a million arcs they would cost
  // seconds and hundreds of megabytes. Every reader calls this first.
  void ensureBasicCycles();
  void setBasicCycle(int ch);
  void setUniquePathNotation(int ch);
  double flowGainAlongCycle(int ch, double d, bool useflow);
  std::string cycle2string(int ch);
  void showCycles();
  std::vector<int> pathFrom(int a, int b, std::map<int, int>& parent);

  // Cycle diagnostics (cycle_diagnostics.cc).
  void testTransitivity();
  bool isCycleTransitive(const std::vector<std::pair<int, bool>>& cycle);
  void showFlowGainAlongBasicCycles();
  void makeCycleConsistent(int ch);

  // Solver (solve/*.cc). Every solved component leaves one
  // ComponentResult (solve/values.h), which the reports, the index and the
  // maps of potentials and weights below are read from.
  void solve(bool laplace);
  void solve_laplace(int c);
  void solve_complete(int c);
  void solve_cycle(int c);
  // The component's Laplacian into laplace_ and its divergences into
  // flowdiff_, and the Laplace equation of the two solved: for callers that
  // inspect the system; the solvers do not use these members.
  void makeLaplaceMatrix(int c);
  void makeFlowDiffEigen(int c);
  Eigen::VectorXd solveLaplaceEq();
  void normalizePotentialEigen(Eigen::VectorXd& x);
  std::map<int, double> eigenVector2map(const Eigen::VectorXd& x);
  void normalizePotential(std::map<int, double>& m);
  std::map<std::string, Eigen::VectorXd> setComponentFlowVector(int c);
  double setInconsistencyIndex(int c);
  double getIncIdx_05(int n);
  double getIncIdx_10(int n);
  void printInconsistency(int c, int w);
  void printInconsistency(std::ostream& out, int c, int w);
  void showInconsistency();
  void showInconsistency(std::ostream& out);
  // The weights of every result made again from its potentials with
  // logbase_ (the solvers make them with their results).
  void makeWeight();

  // The components as values (model/component_views.cc). setComponentViews
  // sorts every arc into the component that holds both its ends and numbers
  // the vertices inside their components; solve() calls it once, and
  // componentView() reads the result (building it on first use).
  void setComponentViews();
  const ComponentView& componentView(int c);

  // Reports and order tests (report/*.cc), on standard output or on out.
  void printWeight(std::string title, bool sort, bool flag, int a, int b);
  void printWeight(std::ostream& out, const std::string& title, bool sort, int a, int b);
  void printPotential(std::string title, bool sort, bool flag, int a, int b);
  void printPotential(std::ostream& out, const std::string& title, bool sort, int a, int b);
  void printVertices();
  void printVertices(std::ostream& out);
  void testCOP();
  void testCOP(std::ostream& out);
  void testRankReversal();
  void testRankReversal(std::ostream& out);

  // Read access for callers of the library.
  int getNcomp() const { return ncomp_; }
  // The number of vertices of component c (0 for no such component).
  int componentSize(int c) const {
    const auto comp = components_.find(c);
    return comp == components_.end() ? 0 : static_cast<int>(comp->second.size());
  }
  // Per vertex, set by setTopology (see adjout_ below for the layout).
  const std::vector<std::vector<int>>& getAdjout() const { return adjout_; }
  const std::vector<std::vector<int>>& getAdjin() const { return adjin_; }
  const std::vector<std::vector<int>>& getAdj() const { return adj_; }
  const std::map<int, std::string>& getNodename() const { return nodename_; }
  const std::map<std::string, int>& getNodeidx() const { return nodeidx_; }
  // The spanning trees, built on first use (see fillTrees). Threads may
  // each call it on one const Flow; as with getChordcomp, the first call
  // writes the Flow, so copying a Flow while another thread makes that first
  // call is a race. A copy made before the trees are first read builds trees
  // of its own instead of sharing them.
  const std::map<int, std::shared_ptr<Tree>>& getTrees() const {
    fillTrees();
    return trees_;
  }
  const std::map<int, std::set<int>>& getComponents() const { return components_; }
  const std::set<int>& getIsolated() const { return isolated_; }
  const std::map<int, std::vector<int>>& getChords() const { return chords_; }
  // The basic cycles, built on first use (see ensureBasicCycles).
  const std::map<int, std::vector<int>>& getCycles() {
    ensureBasicCycles();
    return cycles_;
  }
  const std::map<int, std::vector<std::pair<int, bool>>>& getPathcycles() {
    ensureBasicCycles();
    return pathcycles_;
  }
  const std::map<int, int>& getChordcomp() const {
    fillChordcomp();
    return chordcomp_;
  }
  const std::map<int, double>& getDivergence() const { return divergence_; }
  // Every component's vertices -> their positions, built on first use (see
  // fillCompidx); locked like getTrees.
  const std::map<int, std::map<int, int>>& getCompidx() const {
    fillCompidx();
    return compidx_;
  }
  // Component number -> what its solve gave, for every component of two or
  // more vertices that was solved.
  const std::map<int, ComponentResult>& getResults() const { return results_; }
  // The results as maps by name and by vertex index, entered from
  // getResults() on first use after a solve (see fillResultMaps); locked
  // like getTrees. Call again after a later solve rather than keep the
  // reference.
  const std::map<int, std::map<std::string, double>>& getCompPotential() const {
    fillResultMaps();
    return comp_potential_;
  }
  const std::map<int, std::map<std::string, double>>& getCompWeight() const {
    fillResultMaps();
    return comp_weight_;
  }
  const std::map<int, double>& getPotential() const {
    fillResultMaps();
    return potential_;
  }
  const std::map<int, double>& getWeight() const {
    fillResultMaps();
    return weight_;
  }
  const std::map<std::string, double>& getNamedWeight() const {
    fillResultMaps();
    return named_weight_;
  }
  const std::map<int, double>& getIncIdx() const { return inc_idx_; }
  bool isFlowLoaded(const std::string& key) { return flowloaded_[key]; }

 protected:
  // Keeps r as the result of its component (replacing an earlier one) and,
  // unless the spanning-tree solver made it, its index in inc_idx_.
  void storeResult(ComponentResult r);
  // The divergences of component c in local order, read by vertex index as
  // setTopology left them (a vertex without one gets 0, entered into
  // divergence_ as divergence_[v] would).
  Eigen::VectorXd componentDivergence(int c);
  // Per arc (of the first enum_ with a source flow): the potential
  // difference head minus tail (a vertex without a potential counts 0) and
  // the flow as given (report/order_tests.cc).
  void arcDifferences(std::vector<double>& d, std::vector<double>& f);
  // nodeidx_ from the names of idxnodes_ (setTopology).
  void setNodeIndex();

  std::string flowname_;
  std::multimap<std::string, std::string> attr_;
  // Per vertex (nnum_ + 1 entries, the last one spare): heads of the arcs
  // leaving it, tails of the arcs entering it, other ends either way; in
  // ascending arc order.
  std::vector<std::vector<int>> adjout_;
  std::vector<std::vector<int>> adjin_;
  std::vector<std::vector<int>> adj_;
  int ncomp_ = 1;
  std::map<int, std::string> nodename_;
  std::map<std::string, int> nodeidx_;
  // Tree number -> its spanning tree. setSpanningForest leaves the trees it
  // grows as their steps in pending_trees_ and pending_steps_, from which
  // fillTrees builds them on first use: the standard run reads only their
  // vertices (taken from the steps), and on large forests the trees' maps
  // would cost a sixth of the run and a third of its memory. Every reader
  // and writer of trees_ calls fillTrees first, derived classes included
  // (a tree still pending would otherwise replace what they write);
  // filling is locked like chordcomp_.
  mutable std::map<int, std::shared_ptr<Tree>> trees_;
  struct PendingTree {
    int number;  // the tree's number (its component)
    int nnum;    // the vertex count when it was grown (Tree's nnum)
    int root;
    std::size_t first;  // its steps: pending_steps_[first .. last)
    std::size_t last;
  };
  mutable std::vector<PendingTree> pending_trees_;
  mutable std::vector<Tree::Step> pending_steps_;
  std::map<int, std::set<int>> components_;
  std::set<int> isolated_;
  std::map<int, std::vector<int>> chords_;
  std::map<int, std::vector<int>> cycles_;
  // The results of the solvers, one per component, and the maps that are
  // entered from them by fillResultMaps when first read after a solve: the
  // standard run prints from the results and never reads the maps. The one
  // rule: for every result in component order, comp_potential_[c] and
  // comp_weight_[c] hold its distinct names (of vertices that share a name,
  // the last one); potential_ gets every vertex's potential under its
  // index, then every distinct name's under the name's index in nodeidx_
  // (0 for a name not there); weight_ and named_weight_ get every distinct
  // name's weight under that index and under the name. Entries of the last
  // three are overwritten, never removed. A derived class that reads or
  // writes the maps calls fillResultMaps first.
  std::map<int, ComponentResult> results_;
  mutable bool result_maps_stale_ = false;
  mutable std::map<int, std::map<std::string, double>> comp_potential_;
  mutable std::map<int, std::map<std::string, double>> comp_weight_;
  mutable std::map<int, double> potential_;
  mutable std::map<int, double> weight_;
  mutable std::map<std::string, double> named_weight_;
  std::map<int, double> divergence_;
  // divergence_ as setTopology left it, by vertex index: the value, and
  // whether the map holds one (componentDivergence reads it instead of
  // searching the map for every vertex). A derived class that writes
  // divergence_ other than through setTopology clears these.
  std::vector<double> divergence_at_;
  std::vector<char> has_divergence_;
  // setConnectedComponents leaves the positions of the components it sets
  // to be entered on first use: the components whose numbers are in
  // pending_compidx_ (ascending) get theirs from components_, which
  // setConnectedComponents writes after entering what an earlier call left.
  // A derived class that reads or writes compidx_, or writes components_,
  // calls fillCompidx first.
  mutable std::map<int, std::map<int, int>> compidx_;
  mutable std::vector<int> pending_compidx_;
  // Whether component c has positions in compidx_, entered or pending.
  bool hasCompidx(int c) const;
  std::map<int, double> inc_idx_;
  std::map<int, std::vector<std::pair<int, bool>>> pathcycles_;
  // Chord -> its tree. setSpanningForest leaves it in chord_tree_ (per arc,
  // the tree it is a chord of, or kNoChord), from which fillChordcomp enters
  // it on first use: the standard run never reads it. Filling it is locked,
  // so that threads reading one const Flow may each call getChordcomp.
  mutable std::map<int, int> chordcomp_;
  mutable std::vector<int> chord_tree_;
  static constexpr int kNoChord = -2147483647 - 1;
  struct FillLock {  // a copy of the Flow gets a lock of its own
    std::mutex mutex;
    FillLock() = default;
    FillLock(const FillLock&) {}
    FillLock& operator=(const FillLock&) { return *this; }
  };
  mutable FillLock chord_fill_;
  mutable FillLock tree_fill_;
  mutable FillLock result_fill_;
  mutable FillLock compidx_fill_;
  void fillChordcomp() const;
  void fillTrees() const;
  void fillResultMaps() const;
  void fillCompidx() const;
  std::map<std::string, bool> flowloaded_;
  bool cycles_pending_ = false;        // makeFlow ran, basic cycles not built yet
  std::string inc_unit_ = "\xC2\xB0";  // degree sign, UTF-8
  // Written only by makeFlowDiffEigen and makeLaplaceMatrix.
  Eigen::VectorXd flowdiff_;
  Eigen::MatrixXd laplace_;
  // Component number -> its view; set by setComponentViews.
  std::map<int, ComponentView> views_;
  bool views_set_ = false;
};

// Elements of a that are not in b.
template <typename Set>
Set difference_sets(const Set& a, const Set& b) {
  Set out;
  for (const auto& x : a)
    if (b.find(x) == b.end()) out.insert(x);
  return out;
}

// Removes every element equal to value, keeping the order of the rest.
template <typename T>
void brisi_el(const T& value, std::vector<T>& v) {
  v.erase(std::remove(v.begin(), v.end(), value), v.end());
}

// Sorts a cycle's (arc, orientation) entries by arc index.
template <typename Entry>
void sort_cycle(std::vector<Entry>& cycle) {
  std::sort(cycle.begin(), cycle.end(),
            [](const Entry& a, const Entry& b) { return a.first < b.first; });
}

// Common elements of two ascending lists, ascending, by merging.
template <typename T>
std::vector<T> intersection_sets(const std::vector<T>& a, const std::vector<T>& b) {
  std::vector<T> out;
  auto i = a.begin();
  auto j = b.begin();
  while (i != a.end() && j != b.end()) {
    if (*i < *j) {
      ++i;
    } else if (*j < *i) {
      ++j;
    } else {
      out.push_back(*i);
      ++i;
      ++j;
    }
  }
  return out;
}

}  // namespace choice
