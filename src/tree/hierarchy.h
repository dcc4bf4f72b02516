// A decision hierarchy as read from its file: the goal, the criteria below
// it (any depth) and the alternatives compared under every leaf criterion,
// with each node's comparisons as written, before anything is aggregated.
//
//   goal: Choose a city              node 0, the goal
//   alternatives: [A, B]             alternatives 0 and 1
//   compare: [Cost:Fun = 2:1]        node 0 compares its children
//   criteria:
//     - name: Cost                   node 1, a leaf: its children are the
//       compare: [A:B = 1:3]         alternatives
//     - name: Fun                    node 2
//       values: {A: 3, B: 5}
//
// Nodes are numbered in the order they appear in the file (the goal first,
// then depth first), so a parent always comes before its children.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace choice {

// A place in a hierarchy file (or in a matrix file it names): lines and
// columns from 1, 0 where the place is not that precise.
struct TreePlace {
  std::string file;
  int line = 0;
  int column = 0;
};

// "city.yaml:12:7", "city.yaml:12", "city.yaml".
std::string describePlace(const TreePlace& place);

// Why a hierarchy was refused; what() is "PLACE: detail".
class TreeError : public std::runtime_error {
 public:
  TreeError(TreePlace place, const std::string& detail);
  const TreePlace& place() const { return place_; }
  const std::string& detail() const { return detail_; }

 private:
  TreePlace place_;
  std::string detail_;
};

// How a node's children are compared.
enum class NodeInput {
  kSingle,   // one child: weight 1, nothing to compare
  kCompare,  // ratio statements (compare:)
  kJudges,   // ratio statements of several judges (judges:)
  kMatrix,   // a comparison matrix in a CSV file (matrix:)
  kValues,   // measured values (values:, better:)
  kWeights,  // given weights (weights:)
};

// The key that gives a node's comparisons: "compare", "judges", "matrix",
// "values", "weights", and "single" for a node with one child.
const char* inputWord(NodeInput input);

// One judgment as written: child `first` is worth numerator / denominator
// times child `second` (indices into the node's children). A statement of
// three or more names is one judgment per pair of its names.
struct TreeJudgment {
  int first = 0;
  int second = 0;
  double numerator = 1.0;
  double denominator = 1.0;
  int judge = 0;  // index into TreeNode::judges (0 without judges)
  TreePlace place;
};

struct TreeNode {
  std::string name;
  int parent = -1;            // -1 for the goal
  bool leaf = false;          // children are alternatives
  std::vector<int> children;  // node indices, or alternative indices for a leaf
  NodeInput input = NodeInput::kSingle;
  std::vector<TreeJudgment> judgments;  // kCompare, kJudges, kMatrix
  std::vector<std::string> judges;      // kJudges: the judges' names
  std::vector<double> values;           // kValues, kWeights: one per child
  bool higherIsBetter = true;           // kValues: better: higher (or lower)
  std::string matrixFile;               // kMatrix: the path as written
  TreePlace place;                      // where the node begins
};

struct Hierarchy {
  std::string file;
  std::vector<std::string> alternatives;
  std::vector<TreeNode> nodes;  // nodes[0] is the goal; nodes[0].name its text

  // The name of the k-th child of node i.
  const std::string& childName(int node, int k) const;
  // The number of levels of criteria below the goal on the longest path.
  int depth() const;
};

}  // namespace choice
