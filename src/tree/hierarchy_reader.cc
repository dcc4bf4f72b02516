// The hierarchy file read through yaml-cpp: the shape first (every node and
// its children, so that every name is known), then each node's comparisons.
#include "tree/hierarchy_reader.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <numeric>
#include <set>
#include <utility>
#include <vector>

#include <yaml-cpp/yaml.h>

#include "import/combine.h"
#include "import/comparisons.h"
#include "import/csv.h"
#include "import/encoding.h"
#include "import/files.h"
#include "import/import_error.h"
#include "import/matrix_reader.h"

namespace choice {

namespace {

// The keys a node may hold, the goal's besides.
const std::set<std::string> kNodeKeys = {"name",   "criteria", "compare", "judges",
                                         "values", "better",   "weights", "matrix"};
const std::set<std::string> kComparisonKeys = {"compare", "judges", "values", "weights", "matrix"};

// Compares with fixed ASCII characters and ignores the locale, so the bytes of a multi-byte UTF-8
// character do not count as blank and names keep them.
bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Text that is all blanks comes back empty; nameOf, positiveNumber and readMatrixFile test for
// that afterwards.
std::string trimmed(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && isBlank(text[begin])) ++begin;
  while (end > begin && isBlank(text[end - 1])) --end;
  return std::string(text.substr(begin, end - begin));
}

// Keeps messages short for nodes with many children: ten names print as the first eight, quoted,
// followed by " and 2 more".
std::string listOf(const std::vector<std::string>& names) {
  std::string text;
  constexpr std::size_t kShown = 8;
  for (std::size_t k = 0; k < names.size() && k < kShown; ++k)
    text += (k > 0 ? ", " : "") + quoteText(names[k]);
  if (names.size() > kShown) text += " and " + std::to_string(names.size() - kShown) + " more";
  return text;
}

// Reads one file and is then spent, since read moves h_ out. h_.nodes, maps_ and childOf_ run in
// parallel: readNode appends to all three together, so one node index serves for each of them, and
// readComparisons later uses it to get back to a node's YAML map and its child names.
class Reader {
 public:
  Reader(std::string file) : file_(std::move(file)) {}

  Hierarchy read(std::string_view text);

 private:
  TreePlace at(const YAML::Node& node, int offset = 0) const {
    const YAML::Mark mark = node.Mark();
    if (mark.is_null()) return {file_, 0, 0};
    return {file_, mark.line + 1, mark.column + 1 + offset};
  }
  // Declared noreturn so that childIndex can end in a call to it without a return value, and so
  // that callers may rely on the tested condition from the next line on.
  [[noreturn]] void fail(const YAML::Node& node, const std::string& detail, int offset = 0) const {
    throw TreeError(at(node, offset), detail);
  }

  std::string scalarText(const YAML::Node& node, const std::string& what) const;
  std::string nameOf(const YAML::Node& node, const std::string& what) const;
  double positiveNumber(const YAML::Node& node, std::string_view text, const std::string& what,
                        int offset = 0) const;
  void checkKeys(const YAML::Node& map, bool goal) const;
  void claimName(const std::string& name, const YAML::Node& where);
  int readNode(const YAML::Node& map, int parent, bool goal);
  void readComparisons(int index);
  void readStatements(const YAML::Node& list, int node, int judge);
  void readStatement(const YAML::Node& item, int node, int judge);
  void readMeasures(const YAML::Node& map, int node, bool values);
  void readMatrixFile(const YAML::Node& value, int node);
  void checkConnected(int node) const;
  int childIndex(int node, const std::string& name, const YAML::Node& where, int offset) const;

  std::string file_;
  Hierarchy h_;
  std::map<std::string, TreePlace> names_;           // every name and where it was given
  // A YAML::Node is a handle that shares the loaded document, so these copies are cheap and keep
  // the document alive after the root in read is gone.
  std::vector<YAML::Node> maps_;                     // the YAML map of every node
  // k is the position in TreeNode::children, not a node index; judgments and values are stored by
  // this k.
  std::vector<std::map<std::string, int>> childOf_;  // per node: child name -> k
};

// A key with nothing after it, such as "goal:", gives a null node. That node is defined but is no
// scalar, so it gets past the tests for a missing key and is refused here.
std::string Reader::scalarText(const YAML::Node& node, const std::string& what) const {
  if (!node.IsScalar()) fail(node, what + " must be a single value, not a list or a map");
  return node.Scalar();
}

std::string Reader::nameOf(const YAML::Node& node, const std::string& what) const {
  const std::string name = trimmed(scalarText(node, what));
  if (name.empty()) fail(node, what + " is empty");
  return name;
}

// The whole trimmed text must be consumed by strtod, so "3 km" and "2,5" are refused rather than
// cut short. An overflow such as 1e400 becomes infinity and fails the isfinite test. The raw text
// is passed apart from its node because one statement scalar holds several numbers; offset then
// points at the right one.
double Reader::positiveNumber(const YAML::Node& node, std::string_view raw, const std::string& what,
                              int offset) const {
  const std::string text = trimmed(raw);
  char* end = nullptr;
  errno = 0;
  const double x = text.empty() ? 0.0 : std::strtod(text.c_str(), &end);
  if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(x) ||
      text.find_first_of("xXnN") != std::string::npos)  // no hexadecimal, nan or inf
    fail(node, what + " " + quoteText(text) + " is not a number", offset);
  if (!(x > 0.0) || x < 1e-300)  // a denormal's logarithm would be far off the scale
    fail(node, what + " " + quoteText(text) + " is not a positive number", offset);
  return x;
}

// Must run before values are looked up by key: map[key] yields a single value, so a key given
// twice would otherwise lose one of its values unnoticed. Which keys may stand together is left to
// readComparisons.
void Reader::checkKeys(const YAML::Node& map, bool goal) const {
  std::set<std::string> seen;
  for (auto it = map.begin(); it != map.end(); ++it) {
    // A key that is a list or a map has no text; it is treated as empty and refused with the same
    // message.
    const std::string key = it->first.IsScalar() ? it->first.Scalar() : std::string();
    if (key.empty()) fail(it->first, "a key is empty (a ',' too many?)");
    const bool known = goal ? (key == "goal" || key == "alternatives" ||
                               (kNodeKeys.count(key) > 0 && key != "name"))
                            : kNodeKeys.count(key) > 0;
    if (!known)
      fail(it->first, "unknown key " + quoteText(key) +
                          (goal ? " (the file holds goal, alternatives, compare, judges, values, "
                                  "better, weights, matrix and criteria)"
                                : " (a node holds name, compare, judges, values, better, weights, "
                                  "matrix and criteria)"));
    if (!seen.insert(key).second) fail(it->first, "the key " + quoteText(key) + " is given twice");
  }
}

// Goal, alternatives and criteria share one set of names, so a criterion cannot be called like an
// alternative either. emplace leaves an existing entry alone, which is why it->second still holds
// the first place when the second use is refused.
void Reader::claimName(const std::string& name, const YAML::Node& where) {
  const auto [it, fresh] = names_.emplace(name, at(where));
  if (!fresh)
    fail(where, "the name " + quoteText(name) + " is given twice (also at " +
                    describePlace(it->second) +
                    "): every criterion and alternative needs a name of its own");
}

Hierarchy Reader::read(std::string_view text) {
  h_.file = file_;
  // Checked before YAML::Load, so that bad bytes are reported with their own place and the names
  // and messages taken from the document later are valid UTF-8.
  const TreePlace bad = firstInvalidUtf8(text, file_);
  if (bad.line > 0) throw TreeError(bad, "the file is not UTF-8 text (save it as UTF-8)");
  YAML::Node root;
  try {
    root = YAML::Load(std::string(text));
  } catch (const YAML::Exception& e) {
    const TreePlace place = e.mark.is_null() ? TreePlace{file_, 0, 0}
                                             : TreePlace{file_, e.mark.line + 1, e.mark.column + 1};
    throw TreeError(place, "the file is not valid YAML (nor JSON): " + e.msg);
  }
  if (!root.IsMap())
    throw TreeError(at(root).line > 0 ? at(root) : TreePlace{file_, 1, 1},
                    "the file must hold a map with goal, alternatives and the criteria");
  checkKeys(root, true);
  if (!root["goal"]) throw TreeError({file_, 1, 1}, "the file names no goal (goal: TEXT)");
  if (!root["alternatives"])
    throw TreeError({file_, 1, 1}, "the file names no alternatives (alternatives: [A, B, ...])");
  const YAML::Node alternatives = root["alternatives"];
  if (!alternatives.IsSequence() || alternatives.size() == 0)
    fail(alternatives, "alternatives must be a list of names, [A, B, ...]");
  // The alternatives have to be complete before readNode runs, because each leaf sizes its
  // children from them. Their order in the file becomes their index.
  for (const YAML::Node& item : alternatives) {
    const std::string name = nameOf(item, "the name of an alternative");
    claimName(name, item);
    h_.alternatives.push_back(name);
  }
  readNode(root, -1, true);
  // Runs only once the whole tree has been built, so a fault in the shape is reported ahead of a
  // fault in the comparisons, wherever the two stand in the file. Among the comparisons the first
  // faulty node in file order is reported.
  for (int i = 0; i < static_cast<int>(h_.nodes.size()); ++i) readComparisons(i);
  return std::move(h_);
}

// Appends the node before it descends into its criteria, which gives the depth-first numbering
// with parents ahead of children that Hierarchy::depth relies on. Returns the new node's index,
// which the caller stores as a child.
int Reader::readNode(const YAML::Node& map, int parent, bool goal) {
  const int index = static_cast<int>(h_.nodes.size());
  h_.nodes.emplace_back();
  maps_.push_back(map);
  childOf_.emplace_back();
  {
    // This reference is confined to its block: the recursion below appends to h_.nodes, which may
    // move the elements. Later steps go through the index again.
    TreeNode& node = h_.nodes.back();
    node.parent = parent;
    node.place = at(map);
  }
  if (!goal) {
    if (!map.IsMap()) fail(map, "a criterion must be a map with its name (- name: TEXT)");
    checkKeys(map, false);
    if (!map["name"]) fail(map, "the criterion has no name (name: TEXT)");
    const std::string name = nameOf(map["name"], "the name of a criterion");
    claimName(name, map["name"]);
    h_.nodes[index].name = name;
  } else {
    const std::string name = nameOf(map["goal"], "the goal");
    claimName(name, map["goal"]);
    h_.nodes[index].name = name;
  }

  // Only a missing key makes a leaf. "criteria:" with nothing after it is defined but null, and is
  // refused below as not being a list. A goal without criteria is itself a leaf that compares the
  // alternatives directly.
  const YAML::Node criteria = map["criteria"];
  if (!criteria) {
    TreeNode& node = h_.nodes[index];
    node.leaf = true;
    node.children.resize(h_.alternatives.size());
    // With three alternatives the children become 0, 1, 2, so in a leaf the position k and the
    // alternative's index are the same number.
    std::iota(node.children.begin(), node.children.end(), 0);
    for (std::size_t k = 0; k < h_.alternatives.size(); ++k)
      childOf_[index].emplace(h_.alternatives[k], static_cast<int>(k));
    return index;
  }
  if (!criteria.IsSequence() || criteria.size() == 0)
    fail(criteria, "criteria must be a list of criteria (- name: TEXT ...)");
  for (const YAML::Node& item : criteria) {
    const int child = readNode(item, index, false);
    // Fetched anew in each round, after the recursive call, because that call may have reallocated
    // h_.nodes. The position k is the number of children before the push_back, so the emplace has
    // to come first.
    TreeNode& node = h_.nodes[index];
    childOf_[index].emplace(h_.nodes[child].name, static_cast<int>(node.children.size()));
    node.children.push_back(child);
  }
  return index;
}

// Looks only among the children of this node, so a name that exists elsewhere in the tree is still
// refused. The search for the names to list is made on failure alone.
int Reader::childIndex(int node, const std::string& name, const YAML::Node& where,
                       int offset) const {
  const auto found = childOf_[node].find(name);
  if (found != childOf_[node].end()) return found->second;
  std::vector<std::string> children;
  for (std::size_t k = 0; k < h_.nodes[node].children.size(); ++k)
    children.push_back(h_.childName(node, static_cast<int>(k)));
  fail(where,
       "unknown name " + quoteText(name) + ": " + quoteText(h_.nodes[node].name) + " compares " +
           listOf(children),
       offset);
}

// Expects the complete tree. It finds the one comparison key, fills the node through the matching
// reader, and then checks the result as a whole: comparisons present, children connected.
void Reader::readComparisons(int index) {
  const YAML::Node& map = maps_[index];
  std::vector<std::string> given;
  // The keys come from a std::set and so in alphabetical order, not in file order. A node with
  // values first and compare second gives {compare, values}, and the error points at values.
  for (const std::string& key : kComparisonKeys)
    if (map[key]) given.push_back(key);
  TreeNode& node = h_.nodes[index];
  // Messages about the node as a whole point at its name; the goal has no name key, so its text is
  // used.
  const YAML::Node at_node = index == 0 ? map["goal"] : map["name"];
  if (given.size() > 1)
    fail(map[given[1]], "the node " + quoteText(node.name) + " gives its comparisons twice (" +
                            given[0] + " and " + given[1] +
                            "): give one of compare, judges, values, weights and matrix");
  if (map["better"] && !map["values"])
    fail(map["better"], "better: belongs with values: (measured values)");
  // A node has at least one child, since empty lists of alternatives and of criteria are refused
  // earlier. What passes here therefore has exactly one, and it needs no comparison.
  if (given.empty()) {
    if (node.children.size() > 1)
      fail(at_node, "the node " + quoteText(node.name) + " has " +
                        std::to_string(node.children.size()) +
                        " children and no comparisons: give compare, judges, values, weights or "
                        "matrix");
    node.input = NodeInput::kSingle;
    return;
  }
  const std::string& key = given[0];
  const YAML::Node value = map[key];
  if (key == "compare") {
    node.input = NodeInput::kCompare;
    readStatements(value, index, 0);
  } else if (key == "judges") {
    node.input = NodeInput::kJudges;
    if (!value.IsMap() || value.size() == 0)
      fail(value, "judges must map each judge's name to a list of comparisons");
    std::set<std::string> seen;
    for (auto it = value.begin(); it != value.end(); ++it) {
      const std::string judge = nameOf(it->first, "the name of a judge");
      if (!seen.insert(judge).second)
        fail(it->first, "the judge " + quoteText(judge) + " is given twice");
      // The judge is added first, so that size() - 1 is that judge's own index: 0 for the first, 1
      // for the second. The judgments refer to judges by this index.
      h_.nodes[index].judges.push_back(judge);
      readStatements(it->second, index, static_cast<int>(h_.nodes[index].judges.size()) - 1);
    }
  } else if (key == "values" || key == "weights") {
    node.input = key == "values" ? NodeInput::kValues : NodeInput::kWeights;
    // With weights this key cannot be present, because better without values was refused above.
    // Without the key higherIsBetter keeps its default, true.
    if (map["better"]) {
      const std::string better = trimmed(scalarText(map["better"], "better"));
      if (better != "higher" && better != "lower")
        fail(map["better"], "better must be higher or lower, not " + quoteText(better));
      h_.nodes[index].higherIsBetter = better == "higher";
    }
    readMeasures(value, index, key == "values");
  } else {
    node.input = NodeInput::kMatrix;
    readMatrixFile(value, index);
  }
  TreeNode& done = h_.nodes[index];
  if ((done.input == NodeInput::kCompare || done.input == NodeInput::kJudges ||
       done.input == NodeInput::kMatrix) &&
      done.judgments.empty() && done.children.size() > 1)
    fail(value, "the node " + quoteText(done.name) + " has no comparisons in its " + key);
  if (done.children.size() > 1) checkConnected(index);
  // Comparisons written for a single child are still read and checked for bad names and numbers,
  // but then the node counts as kSingle. This comes last because the checks above go by the input
  // kind as written.
  if (done.children.size() == 1) done.input = NodeInput::kSingle;
}

// For compare the judge is 0, the same index as the first judge of a judges map; only the node's
// input kind tells the two apart.
void Reader::readStatements(const YAML::Node& list, int node, int judge) {
  if (!list.IsSequence()) fail(list, "comparisons must be a list: [\"A:B = 2:1\", [A, C, 3], ...]");
  for (const YAML::Node& item : list) readStatement(item, node, judge);
}

// "A:B = 2:1", "A:B:C = 4:2:1" or [A, B, 2]. Places within a one-line
// statement point at the name or number itself (a quoted scalar begins one
// column before its text).
void Reader::readStatement(const YAML::Node& item, int node, int judge) {
  std::vector<std::string> names;
  std::vector<double> numbers;
  std::vector<int> nameOffsets;
  if (item.IsSequence()) {
    if (item.size() != 3)
      fail(item,
           "a comparison in list form has three items, [A, B, ratio]: A is worth ratio "
           "times B");
    names = {nameOf(item[0], "a name"), nameOf(item[1], "a name")};
    nameOffsets = {0, 0};
    // [A, B, 2] is stored as numerator 2 over denominator 1, the same judgment as "A:B = 2:1".
    numbers = {positiveNumber(item[2], scalarText(item[2], "the ratio"), "the ratio"), 1.0};
    const int a = childIndex(node, names[0], item[0], 0);
    const int b = childIndex(node, names[1], item[1], 0);
    if (a == b) fail(item, "the comparison compares " + quoteText(names[0]) + " with itself");
    h_.nodes[node].judgments.push_back({a, b, numbers[0], 1.0, judge, at(item)});
    return;
  }
  if (!item.IsScalar()) fail(item, "a comparison is a statement \"A:B = 2:1\" or a list [A, B, 2]");
  const std::string& text = item.Scalar();
  // yaml-cpp gives a quoted scalar the tag "!", and its mark is the quote. For a quoted "A:B =
  // 2:1" at column 5, B is at index 2, so the offset is 3 and the column 8.
  const int base = (item.Tag() == "!" ? 1 : 0);
  const bool oneLine = text.find('\n') == std::string::npos;
  // Once the text holds a line break, an index into it no longer corresponds to a column, so the
  // place falls back to the start of the statement.
  auto offsetOf = [&](std::size_t k) { return oneLine ? base + static_cast<int>(k) : 0; };
  const std::size_t equals = text.find('=');
  if (equals == std::string::npos || text.find('=', equals + 1) != std::string::npos)
    fail(item, "the comparison " + quoteText(text) +
                   " is not a statement \"A:B = 2:1\" (names, '=', as many numbers)");
  struct Piece {
    std::string text;
    std::size_t at;
  };
  // Cuts [begin, end) at the colons and records where each piece's text starts, for messages.
  // Empty pieces are kept: "A::B" gives three, the middle one empty, and is refused for its empty
  // name rather than read as two names. For "A:B:C = 4:2:1" the names start at 0, 2, 4 and the
  // numbers at 8, 10, 12.
  auto split = [&](std::size_t begin, std::size_t end) {
    std::vector<Piece> pieces;
    std::size_t start = begin;
    // k runs up to end itself, so that the last piece, which has no colon after it, is emitted as
    // well.
    for (std::size_t k = begin; k <= end; ++k) {
      if (k == end || text[k] == ':') {
        std::size_t first = start;
        while (first < k && isBlank(text[first])) ++first;
        pieces.push_back(
            {trimmed(std::string_view(text).substr(start, k - start)), first < k ? first : start});
        start = k + 1;
      }
    }
    return pieces;
  };
  const std::vector<Piece> left = split(0, equals);
  const std::vector<Piece> right = split(equals + 1, text.size());
  if (left.size() < 2)
    fail(item, "the comparison " + quoteText(text) + " names fewer than two children");
  if (left.size() != right.size())
    fail(item, "the comparison " + quoteText(text) + " names " + std::to_string(left.size()) +
                   " children but gives " + std::to_string(right.size()) + " numbers");
  std::vector<int> children;
  for (const Piece& p : left) {
    if (p.text.empty()) fail(item, "the comparison has an empty name", offsetOf(p.at));
    // Children are compared by index, after trimming. A repeated name has to be refused here, or
    // the pairs below would hold a child compared with itself.
    const int child = childIndex(node, p.text, item, offsetOf(p.at));
    for (int seen : children)
      if (seen == child)
        fail(item, "the comparison names " + quoteText(p.text) + " twice", offsetOf(p.at));
    children.push_back(child);
  }
  for (const Piece& p : right)
    numbers.push_back(positiveNumber(item, p.text, "the number", offsetOf(p.at)));
  // Each pair i < j becomes one judgment, placed at its first name. "A:B:C = 4:2:1" gives A to B
  // as 4/2, A to C as 4/1 and B to C as 2/1; n names give n(n-1)/2 judgments.
  for (std::size_t i = 0; i + 1 < children.size(); ++i)
    for (std::size_t j = i + 1; j < children.size(); ++j)
      h_.nodes[node].judgments.push_back({children[i], children[j], numbers[i], numbers[j], judge,
                                          at(item, offsetOf(left[i].at))});
}

// Stores the numbers in the order of the children, not of the file: with children A, B the map {B:
// 5, A: 3} gives 3, 5. The numbers are kept as written even under "better: lower", which is
// recorded only in higherIsBetter.
void Reader::readMeasures(const YAML::Node& map, int node, bool values) {
  const std::string what = values ? "values" : "weights";
  if (!map.IsMap()) fail(map, what + " must map every child to a number: {A: 3, B: 5}");
  TreeNode& n = h_.nodes[node];
  std::vector<double> measure(n.children.size(), 0.0);
  std::vector<bool> given(n.children.size(), false);
  for (auto it = map.begin(); it != map.end(); ++it) {
    const std::string name = nameOf(it->first, "a name");
    const int k = childIndex(node, name, it->first, 0);
    // Names are trimmed before the lookup, so the keys "A" and "A " are the same child and the
    // second is refused.
    if (given[k]) fail(it->first, "the name " + quoteText(name) + " is given twice");
    given[k] = true;
    measure[k] = positiveNumber(it->second, scalarText(it->second, "a value"),
                                values ? "the value" : "the weight");
  }
  // All the children left out are gathered first, so that one message names them together.
  std::vector<std::string> missing;
  for (std::size_t k = 0; k < given.size(); ++k)
    if (!given[k]) missing.push_back(h_.childName(node, static_cast<int>(k)));
  if (!missing.empty())
    fail(map, what + " of " + quoteText(n.name) + " give nothing for " + listOf(missing));
  h_.nodes[node].values = measure;
}

void Reader::readMatrixFile(const YAML::Node& value, int node) {
  const std::string written = trimmed(scalarText(value, "matrix"));
  if (written.empty()) fail(value, "matrix names no file");
  std::filesystem::path path(written);
  // "m.csv" named in "data/city.yaml" is opened as "data/m.csv"; an absolute path is taken as it
  // is. matrixFile keeps the path as written.
  if (path.is_relative()) path = std::filesystem::path(file_).parent_path() / path;
  h_.nodes[node].matrixFile = written;
  try {
    const std::string text = readInputFile(path.string());
    const CsvTable csv = parseCsv(text, path.string());
    // The matrix's names stand for the node's children; they are handed to
    // the reader renamed to plain tokens, so that names any text may hold
    // (':' or '#' too) pass through the project format's name checks.
    std::map<std::string, std::string> renames;
    // The inverse of renames: the names that come back from readMatrix are tokens, and the lookup
    // in childOf_ and the messages need the text from the file.
    std::map<std::string, std::string> original;
    const std::vector<const CsvRecord*> rows = filledRecords(csv);
    if (!rows.empty()) {
      // Starts at 1 because the first column belongs to the row names. Blank and repeated cells
      // get no token, so the tokens run n0, n1, ... without gaps: a header with the names "A:x"
      // and "B" gives n0 and n1.
      for (std::size_t k = 1; k < rows[0]->fields.size(); ++k) {
        const std::string name = trimmed(rows[0]->fields[k]);
        if (name.empty() || renames.count(name) > 0) continue;
        const std::string token = "n" + std::to_string(renames.size());
        renames.emplace(name, token);
        original.emplace(token, name);
      }
    }
    Comparisons comparisons(renames);
    readMatrix(csv, path.string(), 0, comparisons);
    const std::vector<std::string>& names = comparisons.names.names();
    // Translates the matrix's numbering into the node's, as the matrix may list the children in
    // another order. With children A, B and a matrix headed B, A, child is {1, 0}.
    std::vector<int> child(names.size());
    std::vector<std::string> seen;
    for (std::size_t k = 0; k < names.size(); ++k) {
      const auto back = original.find(names[k]);
      const std::string name = back != original.end() ? back->second : names[k];
      const auto found = childOf_[node].find(name);
      if (found == childOf_[node].end())
        throw TreeError({path.string(), static_cast<int>(rows[0]->row), static_cast<int>(k + 2)},
                        "unknown name " + quoteText(name) + " in the matrix of " +
                            quoteText(h_.nodes[node].name));
      child[k] = found->second;
    }
    // These judgments carry the place where the hierarchy names the matrix file, not a cell of the
    // matrix, and judge 0.
    for (const Judgment& j : comparisons.judgments)
      h_.nodes[node].judgments.push_back(
          {child[j.first], child[j.second], j.numerator, j.denominator, 0, at(value)});
  } catch (const ImportError& e) {
    // A fault of the file as a whole is placed where the hierarchy names
    // it; a fault inside it at its own row and column.
    if (e.place().row == 0)
      fail(value, "the matrix file " + quoteText(written) + " of " +
                      quoteText(h_.nodes[node].name) + " is refused: " + e.detail());
    throw TreeError(
        {path.string(), static_cast<int>(e.place().row), static_cast<int>(e.place().column)},
        e.detail() + " (the matrix of " + quoteText(h_.nodes[node].name) + ", " +
            describePlace(at(value)) + ")");
  }
}

// Children that no chain of comparisons links to the largest group of
// children have weights on a scale of their own: refused, naming them.
void Reader::checkConnected(int node) const {
  const TreeNode& n = h_.nodes[node];
  if (n.input == NodeInput::kValues || n.input == NodeInput::kWeights) return;
  const int size = static_cast<int>(n.children.size());
  std::vector<int> group(size);
  std::iota(group.begin(), group.end(), 0);
  // Follows the links to the group's representative and shortens the path on the way, which keeps
  // later lookups quick.
  auto find = [&](int x) {
    while (group[x] != x) x = group[x] = group[group[x]];
    return x;
  };
  // Links the two representatives, not the children themselves, so that two whole groups are
  // joined.
  for (const TreeJudgment& j : n.judgments) group[find(j.first)] = find(j.second);
  std::vector<int> count(size, 0);
  for (int k = 0; k < size; ++k) ++count[find(k)];
  // The strict comparison lets the group met first win a tie. With A:B and C:D alone both groups
  // have two members, A's is kept as the largest, and the message names C and D.
  int largest = find(0);
  for (int k = 0; k < size; ++k)
    if (count[find(k)] > count[largest]) largest = find(k);
  if (count[largest] == size) return;
  std::vector<std::string> apart;
  for (int k = 0; k < size; ++k)
    if (find(k) != largest) apart.push_back(h_.childName(node, k));
  const YAML::Node& map = maps_[node];
  fail(node == 0 ? map["goal"] : map["name"],
       "the comparisons of " + quoteText(n.name) + " do not connect " + listOf(apart) +
           " with the other children (weights of separate groups cannot be compared): add "
           "comparisons that link them");
}

}  // namespace

TreePlace firstInvalidUtf8(std::string_view text, const std::string& file) {
  const std::size_t bad = firstBadUtf8(text);
  if (bad == std::string_view::npos) return {file, 0, 0};
  // Everything before the bad byte is valid, so characters are the bytes
  // that are not continuation bytes.
  int line = 1;
  int column = 1;
  for (std::size_t k = 0; k < bad; ++k) {
    const unsigned char c = static_cast<unsigned char>(text[k]);
    if (c == '\n') {
      ++line;
      column = 1;
    } else if ((c & 0xC0) != 0x80) {
      ++column;
    }
  }
  return {file, line, column};
}

// Takes a fresh Reader for each text, since one keeps its names and nodes from a run and gives its
// hierarchy away.
Hierarchy parseHierarchy(std::string_view text, const std::string& file) {
  return Reader(file).read(text);
}

Hierarchy readHierarchyFile(const std::string& path) {
  std::string text;
  try {
    text = readInputFile(path, kMaxHierarchyBytes);
  } catch (const ImportError& e) {
    std::string detail = e.detail();
    // The import's reader speaks of CSV files.
    const std::string csv = "not a CSV file";
    // Replaces the phrase only where it occurs; other messages pass through unchanged. The wording
    // has to match that of the import reader exactly, so a change there must be repeated here.
    const std::size_t at = detail.find(csv);
    if (at != std::string::npos) detail.replace(at, csv.size(), "not a hierarchy file");
    const std::string matrix = "more than any comparison matrix needs";
    const std::size_t m = detail.find(matrix);
    if (m != std::string::npos) detail.replace(m, matrix.size(), "more than any hierarchy needs");
    throw TreeError({path, 0, 0}, detail);
  }
  return parseHierarchy(text, path);
}

}  // namespace choice
