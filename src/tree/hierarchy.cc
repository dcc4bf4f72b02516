// The hierarchy's places, its error and the questions asked of its shape.
#include "tree/hierarchy.h"

#include <algorithm>
#include <utility>

namespace choice {

std::string describePlace(const TreePlace& place) {
  std::string text = place.file;
  // A column is printed only behind a line: {"f", 0, 7} gives "f" alone, because a column without
  // its line locates nothing.
  if (place.line > 0) text += ":" + std::to_string(place.line);
  if (place.line > 0 && place.column > 0) text += ":" + std::to_string(place.column);
  return text;
}

const char* inputWord(NodeInput input) {
  switch (input) {
    case NodeInput::kSingle:
      return "single";
    case NodeInput::kCompare:
      return "compare";
    case NodeInput::kJudges:
      return "judges";
    case NodeInput::kMatrix:
      return "matrix";
    case NodeInput::kValues:
      return "values";
    case NodeInput::kWeights:
      return "weights";
  }
  return "";
}

namespace {

std::string withPlace(const TreePlace& place, const std::string& detail) {
  const std::string where = describePlace(place);
  return where.empty() ? detail : where + ": " + detail;
}

}  // namespace

// The base class is initialized before the members, so withPlace reads place while it is still
// whole, and only then is it moved into place_.
TreeError::TreeError(TreePlace place, const std::string& detail)
    : std::runtime_error(withPlace(place, detail)), place_(std::move(place)), detail_(detail) {}

// children[k] indexes alternatives under a leaf and nodes elsewhere, so the leaf flag picks the
// table. Neither node nor k is range-checked.
const std::string& Hierarchy::childName(int node, int k) const {
  const TreeNode& n = nodes[node];
  const int child = n.children[k];
  return n.leaf ? alternatives[child] : nodes[child].name;
}

int Hierarchy::depth() const {
  // Parents come before their children, so one pass in order suffices.
  std::vector<int> level(nodes.size(), 0);
  int deepest = 0;
  // The goal is skipped because its parent is -1; it keeps level 0. A goal, a criterion and its
  // subcriterion get levels 0, 1 and 2, so the depth is 2.
  for (std::size_t i = 1; i < nodes.size(); ++i) {
    level[i] = level[nodes[i].parent] + 1;
    deepest = std::max(deepest, level[i]);
  }
  return deepest;
}

}  // namespace choice
