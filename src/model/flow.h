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
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <Eigen/Dense>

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

  // Solver (solve/*.cc).
  void solve(bool laplace);
  void solve_laplace(int c);
  void solve_complete(int c);
  void solve_cycle(int c);
  void makeLaplaceMatrix(int c);
  void makeFlowDiffEigen(int c);
  Eigen::VectorXd solveLaplaceEq();
  void normalizePotentialEigen(Eigen::VectorXd& x);
  std::map<int, double> eigenVector2map(const Eigen::VectorXd& x);
  void normalizePotential(std::map<int, double>& m);
  std::map<std::string, Eigen::VectorXd> setComponentFlowVector(int c);
  double setInconsistencyIndex(int c);
  // setInconsistencyIndex(c) right after storeComponentPotential(c, x).
  double storedInconsistencyIndex(int c, const Eigen::VectorXd& x);
  double getIncIdx_05(int n);
  double getIncIdx_10(int n);
  void printInconsistency(int c, int w);
  void showInconsistency();
  void makeWeight();
  // Stores x (local order) as the potentials of component c in
  // comp_potential_ and (pending) potential_.
  void storeComponentPotential(int c, const Eigen::VectorXd& x);
  // The assignments that enter every component's values, keyed by vertex
  // name, under each name's index in nodeidx_, component after component
  // and name after name, as byIndex[nodeidx_[name]] = value would (a name
  // not in nodeidx_ is entered there with index 0): as (index, value) in
  // ascending index order, the last value of every index
  // (solve/vertex_values.cc).
  std::vector<std::pair<int, double>> valuesByVertexIndex(
      const std::map<int, std::map<std::string, double>>& byComponent);
  // The same as (index, k): the k-th name, counted through all components,
  // gives the index its value. values, where given, gets those values
  // appended in the same count, from the same walk.
  std::vector<std::pair<int, std::size_t>> positionsByVertexIndex(
      const std::map<int, std::map<std::string, double>>& byComponent,
      std::vector<double>* values = nullptr);

  // The components as values (model/component_views.cc). setComponentViews
  // sorts every arc into the component that holds both its ends and numbers
  // the vertices inside their components; solve() calls it once, and
  // componentView() reads the result (building it on first use).
  void setComponentViews();
  const ComponentView& componentView(int c);

  // Reports and order tests (report/*.cc).
  void printWeight(std::string title, bool sort, bool flag, int a, int b);
  void printPotential(std::string title, bool sort, bool flag, int a, int b);
  void printVertices();
  void testCOP();
  void testRankReversal();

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
  const std::map<int, std::map<std::string, double>>& getCompPotential() const {
    return comp_potential_;
  }
  // Built on first use (see fillWeights); locked like getTrees. A later
  // solve leaves its weights pending: call again after it rather than keep
  // the reference.
  const std::map<int, std::map<std::string, double>>& getCompWeight() const {
    fillWeights();
    return comp_weight_;
  }
  // The potentials by vertex index, entered on first use (see
  // fillPotential); locked like getTrees. A later solve leaves its values
  // pending: call again after it rather than keep the reference.
  const std::map<int, double>& getPotential() const {
    fillPotential();
    return potential_;
  }
  // The weights by vertex index and by name, built on first use (see
  // fillWeights); locked like getTrees.
  const std::map<int, double>& getWeight() const {
    fillWeights();
    return weight_;
  }
  const std::map<std::string, double>& getNamedWeight() const {
    fillWeights();
    return named_weight_;
  }
  const std::map<int, double>& getIncIdx() const { return inc_idx_; }
  bool isFlowLoaded(const std::string& key) { return flowloaded_[key]; }

 protected:
  // makeWeight, where positions are positionsByVertexIndex(comp_potential_).
  void makeWeight(const std::vector<std::pair<int, std::size_t>>& positions);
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
  std::map<int, std::map<std::string, double>> comp_potential_;
  mutable std::map<int, std::map<std::string, double>> comp_weight_;
  // The solvers leave the potentials by vertex index in pending_potential_,
  // (index, value) in the order they were assigned, and fillPotential enters
  // them into potential_ on first use, the last value of every index
  // standing: the standard run never reads them, and on many small
  // components the searches of the map cost a tenth of the solve. Every
  // reader and writer of potential_ calls fillPotential first, derived
  // classes included.
  mutable std::map<int, double> potential_;
  mutable std::vector<std::pair<int, double>> pending_potential_;
  // makeWeight leaves comp_weight_, weight_ and named_weight_ to be filled
  // on first use: the standard run prints the weights from
  // pending_comp_weight_ and never reads the maps, which on many vertices
  // cost a fifth of its memory. pending_comp_weight_ holds the weights of
  // the components of comp_potential_, component after component in name
  // order; weight_ gets the pairs in pending_weight_ (the indexes are
  // resolved when the weights are made, as nodeidx_ was then), named_weight_
  // the names of comp_weight_. makeWeight and the writers of comp_potential_
  // (storeComponentPotential, solve_cycle) fill what an earlier call left
  // pending before they write. A derived class that reads or writes
  // weight_, named_weight_ or comp_weight_, or writes comp_potential_,
  // calls fillWeights first.
  mutable std::map<int, double> weight_;
  mutable std::map<std::string, double> named_weight_;
  mutable std::vector<std::pair<int, double>> pending_weight_;
  mutable std::vector<double> pending_comp_weight_;
  mutable bool weights_pending_ = false;
  std::map<int, double> divergence_;
  // divergence_ as setTopology left it, by vertex index: the value, and
  // whether the map holds one (makeFlowDiffEigen reads it instead of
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
  mutable FillLock weight_fill_;
  mutable FillLock compidx_fill_;
  mutable FillLock potential_fill_;
  void fillChordcomp() const;
  void fillTrees() const;
  void fillWeights() const;
  void fillCompidx() const;
  void fillPotential() const;
  std::map<std::string, bool> flowloaded_;
  bool cycles_pending_ = false;        // makeFlow ran, basic cycles not built yet
  std::string inc_unit_ = "\xC2\xB0";  // degree sign, UTF-8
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
